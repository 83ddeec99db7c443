/*
 * Puts the farm-monitoring controls into the purchase order editor and runs their requests against
 * the monitoring service. The constructor builds the widgets and signals without touching data;
 * habilitaMonitoramento then binds them to the order row and reads the company's switch and unit
 * code, which the later service calls pass on. The request handlers write the service's answer to
 * Q_OrdemCompraMonitoramento, copy a monitoring number to the order in MainTable where there is
 * one, and reread the list on leaving. The receiving owner and farm are typed or picked in a
 * search, and both ways end in the same exit checks.
 */
#include "purchase_orders/editor_janela/monitoramento_ordem_janela.h"

#include "farms/prioridade_monitoramento.h"
#include "farms/core/documentos_propriedade.h"
#include "framework/controls.h"
#include "framework/core/routines.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "framework/pesquisaglobal.h"
#include "integrations/monitoramento_registro.h"
#include "platform/core/errors.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"
#include "purchase_orders/core/pesquisas_partes.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ordens {
namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Gives the value of the first name that exists in the query, since the same column can appear
// under a display alias or its plain name. The search stops at an existing field even if its value
// is null; an invalid QVariant comes back when no name matches.
QVariant campoOrdem(db::Query &q, std::initializer_list<const char *> nomes) {
    for (const char *n : nomes) {
        const db::Field f = q.findField(S(n));
        if (f.isValid()) return f.value();
    }
    return {};
}

// Zero counts as empty here, so an id of 0 is treated exactly like a null one by the farm, owner
// and order number tests below.
bool vazio(const QVariant &v) { return db::isNullValue(v) || db::variantToDouble(v) == 0; }

// Turns a numeric column into text for the service: null and 0 both become "0" and 12 becomes
// "12", so the parameter is not left blank.
QString inteiroTexto(const QVariant &v) { return vazio(v) ? QStringLiteral("0") : QString::number(db::variantToInt(v)); }

QToolButton *botao(QWidget *pai, const char *nome, const char *texto, const char *dica) {
    auto *b = new QToolButton(pai);
    b->setObjectName(S(nome));
    b->setText(S(texto));
    b->setToolTip(S(dica));
    return b;
}

// Hands the integration two callbacks, so its information and warning texts are shown through the
// application's dialogs without it depending on them.
integrations::AvisoMonitoramento avisosDialogos() {
    return {[](const QString &t) { ui::information(t); }, [](const QString &t) { ui::warning(t); }};
}

const QString kSemCar = QStringLiteral(
    "É Necessário informar o número do car, verifique o cadastro da propriedade rural!");

} // namespace

// The widgets get Qt parents inside the editor and are destroyed with them. No column is bound
// here, because the order's dataset may not exist yet; habilitaMonitoramento does that.
TMonitoramentoOrdem::TMonitoramentoOrdem(TF_OrdemCompraDetalhe &editor) : QObject(&editor), editor_(editor) {
    // header panel, above the pages
    pnlNumeroMonitoramentoTac = new QFrame(editor.ClientArea);
    pnlNumeroMonitoramentoTac->setObjectName(QStringLiteral("pnlNumeroMonitoramentoTac"));
    auto *h = new QHBoxLayout(pnlNumeroMonitoramentoTac);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(S("Nº Monitoramento TAC"), pnlNumeroMonitoramentoTac));
    DBEdtNumeroTAC = new ui::DBEdit(pnlNumeroMonitoramentoTac);
    DBEdtNumeroTAC->setObjectName(QStringLiteral("DBEdtNumeroTAC"));
    h->addWidget(DBEdtNumeroTAC);
    btnIntegracaoNicePlanet = botao(pnlNumeroMonitoramentoTac, "btnIntegracaoNicePlanet", "Solicitar Monitoramento",
                                    "Solicitar Monitoramento");
    btnIntegracaoNicePlanet->setToolButtonStyle(Qt::ToolButtonTextOnly);
    h->addWidget(btnIntegracaoNicePlanet);
    h->addStretch(1);
    // Inserting at the index of PageControl2 places the panel directly above the pages. If the
    // client area has a layout of another kind, the panel stays a child without a layout position.
    if (auto *raiz = qobject_cast<QVBoxLayout *>(editor.ClientArea->layout()))
        raiz->insertWidget(raiz->indexOf(editor.PageControl2), pnlNumeroMonitoramentoTac);

    // the receiving farm: owner, farm and its monitoring number
    QWidget *aba = editor.tbPropriedadeRecebimento;
    auto *receb = new QGridLayout(aba);
    // The code fields can be typed in, while the two name fields are created read-only because
    // they just display columns of the order.
    auto campo = [aba](const char *nome, bool somenteLeitura) {
        auto *e = new ui::DBEdit(aba);
        e->setObjectName(S(nome));
        e->setReadOnly(somenteLeitura);
        return e;
    };
    edtPecuaristaReceb = campo("edtPecuaristaReceb", false);
    btnPecuaristaReceb = botao(aba, "btnPecuaristaReceb", "...", "Pesquisa Proprietários");
    txtPecuaristaReceb = campo("txtPecuaristaReceb", true);
    edtPropriedadeReceb = campo("edtPropriedadeReceb", false);
    btnPropriedadeReceb = botao(aba, "btnPropriedadeReceb", "...", "Pesquisa Propriedades Rurais");
    txtPropriedadeSec = campo("txtPropriedadeSec", true);
    receb->addWidget(new QLabel(S("Pecuarista"), aba), 0, 0);
    receb->addWidget(edtPecuaristaReceb, 0, 1);
    receb->addWidget(btnPecuaristaReceb, 0, 2);
    receb->addWidget(txtPecuaristaReceb, 0, 3);
    receb->addWidget(new QLabel(S("Propriedade Rural"), aba), 1, 0);
    receb->addWidget(edtPropriedadeReceb, 1, 1);
    receb->addWidget(btnPropriedadeReceb, 1, 2);
    receb->addWidget(txtPropriedadeSec, 1, 3);
    receb->addWidget(new QLabel(S("Nº Monitoramento TAC"), aba), 2, 0);
    edtMonitTacReceb = new ui::DBEdit(aba);
    edtMonitTacReceb->setObjectName(QStringLiteral("edtMonitTacReceb"));
    receb->addWidget(edtMonitTacReceb, 2, 1);
    btnSolicitacaoReceb = botao(aba, "btnSolicitacaoReceb", "Solicitar Monitoramento", "Solicitar Monitoramento");
    btnSolicitacaoReceb->setToolButtonStyle(Qt::ToolButtonTextOnly);
    receb->addWidget(btnSolicitacaoReceb, 2, 2, 1, 2, Qt::AlignLeft);
    receb->setColumnStretch(3, 1);
    receb->setRowStretch(3, 1);
    // Leaving a code field runs its check. The search buttons call the same exit methods after a
    // choice, so a typed and a picked value pass the same rules.
    edtPecuaristaReceb->OnExit = [this](QWidget *) { edtPecuaristaRecebExit(); };
    edtPropriedadeReceb->OnExit = [this](QWidget *) { edtPropriedadeRecebExit(); };
    // F3 clicks the search button instead of calling its handler, so the keyboard takes the same
    // guarded route as the mouse.
    ui::aoTeclarF3(edtPecuaristaReceb, this, [this] { btnPecuaristaReceb->click(); });
    ui::aoTeclarF3(edtPropriedadeReceb, this, [this] { btnPropriedadeReceb->click(); });
    connect(btnPecuaristaReceb, &QToolButton::clicked, this, ui::guarded([this](bool) { btnPecuaristaRecebClick(); }));
    connect(btnPropriedadeReceb, &QToolButton::clicked, this,
            ui::guarded([this](bool) { btnPropriedadeRecebClick(); }));

    // the monitoring tab
    auto *v = new QVBoxLayout(editor.tabMonitoramento);
    grpSolicitacao = new QGroupBox(S("Solicitação"), editor.tabMonitoramento);
    auto *vs = new QVBoxLayout(grpSolicitacao);
    auto *barra = new QHBoxLayout;
    bNovaSolicitacao = botao(grpSolicitacao, "bNovaSolicitacao", "+", "Inserir Solicitação de Monitoramento");
    btnAtualizaSolicitacao =
        botao(grpSolicitacao, "btnAtualizaSolicitacao", "Consultar", "Consultar Solicitação de Monitoramento");
    barra->addWidget(bNovaSolicitacao);
    barra->addWidget(btnAtualizaSolicitacao);
    barra->addStretch(1);
    vs->addLayout(barra);
    grdSolicitacao = new ui::DbGrid(grpSolicitacao);
    grdSolicitacao->setObjectName(QStringLiteral("grdSolicitacao"));
    grdSolicitacao->setReadOnly(true);
    vs->addWidget(grdSolicitacao);
    v->addWidget(grpSolicitacao, 1);
    grpMonitoramento = new QGroupBox(S("Monitoramento"), editor.tabMonitoramento);
    auto *vm = new QVBoxLayout(grpMonitoramento);
    grdMonitoramento = new ui::DbGrid(grpMonitoramento);
    grdMonitoramento->setObjectName(QStringLiteral("grdMonitoramento"));
    grdMonitoramento->setReadOnly(true);
    vm->addWidget(grdMonitoramento);
    v->addWidget(grpMonitoramento, 1);

    // The SQL is set once; afterwards segueSolicitacao changes just the ID_MONITORAMENTO parameter
    // and reopens the query.
    Q_Monitoramento = new db::Query(this);
    Q_Monitoramento->setObjectName(QStringLiteral("Q_Monitoramento"));
    Q_Monitoramento->setSql(sqlMonitoramentoPorNumero());
    integrations::rotulosMonitoramento(*Q_Monitoramento);

    // Created without a parent and held by the unique_ptr. The one instance is reused for each new
    // request, so its state has to be set again before it is shown.
    F_OrdemCompraDetalhePrioridadeMonitoramento = std::make_unique<ui::TF_OrdemCompraDetalhePrioridadeMonitoramento>();

    // Three buttons share one handler, and the enum value tells it which farm is meant. The slots
    // go through ui::guarded because the handler throws, both Abort and rethrown database errors,
    // and Qt does not support exceptions leaving a slot.
    connect(btnIntegracaoNicePlanet, &QToolButton::clicked, this,
            ui::guarded([this](bool) { btnIntegracaoNicePlanetClick(BotaoMonitoramento::PropriedadeOrdem); }));
    connect(btnSolicitacaoReceb, &QToolButton::clicked, this,
            ui::guarded([this](bool) { btnIntegracaoNicePlanetClick(BotaoMonitoramento::PropriedadeRecebimento); }));
    connect(bNovaSolicitacao, &QToolButton::clicked, this,
            ui::guarded([this](bool) { btnIntegracaoNicePlanetClick(BotaoMonitoramento::NovaSolicitacao); }));
    connect(btnAtualizaSolicitacao, &QToolButton::clicked, this,
            ui::guarded([this](bool) { btnAtualizaSolicitacaoClick(); }));
    // The clicked index supplies just the column; the link text is read from the dataset field.
    // Clicks on other columns do nothing.
    connect(grdMonitoramento, &QAbstractItemView::clicked, this, ui::guarded([this](const QModelIndex &i) {
                const db::Field f = grdMonitoramento->columnField(i.column());
                if (f.isValid() && f.fieldName().compare(QStringLiteral("LINK_PDF_RESULTADO"), Qt::CaseInsensitive) == 0)
                    propriedades::abreLinkRetorno(f.asString());
            }));
}

// Defined here because destroying the unique_ptr member needs the complete dialog type, which this
// file includes.
TMonitoramentoOrdem::~TMonitoramentoOrdem() = default;

// Ties the widgets to the order and decides what the company may see. It does nothing while the
// order query or the editor's data is missing, so it has to be called once both exist and before
// the request buttons are used.
void TMonitoramentoOrdem::habilitaMonitoramento() {
    db::Query *ordem = editor_.MainTable.data();
    TDadosOrdemCompraDetalhe *dados = editor_.dados();
    if (!ordem || !dados) return;
    DBEdtNumeroTAC->bind(ordem, QStringLiteral("NUMERO_MONITORAMENTO_TAC"));
    edtMonitTacReceb->bind(ordem, QStringLiteral("NUMERO_MONIT_TAC_RECEB"));
    edtPecuaristaReceb->bind(ordem, QStringLiteral("CODIGO_ENTIDADE_RECEB"));
    txtPecuaristaReceb->bind(ordem, QStringLiteral("NOME_ENTIDADE_RECEB"));
    edtPropriedadeReceb->bind(ordem, QStringLiteral("ID_PROPRIEDADE_RURAL_RECEB"));
    txtPropriedadeSec->bind(ordem, QStringLiteral("DESC_PROPRIEDADE_RECEBIMENTO"));
    const db::Result p = ordem->database()->exec(
        QStringLiteral("SELECT UTILIZA_INTEGRACAO_NICEPLANET, NICEPLANET_CODIGO_UNIDADE\n"
                       "  FROM VALTO_PEC.PARAMETRO_ORDEM_COMPRA_GADO WHERE CODIGO_EMPRESA = :empresa"),
        {{QStringLiteral("empresa"), campoOrdem(*ordem, {"CODIGO_EMPRESA", "Empresa"})}});
    // Without a parameter row the integration counts as off and the unit code stays empty; the row
    // count is tested first so that row 0 of an empty result is not read. Just the value 1
    // switches it on.
    utiliza_ = p.rowCount() > 0 && db::variantToInt(p.value(0, 0)) == 1;
    unidade_ = p.rowCount() > 0 ? p.value(0, 1).toString() : QString();
    pnlNumeroMonitoramentoTac->setVisible(utiliza_);
    editor_.PageControl1->setTabVisible(editor_.PageControl1->indexOf(editor_.tbPropriedadeRecebimento), utiliza_);
    // Both number fields can be edited only while the order's situation is "PE". The trim matters
    // for a padded column: "PE " still counts as pending.
    const bool pendente = campoOrdem(*ordem, {"Situação", "SITUACAO"}).toString().trimmed() == QLatin1String("PE");
    DBEdtNumeroTAC->setEnabled(pendente);
    edtMonitTacReceb->setEnabled(pendente);
    editor_.PageControl2->setTabVisible(editor_.PageControl2->indexOf(editor_.tabMonitoramento), utiliza_);
    // With the integration off, the panel and both tabs are already hidden, so the request list is
    // not opened and no scroll hook is set.
    if (!utiliza_) return;
    preencheChave25(campoOrdem(*ordem, {"ID_PROPRIEDADE_RURAL"}), campoOrdem(*ordem, {"ID_PROPRIEDADE_RURAL_RECEB"}));
    reabreLista();
    grdSolicitacao->setDataset(&dados->Q_OrdemCompraMonitoramento);
    grdMonitoramento->setDataset(Q_Monitoramento);
    // The hook is set after the first opening of the list, so the explicit call below is needed to
    // load the detail of the first request. From then on each scroll reloads it.
    dados->Q_OrdemCompraMonitoramento.afterScroll = [this](db::Query &) { segueSolicitacao(); };
    segueSolicitacao();
    atualizaCaptionMonitoramento();
}

// The parameter takes effect on reopening, hence the close before it. The cursor ends on the first
// row, so a caller that wants to keep the selected request must save its key and locate it again.
void TMonitoramentoOrdem::reabreLista() {
    db::Query &lista = editor_.dados()->Q_OrdemCompraMonitoramento;
    lista.close();
    lista.paramByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))
        .setValue(campoOrdem(*editor_.MainTable, {"Número Ordem Compra", "ID_ORDEM_COMPRA_GADO"}));
    lista.open();
    lista.first();
    // On the first call, from habilitaMonitoramento, the grid has no dataset yet and there is no
    // model to refresh.
    if (grdSolicitacao->dataset()) grdSolicitacao->datasetModel()->refresh();
}

// Keeps the lower grid on the request selected in the upper one by reopening the detail query with
// that row's ID_MONITORAMENTO. The state of the list is tested first because a closed or empty
// list has no row to read; the parameter then gets an empty text.
void TMonitoramentoOrdem::segueSolicitacao() {
    db::Query &lista = editor_.dados()->Q_OrdemCompraMonitoramento;
    Q_Monitoramento->close();
    Q_Monitoramento->paramByName(QStringLiteral("ID_MONITORAMENTO"))
        .setValue(lista.active() && !lista.isEmpty() ? lista.fieldByName(QStringLiteral("ID_MONITORAMENTO")).asString()
                                                      : QString());
    Q_Monitoramento->open();
    if (grdMonitoramento->dataset()) grdMonitoramento->datasetModel()->refresh();
}

// An empty caption from legendasMonitoramento leaves the button's present text alone, so a button
// keeps its last caption when the list has nothing to say about its farm.
void TMonitoramentoOrdem::atualizaCaptionMonitoramento() {
    db::Query &lista = editor_.dados()->Q_OrdemCompraMonitoramento;
    if (!lista.active()) return;
    const LegendasMonitoramento l = legendasMonitoramento(lista);
    if (!l.propriedade.isEmpty()) btnIntegracaoNicePlanet->setText(l.propriedade);
    if (!l.recebimento.isEmpty()) btnSolicitacaoReceb->setText(l.recebimento);
}

// Works in two ways: if consultaPeloBotao finds a request to consult, its row is updated from the
// service; otherwise the priority dialog opens and a new request is appended. Both look up the
// farm's CAR number before calling the service.
void TMonitoramentoOrdem::btnIntegracaoNicePlanetClick(BotaoMonitoramento b) {
    db::Query &ordem = *editor_.MainTable;
    TDadosOrdemCompraDetalhe &dados = *editor_.dados();
    db::Query &lista = dados.Q_OrdemCompraMonitoramento;
    // Posting first makes the farm and order values read below include what the user has just
    // typed; the edit right after keeps the order open for further typing.
    if (ordem.editing()) {
        ordem.post();
        ordem.edit();
    }
    const QVariant propriedade = campoOrdem(ordem, {"ID_PROPRIEDADE_RURAL"});
    const QVariant recebimento = campoOrdem(ordem, {"ID_PROPRIEDADE_RURAL_RECEB"});
    const QVariant numeroOrdem = campoOrdem(ordem, {"Número Ordem Compra", "ID_ORDEM_COMPRA_GADO"});
    preencheChave25(propriedade, recebimento);
    integrations::tNicePlanetAPI api(avisosDialogos());
    // the list is read again and the captions set on every way out
    struct Fim {
        TMonitoramentoOrdem *m;
        // Runs through ui::guard because an exception leaving a destructor during unwinding would
        // end the program. The transactions below are declared later than this object and so are
        // finished before it rereads the list.
        ~Fim() {
            ui::guard([this] {
                m->reabreLista();
                m->segueSolicitacao();
                m->atualizaCaptionMonitoramento();
            });
        }
    } fim{this};
    // Reads the stored requests again before deciding, so the choice between consulting and
    // creating does not rest on an old list.
    reabreLista();
    QVariant escolhida = preencheChave26(b, propriedade, recebimento);
    const QString prioridade = inteiroTexto(campoOrdem(ordem, {"PRIORIDADE_SOLICITACAO"}));
    // Looks up the farm's CAR number. An empty farm, a farm id of 0, or a null or blank number
    // shows the warning and throws Abort, which ends the handler before the service is called.
    auto car = [&](const QVariant &fazenda) {
        const QVariant c = vazio(fazenda) ? QVariant()
                                          : RetornaCampo(QStringLiteral("VALTO_PEC.PROPRIEDADE_RURAL"),
                                                         QStringLiteral("NUMERO_CAR"),
                                                         QStringLiteral("ID_PROPRIEDADE_RURAL"), QString(), fazenda);
        if (db::isNullValue(c) || c.toString().trimmed().isEmpty()) {
            ui::warning(kSemCar);
            throw valto::Abort();
        }
        return c.toString();
    };

    if (consultaPeloBotao(lista, b, escolhida)) {
        const QString numeroCar = car(escolhida);
        const integrations::TMonitoramento m =
            api.obterMonitoramento(numeroCar, unidade_, inteiroTexto(numeroOrdem),
                                   lista.fieldByName(QStringLiteral("ID_SOLICITACAO")).asString(), true, prioridade,
                                   QStringLiteral(" "), inteiroTexto(escolhida));
        // An answer without a request id changes nothing: neither the list nor the order has been
        // touched at this point.
        if (m.idSolicitacao.isEmpty()) return;
        const char *campoNumero =
            b == BotaoMonitoramento::PropriedadeRecebimento ? "NUMERO_MONIT_TAC_RECEB" : "NUMERO_MONITORAMENTO_TAC";
        // Kept for the failure path. A rollback restores the database, not the value already
        // placed in the order's edit buffer.
        const QVariant numeroAntes = campoOrdem(ordem, {campoNumero});
        lista.edit();
        integrations::gravaSolicitacao(lista, m);
        // The order number is filled in just where it is null or 0; a request that already carries
        // one keeps it.
        if (vazio(lista.fieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).value()))
            lista.fieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(numeroOrdem);
        // Status "2" is handled as the answered state: conclusion and details are stored and the
        // number goes to the order. With any other status, "1" for example, the request row is
        // saved alone and the order is left as it was.
        const bool respondida = m.status_solicitacao == QLatin1String("2");
        if (respondida) {
            integrations::gravaConclusao(lista, m);
            integrations::gravaDetalhes(lista, m);
        }
        lista.post();
        // the request row and the order's copy of the number: one unit
        db::Transaction t(*ordem.database());
        // Grava runs inside this transaction, so the request row and the order's number are
        // committed together or not at all.
        try {
            lista.applyUpdates();
            if (respondida) {
                if (!ordem.editing()) ordem.edit();
                ordem.fieldByName(S(campoNumero)).setValue(m.monitoramento);
                editor_.Grava();
            }
            t.commit();
        } catch (...) {
            try { t.rollback(); } catch (...) {} // gives back what was taken as saved, before it is cancelled
            lista.cancelUpdates();
            // Puts the earlier number back in the order, so that a later save does not store a
            // number whose request row was rolled back. The final throw passes on the first error,
            // as a failure of the rollback itself is swallowed above.
            if (respondida) {
                if (!ordem.editing()) ordem.edit();
                ordem.fieldByName(S(campoNumero)).setValue(numeroAntes);
            }
            throw;
        }
        // Grava may have ended the edit, so the order is reopened for the user to go on typing.
        if (respondida && !ordem.editing()) ordem.edit();
        return;
    }

    auto *dlg = F_OrdemCompraDetalhePrioridadeMonitoramento.get();
    // The dialog is reused, so the choice is set from the order each time: priority "1" preselects
    // entry 1, and anything else, including an empty priority, entry 0.
    dlg->setItemIndex(prioridade == QLatin1String("1") ? 1 : 0);
    dlg->exec();
    // Acceptance is read from this flag and not from the result of exec.
    if (!dlg->vConfirmaSolicitacao) return;
    if (!ordem.editing()) ordem.edit();
    // The priority goes into the order's edit buffer. This path does not call Grava, so it is
    // stored with the order's next save.
    ordem.fieldByName(QStringLiteral("PRIORIDADE_SOLICITACAO")).setValue(dlg->itemIndex());
    // The farm picked in the dialog replaces the one preset from the button, and the CAR lookup,
    // pending check and new row all use it.
    escolhida = dlg->propriedadeEscolhida();
    const QString numeroCar = car(escolhida);
    // Checked before the service call, so that a farm with a pending request does not have a
    // second one opened there.
    if (solicitacaoPendente(lista, escolhida)) {
        ui::warning(S("Operação não permitida! Já existe uma Solicitação Pendente"));
        return;
    }
    const integrations::TMonitoramento m =
        api.obterMonitoramento(numeroCar, unidade_, inteiroTexto(numeroOrdem), QString(), true, dlg->prioridade(),
                               dlg->observacao(), inteiroTexto(escolhida));
    // An answer without a status or with request id "0" is not recorded, so no row is appended for
    // it.
    if (m.status_solicitacao.isEmpty() || m.idSolicitacao == QLatin1String("0")) return;
    lista.append();
    lista.fieldByName(QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO"))
        .setValue(qlonglong(ProximoSequencial(QStringLiteral("VALTO_PEC.SQ_ORDEM_COMPRA_MONITORAMENTO"))));
    lista.fieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(numeroOrdem);
    lista.fieldByName(QStringLiteral("USUARIO_SOLICITACAO")).setValue(UsuarioBanco());
    lista.fieldByName(QStringLiteral("DATA_SOLICITACAO")).setValue(DataHoraServidor());
    lista.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setValue(escolhida);
    integrations::gravaSolicitacao(lista, m);
    integrations::gravaDetalhes(lista, m);
    lista.post();
    // Just the new request row is written here. The order gets its monitoring number from a later
    // consultation, once there is an answer.
    db::Transaction t(*ordem.database());
    try {
        lista.applyUpdates();
        t.commit();
    } catch (...) {
        try { t.rollback(); } catch (...) {} // gives back what was taken as saved, before it is cancelled
        // Drops the appended row from the pending updates, so that it is not sent again with the
        // next applyUpdates.
        lista.cancelUpdates();
        throw;
    }
}

// Consults the request selected in the grid, whereas the other handler starts from a farm. With no
// row selected the service is not called, but the number lookup further down still runs for the
// order.
void TMonitoramentoOrdem::btnAtualizaSolicitacaoClick() {
    db::Query &ordem = *editor_.MainTable;
    db::Query &lista = editor_.dados()->Q_OrdemCompraMonitoramento;
    integrations::tNicePlanetAPI api(avisosDialogos());
    // Remembered before anything is reread, because reabreLista moves the cursor to the first row.
    const QVariant chave = lista.active() && !lista.isEmpty()
                               ? lista.fieldByName(QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO")).value()
                               : QVariant();
    struct Fim {
        TMonitoramentoOrdem *m;
        QVariant chave;
        // The selected request is located again before segueSolicitacao runs, so the detail grid
        // shows that request and not the first one.
        ~Fim() {
            ui::guard([this] {
                m->reabreLista();
                m->atualizaCaptionMonitoramento();
                db::Query &l = m->editor_.dados()->Q_OrdemCompraMonitoramento;
                if (!db::isNullValue(chave)) l.locate(QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO"), chave);
                m->segueSolicitacao();
            });
        }
    } fim{this, chave};
    const QVariant numeroOrdem = campoOrdem(ordem, {"Número Ordem Compra", "ID_ORDEM_COMPRA_GADO"});
    QString idSolicitacao;
    if (!db::isNullValue(chave)) idSolicitacao = lista.fieldByName(QStringLiteral("ID_SOLICITACAO")).asString();
    const bool principal = !db::isNullValue(chave) &&
                           lista.fieldByName(QStringLiteral("PROPRIEDADE_PRINCIPAL")).asInteger() == 1;
    bool consultou = false;
    if (!idSolicitacao.isEmpty()) {
        const integrations::TMonitoramento m = api.obterMonitoramento(
            campoOrdem(ordem, {"NUMERO_CAR"}).toString(), unidade_, inteiroTexto(numeroOrdem), idSolicitacao, true,
            inteiroTexto(campoOrdem(ordem, {"PRIORIDADE_SOLICITACAO"})), QStringLiteral(" "), QStringLiteral("0"));
        // When the answer has no request id the row stays unedited and consultou stays false,
        // which skips both applyUpdates and cancelUpdates below.
        if (!m.idSolicitacao.isEmpty()) {
            lista.edit();
            integrations::gravaSolicitacao(lista, m);
            if (m.status_solicitacao == QLatin1String("2")) integrations::gravaConclusao(lista, m);
            lista.post();
            consultou = true;
        }
    }
    // The selected row decides which number of the order is written: PROPRIEDADE_PRINCIPAL = 1
    // leads to the order's own farm, 0 to the receiving farm.
    const char *campoNumero = principal ? "NUMERO_MONITORAMENTO_TAC" : "NUMERO_MONIT_TAC_RECEB";
    const QVariant numeroAntes = campoOrdem(ordem, {campoNumero});
    // the request row and the order's copy of the number: one unit
    db::Transaction t(*ordem.database());
    try {
        // The updates are applied before the lookup so that the query, running in the same
        // transaction, can take the row just written into account.
        if (consultou) lista.applyUpdates();
        const QVariant numero = maiorNumeroMonitoramento(*ordem.database(), numeroOrdem, idSolicitacao);
        // An invalid result leaves the order unsaved and its number unchanged. Otherwise the value
        // is stored as whole-number text, so 1520 becomes "1520".
        if (numero.isValid()) {
            if (!ordem.editing()) ordem.edit();
            ordem.fieldByName(S(campoNumero)).setValue(QString::number(db::variantToInt(numero)));
            editor_.Grava();
        }
        t.commit();
    } catch (...) {
        try { t.rollback(); } catch (...) {} // gives back what was taken as saved, before it is cancelled
        if (consultou) lista.cancelUpdates();
        // The earlier number is written back even if the failure came before it was replaced; in
        // that case the same value is set again.
        if (!ordem.editing()) ordem.edit();
        ordem.fieldByName(S(campoNumero)).setValue(numeroAntes);
        throw;
    }
    // Whichever way the number lookup went, the order ends in edit mode.
    if (!ordem.editing()) ordem.edit();
}

// ---------------------------------------------------------------- receiving farm

namespace {

// Turns each kind of null answer from the search into an invalid QVariant, so the callers can
// recognise a search without a choice by isValid alone.
QVariant escolhe(ui::TF_PesquisaGlobal5 &dialogo, const Pesquisa &p) {
    const QVariant v = dialogo.Open(p.sql, p.resultado, p.campoPadrao, p.operadorPadrao, ui::pgWordSearch);
    return db::isNullValue(v) ? QVariant() : v;
}

} // namespace

void TMonitoramentoOrdem::btnPecuaristaRecebClick() {
    if (!editor_.MainTable) return;
    edtPecuaristaReceb->setFocus();
    const QVariant v = escolhe(editor_.pesquisa5(), pesquisaPecuarista());
    if (!v.isValid()) return;
    // The order must be in edit mode before the field is written. A cancelled search has returned
    // above and so does not open an edit.
    editor_.emEdicao();
    editor_.MainTable->fieldByName(QStringLiteral("CODIGO_ENTIDADE_RECEB")).setValue(v);
    // Setting the value by code does not leave the edit box, so the exit check is called directly.
    edtPecuaristaRecebExit();
}

// Checks the owner code against the database and hands the result to the editor together with the
// edit box it concerns. It runs after typing and after a search.
void TMonitoramentoOrdem::edtPecuaristaRecebExit() {
    if (!editor_.MainTable) return;
    editor_.emEdicao();
    editor_.aplica(verificaPecuaristaRecebimento(editor_.banco(), editor_.valor(QStringLiteral("CODIGO_ENTIDADE_RECEB"))),
                   edtPecuaristaReceb);
}

void TMonitoramentoOrdem::btnPropriedadeRecebClick() {
    if (!editor_.MainTable) return;
    edtPropriedadeReceb->setFocus();
    ResultadoParte semDono;
    semDono.recusa = recusaSemPecuaristaRecebimento(editor_.valor(QStringLiteral("CODIGO_ENTIDADE_RECEB")));
    if (semDono.recusa) editor_.aplica(semDono, nullptr);
    // The farm search goes by the owner's internal id, not by the code typed in
    // CODIGO_ENTIDADE_RECEB; the exit check below uses the same column.
    const QVariant dono = editor_.valor(QStringLiteral("ID_ENTIDADE_PROPRIETARIO_RECEB"));
    // An owner id of 345 is passed on as 345; a null id becomes 0.
    const QVariant v = escolhe(editor_.pesquisa5(), pesquisaPropriedade(vazio(dono) ? 0 : db::variantToInt(dono)));
    if (!v.isValid()) return;
    editor_.emEdicao();
    editor_.MainTable->fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL_RECEB")).setValue(v);
    edtPropriedadeRecebExit();
}

// Checks the farm together with the owner id, so the pair is judged as a whole. A change of owner
// alone does not call this method; it runs on leaving the farm field or after a farm search.
void TMonitoramentoOrdem::edtPropriedadeRecebExit() {
    if (!editor_.MainTable) return;
    editor_.emEdicao();
    editor_.aplica(verificaPropriedadeRecebimento(editor_.banco(),
                                                  editor_.valor(QStringLiteral("ID_ENTIDADE_PROPRIETARIO_RECEB")),
                                                  editor_.valor(QStringLiteral("ID_PROPRIEDADE_RURAL_RECEB"))),
                   edtPropriedadeReceb);
}

} // namespace valto::ordens

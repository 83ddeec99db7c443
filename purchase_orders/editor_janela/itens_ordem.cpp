/*
 * Edits the cattle items of a purchase order: a dialog for one item, and the tab with its add,
 * change and delete buttons and the order's totals. The tab's handlers check whether the order
 * accepts the action, store the order if it is being edited, then run the dialog, which works on
 * the same Q_Item_Ordem_Compra_Gado row through bound controls. Inserting, posting and cancelling
 * are delegated to TDadosOrdemCompraDetalhe. The tab must set the dialog's habilitaBotaoInclui
 * before showing it, because FormShow decides from it which fields are locked and whether a
 * justification appears. Totals are read back from the stored order after each action.
 */
#include "utilitarios_janela.h"
#include "framework/registro_janelas.h"
#include "itens_ordem.h"

#include "framework/controls.h"
#include "framework/datasetmodel.h"
#include "framework/dbgrid.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "framework/pesquisaglobal.h"
#include "lotes_ordem.h"
#include "ordem_compra_detalhe.h"
#include "platform/core/brformat.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/values.h"
#include "purchase_orders/core/lot_price_validation.h"
#include "purchase_orders/core/lotes_ordem.h"
#include "purchase_orders/core/partes_ordem.h"
#include "purchase_orders/editor/dados_ordem_compra_detalhe.h"

#include <QAction>
#include <QColor>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ordens {

// Points to the dialog built last and turns null by itself when that dialog is destroyed.
QPointer<TF_OrdemCompraItens> F_OrdemCompraItens;

namespace {

// Brings a code to one text form whether the column arrives as text or number: " 12 " and 12 both
// give "12", and null gives an empty string.
QString codigo(const QVariant &v) {
    if (db::isNullValue(v)) return {};
    if (v.typeId() == QMetaType::QString) return v.toString().trimmed();
    return QString::number(db::variantToInt(v));
}

} // namespace

// ---------------------------------------------------------------- item dialog layout

TCF_OrdemCompraItens::TCF_OrdemCompraItens(QWidget *parent) : ui::TF_DetailGrid5(parent) {
    setObjectName(QStringLiteral("CF_OrdemCompraItens"));
    setWindowTitle(S("Itens da Compra de Gado"));
    auto *f = new QFormLayout(ClientArea);

    auto *raca = new QHBoxLayout;
    DBEdit5 = edit(ClientArea, "DBEdit5", 80);
    b_raca = botao(ClientArea, "b_raca", "...", "Pesquisa Raça");
    DBText1 = edit(ClientArea, "DBText1", 0, true);
    raca->addWidget(DBEdit5);
    raca->addWidget(b_raca);
    raca->addWidget(DBText1, 1);
    f->addRow(S("Raça"), raca);

    auto *especie = new QHBoxLayout;
    DBEdit1 = edit(ClientArea, "DBEdit1", 80);
    SpeedButton12 = botao(ClientArea, "SpeedButton12", "...", "Pesquisa Espécie");
    DBText2 = edit(ClientArea, "DBText2", 0, true);
    especie->addWidget(DBEdit1);
    especie->addWidget(SpeedButton12);
    especie->addWidget(DBText2, 1);
    f->addRow(S("Espécie"), especie);

    DBEdit2 = edit(ClientArea, "DBEdit2", 120);
    f->addRow(S("Quantidade"), DBEdit2);
    DBEdit3 = edit(ClientArea, "DBEdit3", 120);
    f->addRow(S("Média de Peso"), DBEdit3);
    auto *valor = new QHBoxLayout;
    DBEditValorUnitario = edit(ClientArea, "DBEditValorUnitario", 120);
    // Left empty here; FormShow writes the purchase unit into it.
    Label7 = new QLabel(ClientArea);
    Label7->setObjectName(QStringLiteral("Label7"));
    valor->addWidget(DBEditValorUnitario);
    valor->addWidget(Label7);
    valor->addStretch();
    f->addRow(S("Valor Unitário"), valor);

    rdgFormaPagamento = new QGroupBox(S("Forma de Pagamento"), ClientArea);
    rdgFormaPagamento->setObjectName(QStringLiteral("rdgFormaPagamento"));
    auto *formas = new QHBoxLayout(rdgFormaPagamento);
    rbAVista = new QRadioButton(S("A vista"), rdgFormaPagamento);
    rbAPrazo = new QRadioButton(S("A prazo"), rdgFormaPagamento);
    formas->addWidget(rbAVista);
    formas->addWidget(rbAPrazo);
    f->addRow(rdgFormaPagamento);

    Label6 = new QLabel(S("Comissáo (%)"), ClientArea);
    Label6->setObjectName(QStringLiteral("Label6"));
    DBEdit6 = edit(ClientArea, "DBEdit6", 120);
    f->addRow(Label6, DBEdit6);
    lblJustificativa = new QLabel(S("Justificativa"), ClientArea);
    lblJustificativa->setObjectName(QStringLiteral("lblJustificativa"));
    mmJustificativa = new ui::DBMemo(ClientArea);
    mmJustificativa->setObjectName(QStringLiteral("mmJustificativa"));
    f->addRow(lblJustificativa, mmJustificativa);

    FirstTabField = DBEdit5;
    // 256 is the height without the justification field; FormShow switches between this and 344.
    resize(520, 256);
}

// ---------------------------------------------------------------- item dialog behaviour

TF_OrdemCompraItens::TF_OrdemCompraItens(TDadosOrdemCompraDetalhe &dados, QWidget *parent)
    : TCF_OrdemCompraItens(parent), dados_(dados) {
    setObjectName(QStringLiteral("F_OrdemCompraItens"));
    // The global is set during construction, so code run from the base class's show can already
    // find the dialog.
    F_OrdemCompraItens = this;
    db::Query *q = &dados_.Q_Item_Ordem_Compra_Gado;
    // DBText1 and DBText2 show the breed and species names, which are fields of the item row
    // filled by the two exit handlers.
    const std::pair<ui::DataAware *, const char *> campos[] = {
        {DBEdit5, "CODIGO_RACA"},   {DBText1, "DESCRICAO_RACA"}, {DBEdit1, "ID_ESPECIE_GADO"},
        {DBText2, "ESPECIE_GADO"},  {DBEdit2, "QUANTIDADE"},     {DBEdit3, "PESO_MEDIO"},
        {DBEditValorUnitario, "VALOR_ARROBA"}, {DBEdit6, "ALIQUOTA_COMISSAO"}, {mmJustificativa, "JUSTIFICATIVA"}};
    for (const auto &[controle, nome] : campos) controle->bind(q, QString::fromLatin1(nome));
    // Leaving a code field resolves its name; for the species it also settles commission and
    // price.
    DBEdit1->OnExit = [this](QWidget *) { DBEdit1Exit(); };
    DBEdit5->OnExit = [this](QWidget *) { DBEdit5Exit(); };
    ui::aoTeclarF3(DBEdit1, SpeedButton12);
    ui::aoTeclarF3(DBEdit5, b_raca);
    connect(SpeedButton12, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { SpeedButton12Click(); }));
    connect(b_raca, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { b_racaClick(); }));
    // Each change of choice toggles both radio buttons, one off and one on. Only the one switched
    // on writes its code, and only while the item is being edited, so browsing rows changes
    // nothing.
    auto forma = [this](const char *valor) {
        return ui::guarded([this, valor](bool marcado) {
            db::Query &i = dados_.Q_Item_Ordem_Compra_Gado;
            if (!marcado || !i.editing()) return;
            i.fieldByName(QStringLiteral("FORMA_PAGAMENTO")).setValue(QString::fromLatin1(valor));
        });
    };
    connect(rbAVista, &QRadioButton::toggled, this, forma("VI"));
    connect(rbAPrazo, &QRadioButton::toggled, this, forma("PR"));
    // Radio buttons are not bound to a field like the edits, so they are reloaded whenever the row
    // or the query's state changes.
    connect(q, &db::Query::rowChanged, this, [this](int) { leFormaPagamento(); });
    connect(q, &db::Query::stateChanged, this, [this] { leFormaPagamento(); });
}

// The flag lives in the editor's data, which outlives the dialog, so it is reset here to keep
// later item operations from seeing it set.
TF_OrdemCompraItens::~TF_OrdemCompraItens() { dados_.justificativaVisivel = false; }

// "PR" selects the term payment; any other value, null included, shows as cash. With no item the
// buttons stay as they were.
void TF_OrdemCompraItens::leFormaPagamento() {
    db::Query &i = dados_.Q_Item_Ordem_Compra_Gado;
    if (!i.active() || i.isEmpty()) return;
    const bool prazo = i.fieldByName(QStringLiteral("FORMA_PAGAMENTO")).asString().trimmed() == QLatin1String("PR");
    // Signals are blocked because setChecked would otherwise fire the toggled handlers and write
    // FORMA_PAGAMENTO back while it is merely being displayed.
    QSignalBlocker a(rbAVista), b(rbAPrazo);
    rbAVista->setChecked(!prazo);
    rbAPrazo->setChecked(prazo);
}

// These four overrides pass the dialog's record operations to the editor's data, so item rules
// changed there apply here without touching the dialog.
void TF_OrdemCompraItens::Novo() { dados_.IncluiItem(); }
void TF_OrdemCompraItens::Altera() { dados_.editaItem(); }
void TF_OrdemCompraItens::Grava() { dados_.GravaItem(); }
void TF_OrdemCompraItens::Cancela() { dados_.CancelaItem(); }

// Focus moves to the breed field before the base class starts the new record, so the field being
// left is finished on the old one. The test skips this when FormShow has disabled the field.
void TF_OrdemCompraItens::B_NovoClick() {
    if (DBEdit5->isEnabled() && DBEdit5->isVisible()) DBEdit5->setFocus();
    ui::TF_DetailGrid5::B_NovoClick();
}

// Expects the item to be in its insert or edit state already, since the locks and the
// justification depend on it. The base class runs first, so the settings made here have the last
// word.
void TF_OrdemCompraItens::FormShow() {
    ui::TF_DetailGrid5::FormShow();
    Label7->setText(dados_.parametroCompra.unidade_compra == QLatin1String("A") ? QStringLiteral("@")
                                                                                : QStringLiteral("Kg"));
    db::Database &banco = *dados_.Q_Item_Ordem_Compra_Gado.database();
    // The commission rules depend on the order's assessor. They are kept in members because
    // DBEdit1Exit needs them again when the species changes.
    const ComissaoEspecie c = comissaoEspecie(banco, codigo(campo(dados_.MainTable, "Código Assessor", "CODIGO_ASSESSOR")));
    idEspecieComissao = c.idEspecieComissao;
    utiliza = c.utiliza;
    permite_alterar_aliquota = c.permite_alterar_aliquota;
    DBEdit6->setVisible(utiliza == 1);
    Label6->setVisible(utiliza == 1);

    db::Query &item = dados_.Q_Item_Ordem_Compra_Gado;
    const bool alterando = item.state() == db::DataSetState::Edit;
    const QString situacao = db::variantToString(campo(dados_.MainTable, "Situação", "SITUACAO")).trimmed();
    // A closed or empty parameter query counts as 0, meaning the negotiated species are not
    // validated.
    const int especieNegociada =
        dados_.Q_Parametros.active() && !dados_.Q_Parametros.isEmpty()
            ? inteiro(dados_.Q_Parametros.fieldByName(QStringLiteral("VALIDAR_ESPECIE_NEGOCIADA_OC")).value())
            : 0;
    // the order's own modification id: a "Modificar" in this editor counts at once
    const QVariant modifica = campo(dados_.MainTable, "ID_MODIFICA_OC");
    // Three cases: a field holding null counts as 0, a field with a value is used as it stands,
    // and only when the main table lacks the field is the stored order queried.
    const qlonglong idModificaOc =
        modifica.isValid()
            ? (db::isNullValue(modifica) ? 0 : db::variantToInt(modifica))
            : db::variantToInt(banco.scalar(QStringLiteral("SELECT coalesce(id_modifica_oc, 0) FROM VALTO_PEC.ORDEM_COMPRA_GADO\n"
                                                           " WHERE id_ordem_compra_gado = :id_ordem_compra_gado"),
                                            {{QStringLiteral("id_ordem_compra_gado"), dados_.idOrdem()}}));
    // Only an existing item can be locked, since both branches need `alterando`. For example,
    // changing an item of an order in "FE" with modification id 7 locks it, while with id 0 the
    // second branch decides. That branch locks when the add button's rule holds and negotiated
    // species are not validated.
    const bool travado = (alterando && situacao == QLatin1String("FE") && idModificaOc > 0) ||
                         (habilitaBotaoInclui && especieNegociada == 0 && alterando);
    for (QWidget *w : {static_cast<QWidget *>(DBEdit5), static_cast<QWidget *>(b_raca), static_cast<QWidget *>(DBEdit1),
                       static_cast<QWidget *>(SpeedButton12), static_cast<QWidget *>(DBEdit3),
                       static_cast<QWidget *>(B_Novo)})
        w->setEnabled(!travado);
    // The Novo1 entry follows B_Novo, otherwise a locked item could still be left for a new one
    // through it.
    Novo1->setEnabled(!travado);
    // The quantity can be changed even when the rest of the item is locked.
    DBEdit2->setEnabled(true);
    // The rate needs all three: an unlocked item, an assessor who uses commission, and permission
    // to alter the rate.
    DBEdit6->setEnabled(!travado && utiliza == 1 && permite_alterar_aliquota == 1);

    // Under the add button's rule a new item shows the justification, and an existing one shows it
    // only if it already holds text. A text of blanks counts as empty.
    const bool justifica =
        habilitaBotaoInclui &&
        (item.state() == db::DataSetState::Insert ||
         !item.fieldByName(QStringLiteral("JUSTIFICATIVA")).asString().trimmed().isEmpty());
    lblJustificativa->setVisible(justifica);
    mmJustificativa->setVisible(justifica);
    // Tells the editor's data that the field is on screen; the destructor clears it again.
    dados_.justificativaVisivel = justifica;
    resize(width(), justifica ? 344 : 256);

    // Under negotiated prices the value comes from the negotiation when the species is left, so
    // typing over it is blocked.
    DBEditValorUnitario->setReadOnly(compra::regraPrecoItem(dados_.parametroCompra.preco) ==
                                     compra::RegraPrecoItem::PrecosNegociados);
    // The row may have been loaded before the dialog was shown, with no further signal to come, so
    // the radio buttons are set once here.
    leFormaPagamento();
}

// Does nothing unless the item is being edited, so leaving the field while browsing never writes.
// The code is trimmed before the search because padding would stop it from matching.
void TF_OrdemCompraItens::DBEdit5Exit() {
    db::Query &item = dados_.Q_Item_Ordem_Compra_Gado;
    if (!item.editing()) return;
    const QVariant nome = dados_.Q_Item_Ordem_Compra_Gado.database()->scalar(
        QStringLiteral("SELECT descricao FROM VALTO_PEC.RACA WHERE codigo_raca = :codigo_raca"),
        {{QStringLiteral("codigo_raca"), item.fieldByName(QStringLiteral("CODIGO_RACA")).asString().trimmed()}});
    item.fieldByName(QStringLiteral("DESCRICAO_RACA")).setValue(nome);
}

// Resolves the species in order: name, then commission rate, then negotiated price. A refused
// species throws Abort, so the steps after the refusal do not run.
void TF_OrdemCompraItens::DBEdit1Exit() {
    db::Query &item = dados_.Q_Item_Ordem_Compra_Gado;
    if (!item.editing()) return;
    db::Field codigoEspecie = item.fieldByName(QStringLiteral("ID_ESPECIE_GADO"));
    db::Field nome = item.fieldByName(QStringLiteral("ESPECIE_GADO"));
    // An empty code or 0 means no species: the name is cleared, while rate and price are left
    // alone.
    if (codigoEspecie.isNull() || codigoEspecie.asInteger() == 0) {
        nome.clear();
        return;
    }
    db::Database &banco = *item.database();
    const db::Result r = banco.exec(QStringLiteral("SELECT descricao, ativo FROM VALTO_PEC.ESPECIE_GADO\n"
                                                   " WHERE id_especie_gado = :id_especie_gado"),
                                    {{QStringLiteral("id_especie_gado"), codigoEspecie.asInteger()}});
    const QString descricao = r.rowCount() ? db::variantToString(r.value(0, QStringLiteral("descricao"))) : QString();
    // A code that does not exist is refused just like an inactive species; the message then
    // carries an empty description. Focus returns to the code so it can be corrected.
    if (r.rowCount() == 0 || inteiro(r.value(0, QStringLiteral("ativo"))) == 0) {
        ui::information(S("Atenção! Esta espécie ") + descricao + S(" está inativado no sistema!"));
        nome.clear();
        if (DBEdit1->isVisible() && DBEdit1->isEnabled()) DBEdit1->setFocus();
        throw Abort();
    }
    nome.setValue(descricao);
    // The current rate is passed as nullopt when null, so the rule can tell "no rate yet" from a
    // rate of 0. The species rate replaces it only if that rule agrees.
    db::Field aliquota = item.fieldByName(QStringLiteral("ALIQUOTA_COMISSAO"));
    if (compra::usaAliquotaComissaoEspecieAoSairEspecie(
            utiliza, aliquota.isNull() ? std::nullopt : std::optional<Decimal>(aliquota.asDecimal())))
        aliquota.setAsDecimal(aliquotaComissaoEspecie(banco, idEspecieComissao, int(codigoEspecie.asInteger())));
    if (compra::regraPrecoItem(dados_.parametroCompra.preco) == compra::RegraPrecoItem::PrecosNegociados) {
        // The negotiated prices are opened on first use for this order, and later exits reuse the
        // open rows.
        db::Query &n = dados_.QNegociacaoEspecie;
        if (!n.active()) {
            n.paramByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(dados_.idOrdem());
            n.open();
        }
        // Under this price rule a species without a negotiated price cannot be used: the user is
        // warned and VALOR_ARROBA keeps its earlier value.
        if (!n.locate(QStringLiteral("id_especie_gado"), codigoEspecie.asInteger())) {
            ui::warning(S("Atenção! Espécie não informada em \"Preços Negociados\""));
            throw Abort();
        }
        item.fieldByName(QStringLiteral("VALOR_ARROBA")).setValue(n.fieldByName(QStringLiteral("VALOR_NEGOCIADO")).value());
    }
}

// The code field gets the focus first, so after the search the user continues from there. An
// invalid or null result means nothing was chosen, and the item stays unchanged.
void TF_OrdemCompraItens::SpeedButton12Click() {
    DBEdit1->setFocus();
    if (!ui::F_PesquisaGlobal5) return;
    const QVariant v = ui::F_PesquisaGlobal5->Open(
        S("SELECT id_especie_gado AS \"Código\", descricao AS \"Descrição\"\n"
          "  FROM VALTO_PEC.ESPECIE_GADO WHERE ativo = 1"),
        1, 2, 3, ui::pgWordSearch);
    if (!v.isValid() || v.isNull()) return;
    dados_.Q_Item_Ordem_Compra_Gado.fieldByName(QStringLiteral("ID_ESPECIE_GADO")).setValue(v);
    // The value was set by code while the focus stayed in the field, so the exit steps are called
    // directly to fill name, rate and price at once.
    DBEdit1Exit();
}

// Works like the species search, but lists every breed, as its query has no active filter.
void TF_OrdemCompraItens::b_racaClick() {
    DBEdit5->setFocus();
    if (!ui::F_PesquisaGlobal5) return;
    const QVariant v = ui::F_PesquisaGlobal5->Open(
        S("SELECT codigo_raca AS \"Código\", descricao AS \"Descrição\" FROM VALTO_PEC.RACA"), 1, 2, 3, ui::pgWordSearch);
    if (!v.isValid() || v.isNull()) return;
    dados_.Q_Item_Ordem_Compra_Gado.fieldByName(QStringLiteral("CODIGO_RACA")).setValue(v);
    DBEdit5Exit();
}

// ---------------------------------------------------------------- the items tab

TItensOrdemCompra::TItensOrdemCompra(TF_OrdemCompraDetalhe &editor) : QObject(&editor), editor_(editor) {
    setObjectName(QStringLiteral("ItensOrdemCompra"));
    QWidget *aba = editor.tabItens;
    // The tab must already carry a QVBoxLayout when this object is built. The buttons go above its
    // present contents and the totals below them.
    auto *layout = qobject_cast<QVBoxLayout *>(aba->layout());
    auto *barra = new QWidget(aba);
    auto *h = new QHBoxLayout(barra);
    h->setContentsMargins(0, 0, 0, 0);
    SpeedButton6 = botao(barra, "SpeedButton6", "Adicionar", "Adiciona Item");
    SpeedButton11 = botao(barra, "SpeedButton11", "Modificar", "Modifica Item");
    SpeedButton13 = botao(barra, "SpeedButton13", "Excluir", "Exclui Item");
    for (QToolButton *b : {SpeedButton6, SpeedButton11, SpeedButton13}) h->addWidget(b);
    h->addStretch();
    layout->insertWidget(0, barra);

    auto *totais = new QWidget(aba);
    auto *t = new QHBoxLayout(totais);
    t->setContentsMargins(0, 0, 0, 0);
    // Adds a caption and an empty value label, and returns the value label for mostraTotais to
    // fill.
    auto rotulo = [&](const char *nome, const char *titulo) {
        t->addWidget(new QLabel(S(titulo), totais));
        auto *l = new QLabel(totais);
        l->setObjectName(QString::fromLatin1(nome));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->addWidget(l);
        return l;
    };
    lblTotalCabecas = rotulo("lblTotalCabecas", "Cabeças:");
    lblValorTotal = rotulo("lblValorTotal", "Valor Total:");
    lblTotalPauta = rotulo("lblTotalPauta", "Total Pauta:");
    lblValorIcms = rotulo("lblValorIcms", "ICMS:");
    lblValorFunrural = rotulo("lblValorFunrural", "Funrural:");
    t->addStretch();
    layout->addWidget(totais);

    connect(SpeedButton6, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { SpeedButton6Click(); }));
    connect(SpeedButton11, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { SpeedButton11Click(); }));
    connect(SpeedButton13, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { SpeedButton13Click(); }));

    // The grid's pop-up: the editor's add, change and remove entries act on the
    // items only while the items grid asked for them.
    ui::DbGrid *grade = editor.DBGridItens;
    grade->setContextMenuPolicy(Qt::CustomContextMenu);
    // The flag is shared by several lambdas that run long after the constructor returns, so it
    // lives in a shared_ptr and not in a local. exec blocks until the menu closes, so the flag is
    // true just while an entry can be chosen from this grid.
    auto doItens = std::make_shared<bool>(false);
    connect(grade, &QWidget::customContextMenuRequested, this, [grade, doItens, &editor](const QPoint &p) {
        *doItens = true;
        editor.PopupMenu2->exec(grade->viewport()->mapToGlobal(p));
        *doItens = false;
    });
    // Adding the entries to the grid as well makes their short-cuts available from it.
    for (QAction *a : {editor.Adiciona1, editor.Modifica1, editor.Exclui1}) grade->addAction(a);
    const std::pair<QAction *, QToolButton *> acoes[] = {
        {editor.Adiciona1, SpeedButton6}, {editor.Modifica1, SpeedButton11}, {editor.Exclui1, SpeedButton13}};
    // The `b = b` capture is needed because C++17 lambdas cannot capture a structured binding
    // directly.
    for (const auto &[acao, b] : acoes)
        connect(acao, &QAction::triggered, this, [grade, doItens, b = b] {
            // The entries belong to the editor's shared menu, so they act on items only when the
            // menu came from this grid or the grid has the focus. click() does nothing on a
            // disabled button, so the button's state also governs the menu.
            if (*doItens || grade->hasFocus()) b->click();
        });
    // Going through click() keeps the double click subject to the button's enabled state.
    connect(grade, &QAbstractItemView::doubleClicked, this, [this] { SpeedButton11->click(); });
}

// Needs the grid bound to its dataset, so it must run after the editor's data is attached; before
// that it returns without setting a style.
void TItensOrdemCompra::vincula() {
    ui::DatasetModel *m = editor_.DBGridItens->datasetModel();
    db::Query *q = editor_.DBGridItens->dataset();
    if (!m || !q) return;
    // Items waiting for a price release stand out in red.
    m->rowStyle = [q](int row, int role) -> QVariant {
        if (role != Qt::ForegroundRole) return {};
        const int f = q->fieldIndex(QStringLiteral("SITUACAO"));
        // Without the situation column the row keeps its normal colour instead of reading from
        // index -1.
        if (f < 0) return {};
        return db::variantToString(q->valueAt(row, f)).trimmed() == QLatin1String("A") ? QVariant(QColor(Qt::red))
                                                                                       : QVariant();
    };
}

TDadosOrdemCompraDetalhe &TItensOrdemCompra::dados() {
    if (!editor_.dados()) throw Abort();
    return *editor_.dados();
}

// Gathers the order's situation, the quota parameter and the negotiated-species parameter for the
// shared rule. The handlers pass the answer on to the dialog, where it steers the locks and the
// justification.
bool TItensOrdemCompra::habilitaBotaoInclui() {
    TDadosOrdemCompraDetalhe &d = dados();
    const QString situacao = db::variantToString(campo(d.MainTable, "Situação", "SITUACAO"));
    const int especieNegociada =
        d.Q_Parametros.active() && !d.Q_Parametros.isEmpty()
            ? inteiro(d.Q_Parametros.fieldByName(QStringLiteral("VALIDAR_ESPECIE_NEGOCIADA_OC")).value())
            : 0;
    return compra::habilitaBotaoInclui(situacao, d.parametroCompra.preco.validar_cota_oc, especieNegociada);
}

// Reads the situation from the stored order, not from the editor's fields, so a change saved
// elsewhere counts. Returns false only after telling the user the reason.
bool TItensOrdemCompra::VerificaSituacao(bool validar_recebimento) {
    TDadosOrdemCompraDetalhe &d = dados();
    db::Database &banco = *d.Q_Item_Ordem_Compra_Gado.database();
    const db::Result r = banco.exec(QStringLiteral("SELECT situacao, coalesce(id_modifica_oc, 0) AS id_modifica_oc\n"
                                                   "  FROM VALTO_PEC.ORDEM_COMPRA_GADO\n"
                                                   " WHERE id_ordem_compra_gado = :id_ordem_compra_gado"),
                                    {{QStringLiteral("id_ordem_compra_gado"), d.idOrdem()}});
    if (r.rowCount() == 0) return true; // a new order not yet stored
    const std::optional<QString> recusa = compra::recusaSituacaoOrdem(
        db::variantToString(r.value(0, QStringLiteral("situacao"))), db::variantToInt(r.value(0, QStringLiteral("id_modifica_oc"))),
        validar_recebimento, habilitaBotaoInclui());
    if (!recusa) return true;
    ui::messageBox(*recusa, S("Atenção"), ui::Icon::Warning, ui::Ok);
    return false;
}

// The open-settlement check is needed when the add button is disabled, or when it is enabled by
// the special rule. With the button enabled and that rule false, it is skipped.
bool TItensOrdemCompra::validaAcertoNecessario() { return !SpeedButton6->isEnabled() || habilitaBotaoInclui(); }

// Items belong to a stored order, so an order being edited is saved first and then put back into
// editing for the user to continue. If saving throws, the item action does not start.
void TItensOrdemCompra::gravaOrdemEmEdicao() {
    db::Query *m = editor_.MainTable.data();
    if (!m || !m->editing()) return;
    editor_.Grava();
    m->edit();
    db::Query &f = dados().Q_Forma_Pagamento;
    // The payment terms are re-read after saving, but only when none of their changes are pending,
    // since a refresh would discard those.
    if (f.active() && !f.updatesPending()) f.refresh();
}

// The situation is tested before the button state, so a refused order shows its reason even if the
// button is disabled.
void TItensOrdemCompra::SpeedButton6Click() {
    TDadosOrdemCompraDetalhe &d = dados();
    if (!VerificaSituacao(true) || !SpeedButton6->isEnabled()) return;
    if (editor_.Lotes && !editor_.Lotes->validarLoteEncerradoComNegociacaoOC()) return;
    gravaOrdemEmEdicao();
    {
        // The inner block destroys the dialog before the leftover edit is handled below, so no
        // control is still bound to the row being cancelled.
        TF_OrdemCompraItens dialogo(d, &editor_);
        dialogo.habilitaBotaoInclui = habilitaBotaoInclui();
        dialogo.NovoRegistro(d.Q_Item_Ordem_Compra_Gado);
    }
    // If the dialog closed with the item still in insert or edit, the unfinished record is dropped
    // before the totals are shown.
    if (d.Q_Item_Ordem_Compra_Gado.editing()) d.CancelaItem();
    mostraTotais();
}

void TItensOrdemCompra::SpeedButton11Click() {
    TDadosOrdemCompraDetalhe &d = dados();
    if (!d.Q_Item_Ordem_Compra_Gado.active() || d.Q_Item_Ordem_Compra_Gado.isEmpty()) return;
    // Runs before the dialog opens, while the item still holds its values from before the change.
    d.registraAuditoriaItem();
    if (!SpeedButton11->isEnabled()) return;
    if (editor_.Lotes && !editor_.Lotes->validarLoteEncerradoComNegociacaoOC()) return;
    gravaOrdemEmEdicao();
    {
        TF_OrdemCompraItens dialogo(d, &editor_);
        dialogo.habilitaBotaoInclui = habilitaBotaoInclui();
        // Comes before AlteraRegistro, so an exception from the check keeps the dialog from
        // opening at all.
        if (validaAcertoNecessario()) d.validaAcertoAberto();
        dialogo.validaAcerto = true;
        dialogo.AlteraRegistro(d.Q_Item_Ordem_Compra_Gado);
    }
    if (d.Q_Item_Ordem_Compra_Gado.editing()) d.CancelaItem();
    mostraTotais();
}

// The order is checked, the lot rule tested and the order saved before the user is asked; any
// answer but Yes leaves the item in place.
void TItensOrdemCompra::SpeedButton13Click() {
    TDadosOrdemCompraDetalhe &d = dados();
    if (!d.Q_Item_Ordem_Compra_Gado.active() || d.Q_Item_Ordem_Compra_Gado.isEmpty()) return;
    if (!VerificaSituacao(true)) return;
    d.registraAuditoriaItem();
    if (!SpeedButton13->isEnabled()) return;
    if (editor_.Lotes && !editor_.Lotes->validarLoteEncerradoComNegociacaoOC()) return;
    gravaOrdemEmEdicao();
    if (ui::messageBox(ui::TF_DetailGrid5::IDS_0(), QString(), ui::Icon::Question, ui::Yes | ui::No) != ui::Yes) return;
    // Gathered while the item row still exists, because its values are needed again after the
    // delete has removed it.
    const TDadosOrdemCompraDetalhe::ItemExcluido e = d.preparaExclusaoItem(validaAcertoNecessario());
    {
        // the dialog's delete protocol: the session's right, one transaction
        TF_OrdemCompraItens dialogo(d, &editor_);
        // The lambda holds `e` by reference, which is valid because `e` is declared outside the
        // block and outlives the dialog. The follow-up writes happen only if the row was really
        // deleted.
        dialogo.OnCommit = [&d, &e](bool excluiu) {
            if (excluiu) d.gravaExclusaoItem(e);
        };
        dialogo.ExcluiRegistro(d.Q_Item_Ordem_Compra_Gado, false, ui::Yes);
    }
    // Runs after the dialog is gone, and before the totals so that they show the order as the
    // deletion left it.
    d.aposExclusaoItem();
    mostraTotais();
}

// The figures come from the order's stored columns and are not summed from the grid, so edits not
// yet posted do not show. With no data it returns quietly.
void TItensOrdemCompra::mostraTotais() {
    if (!editor_.dados()) return;
    TDadosOrdemCompraDetalhe &d = *editor_.dados();
    db::Database *banco = d.Q_Item_Ordem_Compra_Gado.database();
    // This array and `colunas` below are paired by position, so a new total must be added at the
    // same place in both, with the loop bound raised to match.
    QLabel *rotulos[] = {lblTotalCabecas, lblValorTotal, lblTotalPauta, lblValorIcms, lblValorFunrural};
    const db::Result r = banco->exec(
        QStringLiteral("SELECT coalesce(cabeca, 0) AS cabeca, coalesce(valor_total, 0) AS valor_total,\n"
                       "       coalesce(total_pauta, 0) AS total_pauta, coalesce(valor_icms, 0) AS valor_icms,\n"
                       "       coalesce(valor_funrural, 0) AS valor_funrural\n"
                       "  FROM VALTO_PEC.ORDEM_COMPRA_GADO WHERE id_ordem_compra_gado = :id_ordem_compra_gado"),
        {{QStringLiteral("id_ordem_compra_gado"), d.idOrdem()}});
    // A new order has no stored row yet, so the labels are emptied rather than showing another
    // order's figures.
    if (r.rowCount() == 0) {
        for (QLabel *l : rotulos) l->clear();
        return;
    }
    const char *colunas[] = {"cabeca", "valor_total", "total_pauta", "valor_icms", "valor_funrural"};
    for (int i = 0; i < 5; ++i) {
        const Decimal v = db::variantToDecimal(r.value(0, QString::fromLatin1(colunas[i]))).value_or(Decimal());
        // The first entry is a head count and gets no decimals; the money values get two. For
        // example, 120 head shows no decimal part, while an amount of 1500.5 shows two places.
        rotulos[i]->setText(br::formatDecimal(v, i == 0 ? 0 : 2));
    }
}

VALTO_REGISTRA_JANELA(TF_OrdemCompraItens);

} // namespace valto::ordens

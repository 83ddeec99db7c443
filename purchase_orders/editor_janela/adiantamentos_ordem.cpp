/*
 * Runs two tabs of the purchase order editor: the advances and the payee bank accounts. Each class
 * builds its widgets in the constructor, and its vincula later hooks the rules onto the dataset,
 * so the editor's data must exist by then. Clicks open a window or act on the dataset, and the
 * insert, post and delete handlers call the business functions with a fresh snapshot from
 * ordemDoEditor. A refusal raised there becomes a message followed by Abort, which stops the
 * operation. After changes the lists are closed and opened again with the order's current id.
 */
#include "adiantamentos_ordem.h"

#include "conta_favorecido.h"
#include "itens_ordem.h"
#include "ordem_compra_adiantamento.h"
#include "ordem_compra_detalhe.h"
#include "utilitarios_janela.h"

#include "framework/core/routines.h"
#include "framework/dbgrid.h"
#include "framework/preview.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "payables/titulo_pagar_detalhe.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "purchase_orders/editor/dados_ordem_compra_detalhe.h"
#include "settlement/core/recibo_adiantamento.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ordens {

namespace {

ui::Icon icone(AvisoAdiantamento a) {
    switch (a) {
    case AvisoAdiantamento::Erro: return ui::Icon::Critical;
    case AvisoAdiantamento::Informacao: return ui::Icon::Information;
    default: return ui::Icon::Warning;
    }
}

// The dataset handlers receive just the query, so the connection is taken from it; a query without
// one raises an error instead of being dereferenced.
db::Database &bancoDe(db::Query &q) {
    db::Database *d = q.database();
    if (!d) throw Error(S("Banco de dados não conectado"));
    return *d;
}

QString texto(const QVariant &v) { return db::isNullValue(v) ? QString() : v.toString(); }

} // namespace

// Takes a snapshot of the order as the editor holds it now. Handlers call it at the moment they
// run instead of keeping a copy, so an order changed or saved meanwhile is seen. Without editor
// data it returns a default-built value.
OrdemAdiantamento ordemDoEditor(TF_OrdemCompraDetalhe &editor) {
    OrdemAdiantamento o;
    TDadosOrdemCompraDetalhe *d = editor.dados();
    if (!d) return o;
    db::Query &m = d->MainTable;
    o.idOrdem = d->idOrdem();
    o.codigoEmpresa = d->codigoEmpresa();
    o.idEntidadeProprietario = inteiro(campo(m, "ID_ENTIDADE_PROPRIETARIO"));
    o.codigoPecuarista = inteiro(campo(m, "Código Pecuarista"));
    o.pecuarista = texto(campo(m, "Pecuarista", "PECUARISTA"));
    o.codigoAssessor = texto(campo(m, "Código Assessor"));
    o.assessor = texto(campo(m, "Assessor Pecuário"));
    o.idPropriedade = texto(campo(m, "ID_PROPRIEDADE_RURAL"));
    o.propriedade = texto(campo(m, "Propriedade Rural"));
    db::Query &p = d->Q_Parametros;
    // Approval counts as on only when the parameters are open, have a row and hold exactly 1;
    // anything else means off.
    o.aprovacaoOrdemCompra =
        p.active() && !p.isEmpty() && inteiro(p.fieldByName(S("APROVACAO_ORDEM_COMPRA")).value()) == 1;
    return o;
}

// Does not return: after the message it throws Abort, so code following a call in a catch block is
// not reached and a post or delete in progress is stopped.
void mostraRecusa(const RecusaAdiantamento &r) {
    ui::messageBox(r.message(), r.titulo, icone(r.aviso), ui::Ok);
    throw Abort();
}

// ---------------------------------------------------------------- advances

TAdiantamentosOrdemCompra::TAdiantamentosOrdemCompra(TF_OrdemCompraDetalhe &editor)
    : QObject(&editor), editor_(editor) {
    // The object is a Qt child of the editor and is deleted with it. No dataset is touched here;
    // that waits for vincula.
    setObjectName(QStringLiteral("AdiantamentosOrdemCompra"));
    // Kept for SpeedButton7Click, which passes it to the payable title service.
    abreEditor = ui::abreEditorTitulo(&editor);
    QWidget *aba = editor.TabSheet5;
    auto *layout = new QVBoxLayout(aba);
    auto *barra = Panel40 = new QWidget(aba);
    barra->setObjectName(QStringLiteral("Panel40"));
    auto *h = new QHBoxLayout(barra);
    h->setContentsMargins(0, 0, 0, 0);
    SpeedButton18 = botao(barra, "SpeedButton18", "Incluir", "Inclui Adiantamento na Ordem de Compra");
    SpeedButton19 = botao(barra, "SpeedButton19", "Alterar", "Altera Adiantamento da Ordem de Compra");
    SpeedButton20 = botao(barra, "SpeedButton20", "Excluir", "Exclui Adiantamento da Ordem de Compra");
    SpeedButton7 = botao(barra, "SpeedButton7", "Título", "Gera Título");
    SpeedButton8 = botao(barra, "SpeedButton8", "Recibo", "Imprimir Recibo");
    for (QToolButton *b : {SpeedButton18, SpeedButton19, SpeedButton20, SpeedButton7, SpeedButton8}) h->addWidget(b);
    h->addStretch();
    layout->addWidget(barra);
    DBGrid15 = new ui::DbGrid(aba);
    DBGrid15->setObjectName(QStringLiteral("DBGrid15"));
    DBGrid15->setReadOnly(true);
    layout->addWidget(DBGrid15, 1);
    auto *totais = new QWidget(aba);
    auto *t = new QHBoxLayout(totais);
    t->setContentsMargins(0, 0, 0, 0);
    t->addWidget(new QLabel(S("Valor Total:"), totais));
    lblValorTotal = new QLabel(totais);
    lblValorTotal->setObjectName(QStringLiteral("lblValorTotal"));
    t->addWidget(lblValorTotal);
    t->addWidget(new QLabel(S("Total a Deduzir:"), totais));
    lblTotalSim = new QLabel(totais);
    lblTotalSim->setObjectName(QStringLiteral("lblTotalSim"));
    t->addWidget(lblTotalSim);
    t->addStretch();
    layout->addWidget(totais);

    PopupAdiantamento = new QMenu(DBGrid15);
    Adiciona2 = PopupAdiantamento->addAction(S("&Adiciona"));
    Modifica2 = PopupAdiantamento->addAction(S("&Modifica"));
    Exclui2 = PopupAdiantamento->addAction(S("&Exclui"));
    DBGrid15->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid15, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupAdiantamento->exec(DBGrid15->viewport()->mapToGlobal(p)); });
    // The generic arguments swallow whatever each signal carries (a bool, a model index), so
    // buttons, menu entries and double click all enter through SpeedButton18Click and meet the
    // same checks.
    auto liga = [this](auto *emissor, auto sinal, Acao acao) {
        connect(emissor, sinal, this, ui::guarded([this, acao](auto &&...) { SpeedButton18Click(acao); }));
    };
    liga(SpeedButton18, &QToolButton::clicked, Acao::Inclui);
    liga(SpeedButton19, &QToolButton::clicked, Acao::Altera);
    liga(SpeedButton20, &QToolButton::clicked, Acao::Exclui);
    liga(Adiciona2, &QAction::triggered, Acao::Inclui);
    liga(Modifica2, &QAction::triggered, Acao::Altera);
    liga(Exclui2, &QAction::triggered, Acao::Exclui);
    liga(DBGrid15, &QAbstractItemView::doubleClicked, Acao::Altera);
    connect(SpeedButton7, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { SpeedButton7Click(); }));
    connect(SpeedButton8, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { SpeedButton8Click(); }));
    // The list is loaded when its tab comes to the front. The tab can change before the editor has
    // data, hence the test on dados.
    connect(editor.PageControl2, &QTabWidget::currentChanged, this, ui::guarded([this](int) {
        if (editor_.PageControl2->currentWidget() == editor_.TabSheet5 && editor_.dados()) Ativa_Adiantamento();
    }));
}

void TAdiantamentosOrdemCompra::vincula() {
    TDadosOrdemCompraDetalhe &d = *editor_.dados();
    db::Query &q = d.Q_Adiantamento;
    DBGrid15->setDataset(&q);
    q.afterInsert = [this](db::Query &q) { novoAdiantamento(bancoDe(q), q, ordemDoEditor(editor_)); };
    q.beforePost = [this](db::Query &q) {
        // With the advance window present, its own input is validated. Otherwise only the
        // deduction flag is taken from the record, and the other members of the entry keep their
        // defaults.
        EntradaAdiantamento e;
        if (F_OrdemCompraAdiantamento) e = F_OrdemCompraAdiantamento->entrada();
        else e.deduzir = inteiro(q.fieldByName(S("DEDUZ_ACERTO_FINAL")).value()) != 0;
        try {
            validaAdiantamento(bancoDe(q), q, ordemDoEditor(editor_), e);
        } catch (const RecusaAdiantamento &r) {
            mostraRecusa(r);
        }
    };
    q.afterPost = [this](db::Query &q) {
        db::Database &banco = bancoDe(q);
        // The account is worked out now, while the posted record is current, and copied into the
        // callback, because this local is gone by the time the commit runs it. The database is
        // captured by reference and must outlive that callback.
        const std::optional<ContaAdiantamento> nova = contaAdiantamentoNaoRegistrada(banco, q, ordemDoEditor(editor_));
        if (!nova) return;
        // offered once the advance is stored, never for a save that fails after it
        banco.afterCommit([&banco, conta = *nova] {
            if (!ui::confirm(msg_adiantamento::kIncluirConta)) return;
            // the advance is stored already: a failure here is shown and the save stands
            ui::guard([&] {
                // The save's transaction has already committed, so the account needs one of its
                // own.
                db::Transaction t(banco);
                incluiContaAdiantamento(banco, conta);
                t.commit();
            });
        });
    };
    q.beforeDelete = [](db::Query &q) {
        try {
            validaExclusaoAdiantamento(bancoDe(q), q);
        } catch (const RecusaAdiantamento &r) {
            mostraRecusa(r);
        }
    };
    // The title button's hint describes the current advance, so it is renewed on each move between
    // rows.
    q.afterScroll = [this](db::Query &q) { SpeedButton7->setToolTip(dicaTitulo(q)); };
    if (F_OrdemCompraAdiantamento)
        F_OrdemCompraAdiantamento->ordem = [this] { return ordemDoEditor(editor_); };
}

// Reloads the advances and their totals for the current order, then sets the labels and buttons
// from the result. Both queries take the same order id, so list and totals stay in step.
void TAdiantamentosOrdemCompra::Ativa_Adiantamento() {
    TDadosOrdemCompraDetalhe &d = *editor_.dados();
    const QVariant ordem = d.idOrdem();
    for (db::Query *q : {&d.Q_Adiantamento, &d.Q_Total_Adiantamento}) {
        q->close();
        q->paramByName(S("ID_ORDEM_COMPRA_GADO")).setValue(ordem);
        q->open();
    }
    db::Query &t = d.Q_Total_Adiantamento;
    lblValorTotal->setText(t.isEmpty() ? QString() : t.fieldByName(S("VALOR_TOTAL")).displayText());
    lblTotalSim->setText(t.isEmpty() ? QString() : t.fieldByName(S("TOTAL_SIM")).displayText());
    const OrdemAdiantamento o = ordemDoEditor(editor_);
    // An order with no stored situation is judged as "PE". Together with the approval parameter
    // this decides whether advances may be added, changed or deleted; the title and receipt
    // buttons depend just on there being an advance.
    const QString situacao = d.situacaoGravada();
    const bool edita = adiantamentosEditaveis(situacao.isEmpty() ? S("PE") : situacao, o.aprovacaoOrdemCompra);
    for (QToolButton *b : {SpeedButton18, SpeedButton19, SpeedButton20}) b->setEnabled(edita);
    const bool tem = !d.Q_Adiantamento.isEmpty();
    SpeedButton7->setEnabled(tem);
    SpeedButton8->setEnabled(tem);
    SpeedButton7->setToolTip(dicaTitulo(d.Q_Adiantamento));
}

void TAdiantamentosOrdemCompra::SpeedButton18Click(Acao acao) {
    TDadosOrdemCompraDetalhe &d = *editor_.dados();
    // Menu entries and double click are not disabled along with the buttons, so SpeedButton18's
    // state is tested here on behalf of all of them.
    if (!editor_.Itens->VerificaSituacao(false) || !SpeedButton18->isEnabled()) return;
    // Reloads the tab on every way out from here on, including an exception or Abort. The guard
    // keeps a failed reload from escaping the destructor, which would terminate the program. A
    // click refused above does not reload.
    struct Reativa {
        TAdiantamentosOrdemCompra *t;
        ~Reativa() { ui::guard([this] { t->Ativa_Adiantamento(); }); }
    } reativa{this};
    // Must precede the window: the insert handler reads the order's id through ordemDoEditor, and
    // it has to find the id as this call leaves it.
    editor_.gravaOrdemNova();
    TF_OrdemCompraAdiantamento *janela = F_OrdemCompraAdiantamento;
    if (!janela) return;
    // Set again here because vincula skips it when the window did not exist yet.
    janela->ordem = [this] { return ordemDoEditor(editor_); };
    db::Query &q = d.Q_Adiantamento;
    switch (acao) {
    case Acao::Inclui: janela->NovoRegistro(q); break;
    case Acao::Altera:
        if (!q.isEmpty()) janela->AlteraRegistro(q);
        break;
    case Acao::Exclui:
        if (!q.isEmpty()) janela->ExcluiRegistro(q, true, 0);
        break;
    }
}

void TAdiantamentosOrdemCompra::SpeedButton7Click() {
    TDadosOrdemCompraDetalhe &d = *editor_.dados();
    db::Query &q = d.Q_Adiantamento;
    if (!editor_.Itens->VerificaSituacao(false) || !q.active() || q.isEmpty()) return;
    titulos::ServicoTituloPagar servico(bancoDe(q), abreEditor);
    ResultadoTitulo r{};
    try {
        r = tituloAdiantamento(bancoDe(q), q, ordemDoEditor(editor_), servico);
    } catch (const RecusaAdiantamento &recusa) {
        mostraRecusa(recusa);
    }
    // Only a title generated just now calls for a reload; for other results the hint alone is
    // refreshed. A refusal never gets this far, since mostraRecusa throws.
    if (r == ResultadoTitulo::Gerado) Ativa_Adiantamento();
    SpeedButton7->setToolTip(dicaTitulo(q));
}

void TAdiantamentosOrdemCompra::SpeedButton8Click() {
    TDadosOrdemCompraDetalhe &d = *editor_.dados();
    db::Query &q = d.Q_Adiantamento;
    if (!q.active() || q.isEmpty()) return;
    // Reopened for the order's company on each print. If the company has no row, its fields stay
    // blank and the receipt is still shown.
    db::Query &e = d.Q_Empresa;
    e.close();
    e.paramByName(S("CODIGO_EMPRESA")).setValue(d.codigoEmpresa());
    e.open();
    acerto::DadosRecibo r;
    if (!e.isEmpty()) {
        auto t = [&](const char *c) { return texto(e.fieldByName(S(c)).value()); };
        r.razaoSocial = t("RAZAO_SOCIAL");
        // The street goes to filial and the city with postal code to endereco. Separators appear
        // only with the part they introduce: number 10 adds ", 10", while an empty number adds
        // nothing.
        r.filial = t("ENDERECO") + (t("NUMERO").isEmpty() ? QString() : S(", ") + t("NUMERO"));
        r.endereco = t("CEP").isEmpty() ? t("CIDADE") : t("CIDADE") + S(" - ") + t("CEP");
        r.cidade = t("CIDADE");
        r.fone = t("FAX").isEmpty() ? t("FONE") : t("FAX");
        r.cnpj = t("CGC");
        r.inscricaoEstadual = t("INSCRICAO_ESTADUAL");
    }
    if (auto logo = LogotipoEmpresa()) r.logotipo = *logo;
    r.valor = q.fieldByName(S("VALOR")).asDecimal();
    db::Query &m = d.MainTable;
    r.pecuarista = texto(campo(m, "Pecuarista", "PECUARISTA"));
    r.inscricao = texto(campo(m, "RG_INSCRICAO"));
    r.uf = texto(campo(m, "UF"));
    r.propriedade = texto(campo(m, "Propriedade Rural"));
    r.cidadeOrdem = texto(campo(m, "Cidade"));
    r.cpfCnpj = texto(campo(m, "CPF_CNPJ"));
    // the order's issue date, not the advance's payment date
    r.emissao = db::variantToDateTime(bancoDe(q).scalar(
        S("SELECT data_emissao FROM VALTO_PEC.ORDEM_COMPRA_GADO WHERE id_ordem_compra_gado = :ordem"),
        {{S("ordem"), d.idOrdem()}})).date();
    report::Report recibo = acerto::reciboAdiantamento(r);
    ui::TF_Preview viewer(&editor_);
    viewer.Execute(recibo);
}

// ---------------------------------------------------------------- payee accounts

TContasBancariasOrdemCompra::TContasBancariasOrdemCompra(TF_OrdemCompraDetalhe &editor)
    : QObject(&editor), editor_(editor) {
    setObjectName(QStringLiteral("ContasBancariasOrdemCompra"));
    QWidget *aba = editor.tabContaBancaria;
    auto *layout = new QVBoxLayout(aba);
    auto *barra = new QWidget(aba);
    auto *h = new QHBoxLayout(barra);
    h->setContentsMargins(0, 0, 0, 0);
    btn_NovoContaBancaria = botao(barra, "btn_NovoContaBancaria", "Incluir", "Inclui Conta Bancária na Ordem de Compra");
    btn_ExcluiContaBancaria =
        botao(barra, "btn_ExcluiContaBancaria", "Excluir", "Exclui Conta Bancária da Ordem de Compra");
    h->addWidget(btn_NovoContaBancaria);
    h->addWidget(btn_ExcluiContaBancaria);
    h->addStretch();
    layout->addWidget(barra);
    cxGrid3DBBandedTableView1 = new ui::DbGrid(aba);
    cxGrid3DBBandedTableView1->setObjectName(QStringLiteral("cxGrid3DBBandedTableView1"));
    cxGrid3DBBandedTableView1->setReadOnly(true);
    layout->addWidget(cxGrid3DBBandedTableView1, 1);
    connect(btn_NovoContaBancaria, &QToolButton::clicked, this,
            ui::guarded([this](auto &&...) { btn_NovoContaBancariaClick(); }));
    connect(btn_ExcluiContaBancaria, &QToolButton::clicked, this,
            ui::guarded([this](auto &&...) { btn_ExcluiContaBancariaClick(); }));
}

void TContasBancariasOrdemCompra::vincula() {
    db::Query &q = editor_.dados()->Q_AcertoContasBancarias;
    cxGrid3DBBandedTableView1->setDataset(&q);
    q.afterInsert = [this](db::Query &q) { novaContaBancaria(bancoDe(q), q, ordemDoEditor(editor_)); };
    // tipoPessoaEscolhido is read when the post happens, not when the handler is installed, so it
    // must be up to date before the payee window saves.
    q.beforePost = [this](db::Query &q) {
        try {
            gravaContaBancaria(bancoDe(q), q, ordemDoEditor(editor_), tipoPessoaEscolhido);
        } catch (const RecusaAdiantamento &r) {
            mostraRecusa(r);
        }
    };
    habilitaContaBancaria();
}

// Both buttons are enabled unconditionally; unlike the advances, no situation or approval is
// consulted.
void TContasBancariasOrdemCompra::habilitaContaBancaria() {
    btn_NovoContaBancaria->setEnabled(true);
    btn_ExcluiContaBancaria->setEnabled(true);
}

void TContasBancariasOrdemCompra::reabre() {
    TDadosOrdemCompraDetalhe &d = *editor_.dados();
    db::Query &q = d.Q_AcertoContasBancarias;
    // A record still being inserted or edited is cancelled first, so input the window left
    // unposted is dropped before the query is opened again.
    if (q.editing()) q.cancel();
    q.close();
    q.paramByName(S("ID_ORDEM_COMPRA_GADO")).setValue(d.idOrdem());
    q.open();
}

void TContasBancariasOrdemCompra::btn_NovoContaBancariaClick() {
    if (!btn_NovoContaBancaria->isEnabled()) return;
    db::Query &q = editor_.dados()->Q_AcertoContasBancarias;
    // Declared before the window, so it is destroyed after it: the list is reloaded once the
    // window, which works on the same query, is gone. This holds for a saved, abandoned or failed
    // entry alike.
    struct Reabre {
        TContasBancariasOrdemCompra *t;
        ~Reabre() { ui::guard([this] { t->reabre(); }); }
    } reabre{this};
    // A record already in edit is reused; inserting again would start a second one.
    if (!q.editing()) q.insert();
    TF_OrdemCompraContaFavorecido janela(q, ordemDoEditor(editor_), &editor_);
    // the before-post reads the payee type the window shows when it saves
    connect(janela.rbPessoaFisica, &QRadioButton::toggled, this,
            [this, &janela](bool) { tipoPessoaEscolhido = janela.tipoFavorecido(); });
    // The toggled signal fires only on a change, so the starting choice is stored by hand.
    // Otherwise the type left from the previous window would be used when the user leaves the
    // buttons alone.
    tipoPessoaEscolhido = janela.tipoFavorecido();
    janela.exec();
}

void TContasBancariasOrdemCompra::btn_ExcluiContaBancariaClick() {
    db::Query &q = editor_.dados()->Q_AcertoContasBancarias;
    if (!q.active() || q.isEmpty()) return;
    if (ui::messageBox(msg_adiantamento::kExcluiConta, QString(), ui::Icon::Question, ui::Yes | ui::No) != ui::Yes)
        return;
    // The commit follows both the deletion and applyUpdates, so a failure in either leaves this
    // transaction uncommitted.
    db::Transaction tx(bancoDe(q));
    q.deleteRecord();
    q.applyUpdates();
    tx.commit();
}

} // namespace valto::ordens

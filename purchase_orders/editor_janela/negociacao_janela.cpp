/*
 * Puts the negotiation controls on tab pages the order editor already owns and ties them to the
 * order's dataset. The constructor only builds widgets and connects signals; vincula later binds
 * fields, grids and the lots' negotiation once the editor has its data, and aoMostrar sets what is
 * visible from the company's parameters and the order's row. The handlers take the dataset from
 * the editor at the moment of use and return early when there is none or, for several of them,
 * when the order is not being edited. Decisions come from functions in compra and are applied here
 * to fields, visibility and colours. Where a handler changes what a query depends on, it runs
 * Grava, then Altera, and reopens the query after.
 */
#include "negociacao_janela.h"

#include "utilitarios_janela.h"
#include "ordem_compra_detalhe.h"
#include "precos_lote.h"
#include "formas_pagamento.h"
#include "lotes_ordem.h"
#include "adiantamentos_ordem.h"

#include "framework/controls.h"
#include "framework/datasetmodel.h"
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "platform/core/brformat.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/values.h"
#include "purchase_orders/core/negociacao.h"
#include "purchase_orders/core/partes_ordem.h"
#include "purchase_orders/editor/dados_ordem_compra_detalhe.h"
#include "purchase_orders/editor/negociacao_ordem.h"

#include <QComboBox>
#include <QEvent>
#include <QSet>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <map>

namespace valto::ordens {

namespace {

// Used when the term is checked on leaving DBEdit5; vincula binds the edit to the same column with
// its own literal, so the two must be changed together.
const QString kDiasPrazo = QStringLiteral("DIAS_PRAZO_NEGOCIADO");

// Keeps "nothing typed" apart from zero: a field that is absent or null gives no value, while a
// typed 0 gives 0, and the rule that judges the term receives that difference.
std::optional<int> diasDigitados(const db::Field &f) {
    if (!f.isValid() || f.isNull()) return std::nullopt;
    return int(db::variantToInt(f.value()));
}

// A value that yields no decimal counts as a default Decimal, so the price comparison of the
// grid's rows needs no null case.
Decimal decimal(const QVariant &v) { return db::variantToDecimal(v).value_or(Decimal()); }

// The lots' live-weight page, not to be mixed up with TabPesoVivo, which holds the order's own
// live-weight fields.
QWidget *paginaLotes(TF_OrdemCompraDetalhe &e) { return e.TabPesoVivoLote; }

// The context object limits the life of the connection: Qt drops it when the context is destroyed,
// so an action that captured that object cannot run after it. The button's checked state is
// discarded.
void aoClicar(QToolButton *b, QObject *contexto, std::function<void()> acao) {
    QObject::connect(b, &QToolButton::clicked, contexto, ui::guarded([acao = std::move(acao)](bool) { acao(); }));
}

} // namespace

// The editor is the Qt parent and so deletes this object along with itself, which is what lets
// editor_ be a plain reference. Nothing here reads the order, since the dataset may not exist yet;
// the lambdas look it up when they run. The price page and both live-weight pages must arrive
// without a layout, because Qt does not replace one that is already installed.
TNegociacaoOrdemCompra::TNegociacaoOrdemCompra(TF_OrdemCompraDetalhe &editor) : QObject(&editor), editor_(editor) {
    setObjectName(QStringLiteral("NegociacaoOrdemCompra"));

    // "Preços Negociados"
    QWidget *precos = editor.TabSheetPrecosNegociados;
    auto *vp = new QVBoxLayout(precos);
    auto *tabela = new QHBoxLayout;
    tabela->addWidget(new QLabel(S("Tabela de Preço"), precos));
    DBText1 = new QLabel(precos);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText25 = new QLabel(precos);
    DBText25->setObjectName(QStringLiteral("DBText25"));
    tabela->addWidget(DBText1);
    tabela->addWidget(DBText25, 1);
    tabela->addWidget(new QLabel(S("Vigência"), precos));
    DBText27 = new QLabel(precos);
    DBText27->setObjectName(QStringLiteral("DBText27"));
    tabela->addWidget(DBText27);
    vp->addLayout(tabela);
    auto *barra = new QHBoxLayout;
    pnlPrecoNegociadoDiasPrazo = new QFrame(precos);
    pnlPrecoNegociadoDiasPrazo->setObjectName(QStringLiteral("pnlPrecoNegociadoDiasPrazo"));
    auto *prazo = new QHBoxLayout(pnlPrecoNegociadoDiasPrazo);
    prazo->setContentsMargins(0, 0, 0, 0);
    prazo->addWidget(new QLabel(S("Prazo Mínimo (dias)"), pnlPrecoNegociadoDiasPrazo));
    DBEdit5 = edit(pnlPrecoNegociadoDiasPrazo, "DBEdit5", 60);
    prazo->addWidget(DBEdit5);
    // Stays hidden until a price table that prices by term has been read; reabrePrecoOriginacao
    // and precosNegociadosNaoInformados decide that.
    pnlPrecoNegociadoDiasPrazo->hide();
    barra->addWidget(pnlPrecoNegociadoDiasPrazo);
    cxButtonAlteraPrecoNegociado = botao(precos, "cxButtonAlteraPrecoNegociado", "Alterar Preços Negociados",
                                         "Carrega os preços da tabela para negociação");
    barra->addWidget(cxButtonAlteraPrecoNegociado);
    barra->addStretch();
    vp->addLayout(barra);
    cxGridDBTableView1 = new ui::DbGrid(precos);
    cxGridDBTableView1->setObjectName(QStringLiteral("cxGridDBTableView1"));
    vp->addWidget(cxGridDBTableView1, 1);

    // "Geral": weight basis, large scale and the futures market, above the route
    QWidget *geral = editor.TabGeral;
    // Null when the tab has no vertical box layout, hence the test before the row is inserted at
    // the top.
    auto *vg = qobject_cast<QVBoxLayout *>(geral->layout());
    auto *linha = new QHBoxLayout;
    cxDBRadioGroupNegociacao = new QGroupBox(S("Negociação"), geral);
    cxDBRadioGroupNegociacao->setObjectName(QStringLiteral("cxDBRadioGroupNegociacao"));
    auto *rg = new QHBoxLayout(cxDBRadioGroupNegociacao);
    rg->setContentsMargins(4, 0, 4, 0);
    rbPesoMorto = new QRadioButton(S("Peso Morto"), cxDBRadioGroupNegociacao);
    rbPesoMorto->setObjectName(QStringLiteral("rbPesoMorto"));
    rbPesoVivo = new QRadioButton(S("Peso Vivo"), cxDBRadioGroupNegociacao);
    rbPesoVivo->setObjectName(QStringLiteral("rbPesoVivo"));
    rg->addWidget(rbPesoMorto);
    rg->addWidget(rbPesoVivo);
    linha->addWidget(cxDBRadioGroupNegociacao);
    DBCheckBox2 = new ui::DBCheckBox(S("Pesar no Balanção"), geral);
    DBCheckBox2->setObjectName(QStringLiteral("DBCheckBox2"));
    linha->addWidget(DBCheckBox2);
    gbNegociacaoMercadoFuturo = new QGroupBox(S("Mercado Futuro"), geral);
    gbNegociacaoMercadoFuturo->setObjectName(QStringLiteral("gbNegociacaoMercadoFuturo"));
    auto *fg = new QHBoxLayout(gbNegociacaoMercadoFuturo);
    fg->setContentsMargins(4, 0, 4, 0);
    ckbNegociacaoMercadoFuturo = new ui::DBCheckBox(S("Negociação Mercado Futuro"), gbNegociacaoMercadoFuturo);
    ckbNegociacaoMercadoFuturo->setObjectName(QStringLiteral("ckbNegociacaoMercadoFuturo"));
    ckbNegociacaoMercadoFuturo->setLayoutDirection(Qt::LeftToRight);
    txtDescricaoSituacaoMercadoFuturo = new QLabel(gbNegociacaoMercadoFuturo);
    txtDescricaoSituacaoMercadoFuturo->setObjectName(QStringLiteral("txtDescricaoSituacaoMercadoFuturo"));
    // A label does not fill its own background by default; without this the status colour set
    // later in the palette's Window role would not show.
    txtDescricaoSituacaoMercadoFuturo->setAutoFillBackground(true);
    edtJustificativaMercadoFuturo = new ui::DBMemo(gbNegociacaoMercadoFuturo);
    edtJustificativaMercadoFuturo->setObjectName(QStringLiteral("edtJustificativaMercadoFuturo"));
    edtJustificativaMercadoFuturo->setReadOnly(true);
    edtJustificativaMercadoFuturo->setMaximumHeight(28);
    fg->addWidget(ckbNegociacaoMercadoFuturo);
    fg->addWidget(txtDescricaoSituacaoMercadoFuturo);
    fg->addWidget(edtJustificativaMercadoFuturo, 1);
    linha->addWidget(gbNegociacaoMercadoFuturo, 1);
    // Hidden until aoMostrar has read whether the company accepts futures negotiation.
    gbNegociacaoMercadoFuturo->hide();
    if (vg) vg->insertLayout(0, linha);

    // the order's "Peso Vivo"
    // two columns, so the editor keeps within the screen's height
    auto *fv = new QGridLayout(editor.TabPesoVivo);
    fv->setContentsMargins(4, 2, 4, 2);
    fv->setVerticalSpacing(2);
    // Counts the fields placed so far and gives each its cell: four rows to a column, with label
    // and edit side by side. The sixth field has casa = 5, so it lands in row 5 % 4 = 1, its label
    // in grid column (5 / 4) * 2 = 2 and its edit in column 3. The order of the calls below is
    // therefore the order on screen: the four typed fields on the left, the four read-only results
    // on the right.
    int casa = 0;
    auto campoPeso = [&](const char *nome, const char *rotulo, bool leitura) {
        ui::DBEdit *e = edit(editor.TabPesoVivo, nome, 140, leitura);
        fv->addWidget(new QLabel(S(rotulo), editor.TabPesoVivo), casa % 4, (casa / 4) * 2);
        fv->addWidget(e, casa % 4, (casa / 4) * 2 + 1);
        ++casa;
        return e;
    };
    edtPesoOrigem = campoPeso("edtPesoOrigem", "Peso Origem (Kg)", false);
    edtRendimentoNegociado = campoPeso("edtRendimentoNegociado", "Rendimento Negociado (%)", false);
    edtLucroLote = campoPeso("edtLucroLote", "Prejuízo/Lucro Lote", false);
    edtReducaoCusto = campoPeso("edtReducaoCusto", "Aumento/Diminuição Custo", false);
    edtRendimentoReal = campoPeso("edtRendimentoReal", "Rendimento Real (%)", true);
    edtPesoLiquidoBalancao = campoPeso("edtPesoLiquidoBalancao", "Peso Líquido Balanção (Kg)", true);
    edtQuebraPesoViagem = campoPeso("edtQuebraPesoViagem", "Quebra Peso Viagem/Cab", true);
    edtQuebraSobra = campoPeso("edtQuebraSobra", "Quebra/Sobra/Cab", true);

    // the lots' "Peso Vivo"
    auto *vl = new QVBoxLayout(paginaLotes(editor));
    auto *bl = new QHBoxLayout;
    bNegociacaoPesoVivoLote = botao(paginaLotes(editor), "bNegociacaoPesoVivoLote", "Alterar Negociação Peso Vivo",
                                    "Alterar Negociação Peso Vivo");
    bl->addWidget(bNegociacaoPesoVivoLote);
    bl->addStretch();
    vl->addLayout(bl);
    cxGrid6DBBandedTableView1 = new ui::DbGrid(paginaLotes(editor));
    cxGrid6DBBandedTableView1->setObjectName(QStringLiteral("cxGrid6DBBandedTableView1"));
    vl->addWidget(cxGrid6DBBandedTableView1, 1);

    aoClicar(cxButtonAlteraPrecoNegociado, this, [this] { cxButtonAlteraPrecoNegociadoClick(); });
    aoClicar(bNegociacaoPesoVivoLote, this, [this] { bNegociacaoPesoVivoLoteClick(); });
    // The radio buttons are not bound to a field, so the click writes "Peso Morto" itself: "1" for
    // dead weight, "0" for live weight. The clicked signal comes from the user and not from
    // setChecked, so aoMostrar can set the buttons without writing to the order.
    for (QRadioButton *r : {rbPesoMorto, rbPesoVivo})
        connect(r, &QRadioButton::clicked, this, ui::guarded([this, r](bool) {
                    db::Query *m = ordem();
                    if (!m) return;
                    const QString valor = r == rbPesoMorto ? S("1") : S("0");
                    // Compared first, so that clicking the choice already stored does not put the
                    // order into edit. The page visibility below is refreshed in either case.
                    if (db::variantToString(campo(*m, "Peso Morto")) != valor) {
                        if (!ordemEmEdicao()) m->edit();
                        m->fieldByName(S("Peso Morto")).setValue(valor);
                    }
                    cxDBRadioGroupNegociacaoClick();
                }));
    // The activated signal is sent for a choice made by the user, not when code moves the combo,
    // so loading an order does not trigger the check of the slaughter type.
    connect(editor.DBComboTipoAbate, qOverload<int>(&QComboBox::activated), this,
            ui::guarded([this](int) { cxDBRadioGroup1Click(); }));
    connect(ckbNegociacaoMercadoFuturo, &QCheckBox::clicked, this,
            ui::guarded([this](bool) { ckbNegociacaoMercadoFuturoClick(); }));
    // This signal also follows page changes made by code, so precosNegociadosNaoInformados reloads
    // the price table when it brings the prices page forward.
    connect(editor.pageControlItens, &QTabWidget::currentChanged, this,
            ui::guarded([this](int) { precosNegociadosAtivada(); }));
    // Leaving the field goes through OnExit, while entering it is caught by the event filter
    // installed on the next line; both ends are needed for the save and reload around the term.
    DBEdit5->OnExit = [this](QWidget *) { DBEdit5Exit(); };
    DBEdit5->installEventFilter(this);
    // Just the four typed fields start the recalculation; the other four on the page are read-only
    // results.
    for (ui::DBEdit *e : {edtPesoOrigem, edtRendimentoNegociado, edtLucroLote, edtReducaoCusto})
        e->OnExit = [this](QWidget *) { atualizaNegociacaoPesoVivo(); };
}

// Defined here because the header only declares TNegociacaoLote, and destroying the unique_ptr
// needs the complete type.
TNegociacaoOrdemCompra::~TNegociacaoOrdemCompra() = default;

// Looked up at each use and not kept, and null when the editor has no dataset, so callers must
// test it.
db::Query *TNegociacaoOrdemCompra::ordem() const { return editor_.MainTable.data(); }

// Throws instead of giving back a null, so callers can pass the reference straight on to the
// functions that need a database.
db::Database &TNegociacaoOrdemCompra::banco() const {
    db::Database *d = ordem() ? ordem()->database() : nullptr;
    if (!d) throw Error(S("Banco de dados não conectado"));
    return *d;
}

// False also when there is no dataset. Methods that return on false may therefore dereference
// ordem() afterwards without a test of their own.
bool TNegociacaoOrdemCompra::ordemEmEdicao() const {
    const db::Query *m = ordem();
    return m && (m->state() == db::DataSetState::Edit || m->state() == db::DataSetState::Insert);
}

// Needs both the order's dataset and the editor's data. If either is missing nothing is bound and
// lotes_ stays null, which is why the other methods test lotes_ before using it.
void TNegociacaoOrdemCompra::vincula() {
    db::Query *m = ordem();
    TDadosOrdemCompraDetalhe *d = editor_.dados();
    if (!m || !d) return;
    // The common DataAware base lets edits, check boxes and the memo be bound in one loop. A new
    // bound control needs a line here as well as its creation in the constructor.
    const std::pair<ui::DataAware *, const char *> campos[] = {
        {DBEdit5, "DIAS_PRAZO_NEGOCIADO"},
        {DBCheckBox2, "Pesar Balança"},
        {ckbNegociacaoMercadoFuturo, "NEGOCIACAO_MERCADO_FUTURO"},
        {edtJustificativaMercadoFuturo, "JUSTIFICA_RECUSA_NEGOCIACAO"},
        {edtPesoOrigem, "PESO_ORIGEM"},
        {edtRendimentoNegociado, "RENDIMENTO_NEGOCIADO"},
        {edtLucroLote, "PREJUIZO_LUCRO_LOTE"},
        {edtReducaoCusto, "AUMENTO_DIMINUICAO_CUSTO"},
        {edtRendimentoReal, "RENDIMENTO_REAL"},
        {edtQuebraPesoViagem, "QUEBRA_PESO_VIAGEM_CB"},
        {edtQuebraSobra, "QUEBRA_SOBRA_CB"},
        {edtPesoLiquidoBalancao, "PESO_LIQUIDO_BALANCAO"},
    };
    for (const auto &[controle, nome] : campos) controle->bind(m, S(nome));

    db::Query &n = d->QNegociacaoEspecie;
    const std::pair<const char *, const char *> rotulos[] = {
        {"ID_ESPECIE_GADO", "Espécie"}, {"DESCRICAO", "Descrição"}, {"UNIDADE_COMPRA", "Unidade"},
        {"VALOR_TABELA", "Tabela"},     {"VALOR_NEGOCIADO", "Negociado"}, {"VALOR_MARGEM_NEGOCIACAO", "Tolerância"}};
    for (const auto &[c, r] : rotulos) {
        db::FieldDef &f = n.fieldSetup(QString::fromLatin1(c));
        f.displayLabel = S(r);
        // Of the listed columns only the negotiated value may be typed. The grid as a whole is
        // made editable below, so this flag is what protects the table price and the tolerance.
        f.readOnly = QLatin1String(c) != QLatin1String("VALOR_NEGOCIADO");
    }
    for (const char *c : {"VALOR_TABELA", "VALOR_NEGOCIADO", "VALOR_MARGEM_NEGOCIACAO"})
        n.fieldSetup(QString::fromLatin1(c)).displayFormat = S("##,###,##0.00");
    // Hidden from the grid but still part of the dataset: the item's id is read later to return to
    // the same line after a reload.
    for (const char *c : {"ID_PRECO_ORIGINACAO_ITEM_OC", "ID_ORDEM_COMPRA_GADO", "ID_PRECO_ORIGINACAO",
                          "DESCRICAO_ESPECIE", "VERSAO_REGISTRO"})
        n.fieldSetup(QString::fromLatin1(c)).visible = false;
    ligaNegociacaoEspecie(banco(), n);
    cxGridDBTableView1->setDataset(&n);
    if (ui::DatasetModel *mo = cxGridDBTableView1->datasetModel()) {
        mo->setEditable(true);
        // Reads the flag each time it is asked, so habilitaValorNegociado takes effect without
        // binding the grid again. It ignores the column, since the fields' readOnly settings
        // already limit that.
        mo->cellEditable = [this](int, int) { return valorNegociadoEditavel_; };
        // above the table plus its tolerance: red
        mo->rowStyle = [&n](int row, int role) -> QVariant {
            // Only the text colour is decided here; for other roles an empty variant leaves the
            // model's usual answer.
            if (role != Qt::ForegroundRole) return {};
            auto valor = [&](const char *c) {
                const int i = n.fieldIndex(QString::fromLatin1(c));
                // Reads the row being painted and not the dataset's current record. A column that
                // is not found counts as a default Decimal.
                return i < 0 ? Decimal() : decimal(n.valueAt(row, i));
            };
            return compra::precoNegociadoAcimaTabela(valor("VALOR_NEGOCIADO"), valor("VALOR_TABELA"),
                                                     valor("VALOR_MARGEM_NEGOCIACAO"))
                       ? QColor(Qt::red)
                       : QColor(Qt::black);
        };
    }

    lotes_ = std::make_unique<TNegociacaoLote>(banco());
    // the lot as written and its price lines as generated, not as read before
    lotes_->precosGerados = [this](qlonglong lote) {
        TDadosOrdemCompraDetalhe *d = editor_.dados();
        if (!d) return;
        if (editor_.Lotes) editor_.Lotes->releLote(lote);
        db::Query &p = d->Q_LoteAbatePreco;
        // The price lines are refreshed only if they are open, belong to this same lot and are not
        // being edited. With lot 7 on screen, a call for lot 8 leaves them as they are, and a line
        // being typed is not reread under the user.
        if (p.active() && !p.editing() && p.paramByName(QStringLiteral("ID_LOTE_ABATE")).value().toLongLong() == lote)
            p.refresh();
    };
    cxGrid6DBBandedTableView1->setDataset(&lotes_->Q_LoteAbateNegociacao);
    if (ui::DatasetModel *mo = cxGrid6DBBandedTableView1->datasetModel()) mo->setEditable(true);
}

// Must run after vincula for the lots' grid to be filled, since lotes_ is created there.
void TNegociacaoOrdemCompra::aoMostrar() {
    TDadosOrdemCompraDetalhe *d = editor_.dados();
    db::Query *m = ordem();
    if (!d || !m) return;
    const ParametroCompra &p = d->parametroCompra;
    gbNegociacaoMercadoFuturo->setVisible(p.aceite_negociacao_futura == 1);
    // The field is read, not the check box, and the state is worked out only where the group is
    // shown. A company without futures negotiation thus never has the order's answer fields
    // touched from here.
    if (p.aceite_negociacao_futura == 1)
        HabilitaNegociacaoMercadoFuturo(inteiro(campo(*m, "NEGOCIACAO_MERCADO_FUTURO")) == 1);
    const QString pesoMorto = db::variantToString(campo(*m, "Peso Morto")).trimmed();
    // Only "0" means live weight; whatever else the field holds is shown as dead weight. The same
    // test decides the lots' price page in cxDBRadioGroupNegociacaoClick, so the two must stay
    // alike.
    rbPesoMorto->setChecked(pesoMorto != QLatin1String("0"));
    rbPesoVivo->setChecked(pesoMorto == QLatin1String("0"));
    // The lots are read now only if their page is visible and the order has an id above zero;
    // otherwise PageControl1Change opens them when the user reaches the page.
    if (editor_.PageControl1->isTabVisible(editor_.PageControl1->indexOf(paginaLotes(editor_))) && lotes_ &&
        d->idOrdem() > 0)
        lotes_->abre(d->idOrdem());
    // Both conditions are needed: the company prices orders from a table, and this order points to
    // one.
    if (p.preco.informar_preco_tabela_oc == 1 && inteiro(campo(*m, "ID_PRECO_ORIGINACAO")) > 0) {
        reabrePrecoOriginacao();
        reabreNegociacaoEspecie();
    }
}

// The lots are opened again on each arrival at their page, so the grid follows what was done on
// the other pages in between.
void TNegociacaoOrdemCompra::PageControl1Change() {
    TDadosOrdemCompraDetalhe *d = editor_.dados();
    if (!d || !lotes_) return;
    if (editor_.PageControl1->currentWidget() == paginaLotes(editor_)) lotes_->abre(d->idOrdem());
}

void TNegociacaoOrdemCompra::precosNegociadosNaoInformados() {
    TDadosOrdemCompraDetalhe *d = editor_.dados();
    if (!d) return;
    db::Query &t = d->QPrecoOriginacao;
    // Relies on the price table as it was last opened; a closed or empty query counts as a table
    // without terms, which hides the panel and ends the method.
    const bool prazo = t.active() && !t.isEmpty() && inteiro(campo(t, "UTILIZA_PRECO_DIAS_PRAZO")) == 1;
    pnlPrecoNegociadoDiasPrazo->setVisible(prazo);
    const int pagina = editor_.pageControlItens->indexOf(editor_.TabSheetPrecosNegociados);
    if (!prazo || pagina < 0 || !editor_.pageControlItens->isTabVisible(pagina)) return;
    // the field lives on the prices page: the page is brought forward so the focus can land
    editor_.pageControlItens->setCurrentIndex(pagina);
    // A widget counts as visible only when its page is showing, so this test has to come after the
    // page change. Taking the focus also sets off DBEdit5Enter through the event filter.
    if (DBEdit5->isEnabled() && DBEdit5->isVisible()) DBEdit5->setFocus();
}

// Called for any change of the items page, so the other pages are filtered out first.
void TNegociacaoOrdemCompra::precosNegociadosAtivada() {
    if (editor_.pageControlItens->currentWidget() != editor_.TabSheetPrecosNegociados || !editor_.dados()) return;
    reabrePrecoOriginacao();
}

// The order's price table: its texts, and the term panel when the table prices by term.
void TNegociacaoOrdemCompra::reabrePrecoOriginacao() {
    TDadosOrdemCompraDetalhe *d = editor_.dados();
    db::Query *m = ordem();
    if (!d || !m) return;
    db::Query &t = d->QPrecoOriginacao;
    // Closed before the parameter changes and reopened after, so the row read belongs to the
    // order's present price table.
    t.close();
    t.paramByName(S("id_preco_originacao")).setValue(campo(*m, "ID_PRECO_ORIGINACAO"));
    t.open();
    // With no row found the texts below are emptied, so that the table of an earlier order does
    // not stay on screen.
    const bool tem = !t.isEmpty();
    DBText1->setText(tem ? db::variantToString(campo(t, "ID_PRECO_ORIGINACAO")) : QString());
    DBText25->setText(tem ? db::variantToString(campo(t, "DESCRICAO")) : QString());
    QString vigencia;
    if (tem) {
        auto data = [&](const char *c) {
            const QVariant v = campo(t, c);
            // A null date becomes empty text: a table with a start and no end shows the start
            // followed by "à" and nothing more.
            return db::isNullValue(v) ? QString() : br::formatDate(v.toDate());
        };
        vigencia = data("DATA_INICIO") + S(" à ") + data("DATA_FIM");
    }
    DBText27->setText(vigencia);
    pnlPrecoNegociadoDiasPrazo->setVisible(tem && inteiro(campo(t, "UTILIZA_PRECO_DIAS_PRAZO")) == 1);
}

// Closing the query loses the current line; a caller that wants to stay on it must note its id
// first, as cxButtonAlteraPrecoNegociadoClick does.
void TNegociacaoOrdemCompra::reabreNegociacaoEspecie() {
    TDadosOrdemCompraDetalhe *d = editor_.dados();
    if (!d) return;
    db::Query &n = d->QNegociacaoEspecie;
    n.close();
    n.paramByName(S("ID_ORDEM_COMPRA_GADO")).setValue(d->idOrdem());
    n.open();
}

// Reached from the event filter when the term field takes the focus. The price table is read after
// Grava and Altera, so it is looked up with the id the order then holds. Merely focusing the field
// of an order that is not in edit does nothing.
void TNegociacaoOrdemCompra::DBEdit5Enter() {
    if (!ordemEmEdicao()) return;
    editor_.Grava();
    editor_.Altera();
    reabrePrecoOriginacao();
}

void TNegociacaoOrdemCompra::DBEdit5Exit() {
    if (!ordemEmEdicao()) return;
    db::Query &m = *ordem();
    const db::Field dias = m.findField(kDiasPrazo);
    // An empty text means the term is accepted; otherwise it is the message for the user.
    const QString recusa = compra::recusaDiasPrazoNegociado(diasDigitados(dias));
    if (!recusa.isEmpty()) {
        // The refused value is cleared before the warning, and the Abort then keeps Grava from
        // running with it. A field that is already null is not written.
        if (dias.isValid() && !dias.isNull()) dias.setValue(QVariant());
        ui::warning(recusa);
        throw Abort();
    }
    editor_.Grava();
    editor_.Altera();
    // Comes last so that the species lines are read with the new term already through Grava.
    reabreNegociacaoEspecie();
}

// The prices are loaded between Grava and Altera, outside the order's edit, and the grid is
// reopened only after that to show the lines just loaded.
void TNegociacaoOrdemCompra::cxButtonAlteraPrecoNegociadoClick() {
    TDadosOrdemCompraDetalhe *d = editor_.dados();
    if (!d || !ordemEmEdicao()) return;
    editor_.Grava();
    carregaPrecosNegociacao(banco(), d->idOrdem());
    editor_.Altera();
    db::Query &n = d->QNegociacaoEspecie;
    // Taken before the reload, which loses the position. It stays null when the query is closed or
    // empty, and then no search is made and the cursor remains where the reopening put it.
    const QVariant atual = n.active() && !n.isEmpty() ? campo(n, "ID_PRECO_ORIGINACAO_ITEM_OC") : QVariant();
    reabreNegociacaoEspecie();
    if (inteiro(atual) > 0) n.locate(S("ID_PRECO_ORIGINACAO_ITEM_OC"), atual);
    // Opens the line for typing at once, unless there is no line or the negotiated value is
    // locked.
    if (!n.isEmpty() && valorNegociadoEditavel_) n.edit();
}

void TNegociacaoOrdemCompra::cxDBRadioGroupNegociacaoClick() {
    db::Query *m = ordem();
    if (!m || !editor_.Precos) return;
    // the lots' live-weight price page only for a live-weight order
    QTabWidget *abas = editor_.Precos->PageControlPrecosLote;
    const int i = abas->indexOf(editor_.Precos->TabSheetPesoVivo);
    // Hides the tab without removing the page, so it can come back if the user returns to live
    // weight.
    if (i >= 0) abas->setTabVisible(i, db::variantToString(campo(*m, "Peso Morto")).trimmed() == QLatin1String("0"));
}

void TNegociacaoOrdemCompra::cxDBRadioGroup1Click() {
    if (!ordemEmEdicao()) return;
    db::Query &m = *ordem();
    // Anything other than "T" is treated as "P", a null included, so the check below receives one
    // of two values.
    const QString tipo = db::variantToString(campo(m, "TIPO_ABATE")).trimmed() == QLatin1String("T") ? S("T") : S("P");
    // Only an order still being inserted has its slaughter responsible updated here; one already
    // stored keeps what it has when the type changes.
    if (m.state() == db::DataSetState::Insert) editor_.atualizaResponsavelAbate();
    editor_.PNL_ResponsavelAbate->setVisible(tipo == QLatin1String("T"));
    // The message names the owner by code and name, and the Abort stops whatever would follow the
    // choice.
    if (!validarOCTerceiro(banco(), tipo, campo(m, "Código Pecuarista"))) {
        ui::warning(S("É Necessário Cadastrar um Almoxarifado do Tipo \"Estoque de Terceiro\" para o Pecuarista ") +
                    db::variantToString(campo(m, "Código Pecuarista")) + S(" - ") +
                    db::variantToString(campo(m, "Pecuarista")));
        throw Abort();
    }
}

void TNegociacaoOrdemCompra::atualizaNegociacaoPesoVivo() {
    db::Query *m = ordem();
    if (!m || !m->active() || m->isEmpty()) return;
    // The qualification is required: inside the class the plain name finds this method, which
    // takes no arguments, and hides the function of the namespace.
    ordens::atualizaNegociacaoPesoVivo(banco(), *m);
}

void TNegociacaoOrdemCompra::bNegociacaoPesoVivoLoteClick() {
    if (lotes_) lotes_->altera();
}

void TNegociacaoOrdemCompra::ckbNegociacaoMercadoFuturoClick() {
    // Passes the state of the box as just clicked, whereas aoMostrar starts from the stored field.
    HabilitaNegociacaoMercadoFuturo(ckbNegociacaoMercadoFuturo->isChecked());
}

// Serves both the user's click and the opening of the window, so it has to be repeatable: the
// decision depends on the wanted state, on whether the order is in edit and on the answer already
// stored, and fields are written only where they differ.
void TNegociacaoOrdemCompra::HabilitaNegociacaoMercadoFuturo(bool habilitar) {
    db::Query *m = ordem();
    if (!m) return;
    const compra::EstadoMercadoFuturo e = compra::estadoMercadoFuturo(
        habilitar, ordemEmEdicao(), db::variantToString(campo(*m, "SITUACAO_NEGOCIACAO_M_FUTURO")));
    auto escreve = [&](const char *c, const QVariant &v) {
        const db::Field f = m->findField(S(c));
        // Skips a write that would change nothing: null over null, or "P" over "P". Null over "P"
        // does go through. A column the dataset lacks is passed over silently.
        if (!f.isValid() || (db::isNullValue(v) ? db::isNullValue(f.value()) : f.value() == v)) return;
        f.setValue(v);
    };
    // nothing answered yet: the list's text for no answer stays, the row unchanged
    if (e.limpa && !db::isNullValue(campo(*m, "SITUACAO_NEGOCIACAO_M_FUTURO")))
        for (const char *c : {"SITUACAO_NEGOCIACAO_M_FUTURO", "RESPOSTA_NEGOCIACAO_M_FUTURO",
                              "DESCR_SIT_NEGOCIACAO_M_FUTURO", "JUSTIFICA_RECUSA_NEGOCIACAO"})
            escreve(c, QVariant());
    // A request that becomes pending drops the earlier reply and its justification, which belonged
    // to the previous answer.
    if (e.pendente) {
        escreve("SITUACAO_NEGOCIACAO_M_FUTURO", S("P"));
        escreve("DESCR_SIT_NEGOCIACAO_M_FUTURO", S("Pendente"));
        escreve("RESPOSTA_NEGOCIACAO_M_FUTURO", QVariant());
        escreve("JUSTIFICA_RECUSA_NEGOCIACAO", QVariant());
    }
    txtDescricaoSituacaoMercadoFuturo->setVisible(e.mostra_situacao);
    edtJustificativaMercadoFuturo->setVisible(e.mostra_situacao);
    edtJustificativaMercadoFuturo->setReadOnly(true);
    if (e.mostra_situacao) {
        // Read after the writes above, so a request made just now already shows as "Pendente".
        txtDescricaoSituacaoMercadoFuturo->setText(db::variantToString(campo(*m, "DESCR_SIT_NEGOCIACAO_M_FUTURO")));
        QPalette p = txtDescricaoSituacaoMercadoFuturo->palette();
        p.setColor(QPalette::Window, e.cor);
        txtDescricaoSituacaoMercadoFuturo->setPalette(p);
    }
}

// Applies a list of control names and states to the real widgets. The names must match the map's
// keys exactly, since a name without an entry is skipped without notice. Some keys differ from the
// member they point to: "cxDBRadioGroup1" leads to DBComboTipoAbate.
void TNegociacaoOrdemCompra::liberaDadosNegociacao(bool libera) {
    TDadosOrdemCompraDetalhe *d = editor_.dados();
    const bool escalaFechada = d && d->escalaAbateFechada();
    // The two sets choose the background of a held field: those here take the window colour, the
    // live-weight ones below take the button colour. Controls in neither set are enabled or
    // disabled without repainting.
    const QSet<QString> comPesquisa = {S("DBEdit1"), S("DBEdit2"), S("DBEdit3"), S("DBEDT_ResponsavelAbate"),
                                       S("DBEdit4"), S("DBEdt_Procedencia")};
    const QSet<QString> pesoVivo = {S("edtPesoOrigem"), S("edtRendimentoNegociado"), S("edtLucroLote"),
                                    S("edtReducaoCusto")};
    TF_OrdemCompraDetalhe &e = editor_;
    // The payment and advance parts may not exist; their null entries are skipped in the loop like
    // unknown names.
    const std::map<QString, QWidget *> controles = {
        {S("DBEdit1"), e.DBEdit1}, {S("SpeedButton12"), e.SpeedButton12}, {S("DBEdit2"), e.DBEdit2},
        {S("SpeedButton9"), e.SpeedButton9}, {S("DBEdit3"), e.DBEdit3}, {S("SpeedButton10"), e.SpeedButton10},
        {S("DBEDT_ResponsavelAbate"), e.DBEDT_ResponsavelAbate}, {S("BTN_ResponsavelAbate"), e.BTN_ResponsavelAbate},
        {S("DBEdit4"), e.DBEdit4}, {S("b_moeda"), e.b_moeda}, {S("cxDBRadioGroup1"), e.DBComboTipoAbate},
        {S("AdrockDBDateTimeEdit1"), e.AdrockDBDateTimeEdit1}, {S("AdrockDBDateTimeEdit2"), e.AdrockDBDateTimeEdit2},
        {S("DBEdt_Procedencia"), e.DBEdt_Procedencia}, {S("b_destino_abate"), e.b_destino_abate},
        {S("DBCheckBox2"), DBCheckBox2}, {S("cxDBRadioGroupNegociacao"), cxDBRadioGroupNegociacao},
        {S("DBCheckBox4"), e.DBCheckBox4}, {S("DBCheckBox1"), e.DBCheckBox1},
        {S("SpeedButton15"), e.FormasPagamento ? e.FormasPagamento->SpeedButton15 : nullptr},
        {S("SpeedButton16"), e.FormasPagamento ? e.FormasPagamento->SpeedButton16 : nullptr},
        {S("edtPesoOrigem"), edtPesoOrigem}, {S("edtRendimentoNegociado"), edtRendimentoNegociado},
        {S("edtLucroLote"), edtLucroLote}, {S("edtReducaoCusto"), edtReducaoCusto},
        {S("Panel40"), e.Adiantamentos ? e.Adiantamentos->Panel40 : nullptr}};
    for (const compra::ControleNegociacao &c : compra::liberaDadosNegociacao(libera, escalaFechada)) {
        const auto achado = controles.find(c.nome);
        QWidget *w = achado == controles.end() ? nullptr : achado->second;
        if (!w) continue;
        // a window that only shows the order opens nothing
        if (c.habilitado && (editor_.viewOnly() || !editor_.B_Grava->isEnabled() ||
                             editor_.modoLista == QLatin1String("C")))
            continue;
        // For these entries the container itself is not disabled; the state goes to
        // HabilitaControles and the repainting below does not apply.
        if (c.conteudo) {
            ui::HabilitaControles(w, c.habilitado);
            continue;
        }
        w->setEnabled(c.habilitado);
        const bool pinta = comPesquisa.contains(c.nome), vivo = pesoVivo.contains(c.nome);
        if (!pinta && !vivo) continue;
        QPalette p = w->palette();
        // Colours come from the editor's palette, not the widget's own, which may still carry the
        // locked colour; that is how a freed field gets its normal background back.
        const QPalette padrao = editor_.palette();
        p.setColor(QPalette::Base, c.habilitado ? padrao.color(QPalette::Base)
                                                : padrao.color(vivo ? QPalette::Button : QPalette::Window));
        w->setPalette(p);
    }
}

void TNegociacaoOrdemCompra::habilitaValorNegociado(bool editavel) {
    valorNegociadoEditavel_ = editavel;
    if (!editavel && editor_.dados()) {
        db::Query &n = editor_.dados()->QNegociacaoEspecie;
        // A line opened for typing but not changed is cancelled when the value is locked. One with
        // changes is left in edit, so that nothing typed is lost here.
        if (n.state() == db::DataSetState::Edit && !n.modified()) n.cancel();
    }
    // Asks for a repaint, as the flag alone gives the grid no notice of the change.
    cxGridDBTableView1->viewport()->update();
}

bool TNegociacaoOrdemCompra::eventFilter(QObject *o, QEvent *e) {
    // The guard is needed because Qt does not support exceptions leaving an event handler, and the
    // calls inside may throw. The event is then passed on, so the field still receives its focus.
    if (o == DBEdit5 && e->type() == QEvent::FocusIn) ui::guard([this] { DBEdit5Enter(); });
    return QObject::eventFilter(o, e);
}

} // namespace valto::ordens

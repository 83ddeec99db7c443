/*
 * Shows the settlements of one purchase order and lets the user split a settlement's net value
 * into payment forms. The list window creates the detail window, which opens on the list's current
 * row; the detail creates a fresh row dialog for each add, change or delete. On each show the
 * detail takes a ContextoAcerto from the settlement, and both the row dialog and the query hooks
 * read it from there. Checks and defaults come from the core functions, which refuse by throwing
 * RecusaAcerto; here that becomes a message followed by Abort. The list needs its order id set
 * before it is shown.
 */
#include "acerto.h"
#include "framework/registro_janelas.h"

#include "framework/controls.h"
#include "framework/dbgrid.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "framework/pesquisaglobal.h"
#include "platform/db/database.h"
#include "platform/db/values.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::acerto {

// Each constructor stores its own instance here, so a pointer names the latest window created.
// QPointer turns null when that window is destroyed, hence the null tests before use.
QPointer<TF_Acerto> F_Acerto;
QPointer<TF_AcertoDetalhe> F_AcertoDetalhe;
QPointer<TF_AcertoDetalheItem> F_AcertoDetalheItem;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Null reads as 0, so callers cannot tell a missing number from a stored zero.
qlonglong inteiro(const QVariant &v) { return db::isNullValue(v) ? 0 : db::variantToInt(v); }

// A largura of 0 sets no width limit and lets the edit take the free space of its row.
ui::DBEdit *edicao(QWidget *pai, const char *nome, int largura = 0, bool somenteLeitura = false) {
    auto *e = new ui::DBEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (largura) e->setMaximumWidth(largura);
    if (somenteLeitura) ui::HabilitaEdicaoControle(e, false);
    return e;
}

QToolButton *pesquisa(QWidget *pai, const char *nome, const char *dica) {
    auto *b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(QStringLiteral("..."));
    b->setToolTip(S(dica));
    // Without focus of its own the button leaves the caret where it is, so clicking it does not by
    // itself make the edit beside it run its exit handler.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The layout is created without a parent; the caller has to hand it to another layout, as the
// addRow calls do, for it to be owned.
QHBoxLayout *linha(std::initializer_list<QWidget *> ws) {
    auto *h = new QHBoxLayout;
    for (QWidget *w : ws) h->addWidget(w);
    return h;
}

// Turns an unconnected query into an error with a readable text, so callers can use the reference
// without testing for null.
db::Database &bancoDe(db::Query &q) {
    db::Database *d = q.database();
    if (!d) throw Error(S("Banco de dados não conectado"));
    return *d;
}

// Shows the refusal, puts the focus back on the offending control if it can take it, and throws
// Abort so that the step in progress does not go on. It never returns, which is why the catch
// blocks that call it have nothing after the call. Refusals marked Erro get the critical icon, the
// others the warning one.
[[noreturn]] void mostraRecusa(const RecusaAcerto &r, QWidget *foco = nullptr) {
    ui::messageBox(r.message(), QString(), r.aviso == AvisoAcerto::Erro ? ui::Icon::Critical : ui::Icon::Warning,
                   ui::Ok);
    if (foco && foco->isEnabled()) foco->setFocus();
    throw Abort();
}

} // namespace

// ------------------------------------------------------------------ the list

TF_Acerto::TF_Acerto(QWidget *parent) : ui::TF_EntryGrid5(parent) {
    setObjectName(QStringLiteral("F_Acerto"));
    setWindowTitle(QStringLiteral("Acerto"));
    F_Acerto = this;
    // settlements are computed by the database, never created or deleted here
    B_Novo->setVisible(false);
    B_Exclui->setVisible(false);
    if (Novo1) Novo1->setVisible(false);
    if (Exclui1) Exclui1->setVisible(false);
    ui::OrganizaToolBar(ToolBar1);

    auto *layout = new QVBoxLayout(ClientArea);
    DBGrid1 = new ui::DbGrid(ClientArea);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    layout->addWidget(DBGrid1);
    Grid = DBGrid1;
    // Sets the SQL and the field rules on the list's query; the order id it filters by is filled
    // in later, by FormShow.
    configuraAcertos(*MainTable);
    DBGrid1->setDataset(MainTable);
    // A double click follows the same gate as the change button, so it does nothing while that
    // button is disabled.
    connect(DBGrid1, &QTableView::doubleClicked, this, ui::guarded([this](const QModelIndex &) {
                if (B_Altera->isEnabled()) B_AlteraClick();
            }));
    connect(DBGrid1, &ui::DbGrid::titleClicked, this,
            ui::guarded([this](int c, const QString &) { CliqueTitulo(DBGrid1, c); }));

    // The pointer is not lost: the constructor stores it in F_AcertoDetalhe, and the list is its
    // parent.
    new TF_AcertoDetalhe(this);
    resize(1000, 600);
}

TF_Acerto::~TF_Acerto() {
    // Destroys the detail while the list is still whole; left to Qt's parent cleanup, it would go
    // only after the list's own part had been destroyed. A deleted child leaves its parent, so it
    // is not deleted twice, and deleting a null pointer does nothing.
    delete F_AcertoDetalhe.data();
}

void TF_Acerto::FormShow() {
    // The parameter goes in before the base FormShow, so that whatever the base does with the
    // query already works on this order. The id is kept as a double and cast to a whole number
    // here; if the caller set none it is 0.
    MainTable->paramByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(qlonglong(FIdOrdemCompraGado));
    ui::TF_EntryGrid5::FormShow();
}

void TF_Acerto::B_AlteraClick() {
    ui::TF_EntryGrid5::B_AlteraClick();
    // The detail works on the list's own query, not on a copy, so it shows the row the list stands
    // on. With a closed or empty list there is no such row and nothing opens.
    if (F_AcertoDetalhe && MainTable->active() && !MainTable->isEmpty()) F_AcertoDetalhe->AlteraRegistro(*MainTable);
}

// ------------------------------------------------------------ the split dialog

TCF_DetalheAcertoFormaPagamento::TCF_DetalheAcertoFormaPagamento(QWidget *parent) : ui::TF_DetailGrid5(parent) {
    // Only creates and places the controls. The derived dialog ties them to fields when it is
    // shown, because the query is not known yet at this point.
    setObjectName(QStringLiteral("CF_DetalheAcertoFormaPagamento"));
    setWindowTitle(S("Itens do Acerto Forma de Pagamento"));
    auto *form = new QFormLayout(ClientArea);
    DBEdit1 = edicao(ClientArea, "DBEdit1", 80);
    SpeedButton1 = pesquisa(ClientArea, "SpeedButton1", "Pesquisa Formas de Pagamento");
    DBTextForma = edicao(ClientArea, "DBTextForma", 0, true);
    form->addRow(S("Forma Pagamento"), linha({DBEdit1, SpeedButton1, DBTextForma}));
    DBLookupComboBox1 = new ui::DBLookupComboBox(ClientArea);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    form->addRow(S("Espécie Título"), DBLookupComboBox1);
    AdrockDBDateTimeEdit1 = new ui::DBDateEdit(ClientArea);
    AdrockDBDateTimeEdit1->setObjectName(QStringLiteral("AdrockDBDateTimeEdit1"));
    form->addRow(S("Vencimento"), AdrockDBDateTimeEdit1);
    DBEdit3 = edicao(ClientArea, "DBEdit3", 120);
    form->addRow(S("Porcentagem"), linha({DBEdit3, new QLabel(QStringLiteral("%"), ClientArea)}));
    DBEdit4 = edicao(ClientArea, "DBEdit4", 160);
    form->addRow(S("Valor"), DBEdit4);
    Label7 = new QLabel(S("Empenho"), ClientArea);
    DBEdit2 = edicao(ClientArea, "DBEdit2", 140);
    SpeedButton2 = pesquisa(ClientArea, "SpeedButton2", "Pesquisa Empenhos");
    DBTextEmpenho = edicao(ClientArea, "DBTextEmpenho", 0, true);
    form->addRow(Label7, linha({DBEdit2, SpeedButton2, DBTextEmpenho}));
    FirstTabField = DBEdit1;
    resize(620, 300);
}

TF_AcertoDetalheItem::TF_AcertoDetalheItem(TF_AcertoDetalhe &detalhe, QWidget *parent)
    : TCF_DetalheAcertoFormaPagamento(parent), detalhe_(detalhe) {
    // Replaces the object name that the layout class has just set.
    setObjectName(QStringLiteral("F_AcertoDetalheItem"));
    F_AcertoDetalheItem = this;
    Q_EspecieTitulo.setSql(S("SELECT sequencial_especie_titulo, codigo_especie, descricao\n"
                             "  FROM VALTO_FIN.ESPECIE_TITULO /*PRG# 7347*/ ORDER BY codigo_especie"));
    // The combo shows the species code but yields the sequential id, which is what the split row
    // stores.
    DBLookupComboBox1->setListSource(&Q_EspecieTitulo, S("SEQUENCIAL_ESPECIE_TITULO"), S("CODIGO_ESPECIE"));
    // The exit hooks may also fire while the row is only being viewed, so each handler first
    // checks that the table is in edit or insert.
    DBEdit1->OnExit = [this](QWidget *) { DBEdit1Exit(); };
    DBEdit3->OnExit = [this](QWidget *) { DBEdit3Exit(); };
    DBEdit2->OnExit = [this](QWidget *) { DBEdit2Exit(); };
    connect(SpeedButton1, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { SpeedButton1Click(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { SpeedButton2Click(); }));
    ui::aoTeclarF3(DBEdit1, SpeedButton1);
    ui::aoTeclarF3(DBEdit2, SpeedButton2);
}

void TF_AcertoDetalheItem::FormShow() {
    // Runs the base first, then fills the species list, binds the controls and sets the due-date
    // lock. The detail's context must already be loaded, as it decides the label below.
    TCF_DetalheAcertoFormaPagamento::FormShow();
    if (!MainTable) return;
    db::Query *q = MainTable.data();
    const std::pair<ui::DataAware *, const char *> campos[] = {
        {DBEdit1, "CODIGO_FORMA_PAGAMENTO"}, {DBTextForma, "Forma Pagamento"}, {DBLookupComboBox1, "SEQUENCIAL_ESPECIE_TITULO"},
        {AdrockDBDateTimeEdit1, "DATA"},     {DBEdit3, "PERCENTAGEM"},          {DBEdit4, "VALOR"},
        {DBEdit2, "CODIGO_EMPENHO"},         {DBTextEmpenho, "Empenho"}};
    // The dialog's own query has no database until now; it borrows the one of the split query,
    // then reopens so that the species are current.
    Q_EspecieTitulo.setDatabase(&bancoDe(*q));
    Q_EspecieTitulo.close();
    Q_EspecieTitulo.open();
    for (const auto &[controle, campo] : campos) controle->bind(q, QString::fromUtf8(campo));
    // An existing row already has a payment form, so its due date is locked or freed at once. A
    // new row has none yet; DBEdit1Exit decides when one is entered.
    if (q->state() == db::DataSetState::Edit)
        vencimentoLivre(inteiro(q->fieldByName(S("CODIGO_FORMA_PAGAMENTO")).value()) == kFormaVencimentoLivre);
    plano_contas_unificado = detalhe_.contexto().planoContasUnificado ? 1 : 0;
    // With the unified chart of accounts the same field holds an accounting account, so only the
    // caption changes.
    Label7->setText(plano_contas_unificado == 1 ? S("Conta Contábil") : S("Empenho"));
}

void TF_AcertoDetalheItem::vencimentoLivre(bool livre) {
    AdrockDBDateTimeEdit1->setReadOnly(!livre);
    AdrockDBDateTimeEdit1->setEnabled(livre);
}

// Lets saiFormaPagamento fill the description, due date and commitment, then sets the due-date
// lock from its answer. No answer means a blank or zero code and leaves the lock as it was. When
// the date is fixed, focus moves to the species, because the due date is then disabled.
void TF_AcertoDetalheItem::DBEdit1Exit() {
    if (!MainTable || !MainTable->editing()) return;
    const std::optional<bool> livre = saiFormaPagamento(bancoDe(*MainTable), *MainTable, detalhe_.contexto());
    if (!livre) return;
    vencimentoLivre(*livre);
    if (!*livre) DBLookupComboBox1->setFocus();
}

// May fill the value from the percentage. A refusal sends the user back to the percentage edit,
// also when the value was the field at fault.
void TF_AcertoDetalheItem::DBEdit3Exit() {
    if (!MainTable || !MainTable->editing()) return;
    try {
        saiPercentagem(*MainTable, detalhe_.contexto());
    } catch (const RecusaAcerto &r) {
        mostraRecusa(r, DBEdit3);
    }
}

// Looks up the typed commitment and shows its description; a refused code stays in the field with
// the focus back on it.
void TF_AcertoDetalheItem::DBEdit2Exit() {
    if (!MainTable || !MainTable->editing()) return;
    try {
        saiEmpenho(bancoDe(*MainTable), *MainTable, detalhe_.contexto());
    } catch (const RecusaAcerto &r) {
        mostraRecusa(r, DBEdit2);
    }
}

void TF_AcertoDetalheItem::SpeedButton1Click() {
    if (!MainTable || !MainTable->editing()) return;
    DBEdit1->setFocus();
    const QVariant codigo = ui::F_PesquisaGlobal5->Open(sqlPesquisaFormaPagamento(), 1, 2, 1, ui::pgSingle);
    // A null or empty answer means nothing was picked, and the row keeps its code.
    if (db::isNullValue(codigo) || codigo.toString().isEmpty()) return;
    MainTable->fieldByName(S("CODIGO_FORMA_PAGAMENTO")).setValue(codigo);
    // Setting the field in code does not move the focus, so the exit handling is run by hand;
    // otherwise description, due date and commitment would lag behind the new code.
    DBEdit1Exit();
}

void TF_AcertoDetalheItem::SpeedButton2Click() {
    if (!MainTable || !MainTable->editing()) return;
    DBEdit2->setFocus();
    const ContextoAcerto &c = detalhe_.contexto();
    // The SQL and its parameters must be built for the same context: the company parameter exists
    // only in the variant for the unified chart of accounts.
    const QVariant codigo = ui::F_PesquisaGlobal5->Open(sqlPesquisaEmpenho(c.planoContasUnificado),
                                                        parametrosPesquisaEmpenho(bancoDe(*MainTable), c), 1, 2, 1,
                                                        ui::pgSingle);
    if (db::isNullValue(codigo) || codigo.toString().isEmpty()) return;
    MainTable->fieldByName(S("CODIGO_EMPENHO")).setValue(codigo);
    DBEdit2Exit();
}

// ------------------------------------------------------------- the detail

TF_AcertoDetalhe::TF_AcertoDetalhe(QWidget *parent) : ui::TF_DetailGrid5(parent) {
    setObjectName(QStringLiteral("F_AcertoDetalhe"));
    setWindowTitle(S("Detalhe Acerto"));
    F_AcertoDetalhe = this;
    B_Novo->setVisible(false);
    Novo1->setVisible(false);
    ui::OrganizaToolBar(ToolBar1);

    auto *raiz = new QVBoxLayout(ClientArea);
    auto *cabecalho = new QFormLayout;
    raiz->addLayout(cabecalho);
    DBEditData = edicao(ClientArea, "DBEditData", 150, true);
    cabecalho->addRow(S("Data"), DBEditData);
    DBEditCodigoPecuarista = edicao(ClientArea, "DBEditCodigoPecuarista", 100, true);
    DBEditPecuarista = edicao(ClientArea, "DBEditPecuarista", 0, true);
    cabecalho->addRow(S("Pecuarista"), linha({DBEditCodigoPecuarista, DBEditPecuarista}));
    DBEditPropriedade = edicao(ClientArea, "DBEditPropriedade", 100, true);
    DBEditNomePropriedade = edicao(ClientArea, "DBEditNomePropriedade", 0, true);
    cabecalho->addRow(S("Propriedade Rural"), linha({DBEditPropriedade, DBEditNomePropriedade}));

    auto *meio = new QHBoxLayout;
    raiz->addLayout(meio);
    GroupBoxFaturamento = new QGroupBox(S("Faturamento"), ClientArea);
    meio->addWidget(GroupBoxFaturamento);
    auto *fat = new QGridLayout(GroupBoxFaturamento);
    auto valor = [&](const char *nome) { return edicao(GroupBoxFaturamento, nome, 160, true); };
    DBEditValorBruto = valor("DBEditValorBruto");
    DBEditIcmsOrigem = valor("DBEditIcmsOrigem");
    DBEditNfp = edicao(GroupBoxFaturamento, "DBEditNfp", 0, true);
    DBEditDesconto = valor("DBEditDesconto");
    DBEditAdiantamentos = valor("DBEditAdiantamentos");
    DBEditLiquido = valor("DBEditLiquido");
    DBEditIrrf = valor("DBEditIrrf");
    DBEditCsll = valor("DBEditCsll");
    // Holds a starting text only; vincula() replaces it with the settlement's own rate.
    LabelAliquota = new QLabel(QStringLiteral("2.3"), GroupBoxFaturamento);
    LabelAliquota->setObjectName(QStringLiteral("LabelAliquota"));
    // Next free row of the grid, shared with poe, which moves it on by one per call. The discount
    // row is placed by hand because it has four cells: after three calls l is 3, its cells all use
    // 3, and the last one moves l to 4 for the advances.
    int l = 0;
    auto poe = [&](const char *rotulo, QWidget *w) {
        fat->addWidget(new QLabel(S(rotulo), GroupBoxFaturamento), l, 0);
        fat->addWidget(w, l++, 1, 1, 3);
    };
    poe("Valor Bruto", DBEditValorBruto);
    poe("ICMS Origem", DBEditIcmsOrigem);
    poe("NFP", DBEditNfp);
    fat->addWidget(new QLabel(S("Desconto"), GroupBoxFaturamento), l, 0);
    fat->addWidget(LabelAliquota, l, 1);
    fat->addWidget(new QLabel(QStringLiteral("%"), GroupBoxFaturamento), l, 2);
    fat->addWidget(DBEditDesconto, l++, 3);
    poe("Adiantamentos", DBEditAdiantamentos);
    poe("Líquido", DBEditLiquido);
    poe("IRRF", DBEditIrrf);
    poe("CSLL", DBEditCsll);

    GroupBoxIcms = new QGroupBox(S("Demonstrativo de ICMS"), ClientArea);
    meio->addWidget(GroupBoxIcms);
    auto *icms = new QFormLayout(GroupBoxIcms);
    DBEditDataIcms = edicao(GroupBoxIcms, "DBEditDataIcms", 120, true);
    icms->addRow(S("Data"), DBEditDataIcms);
    DBEditCidadeIcms = edicao(GroupBoxIcms, "DBEditCidadeIcms", 0, true);
    icms->addRow(S("Cidade"), DBEditCidadeIcms);
    DBEditEspecieIcms = edicao(GroupBoxIcms, "DBEditEspecieIcms", 120, true);
    icms->addRow(S("Espécie"), DBEditEspecieIcms);
    DBEditSerieIcms = edicao(GroupBoxIcms, "DBEditSerieIcms", 80, true);
    icms->addRow(S("Série"), DBEditSerieIcms);
    DBMemoDocumentos = new ui::DBMemo(GroupBoxIcms);
    DBMemoDocumentos->setObjectName(QStringLiteral("DBMemoDocumentos"));
    DBMemoDocumentos->setReadOnly(true);
    icms->addRow(S("Documentos"), DBMemoDocumentos);

    GroupBoxPagamento = new QGroupBox(S("Pagamento"), ClientArea);
    raiz->addWidget(GroupBoxPagamento, 1);
    auto *pag = new QVBoxLayout(GroupBoxPagamento);
    auto *botoes = new QHBoxLayout;
    pag->addLayout(botoes);
    auto botao = [&](const char *nome, const char *texto, const char *dica) {
        auto *b = new QToolButton(GroupBoxPagamento);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(S(texto));
        b->setToolTip(S(dica));
        botoes->addWidget(b);
        return b;
    };
    SpeedButton1 = botao("SpeedButton1", "Inclui", "Inclui Forma Pagamento");
    SpeedButton5 = botao("SpeedButton5", "Altera", "Altera Forma Pagamento");
    SpeedButton2 = botao("SpeedButton2", "Exclui", "Exclui Forma Pagamento");
    botoes->addStretch();
    DBGrid2 = new ui::DbGrid(GroupBoxPagamento);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setReadOnly(true);
    DBGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    pag->addWidget(DBGrid2, 1);

    // Prepares the split query before the grid is attached to it. Its database and settlement id
    // are still missing here; reabreFormas() supplies both.
    configuraFormasPagamento(Q_FormaPagamento, Upd_FormaPagamento);
    Q_FormaPagamento.setObjectName(QStringLiteral("Q_FormaPagamento"));
    DBGrid2->setDataset(&Q_FormaPagamento);
    // The hooks capture this and so read contexto_ when they fire, which means they use the
    // settlement shown at that moment, not the one known at construction.
    Q_FormaPagamento.afterInsert = [this](db::Query &q) { novaFormaPagamento(bancoDe(q), q, contexto_); };
    // Last check before a split row is accepted. The refusal leaves this hook as Abort, which
    // keeps the row from being posted, and no control gets the focus since the hook does not know
    // the dialog.
    Q_FormaPagamento.beforePost = [this](db::Query &q) {
        try {
            validaFormaPagamento(bancoDe(q), q, contexto_);
        } catch (const RecusaAcerto &r) {
            mostraRecusa(r);
        }
    };

    // Buttons, menu entries and the grid's double click all end in SpeedButton1Click, so the tests
    // at its top cover each way in.
    connect(SpeedButton1, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { SpeedButton1Click(Acao::Inclui); }));
    connect(SpeedButton5, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { SpeedButton1Click(Acao::Altera); }));
    connect(SpeedButton2, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { SpeedButton1Click(Acao::Exclui); }));
    connect(DBGrid2, &QTableView::doubleClicked, this,
            ui::guarded([this](const QModelIndex &) { SpeedButton1Click(Acao::Altera); }));
    connect(DBGrid2, &ui::DbGrid::titleClicked, this,
            ui::guarded([this](int c, const QString &) { CliqueTitulo(DBGrid2, c); }));
    connect(Adiciona1, &QAction::triggered, this, ui::guarded([this](auto &&...) { SpeedButton1Click(Acao::Inclui); }));
    connect(Modifica1, &QAction::triggered, this, ui::guarded([this](auto &&...) { SpeedButton1Click(Acao::Altera); }));
    connect(Exclui1, &QAction::triggered, this, ui::guarded([this](auto &&...) { SpeedButton1Click(Acao::Exclui); }));
    // For a scrolling view Qt gives the point in viewport coordinates; mapping it from the grid
    // itself would shift the menu by the header's size.
    connect(DBGrid2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu2->popup(DBGrid2->viewport()->mapToGlobal(p)); });
    FirstTabField = DBGrid2;
    resize(1000, 720);
}

TF_AcertoDetalhe::~TF_AcertoDetalhe() = default;

// Ties the header and amount controls to the settlement query and locks them again. It runs on
// each show because MainTable is only known then.
void TF_AcertoDetalhe::vincula() {
    db::Query *q = MainTable.data();
    const std::pair<ui::DataAware *, const char *> campos[] = {
        {DBEditData, "DATA"},
        {DBEditCodigoPecuarista, "CODIGO_ENTIDADE"},
        {DBEditPecuarista, "PROPRIETARIO"},
        {DBEditPropriedade, "ID_PROPRIEDADE_RURAL"},
        {DBEditNomePropriedade, "DESCRICAO"},
        {DBEditValorBruto, "VALOR_BRUTO"},
        {DBEditIcmsOrigem, "ICMS_ORIGEM"},
        {DBEditNfp, "NFP"},
        {DBEditDesconto, "VALOR_FUNRURAL"},
        {DBEditAdiantamentos, "VALOR_ADIANTAMENTO"},
        {DBEditLiquido, "VALOR_LIQUIDO"},
        {DBEditIrrf, "VALOR_IRRF"},
        {DBEditCsll, "VALOR_CSLL"},
        {DBEditDataIcms, "DATA_ICMS"},
        {DBEditCidadeIcms, "CIDADE_ICMS"},
        {DBEditEspecieIcms, "ESPECIE_ICMS"},
        {DBEditSerieIcms, "SERIE_ICMS"},
        {DBMemoDocumentos, "DOCUMENTO_ICMS"}};
    for (const auto &[controle, campo] : campos) controle->bind(q, QString::fromLatin1(campo));
    // only the database writes a settlement
    for (QWidget *w : {static_cast<QWidget *>(DBEditData), static_cast<QWidget *>(DBEditCodigoPecuarista),
                       static_cast<QWidget *>(DBEditPecuarista), static_cast<QWidget *>(DBEditPropriedade),
                       static_cast<QWidget *>(DBEditNomePropriedade)})
        ui::HabilitaEdicaoControle(w, false);
    ui::HabilitaEdicaoControles(GroupBoxFaturamento, false);
    ui::HabilitaEdicaoControles(GroupBoxIcms, false);
    DBMemoDocumentos->setReadOnly(true);
    const QVariant aliquota = q->fieldByName(S("ALIQUOTA_FUNRURAL")).value();
    // A null rate is shown as zero.
    LabelAliquota->setText(db::variantToDecimal(aliquota).value_or(Decimal()).toBr(2, false));
}

void TF_AcertoDetalhe::FormShow() {
    ui::TF_DetailGrid5::FormShow();
    if (!MainTable) return;
    // The order matters: contexto_ must be loaded before reabreFormas(), which takes the
    // settlement id from it. Taking it anew on each show keeps the split from using the net value
    // of the settlement shown before.
    vincula();
    contexto_ = contextoDe(bancoDe(*MainTable), *MainTable);
    reabreFormas();
}

void TF_AcertoDetalhe::reabreFormas() {
    if (!MainTable) return;
    Q_FormaPagamento.setDatabase(&bancoDe(*MainTable));
    // Closed before the parameter changes, so that open() runs the select for this settlement and
    // the grid shows what the database now holds.
    Q_FormaPagamento.close();
    Q_FormaPagamento.paramByName(S("ID_ACERTO")).setValue(contexto_.idAcerto);
    Q_FormaPagamento.open();
}

void TF_AcertoDetalhe::SpeedButton1Click(Acao acao) {
    // The add button's enabled state stands for the whole split: when it is off, change, delete
    // and the double click do nothing either.
    if (!SpeedButton1->isEnabled() || !MainTable) return;
    // A settlement still being inserted is saved first and put back into edit, so that split rows
    // refer to a stored id.
    if (MainTable->state() == db::DataSetState::Insert) {
        Grava();
        Altera();
    }
    // Change and delete need a current row; adding also works on an empty list.
    if (acao != Acao::Inclui && (!Q_FormaPagamento.active() || Q_FormaPagamento.isEmpty())) return;
    auto *dialogo = new TF_AcertoDetalheItem(*this, this);
    // Cleans up however the switch below ends, by return or by exception. The dialog goes first,
    // because its controls are bound to the query that is then closed and reopened; after that the
    // settlement is put back into edit if it has left it. The catch-all is needed because an
    // exception escaping a destructor would end the program.
    struct Libera {
        TF_AcertoDetalhe *d;
        TF_AcertoDetalheItem *j;
        ~Libera() {
            delete j;
            try {
                d->reabreFormas();
                if (d->MainTable && !d->MainTable->editing()) d->MainTable->edit();
            } catch (...) {
            }
        }
    } libera{this, dialogo};
    switch (acao) {
    case Acao::Inclui: dialogo->NovoRegistro(Q_FormaPagamento); break;
    case Acao::Altera: dialogo->AlteraRegistro(Q_FormaPagamento); break;
    case Acao::Exclui: dialogo->ExcluiRegistro(Q_FormaPagamento, true, 0); break;
    }
}

VALTO_REGISTRA_JANELA(TF_Acerto);
VALTO_REGISTRA_JANELA(TF_AcertoDetalheItem);
VALTO_REGISTRA_JANELA(TF_AcertoDetalhe);

} // namespace valto::acerto

/*
 * Builds the browsing window for payable titles and the small date prompt that some receipts need.
 * The search widgets are gathered by pesquisaAtual into a PesquisaTitulos, which abreLista turns
 * into SQL with parameters and opens in MainTable, the dataset behind the grid. A full search is
 * remembered in ultima_, and the tool bar actions run it again through atualiza after a title was
 * created, changed or deleted. Printing, receipts and cheque requests work from the same dataset
 * and grid selection, and hand their reports to replaceable functions. MainTable has to be closed
 * before the server is asked for anything that a new search needs.
 */
#include "titulo_pagar_lista.h"
#include "payables/core/empresas_lista.h"
#include "framework/registro_janelas.h"

#include "framework/controls.h"
#include "framework/core/routines.h"
#include "framework/core/session.h"
#include "framework/dbgrid.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "framework/preview.h"
#include "framework/waitcursor.h"
#include "payables/core/recibos_pagar.h"
#include "payables/core/relatorios_titulos.h"
#include "payables/recusa_janela.h"
#include "payables/titulo_pagar_detalhe.h"
#include "platform/core/clock.h"
#include "platform/core/errors.h"

#include <QBrush>
#include <QEvent>
#include <QHeaderView>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ui {

namespace {

// Runs `acao` after a mouse button is released over the widgets it watches.
class SoltarMouse : public QObject {
public:
    // `dono` becomes the QObject parent, so the filter is deleted together with the widget that
    // owns it.
    SoltarMouse(QObject *dono, std::function<void()> acao) : QObject(dono), acao_(std::move(acao)) {}

protected:
    // The zero timer puts the action off until control is back in the event loop, after the
    // watched widget has handled the release itself; run at once, the action could be undone by
    // that handling. Returning false lets the event go on to the widget, and `this` as the timer's
    // context drops the call if the filter is destroyed first.
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::MouseButtonRelease) QTimer::singleShot(0, this, acao_);
        return false;
    }

private:
    std::function<void()> acao_;
};

} // namespace

namespace {

// Decodes the literals as UTF-8, which the accented captions need.
QString S(const char *s) { return QString::fromUtf8(s); }

// The PagFor column's two marks: the second while the bank's return is awaited.
QPixmap marcaPagFor(bool aguardando) {
    QPixmap p(16, 16);
    // A new pixmap has undefined contents, so it is cleared before painting. The 12-pixel disc
    // starts at 2 and ends at 14, which leaves a margin of 2 on each side of the 16.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(aguardando ? QColor(230, 140, 0) : QColor(40, 160, 60));
    g.setPen(Qt::NoPen);
    g.drawEllipse(2, 2, 12, 12);
    return p;
}

// The preview exists just for this call, so nothing may keep a pointer to it after Execute
// returns.
void mostraNoPreview(QWidget *pai, report::Report &r) {
    TF_Preview preview(pai);
    preview.Execute(r);
}

} // namespace

// ---------------------------------------------------------------- payment date

TF_Titulo_Pagar_DataPagamento::TF_Titulo_Pagar_DataPagamento(QWidget *parent) : TFilter(parent) {
    setObjectName(S("F_Titulo_Pagar_DataPagamento"));
    setWindowTitle(S("Informe a data"));
    auto *f = new QFormLayout;
    data_pagamento = new DBDateEdit(this);
    data_pagamento->setObjectName(S("data_pagamento"));
    f->addRow(S("Data Pagamento"), data_pagamento);
    // Index 0 puts the date row above what the base dialog has already laid out. The cast relies
    // on that layout being a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->insertLayout(0, f);
    // Drops whatever the base class connected from the two buttons to this dialog. Otherwise an
    // earlier OK handler would run beside B_OKClick and could close the prompt without the date
    // check.
    disconnect(B_OK, nullptr, this, nullptr);
    disconnect(B_Cancela, nullptr, this, nullptr);
    connect(B_OK, &QPushButton::clicked, this, guarded([this](bool) { B_OKClick(); }));
    connect(B_Cancela, &QPushButton::clicked, this, &QDialog::reject);
    resize(300, 120);
}

// accept is reached only with a valid date, so B_ReciboClick can use the date without testing it
// again once exec returns Accepted. After a refusal the prompt stays open with the cursor back in
// the field.
void TF_Titulo_Pagar_DataPagamento::B_OKClick() {
    if (!data_pagamento->data().isValid()) {
        messageBox(S("Informe uma data válida !"), QString(), Icon::Critical, Ok);
        data_pagamento->setFocus();
        return;
    }
    accept();
}

// ---------------------------------------------------------------- list

TF_Titulo_Pagar::TF_Titulo_Pagar(QWidget *parent) : TF_EntryGrid5(parent) {
    setObjectName(S("F_Titulo_Pagar"));
    setWindowTitle(S("Título a Pagar"));
    B_Recibo = addToolButton(ToolBar1, S("B_Recibo"), S("&Recibo"), S("Recibo de pagamento dos títulos selecionados"));
    b_solicitacao = addToolButton(ToolBar1, S("b_solicitacao"), S("Solicitação de C&heque"), QString());
    b_solicitacao->hide();
    OrganizaToolBar(ToolBar1);

    auto *lay = new QVBoxLayout(ClientArea);
    auto *barra = new QHBoxLayout;
    Combo_Empresa = new QComboBox(ClientArea);
    Combo_Empresa->setObjectName(S("Combo_Empresa"));
    ComboBox1 = new QComboBox(ClientArea);
    ComboBox1->setObjectName(S("ComboBox1"));
    // The position in this list is what matters later: the index is passed to operadoresDoCampo
    // and stored as the search's `campo`, so the items must stay in the order that the titulos
    // functions expect.
    ComboBox1->addItems(titulos::camposPesquisa());
    ComboBox2 = new QComboBox(ClientArea);
    ComboBox2->setObjectName(S("ComboBox2"));
    Word_Search = new QLineEdit(ClientArea);
    Word_Search->setObjectName(S("Word_Search"));
    B_Pesquisa = new QToolButton(ClientArea);
    B_Pesquisa->setObjectName(S("B_Pesquisa"));
    B_Pesquisa->setText(S("&Pesquisar"));
    barra->addWidget(new QLabel(S("Empresa"), ClientArea));
    barra->addWidget(Combo_Empresa, 2);
    barra->addWidget(ComboBox1, 2);
    barra->addWidget(ComboBox2, 1);
    barra->addWidget(Word_Search, 3);
    barra->addWidget(B_Pesquisa);
    lay->addLayout(barra);
    auto *opcoes = new QHBoxLayout;
    RadioMaiusculas = new QRadioButton(S("&Maiúsculas"), ClientArea);
    RadioMinusculas = new QRadioButton(S("Mi&núsculas"), ClientArea);
    RadioIdentico = new QRadioButton(S("&Idêntico"), ClientArea);
    // Upper case is the starting choice, and also what pesquisaAtual falls back to when neither of
    // the other two buttons is checked.
    RadioMaiusculas->setChecked(true);
    CB_Abertos = new QCheckBox(S("Abertos"), ClientArea);
    CB_Liquidados = new QCheckBox(S("Liquidados"), ClientArea);
    CB_Vencidos = new QCheckBox(S("Vencidos"), ClientArea);
    CB_PagFor = new QCheckBox(S("PagFor"), ClientArea);
    CB_Abertos->setChecked(true);
    for (QWidget *w : std::initializer_list<QWidget *>{RadioMaiusculas, RadioMinusculas, RadioIdentico, CB_Abertos,
                                                       CB_Liquidados, CB_Vencidos, CB_PagFor})
        opcoes->addWidget(w);
    opcoes->addStretch();
    lay->addLayout(opcoes);
    DBGrid1 = new DbGrid(ClientArea);
    DBGrid1->setObjectName(S("DBGrid1"));
    DBGrid1->setReadOnly(true);
    lay->addWidget(DBGrid1, 1);
    Grid = DBGrid1;

    MainTable->setSql(titulos::sqlListaTitulos());
    // Rows arrive in packets of 100, so an open list may still have rows waiting on the server.
    // That is why the search methods close MainTable before running other statements.
    MainTable->setPacketRecords(100);
    const QList<QPair<const char *, const char *>> colunas = {
        {"CODIGO_EMPRESA", "Empresa"},
        {"SEQUENCIAL_TITULO_PAGAR", "Chave"},
        {"CODIGO_ESPECIE", "Espécie"},
        {"NUMERO_TITULO", "Número"},
        {"CODIGO_FORNECEDOR", "Fornecedor"},
        {"RAZAO_SOCIAL_FORNECEDOR", "Favorecido"},
        {"DATA_VENCIMENTO", "Vencimento"},
        {"CIFRA", "Moeda"},
        {"VALOR", "Valor"},
        {"SITUACAO", "Situação"},
        {"RETORNO", "PagFor"},
        {"VALOR_ATUALIZADO", "Valor Atualizado"},
        {"VALOR_PAGO", "Valor Pago"},
        {"NUMERO_TITULO_BANCO", "Nº Título Banco"},
        {"DATA_VENCIMENTO_ORIGINAL", "Vencto Original"},
        {"DATA_BAIXA", "Liquidação"},
        {"DESCRICAO_TIPO_BAIXA", "Tipo Baixa"},
        {"DESCRICAO_MODALIDADE_PAGAMENTO", "Modalidade Pagamento"},
        {"CODIGO_BANCO_PAGAMENTO", "Banco Pagamento"},
        {"CODIGO_AGENCIA_PAGAMENTO", "Agência Pagamento"},
        {"NUMERO_CONTA_PAGAMENTO", "Conta Corrente Pagamento"},
        {"DOCUMENTO_PAGAMENTO", "Documento Pagamento"},
        {"NUMERO_ORDEM_VENDA", "No. Ordem Venda"},
        {"NUMERO_REFERENCIA_FRIGORIFICO", "No. Referência Frigorífico"},
        {"NUMERO_REFERENCIA_CLIENTE", "No. Frigorífico Cliente"}};
    for (const auto &[c, t] : colunas) MainTable->fieldSetup(S(c)).displayLabel = S(t);
    // These fields are kept out of the grid but remain in the result, where code can still read
    // them by name.
    for (const char *c : {"NOME_FANTASIA_FORNECEDOR", "DATA_EMISSAO", "VALOR_ABERTO", "VALOR_TITULO", "VALOR_LIQUIDO",
                          "CODIGO_CLIENTE_FORNECEDOR", "CODIGO_INDICE", "ID_ORDEM_VENDA", "PEDIDO_CHEQUE", "P_EMPRESA",
                          "P_ABERTO", "P_LIQUIDADO", "P_VENCIDO", "P_RETORNO_PAGFOR", "VALOR_ABERTO_REAIS",
                          "VALOR_PAGO_REAIS"})
        MainTable->fieldSetup(S(c)).visible = false;
    for (const char *c : {"VALOR", "VALOR_ATUALIZADO", "VALOR_PAGO", "VALOR_ABERTO", "VALOR_TITULO", "VALOR_LIQUIDO"})
        MainTable->fieldSetup(S(c)).displayFormat = S(",0.00");
    // The same 40 is set again by the mouse-release action below; change both together.
    MainTable->fieldSetup(S("RETORNO")).displayWidth = 40;
    DBGrid1->setDataset(MainTable);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Gives the text colour of a row; an empty QVariant leaves the default. Selected rows are
    // white while the grid has the focus, and this test comes first because red or blue would
    // otherwise win over it. For the rest, corDaLinha decides from the due date, whether a
    // settlement date exists, and today; a null due date is passed as an invalid QDate.
    DBGrid1->datasetModel()->rowStyle = [this](int row, int role) -> QVariant {
        if (role != Qt::ForegroundRole) return {};
        if (DBGrid1->hasFocus() && DBGrid1->selectionModel() &&
            DBGrid1->selectionModel()->isRowSelected(row, QModelIndex()))
            return QBrush(Qt::white);
        const int v = MainTable->fieldIndex(S("DATA_VENCIMENTO"));
        const int b = MainTable->fieldIndex(S("DATA_BAIXA"));
        if (v < 0 || b < 0) return {};
        const QVariant baixa = MainTable->valueAt(row, b);
        const QVariant venc = MainTable->valueAt(row, v);
        switch (titulos::corDaLinha(db::isNullValue(venc) ? QDate() : db::variantToDateTime(venc).date(),
                                    !db::isNullValue(baixa), Clock::currentDate())) {
        case titulos::CorLinha::Vermelho: return QBrush(Qt::red);
        case titulos::CorLinha::Azul: return QBrush(Qt::blue);
        default: return {};
        }
    };
    // Draws the mark in the RETORNO column only. Zero, or a value that does not convert to a
    // number, gives the green disc, and any other number, such as 3, the orange one. The pixmaps
    // are static so that they are painted once, at the first call, rather than for every cell.
    DBGrid1->datasetModel()->cellStyle = [this](int row, int field, int role) -> QVariant {
        if (role != Qt::DecorationRole || field != MainTable->fieldIndex(S("RETORNO"))) return {};
        static const QPixmap livre = marcaPagFor(false), aguardando = marcaPagFor(true);
        return MainTable->valueAt(row, field).toLongLong() != 0 ? aguardando : livre;
    };

    // One prompt, owned by this window, serves all receipts; B_ReciboClick sets its date anew
    // before each use.
    F_Titulo_Pagar_DataPagamento = new TF_Titulo_Pagar_DataPagamento(this);
    mostraRelatorio = [this](report::Report &r) { mostraNoPreview(this, r); };
    // Unlike mostraRelatorio, this one reports back whether the print was done, because
    // b_solicitacaoClick marks the request on that answer.
    imprimeSolicitacao = [this](report::Report &r) {
        TF_Preview preview(this);
        preview.Execute(r);
        return preview.Executed();
    };
    abreEditor = abreEditorTitulo(this);

    connect(B_Pesquisa, &QToolButton::clicked, this, guarded([this](bool) { B_PesquisaClick(); }));
    auto *f9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
    f9->setContext(Qt::WindowShortcut);
    connect(f9, &QShortcut::activated, this, guarded([this] { B_PesquisaClick(); }));
    // `activated` is emitted for the user's choice and not for setCurrentIndex, so filling the
    // combo in FormShow or resetting it in recomecaPesquisa starts no extra search. ComboBox1 uses
    // currentIndexChanged instead, so that its operators follow changes made by code too.
    connect(Combo_Empresa, qOverload<int>(&QComboBox::activated), this, guarded([this](int) { Combo_EmpresaCloseUp(); }));
    connect(ComboBox1, qOverload<int>(&QComboBox::currentIndexChanged), this, guarded([this](int) { ComboBox1Change(); }));
    // PagFor goes with open and overdue titles and excludes settled ones. setChecked does not emit
    // `clicked`, so clearing CB_Liquidados here does not set off the handler below, which would
    // clear PagFor again.
    connect(CB_PagFor, &QCheckBox::clicked, this, [this](bool on) {
        if (!on) return;
        CB_Abertos->setChecked(true);
        CB_Vencidos->setChecked(true);
        CB_Liquidados->setChecked(false);
    });
    // Both ticking and unticking this box switch PagFor off.
    connect(CB_Liquidados, &QCheckBox::clicked, this, [this](bool) { CB_PagFor->setChecked(false); });
    connect(B_Recibo, &QToolButton::clicked, this, guarded([this](bool) { B_ReciboClick(); }));
    connect(b_solicitacao, &QToolButton::clicked, this, guarded([this](bool) { b_solicitacaoClick(); }));
    connect(DBGrid1, &DbGrid::titleClicked, this, guarded([this](int c, const QString &) { CliqueTitulo(DBGrid1, c); }));
    // the PagFor icons' column goes back to its width whenever the mouse is released over the grid
    auto *larguraPagFor = new SoltarMouse(DBGrid1, [this] {
        const int c = DBGrid1->columnOfField(S("RETORNO"));
        if (c >= 0) DBGrid1->setColumnWidth(c, 40);
    });
    // Mouse events of a scroll area arrive at its viewport, and the header has one of its own.
    // Both are watched, so a release that ends a drag of the column border is caught as well.
    DBGrid1->viewport()->installEventFilter(larguraPagFor);
    DBGrid1->horizontalHeader()->viewport()->installEventFilter(larguraPagFor);
    // B_AlteraClick does not look at its button, so the double click must check that the action is
    // allowed.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, guarded([this](const QModelIndex &) {
                if (B_Altera->isEnabled()) B_AlteraClick();
            }));
    // ComboBox1 was filled before its signal was connected, so the operators of the first field
    // have to be loaded by hand.
    ComboBox1Change();
    resize(1240, 760);
}

TF_Titulo_Pagar::~TF_Titulo_Pagar() = default;

// Prepares the window at each showing: companies first, then the search, which reads the combos.
// When no company has code 0, findData gives -1 and the combo is left without a choice, which
// pesquisaAtual also reads as 0. The tool bar is arranged again because the visibility of B_Recibo
// depends on a parameter being 1.
void TF_Titulo_Pagar::FormShow() {
    Combo_Empresa->clear();
    for (const titulos::EmpresaSelecionavel &e : titulos::empresasDaLista(sessionDatabase()))
        Combo_Empresa->addItem(e.nome, e.codigo);
    Combo_Empresa->setCurrentIndex(Combo_Empresa->findData(0));
    ComboBox1->setCurrentIndex(0);
    ComboBox2->setCurrentIndex(0);
    B_PesquisaClick();
    B_Recibo->setVisible(ParametroConfig(S("RECIBO_TITULO_PAGAR")).toLongLong() == 1);
    OrganizaToolBar(ToolBar1);
    titulo = 0;
    v_origem = S("T");
    TF_EntryGrid5::FormShow();
}

// Reads the widgets as they stand, searched or not. It also asks the server for its date and user,
// so callers close MainTable first. A combo without a choice counts as company 0.
titulos::PesquisaTitulos TF_Titulo_Pagar::pesquisaAtual() const {
    titulos::PesquisaTitulos p;
    p.empresa = Combo_Empresa->currentIndex() < 0 ? 0 : Combo_Empresa->currentData().toLongLong();
    p.abertos = CB_Abertos->isChecked();
    p.liquidados = CB_Liquidados->isChecked();
    p.vencidos = CB_Vencidos->isChecked();
    p.pagFor = CB_PagFor->isChecked();
    p.campo = ComboBox1->currentIndex();
    p.operador = ComboBox2->currentIndex();
    p.caixa = RadioMinusculas->isChecked() ? titulos::Caixa::Minusculas
              : RadioIdentico->isChecked() ? titulos::Caixa::Identico
                                           : titulos::Caixa::Maiusculas;
    p.texto = Word_Search->text();
    p.hoje = DataHoraServidor().date();
    p.usuario = UsuarioBanco().trimmed();
    return p;
}

// Runs a search without touching ultima_; the caller decides whether it is to be remembered. The
// values travel as parameters, which can be set only after setSql has put in the text that names
// them.
void TF_Titulo_Pagar::abreLista(const titulos::PesquisaTitulos &p) {
    // closed before any other statement, which would first read the old result to its end
    MainTable->close();
    const titulos::SqlPesquisa s = titulos::montaPesquisa(p, titulos::usuarioVeSoSeusTitulos(sessionDatabase()));
    MainTable->setSql(s.sql);
    for (const db::Param &par : s.parametros) MainTable->paramByName(par.name()).setValue(par.value());
    MainTable->open();
}

// This is the one place where ultima_ is replaced, and it happens before the list opens. The wait
// cursor lasts until the method is left, by an exception as well.
void TF_Titulo_Pagar::B_PesquisaClick() {
    WaitCursor espera;
    MainTable->close(); // the search reads the server's date and user: the old result is not read to its end
    ultima_ = pesquisaAtual();
    abreLista(ultima_);
}

// Works on a copy of ultima_. If the user types a new text without searching and then picks a
// company, the list is still filtered by the text of the last search.
void TF_Titulo_Pagar::Combo_EmpresaCloseUp() {
    // the chosen company and the boxes; the search text and PagFor as they were last searched
    MainTable->close();
    const titulos::PesquisaTitulos agora = pesquisaAtual();
    titulos::PesquisaTitulos p = ultima_;
    p.empresa = agora.empresa;
    p.abertos = agora.abertos;
    p.liquidados = agora.liquidados;
    p.vencidos = agora.vencidos;
    abreLista(p);
}

// The operators depend on the field, so the old ones are cleared before the new ones are added,
// and the choice goes back to the first.
void TF_Titulo_Pagar::ComboBox1Change() {
    ComboBox2->clear();
    ComboBox2->addItems(titulos::operadoresDoCampo(ComboBox1->currentIndex()));
    ComboBox2->setCurrentIndex(0);
}

// The selection model does not promise any row order, so the rows are sorted first: rows picked as
// 7, 2, 4 give the keys of 2, 4, 7. The result is empty when the list is closed or nothing is
// selected.
QList<qlonglong> TF_Titulo_Pagar::selecionados() const {
    QList<qlonglong> chaves;
    if (!MainTable->active() || !DBGrid1->selectionModel()) return chaves;
    const int k = MainTable->fieldIndex(S("SEQUENCIAL_TITULO_PAGAR"));
    QList<int> linhas;
    for (const QModelIndex &i : DBGrid1->selectionModel()->selectedRows()) linhas << i.row();
    std::sort(linhas.begin(), linhas.end());
    for (int l : linhas) chaves << MainTable->valueAt(l, k).toLongLong();
    return chaves;
}

void TF_Titulo_Pagar::B_PrintClick() {
    if (!MainTable->active()) return;
    titulos::CabecalhoLista c;
    c.abertos = CB_Abertos->isChecked();
    c.liquidados = CB_Liquidados->isChecked();
    c.vencidos = CB_Vencidos->isChecked();
    c.pagFor = CB_PagFor->isChecked();
    c.empresa = NomeEmpresa(double(Combo_Empresa->currentData().toLongLong()));
    c.usuario = UsuarioBanco();
    // The logo is optional: if it cannot be loaded, the list is printed without it.
    try {
        if (auto logo = LogotipoEmpresa()) c.logotipo = *logo;
    } catch (...) {
    }
    // The report is given the live dataset and may move its current row. The position is therefore
    // saved, the grid is detached meanwhile, and both are restored. Controls are enabled again on
    // the error path too, or the grid would stay cut off from its data.
    const int linha = MainTable->recNo();
    MainTable->disableControls();
    try {
        report::Report r = titulos::relatorioListaTitulos(*MainTable, c);
        mostraRelatorio(r);
    } catch (...) {
        MainTable->enableControls();
        throw;
    }
    MainTable->enableControls();
    if (linha >= 0 && MainTable->active()) MainTable->setRecNo(linha);
}

// Issues receipts for the selected titles in three stages: check the selection, settle the date if
// the layout wants one, then open and show the receipts. Each refusal or cancel returns before a
// report is shown.
void TF_Titulo_Pagar::B_ReciboClick() {
    if (!MainTable->active() || MainTable->isEmpty()) return;
    const QList<qlonglong> chaves = selecionados();
    // Having some rows selected is not enough: the current row must be among them, because the
    // company and the suggested payment date are taken from it.
    const bool atualSelecionado = DBGrid1->selectionModel() &&
                                  DBGrid1->selectionModel()->isRowSelected(MainTable->recNo(), QModelIndex());
    if (chaves.isEmpty() || !atualSelecionado) {
        messageBox(S("ATENÇÃO: É necessário selecionar o(s) Título(s) !"), QString(), Icon::Information, Ok);
        DBGrid1->setFocus();
        return;
    }
    // List 0 is emptied first, so that keys from an earlier receipt do not mix with these.
    LimpaClausulaIn(0);
    for (qlonglong k : chaves) InsereClausulaIn(0, double(k));
    auto &d = sessionDatabase();
    const qlonglong chaveAtual = MainTable->fieldByName(S("SEQUENCIAL_TITULO_PAGAR")).asInteger();
    const qlonglong empresa = MainTable->fieldByName(S("CODIGO_EMPRESA")).asInteger();
    const titulos::LayoutRecibo layout = titulos::layoutRecibo(titulos::configuracaoRecibo(d));
    // Stays empty when the layout does not ask for a date, and is passed on like that.
    std::optional<QDate> data;
    if (titulos::pedeData(layout)) {
        // The prompt suggests the last payment date of the current title. Without a payment there
        // is nothing to suggest, and the receipt ends here with a message.
        const auto ultima = titulos::ultimaDataPagamento(d, chaveAtual);
        if (!ultima) {
            messageBox(titulos::kSemPagamentoNaData, QString(), Icon::Warning, Ok);
            return;
        }
        F_Titulo_Pagar_DataPagamento->data_pagamento->setDate(*ultima);
        if (F_Titulo_Pagar_DataPagamento->exec() != QDialog::Accepted) return;
        data = titulos::dataDoRecibo(F_Titulo_Pagar_DataPagamento->data_pagamento->data(), Clock::currentDate());
    }
    titulos::RecibosPagar recibos(d, layout, data, empresa);
    try {
        if (auto logo = LogotipoEmpresa()) recibos.logotipo = *logo;
    } catch (...) {
    }
    // A returned text is the reason for refusing; the report is asked for only when there is none.
    if (auto recusa = recibos.abre()) {
        messageBox(*recusa, QString(), Icon::Warning, Ok);
        return;
    }
    mostraRelatorio(recibos.relatorio());
}

// With no row selected the request falls back to the current title, whereas B_ReciboClick insists
// on a selection.
void TF_Titulo_Pagar::b_solicitacaoClick() {
    if (!MainTable->active() || MainTable->isEmpty()) return;
    QList<qlonglong> chaves = selecionados();
    if (chaves.isEmpty()) chaves << MainTable->fieldByName(S("SEQUENCIAL_TITULO_PAGAR")).asInteger();
    titulos::SolicitacaoCheque s(sessionDatabase(), chaves);
    // the request is marked only when it was printed
    if (!imprimeSolicitacao(s.relatorio())) return;
    s.marcaPedido();
}

// ---------------------------------------------------------------- tool bar

titulos::ServicoTituloPagar TF_Titulo_Pagar::servico() {
    titulos::ServicoTituloPagar s(*MainTable->database(), abreEditor);
    s.empresaSelecionada = Combo_Empresa->currentIndex() < 0 ? 0 : Combo_Empresa->currentData().toLongLong();
    s.v_origem = v_origem;
    return s;
}

// Returns 0 when there is no current title, and the callers treat 0 or less as nothing to act on.
qlonglong TF_Titulo_Pagar::chaveAtual() {
    if (!MainTable->active() || MainTable->isEmpty()) return 0;
    return MainTable->fieldByName(S("SEQUENCIAL_TITULO_PAGAR")).asInteger();
}

// Reopening loses the current row, so it is looked up again by key. With 0 the lookup is skipped.
void TF_Titulo_Pagar::atualiza(qlonglong chave) {
    abreLista(ultima_);
    if (chave > 0) MainTable->locate(S("SEQUENCIAL_TITULO_PAGAR"), chave);
}

void TF_Titulo_Pagar::B_NovoClick() {
    titulos::ServicoTituloPagar s = servico();
    // Taken before the editor opens, as the place to return to. Standing on title 120, saving a
    // new title 345 moves the list to 345, while a call that returns no key goes back to 120.
    const qlonglong atual = chaveAtual();
    const auto chave = s.novoTitulo();
    if (s.gerouParcelas) recomecaPesquisa();
    else atualiza(chave.value_or(atual));
}

void TF_Titulo_Pagar::B_AlteraClick() {
    const qlonglong chave = chaveAtual();
    if (chave <= 0) return;
    // without approval and stamp, or where the company allows changing them,
    // the title opens in edit; otherwise it is only shown
    titulos::ServicoTituloPagar s = servico();
    s.modificaTitulo(chave);
    if (s.gerouParcelas) recomecaPesquisa();
    else atualiza(chave);
}

// ComboBox1 is reset before ComboBox2 because a change of field refills the operators. Ending with
// B_PesquisaClick also replaces ultima_, so later refreshes use the reset search.
void TF_Titulo_Pagar::recomecaPesquisa() {
    Combo_Empresa->setCurrentIndex(0);
    CB_Abertos->setChecked(true);
    CB_Liquidados->setChecked(false);
    CB_Vencidos->setChecked(false);
    ComboBox1->setCurrentIndex(0);
    ComboBox2->setCurrentIndex(0);
    Word_Search->clear();
    B_PesquisaClick();
}

// A refusal from the service is shown and the list returns to the title, which still exists. Other
// exceptions leave the method and skip the refresh. After a successful delete the key is gone, so
// atualiza gets 0.
void TF_Titulo_Pagar::B_ExcluiClick() {
    const qlonglong chave = chaveAtual();
    if (chave <= 0) return;
    if (messageBox(S("Deseja excluir registro?"), QString(), Icon::Question, Yes | No) != Yes) return;
    try {
        servico().excluiTitulo(chave);
    } catch (const titulos::Recusa &r) {
        mostraRecusaTitulo(r);
        atualiza(chave);
        return;
    }
    atualiza(0);
}

VALTO_REGISTRA_JANELA(TF_Titulo_Pagar_DataPagamento);
VALTO_REGISTRA_JANELA(TF_Titulo_Pagar);

} // namespace valto::ui

/*
 * Implements the bank register: a list window, a detail window, and the dialogs for payment-slip
 * layout rows, copying a layout, the slip procedure and the cheque positions. The list owns the
 * detail window and reuses it, and the detail edits the list's current MainTable row directly
 * rather than a copy. The procedure and cheque dialogs reach that same row through the global
 * F_Banco, so they need the list to be open. Slip layout rows live in a second query held by the
 * detail window. Before opening dialogs for those rows, the detail saves a bank that is being
 * edited and puts it back into edit mode.
 */
#include "bancos.h"
#include "framework/registro_janelas.h"

#include "cadastro_bancos.h"

#include "framework/controls.h"
#include "framework/core/routines.h"
#include "framework/core/session.h"
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "framework/pesquisaglobal.h"
#include "payables/core/bancos.h"
#include "platform/core/errors.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ui {

// The list window now open, set by its constructor. As a QPointer it turns null when the window is
// destroyed, which is what bancoEmEdicao() tests.
QPointer<TF_Banco> F_Banco;

namespace {

// Reads the literal as UTF-8, which the accented captions in this code depend on.
QString S(const char *s) { return QString::fromUtf8(s); }

// Creates an edit bound to one field of q. With maiusculas, typed text is turned into capitals as
// the user types.
DBEdit *edita(QWidget *pai, db::Query *q, const QString &nome, const QString &campo, bool maiusculas = false) {
    auto *e = new DBEdit(pai);
    e->setObjectName(nome);
    e->bind(q, campo);
    if (maiusculas)
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
            // setText() sends the cursor to the end and does not emit textEdited, so the position
            // is restored and the signal is emitted by hand for the other listeners. Typing "b"
            // after "BAN" gives "BANb", then "BANB" with the cursor back at 4. The repeated signal
            // carries text already in capitals, so this test ends the recursion.
            if (t != t.toUpper()) {
                const int pos = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(pos);
                emit e->textEdited(e->text());
            }
        });
    return e;
}

QToolButton *botao(QWidget *pai, const QString &nome, const QString &texto, const QString &dica = QString()) {
    auto *b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(dica);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// The bank row shared by the list, the detail and the dialogs. It raises an error instead of
// dereferencing a null F_Banco.
db::Query &bancoEmEdicao() {
    if (!F_Banco) throw Error(S("Cadastro de bancos não está aberto."));
    return *F_Banco->MainTable;
}

} // namespace

// ---------------------------------------------------------------- list

TF_Banco::TF_Banco(QWidget *parent) : TF_EntryGrid5(parent) {
    setObjectName(S("F_Banco"));
    setWindowTitle(S("Banco"));
    B_Filtro->hide();
    auto *lay = new QVBoxLayout(ClientArea);
    DBGrid1 = new DbGrid(ClientArea);
    DBGrid1->setObjectName(S("DBGrid1"));
    DBGrid1->setReadOnly(true);
    lay->addWidget(DBGrid1);
    Grid = DBGrid1;

    MainTable->setSql(bancos::sqlBancos());
    UPD_MainTable = bancos::atualizacaoBancos();
    MainTable->setCachedUpdates(true);
    // The query is given the address of a member, so UPD_MainTable has to stay in place for as
    // long as MainTable uses it.
    MainTable->setUpdateObject(&UPD_MainTable);
    // These columns are hidden in the grid but stay in the dataset, because the detail window and
    // its dialogs bind to fields such as PROCEDURE_IMPRIME_BOLETO and NUMERO_CONTA.
    QStringList ocultos = bancos::colunasCheque();
    ocultos << S("SEQUENCIAL_CONTA_CORRENTE") << S("PROCEDURE_IMPRIME_BOLETO") << S("TAXA") << S("ENDERECO")
            << S("CIDADE") << S("CEP") << S("SEQUENCIAL_CONTA_GARANTIDA") << S("INCIDE_FLUXO")
            << S("SEQUENCIAL_CONTA_COBRANCA") << S("NUMERO_CONTA") << S("NOME_CONTA_CORRENTE");
    for (const QString &c : ocultos) MainTable->fieldSetup(c).visible = false;
    MainTable->fieldSetup(S("CODIGO_BANCO")).displayLabel = S("Código");
    MainTable->fieldSetup(S("NOME")).displayLabel = S("Nome");
    MainTable->fieldSetup(S("HOME_PAGE")).displayLabel = S("Home Page");
    MainTable->fieldSetup(S("NUMERO_CONTA")).displayLabel = S("Conta Corrente Default");
    // Hangs on the dataset, not on a button, so a post made by another window, such as the slip
    // procedure dialog, goes through the same check. The check comes first: if it raises, the
    // default account is not derived.
    MainTable->beforePost = [](db::Query &q) {
        bancos::confereBanco(q);
        bancos::derivaContaDefault(q);
    };
    DBGrid1->setDataset(MainTable);

    // From here on bancoEmEdicao() answers with this window's MainTable.
    F_Banco = this;
    // Built once and reused for inserting, changing and deleting. Its constructor takes this
    // window's MainTable to bind its edits.
    F_BancoDetalhe = new TF_BancoDetalhe(this);
    connect(DBGrid1, &QTableView::doubleClicked, this, guarded([this](const QModelIndex &) { B_AlteraClick(); }));
    connect(DBGrid1, &DbGrid::titleClicked, this, guarded([this](int c, const QString &) { CliqueTitulo(DBGrid1, c); }));
    resize(760, 480);
}

TF_Banco::~TF_Banco() {
    // The detail window goes first, while the base class and its MainTable still exist: it keeps a
    // pointer to this window and has edits bound to that table.
    destroyWindow(F_BancoDetalhe);
}

void TF_Banco::B_NovoClick() { F_BancoDetalhe->NovoRegistro(*MainTable); }

void TF_Banco::B_AlteraClick() {
    // Without an open dataset and a row there is nothing to change, so the click is ignored.
    if (MainTable->active() && !MainTable->isEmpty()) F_BancoDetalhe->AlteraRegistro(*MainTable);
}

void TF_Banco::B_ExcluiClick() {
    if (MainTable->active() && !MainTable->isEmpty()) F_BancoDetalhe->ExcluiRegistro(*MainTable, true, 0);
}

void TF_Banco::B_LocalizaClick() {
    TF_EntryGrid5::B_LocalizaClick();
    // Closing and opening runs the query again, so the grid shows rows freshly read from the
    // database.
    MainTable->close();
    MainTable->open();
}

// ---------------------------------------------------------------- detail

TF_BancoDetalhe::TF_BancoDetalhe(TF_Banco *banco) : TF_DetailGrid5(banco), banco_(banco) {
    setObjectName(S("F_BancoDetalhe"));
    setWindowTitle(S("Banco Detalhe"));
    B_Grava->setToolTip(S("Gravar e fechar a tela"));
    // The list's own dataset: what is typed here goes into the row selected in the grid.
    db::Query *m = banco->MainTable;

    auto *lay = new QVBoxLayout(ClientArea);
    auto *f = new QFormLayout;
    DBEdit1 = edita(ClientArea, m, S("DBEdit1"), S("CODIGO_BANCO"));
    DBEdit2 = edita(ClientArea, m, S("DBEdit2"), S("NOME"), true);
    DBEdit3 = edita(ClientArea, m, S("DBEdit3"), S("HOME_PAGE"));
    DBEdit4 = edita(ClientArea, m, S("DBEdit4"), S("NUMERO_CONTA"));
    b_conta = botao(ClientArea, S("b_conta"), S("..."), S("Pesquisa Número das Contas"));
    // A plain label with no field binding. FormShow() and DBEdit4Exit() have to refresh it
    // whenever the account or the row changes.
    DBText1 = new QLabel(ClientArea);
    DBText1->setObjectName(S("DBText1"));
    DBText1->setStyleSheet(S("color: navy; font-weight: bold;"));
    f->addRow(S("Banco"), DBEdit1);
    f->addRow(S("Nome"), DBEdit2);
    f->addRow(S("Página Web"), DBEdit3);
    auto *conta = new QHBoxLayout;
    conta->addWidget(DBEdit4);
    conta->addWidget(b_conta);
    conta->addWidget(DBText1, 1);
    f->addRow(S("Conta Corrente Default"), conta);
    lay->addLayout(f);
    FirstTabField = DBEdit1;

    PageControl1 = new QTabWidget(ClientArea);
    TabSheet1 = new QWidget(PageControl1);
    TabSheet2 = new QWidget(PageControl1);
    PageControl1->addTab(TabSheet1, S("Pagamento Eletrônico"));
    PageControl1->addTab(TabSheet2, S("Modelos"));
    lay->addWidget(PageControl1, 1);

    // The slip layout rows of the bank on display. reabreConfigBoleto() sets the parameter and
    // opens the query each time the window is shown.
    Q_Config_Boleto = new db::Query(&sessionDatabase(), this);
    Q_Config_Boleto->setSql(bancos::sqlConfigBoleto());
    Upd_Config_Boleto = bancos::atualizacaoConfigBoleto();
    Q_Config_Boleto->setCachedUpdates(true);
    Q_Config_Boleto->setUpdateObject(&Upd_Config_Boleto);
    for (const char *c : {"SEQUENCIAL_CONFIG_BOLETO", "CODIGO_BANCO", "ID_TIPO_CODBAR"})
        Q_Config_Boleto->fieldSetup(S(c)).visible = false;
    const QList<QPair<const char *, const char *>> colunas = {{"ORDEM", "Ordem"},     {"DESCRICAO", "Descrição"},
                                                             {"NOME_CAMPO", "Campo"}, {"POSICAO", "Posição"},
                                                             {"TAMANHO", "Tamanho"},  {"TIPO", "Tipo"}};
    for (const auto &[c, t] : colunas) Q_Config_Boleto->fieldSetup(S(c)).displayLabel = S(t);
    // A new layout row receives the code of the bank currently selected in the list; that column
    // is hidden, so the user does not fill it in.
    Q_Config_Boleto->afterInsert = [this](db::Query &q) {
        bancos::novaLinhaBoleto(q, banco_->MainTable->fieldByName(S("CODIGO_BANCO")).value());
    };
    // The check receives the query's own database along with the row, and runs before the row is
    // posted.
    Q_Config_Boleto->beforePost = [](db::Query &q) { bancos::confereLinhaBoleto(*q.database(), q); };

    auto *l1 = new QVBoxLayout(TabSheet1);
    DBGrid1 = new DbGrid(TabSheet1);
    DBGrid1->setObjectName(S("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataset(Q_Config_Boleto);
    l1->addWidget(DBGrid1, 1);
    auto *bl = new QHBoxLayout;
    B_Adiciona = botao(TabSheet1, S("B_Adiciona"), S("Adiciona Pagamento Eletrônico"));
    B_Modifica = botao(TabSheet1, S("B_Modifica"), S("Modifica Pagamento Eletrônico"));
    B_Exclui = botao(TabSheet1, S("B_Exclui"), S("Exclui Pagamento Eletrônico"));
    B_Copia = botao(TabSheet1, S("B_Copia"), S("Cópia"));
    for (QToolButton *b : {B_Adiciona, B_Modifica, B_Exclui, B_Copia}) bl->addWidget(b);
    bl->addStretch();
    l1->addLayout(bl);
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The menu entries click the buttons instead of calling the handlers, so both routes share the
    // same guarded code. B_Copia has no menu entry.
    for (const auto &[texto, b] : {std::pair{"Adiciona", B_Adiciona}, std::pair{"Modifica", B_Modifica},
                                   std::pair{"Exclui", B_Exclui}}) {
        auto *a = new QAction(S(texto), DBGrid1);
        connect(a, &QAction::triggered, b, &QToolButton::click);
        DBGrid1->addAction(a);
    }

    auto *l2 = new QHBoxLayout(TabSheet2);
    B_Cheque = botao(TabSheet2, S("B_Cheque"), S("C&heque"), S("Gravar e fechar a tela"));
    B_Boleto = botao(TabSheet2, S("B_Boleto"), S("&Boleto"), S("Gravar e fechar a tela"));
    l2->addWidget(B_Cheque);
    l2->addWidget(B_Boleto);
    l2->addStretch();

    // Must come after Q_Config_Boleto is created, since the constructor of this dialog binds its
    // edits to that query.
    F_BancoConfigBoleto = new TF_BancoConfigBoleto(this);

    DBEdit4->OnExit = [this](QWidget *) { DBEdit4Exit(); };
    connect(b_conta, &QToolButton::clicked, this, guarded([this](bool) { b_contaClick(); }));
    aoTeclarF3(DBEdit4, b_conta);
    connect(B_Adiciona, &QToolButton::clicked, this, guarded([this](bool) { B_AdicionaClick(); }));
    connect(B_Modifica, &QToolButton::clicked, this, guarded([this](bool) { B_ModificaClick(); }));
    connect(DBGrid1, &QTableView::doubleClicked, this, guarded([this](const QModelIndex &) { B_ModificaClick(); }));
    connect(B_Exclui, &QToolButton::clicked, this, guarded([this](bool) { B_ExcluiClick(); }));
    connect(B_Copia, &QToolButton::clicked, this, guarded([this](bool) { B_CopiaClick(); }));
    // This button runs B_GravaClick(), which saves the bank, shows the cheque dialog and then
    // closes the detail window.
    connect(B_Cheque, &QToolButton::clicked, this, guarded([this](bool) { B_GravaClick(); }));
    connect(B_Boleto, &QToolButton::clicked, this, guarded([this](bool) { B_BoletoClick(); }));
    resize(800, 560);
}

// The window is reused for different banks, so the layout rows, the selected tab and the account
// name are brought up to date on each showing, after the base class has done its part.
void TF_BancoDetalhe::FormShow() {
    TF_DetailGrid5::FormShow();
    reabreConfigBoleto();
    PageControl1->setCurrentWidget(TabSheet1);
    DBText1->setText(banco_->MainTable->fieldByName(S("NOME_CONTA_CORRENTE")).asString());
}

void TF_BancoDetalhe::reabreConfigBoleto() {
    Q_Config_Boleto->close();
    // A null code, as in a bank still being entered, is passed on as null. Converting it directly
    // would give 0 and ask for the rows of bank 0.
    const QVariant codigo = banco_->MainTable->fieldByName(S("CODIGO_BANCO")).value();
    Q_Config_Boleto->paramByName(S("CODIGO_BANCO")).setValue(db::isNullValue(codigo) ? QVariant() : QVariant(codigo.toLongLong()));
    Q_Config_Boleto->open();
}

void TF_BancoDetalhe::B_GravaClick() {
    db::Query &m = *banco_->MainTable;
    ExecutaOnExit();
    Grava();
    // The save ends the edit, and the cheque dialog works on this same row, so it is put back into
    // edit mode first.
    m.edit();
    {
        // The inner block destroys the dialog, and with it the edits bound to the row, before this
        // window closes.
        TF_BancoDetalheCheque cheque(this);
        cheque.exec();
    }
    close();
}

// Saves the bank if it is being edited and then resumes the edit. The handlers for layout rows and
// for the slip procedure call it first, so that they start from a saved bank. A row that is not
// being edited is left as it is.
void TF_BancoDetalhe::gravaEEdita() {
    db::Query &m = *banco_->MainTable;
    if (!m.editing()) return;
    ExecutaOnExit();
    Grava();
    m.edit();
}

void TF_BancoDetalhe::b_contaClick() {
    DBEdit4->setFocus();
    TF_PesquisaGlobal5 pesquisa(this);
    db::Params p;
    // The code comes from the text on screen, so one that has been typed but has not yet reached
    // the field still counts. Blank text becomes a null parameter.
    p.add(S("banco"), DBEdit1->text().trimmed().isEmpty() ? QVariant() : QVariant(DBEdit1->text().trimmed()));
    const QVariant v = pesquisa.Open(bancos::sqlPesquisaConta(), p, 2, 1, 0, pgWordSearch);
    // No value means nothing was picked, and the account stays as it was.
    if (!v.isValid() || db::isNullValue(v)) return;
    db::Query &m = *banco_->MainTable;
    if (!m.editing()) m.edit();
    m.fieldByName(S("NUMERO_CONTA")).setValue(v);
    // The field was set by code, so the exit handler is called directly to bring the account name
    // into line.
    DBEdit4Exit();
}

// Looks up the account name by bank and account number and shows it beside the edit.
void TF_BancoDetalhe::DBEdit4Exit() {
    db::Query &m = *banco_->MainTable;
    // A row being inserted may have no record number yet, so a negative recNo() stops the lookup
    // only outside edit mode.
    if (!m.active() || (m.recNo() < 0 && !m.editing())) return;
    const QVariant nome = bancos::nomeContaDoBanco(sessionDatabase(), m.fieldByName(S("CODIGO_BANCO")).value(),
                                                   m.fieldByName(S("NUMERO_CONTA")).value());
    // The name is stored in the row only during an edit; otherwise just the label changes. An
    // unknown account leaves the label empty.
    if (m.editing()) m.fieldByName(S("NOME_CONTA_CORRENTE")).setValue(nome);
    DBText1->setText(nome.isValid() ? db::variantToString(nome) : QString());
}

void TF_BancoDetalhe::B_AdicionaClick() {
    gravaEEdita();
    F_BancoConfigBoleto->NovoRegistro(*Q_Config_Boleto);
}

void TF_BancoDetalhe::B_ModificaClick() {
    gravaEEdita();
    // Tested after gravaEEdita(), so the bank is saved even when there is no layout row to open.
    if (Q_Config_Boleto->active() && !Q_Config_Boleto->isEmpty()) F_BancoConfigBoleto->AlteraRegistro(*Q_Config_Boleto);
}

void TF_BancoDetalhe::B_ExcluiClick() {
    gravaEEdita();
    if (Q_Config_Boleto->active() && !Q_Config_Boleto->isEmpty())
        F_BancoConfigBoleto->ExcluiRegistro(*Q_Config_Boleto, true, 0);
}

void TF_BancoDetalhe::B_CopiaClick() {
    TF_BancoCopiaConfigBoleto copia(this);
    db::Query &m = *banco_->MainTable;
    // This label is more than display: the dialog's B_OkClick() reads the source bank back from
    // its text.
    copia.L_BancoOrigem->setText(m.fieldByName(S("CODIGO_BANCO")).asString());
    copia.L_NomeBancoOrigem->setText(m.fieldByName(S("NOME")).asString());
    copia.exec();
}

void TF_BancoDetalhe::B_BoletoClick() {
    // Saving first means the dialog starts from the stored procedure name, and cancelling it gives
    // up a change to that name alone.
    gravaEEdita();
    TF_BancoNomeProcedureBoleto dialogo(this);
    dialogo.exec();
}

// ---------------------------------------------------------------- slip layout row

TF_BancoConfigBoleto::TF_BancoConfigBoleto(TF_BancoDetalhe *detalhe) : TF_DetailGrid5(detalhe), detalhe_(detalhe) {
    setObjectName(S("F_BancoConfigBoleto"));
    setWindowTitle(S("Detalhes Pagamento Eletrônico"));
    // The same query that fills the detail window's grid, so edits made here act on the row
    // selected there.
    db::Query *q = detalhe->Q_Config_Boleto;
    auto *f = new QFormLayout(ClientArea);
    DBEdit1 = edita(ClientArea, q, S("DBEdit1"), S("ORDEM"));
    DBEdit2 = edita(ClientArea, q, S("DBEdit2"), S("NOME_CAMPO"));
    SpeedButton1 = botao(ClientArea, S("SpeedButton1"), S("..."), S("Pesquisa Proprietário"));
    DBEdit3 = edita(ClientArea, q, S("DBEdit3"), S("DESCRICAO"), true);
    DBEdit4 = edita(ClientArea, q, S("DBEdit4"), S("POSICAO"));
    DBEdit5 = edita(ClientArea, q, S("DBEdit5"), S("TAMANHO"));
    RadioGroup1 = new QGroupBox(S(" Tipo "), ClientArea);
    RadioCodigoBarra = new QRadioButton(S("Código Barra"), RadioGroup1);
    RadioLinhaDigitavel = new QRadioButton(S("Linha Digitável"), RadioGroup1);
    auto *rl = new QHBoxLayout(RadioGroup1);
    rl->addWidget(RadioCodigoBarra);
    rl->addWidget(RadioLinhaDigitavel);
    f->addRow(S("Ordem"), DBEdit1);
    auto *campo = new QHBoxLayout;
    campo->addWidget(DBEdit2, 1);
    campo->addWidget(SpeedButton1);
    f->addRow(S("Campo"), campo);
    f->addRow(S("Descrição"), DBEdit3);
    f->addRow(S("Posição"), DBEdit4);
    f->addRow(S("Tamanho"), DBEdit5);
    f->addRow(RadioGroup1);
    FirstTabField = DBEdit2;

    DBEdit2->OnExit = [this](QWidget *) { DBEdit2Exit(); };
    connect(SpeedButton1, &QToolButton::clicked, this, guarded([this](bool) { SpeedButton1Click(); }));
    aoTeclarF3(DBEdit2, SpeedButton1);
    // The radio buttons are not bound to a field, so the choice is written by hand: 1 for Linha
    // Digitável, 0 for Código Barra. clicked is emitted for the user's clicks and not for
    // setChecked(), so leTipo() can set the buttons without putting the row into edit mode.
    for (QRadioButton *r : {RadioCodigoBarra, RadioLinhaDigitavel})
        connect(r, &QRadioButton::clicked, this, guarded([this](bool) {
                    db::Query &q = *MainTable;
                    if (!q.editing()) q.edit();
                    q.fieldByName(S("TIPO")).setValue(RadioLinhaDigitavel->isChecked() ? 1 : 0);
                }));
    resize(520, 300);
}

void TF_BancoConfigBoleto::leTipo() {
    // A value other than 1, or a dataset that is missing or closed, shows as Código Barra.
    const bool linha = MainTable && MainTable->active() && MainTable->fieldByName(S("TIPO")).asInteger() == 1;
    RadioLinhaDigitavel->setChecked(linha);
    RadioCodigoBarra->setChecked(!linha);
}

void TF_BancoConfigBoleto::FormShow() {
    TF_DetailGrid5::FormShow();
    // After the base class, because the buttons have to reflect the row now on display.
    leTipo();
}

bool TF_BancoConfigBoleto::FormClose() {
    // If the base class refuses to close, the layout query is left alone, since this dialog is
    // still using its row.
    if (!TF_DetailGrid5::FormClose()) return false;
    // Run again so that the detail grid shows the rows as stored. The bank parameter set by
    // reabreConfigBoleto() still applies.
    detalhe_->Q_Config_Boleto->close();
    detalhe_->Q_Config_Boleto->open();
    return true;
}

void TF_BancoConfigBoleto::SpeedButton1Click() {
    DBEdit2->setFocus();
    TF_PesquisaGlobal5 pesquisa(this);
    const QVariant v = pesquisa.Open(bancos::sqlPesquisaCampo(), 1, 1, 0, pgSingle);
    if (!v.isValid() || db::isNullValue(v)) return;
    db::Query &q = *MainTable;
    if (!q.editing()) q.edit();
    q.fieldByName(S("NOME_CAMPO")).setValue(db::variantToString(v));
}

// Checks the field name when the user leaves the edit. A name that fails gets a message and the
// focus back; nothing is raised and the text is kept for correction.
void TF_BancoConfigBoleto::DBEdit2Exit() {
    if (!MainTable || !MainTable->editing()) return;
    if (bancos::campoValido(sessionDatabase(), MainTable->fieldByName(S("NOME_CAMPO")).asString())) return;
    messageBox(bancos::kCampoInvalido, QString(), Icon::Critical, Ok);
    DBEdit2->setFocus();
}

// ---------------------------------------------------------------- copy

TF_BancoCopiaConfigBoleto::TF_BancoCopiaConfigBoleto(QWidget *parent) : TF_Global_Form5(parent) {
    setObjectName(S("F_BancoCopiaConfigBoleto"));
    setWindowTitle(S("Copiar Configuração do Boleto de um Banco para Outro"));
    B_Ok = addToolButton(ToolBar1, S("B_Ok"), S("&Ok"), QString());
    B_Cancela = addToolButton(ToolBar1, S("B_Cancela"), S("&Cancela"), QString());
    auto *g = new QGridLayout(ClientArea);
    L_BancoOrigem = new QLabel(ClientArea);
    L_NomeBancoOrigem = new QLabel(ClientArea);
    g->addWidget(new QLabel(S("Banco Origem"), ClientArea), 0, 0);
    g->addWidget(L_BancoOrigem, 0, 1);
    g->addWidget(L_NomeBancoOrigem, 0, 2, 1, 2);
    auto *tipo = new QGroupBox(S("Tipo Origem"), ClientArea);
    CB_CodigoBarras = new QCheckBox(S("Código de Barras"), tipo);
    CB_LinhaDigitavel = new QCheckBox(S("Linha Digitável"), tipo);
    // Both kinds start selected, so pressing Ok without touching the boxes asks for the whole
    // layout to be copied.
    CB_CodigoBarras->setChecked(true);
    CB_LinhaDigitavel->setChecked(true);
    auto *tl = new QHBoxLayout(tipo);
    tl->addWidget(CB_CodigoBarras);
    tl->addWidget(CB_LinhaDigitavel);
    g->addWidget(tipo, 1, 0, 1, 4);
    E_BancoDestino = new QLineEdit(ClientArea);
    E_BancoDestino->setObjectName(S("E_BancoDestino"));
    // digits only: no sign, decimals or thousands separator, whatever the locale
    E_BancoDestino->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), E_BancoDestino));
    B_PesquisaDestino = botao(ClientArea, S("B_PesquisaDestino"), S("..."));
    L_NomeBancoDestino = new QLabel(ClientArea);
    g->addWidget(new QLabel(S("Banco Destino"), ClientArea), 2, 0);
    g->addWidget(E_BancoDestino, 2, 1);
    g->addWidget(B_PesquisaDestino, 2, 2);
    g->addWidget(L_NomeBancoDestino, 2, 3);
    connect(B_Ok, &QToolButton::clicked, this, guarded([this](bool) { B_OkClick(); }));
    // Needs no undo step: in this dialog the copy is started by B_OkClick() alone.
    connect(B_Cancela, &QToolButton::clicked, this, &QDialog::reject);
    connect(B_PesquisaDestino, &QToolButton::clicked, this, guarded([this](bool) { B_PesquisaDestinoClick(); }));
    aoTeclarF3(E_BancoDestino, B_PesquisaDestino);
    // The validator also accepts empty text, so this signal arrives for an emptied edit too and
    // the old bank name is cleared.
    connect(E_BancoDestino, &QLineEdit::editingFinished, this, guarded([this] { E_BancoDestinoExit(); }));
    CB_CodigoBarras->setFocus();
    resize(560, 220);
}

// Collects the choices and hands them to bancos::copiaConfiguracao(), which talks to the user
// through the three callbacks and so needs no widgets of its own.
void TF_BancoCopiaConfigBoleto::B_OkClick() {
    bancos::Copia c;
    c.origem = L_BancoOrigem->text();
    c.destino = E_BancoDestino->text();
    c.codigoBarras = CB_CodigoBarras->isChecked();
    c.linhaDigitavel = CB_LinhaDigitavel->isChecked();
    bancos::Interacao ui;
    // A refusal puts the focus on the target bank so that it can be corrected.
    ui.recusa = [this](const QString &m) {
        messageBox(m, QString(), Icon::Critical, Ok);
        E_BancoDestino->setFocus();
    };
    ui.confirma = [](const QString &m) { return messageBox(m, QString(), Icon::Question, Yes | No) == Yes; };
    ui.informa = [](const QString &m) { messageBox(m, QString(), Icon::Information, Ok); };
    bancos::copiaConfiguracao(sessionDatabase(), c, ui);
    // The flags are read back from c after the call, so the boxes show them as the call left them.
    // The handler does not close the dialog, which leaves it ready for another copy.
    CB_CodigoBarras->setChecked(c.codigoBarras);
    CB_LinhaDigitavel->setChecked(c.linhaDigitavel);
}

void TF_BancoCopiaConfigBoleto::B_PesquisaDestinoClick() {
    E_BancoDestino->setFocus();
    TF_PesquisaGlobal5 pesquisa(this);
    const QVariant v = pesquisa.Open(S("SELECT Nome AS \"Nome\", codigo_banco AS \"CÓDIGO\" FROM VALTO_FIN.Banco"), 2, 1,
                                     0, pgWordSearch);
    if (!v.isValid() || db::isNullValue(v)) return;
    E_BancoDestino->setText(db::variantToString(v));
    // setText() does not emit editingFinished, so the name lookup is called directly.
    E_BancoDestinoExit();
}

// Shows the name of the target bank for the typed number, or clears it when there is none.
void TF_BancoCopiaConfigBoleto::E_BancoDestinoExit() {
    const QString texto = E_BancoDestino->text().trimmed();
    bool numero = false;
    const qlonglong n = texto.toLongLong(&numero);
    // Still needed beside the validator, because setText() from the search is not validated. "12a"
    // fails the conversion and is turned away here, while blank text goes on to the next test.
    if (!texto.isEmpty() && !numero) {
        // letters are no bank: never read as bank 0
        L_NomeBancoDestino->clear();
        messageBox(bancos::kDestinoNaoNumerico, QString(), Icon::Warning, Ok);
        E_BancoDestino->setFocus();
        // Leaves the handler at once, so no lookup runs for text that is not a number.
        throw valto::Abort();
    }
    // Reached by blank text, whose conversion yields 0, and by a typed 0 or 000. None of them is
    // looked up.
    if (n == 0) {
        L_NomeBancoDestino->clear();
        return;
    }
    const QVariant v = RetornaCampo(S("VALTO_FIN.Banco"), S("Nome"), S("codigo_banco"), QString(), n);
    L_NomeBancoDestino->setText(v.isValid() ? db::variantToString(v) : QString());
}

// ---------------------------------------------------------------- slip procedure

TF_BancoNomeProcedureBoleto::TF_BancoNomeProcedureBoleto(QWidget *parent) : TF_Global_Form5(parent) {
    setObjectName(S("F_BancoNomeProcedureBoleto"));
    setWindowTitle(S("Impressão de Boletos"));
    B_Ok = addToolButton(ToolBar1, S("B_Ok"), S("&Ok"), QString());
    B_Cancela = addToolButton(ToolBar1, S("B_Cancela"), S("&Cancela"), QString());
    auto *l = new QVBoxLayout(ClientArea);
    l->addWidget(new QLabel(S("Nome do procedimento que imprimirá os Boletos"), ClientArea));
    DBEdit1 = edita(ClientArea, &bancoEmEdicao(), S("DBEdit1"), S("PROCEDURE_IMPRIME_BOLETO"));
    l->addWidget(DBEdit1);
    // Kept so that B_CancelaClick() can put it back, since the edit writes straight into the
    // shared row.
    nomeOriginal_ = bancoEmEdicao().fieldByName(S("PROCEDURE_IMPRIME_BOLETO")).value();
    connect(B_Ok, &QToolButton::clicked, this, guarded([this](bool) { B_OkClick(); }));
    connect(B_Cancela, &QToolButton::clicked, this, guarded([this](bool) { B_CancelaClick(); }));
    resize(460, 160);
}

void TF_BancoNomeProcedureBoleto::B_OkClick() {
    // Text still being typed has to reach the field before the post, or the old name would be
    // saved.
    DBEdit1->commitEdit();
    db::Query &m = bancoEmEdicao();
    if (m.editing()) m.post();
    // The post ended the edit, and the detail window underneath goes on working with this row. If
    // the post raises, accept() is not reached and the dialog stays open.
    m.edit();
    accept();
}

void TF_BancoNomeProcedureBoleto::B_CancelaClick() {
    db::Query &m = bancoEmEdicao();
    // Writes the old value back only if it differs, so cancelling an untouched dialog does not
    // change the row.
    if (m.editing() && !db::valuesEqual(m.fieldByName(S("PROCEDURE_IMPRIME_BOLETO")).value(), nomeOriginal_))
        m.fieldByName(S("PROCEDURE_IMPRIME_BOLETO")).setValue(nomeOriginal_);
    reject();
}

// ---------------------------------------------------------------- cheque layout

TF_BancoDetalheCheque::TF_BancoDetalheCheque(QWidget *parent) : TF_Single_Form5(parent) {
    setObjectName(S("F_BancoDetalheCheque"));
    setWindowTitle(S("Cheque"));
    // Both edits work on the bank row itself, which B_GravaClick() has just put into edit mode.
    db::Query *m = &bancoEmEdicao();
    auto *l = new QVBoxLayout(ClientArea);
    auto *f = new QFormLayout;
    E_QuantidadeLinhas = edita(ClientArea, m, S("E_QuantidadeLinhas"), S("QUANTIDADE_LINHAS"));
    E_Largura = edita(ClientArea, m, S("E_Largura"), S("LARGURA"));
    f->addRow(S("Quantidade Linhas"), E_QuantidadeLinhas);
    f->addRow(S("Largura"), E_Largura);
    l->addLayout(f);
    GroupBox1 = new QGroupBox(ClientArea);
    auto *g = new QGridLayout(GroupBox1);
    // The buttons are laid out like a printed cheque. Their captions are sample text, and clicking
    // one opens the dialog for the line and column of that part.
    B_Valor = botao(GroupBox1, S("B_Valor"), S("&R$ 1.234,78"));
    B_Extenso1 = botao(GroupBox1, S("B_Extenso1"), S("(&Hum mil, Duzentos e trinta e quatro reais e Setenta e "));
    B_Extenso2 = botao(GroupBox1, S("B_Extenso2"), S("&Oito Centavos)") + QString(40, QLatin1Char('*')));
    B_Nominal = botao(GroupBox1, S("B_Nominal"), S("Nome da Empresa"));
    B_Data = botao(GroupBox1, S("B_Data"), S("Cidade, Dia de Mês "));
    B_Ano = botao(GroupBox1, S("B_Ano"), S("Ano"));
    g->addWidget(B_Valor, 0, 3);
    g->addWidget(new QLabel(S("Pague por este cheque"), GroupBox1), 1, 0);
    g->addWidget(B_Extenso1, 1, 1, 1, 3);
    g->addWidget(B_Extenso2, 2, 0, 1, 4);
    g->addWidget(new QLabel(S("Nominal a"), GroupBox1), 3, 0);
    g->addWidget(B_Nominal, 3, 1, 1, 3);
    g->addWidget(B_Data, 4, 2);
    g->addWidget(B_Ano, 4, 3);
    auto *linha = new QFrame(GroupBox1);
    linha->setFrameShape(QFrame::HLine);
    g->addWidget(linha, 5, 2, 1, 2);
    g->addWidget(new QLabel(S("Assinatura"), GroupBox1), 6, 2, 1, 2, Qt::AlignHCenter);
    l->addWidget(GroupBox1, 1);
    // One entry per button: the dialog's object name, its title, and the two fields that hold the
    // position. Another part of the cheque needs a button and an entry here.
    const struct {
        QToolButton *b;
        const char *classe, *titulo, *linha, *coluna;
    } campos[] = {
        {B_Valor, "F_BancoDetalheChequeValores", "Informe os valores...", "LINHA_VALOR", "COLUNA_VALOR"},
        {B_Extenso1, "F_BancoDetalheChequeExtenso1", "Informe os Valores...", "LINHA_EXTENSO1", "COLUNA_EXTENSO1"},
        {B_Extenso2, "F_BancoDetalheChequeExtenso2", "Informe os Valores...", "LINHA_EXTENSO2", "COLUNA_EXTENSO2"},
        {B_Nominal, "F_BancoDetalheChequeNominal", "Informe o Valor...", "LINHA_NOMINAL", "COLUNA_NOMINAL"},
        {B_Data, "F_BancoDetalheChequeData", "Informe os Valores...", "LINHA_DATA", "COLUNA_DATA"},
        {B_Ano, "F_BancoDetalheChequeAno", "Informe os Valores...", "LINHA_ANO", "COLUNA_ANO"}};
    for (const auto &c : campos) {
        // Copied into strings that the lambda captures by value, because campos is gone once the
        // constructor returns, long before a click.
        const QString classe = S(c.classe), titulo = S(c.titulo), lin = S(c.linha), col = S(c.coluna);
        connect(c.b, &QToolButton::clicked, this,
                guarded([this, classe, titulo, lin, col](bool) { abreCampo(classe, titulo, lin, col); }));
    }
    resize(760, 360);
}

// One dialog class serves the whole cheque. The object name set here tells the instances apart,
// and the field names decide which position is edited.
void TF_BancoDetalheCheque::abreCampo(const QString &classe, const QString &titulo, const QString &linha,
                                      const QString &coluna) {
    TF_BancoDetalheChequeValores d(this, titulo, linha, coluna);
    d.setObjectName(classe);
    d.exec();
}

void TF_BancoDetalheCheque::B_SairClick() {
    // what is still being typed in either edit reaches the row
    E_Largura->commitEdit();
    E_QuantidadeLinhas->commitEdit();
    TF_Single_Form5::B_SairClick();
}

TF_BancoDetalheChequeValores::TF_BancoDetalheChequeValores(QWidget *parent, const QString &titulo,
                                                           const QString &campoLinha, const QString &campoColuna)
    : TF_Global_Form5(parent), campoLinha_(campoLinha), campoColuna_(campoColuna) {
    setWindowTitle(titulo);
    B_Ok = addToolButton(ToolBar1, S("B_Ok"), S("&Ok"), QString());
    B_Cancela = addToolButton(ToolBar1, S("B_Cancela"), S("&Cancela"), QString());
    auto *g = new QGridLayout(ClientArea);
    SE_Linha = new QSpinBox(ClientArea);
    SE_Linha->setObjectName(S("SE_Linha"));
    SE_Coluna = new QSpinBox(ClientArea);
    SE_Coluna->setObjectName(S("SE_Coluna"));
    // A stored position outside this range is shown clamped, so 12000 appears as 9999. It is not
    // overwritten by being shown, because FormShow() sets lendo_ while it loads the boxes.
    for (QSpinBox *s : {SE_Linha, SE_Coluna}) s->setRange(0, 9999);
    g->addWidget(new QLabel(S("Linha"), ClientArea), 0, 0);
    g->addWidget(new QLabel(S("Coluna"), ClientArea), 0, 1);
    g->addWidget(SE_Linha, 1, 0);
    g->addWidget(SE_Coluna, 1, 1);
    // A change goes into the row as soon as the box changes, which is why Ok merely accepts and
    // Cancel has to restore.
    connect(SE_Linha, &QSpinBox::valueChanged, this, guarded([this](int v) { escreve(campoLinha_, v); }));
    connect(SE_Coluna, &QSpinBox::valueChanged, this, guarded([this](int v) { escreve(campoColuna_, v); }));
    connect(B_Ok, &QToolButton::clicked, this, &QDialog::accept);
    connect(B_Cancela, &QToolButton::clicked, this, guarded([this](bool) { B_CancelaClick(); }));
    resize(300, 140);
}

void TF_BancoDetalheChequeValores::FormShow() {
    db::Query &m = bancoEmEdicao();
    // The field values are saved before the boxes are filled. Unlike the numbers in the boxes,
    // they keep a null as null and a value out of range as it was.
    linhaOriginal_ = m.fieldByName(campoLinha_).value();
    colunaOriginal_ = m.fieldByName(campoColuna_).value();
    // setValue() emits valueChanged when the number differs from the one in the box. The flag
    // makes escreve() ignore that, so opening the dialog does not modify the row.
    lendo_ = true;
    SE_Linha->setValue(int(m.fieldByName(campoLinha_).asInteger()));
    SE_Coluna->setValue(int(m.fieldByName(campoColuna_).asInteger()));
    lendo_ = false;
    SE_Linha->setFocus();
}

void TF_BancoDetalheChequeValores::escreve(const QString &campo, int valor) {
    if (lendo_) return;
    db::Query &m = bancoEmEdicao();
    // Setting a field needs edit mode, which the first change starts if the row is not in it yet.
    if (!m.editing()) m.edit();
    m.fieldByName(campo).setValue(valor);
}

void TF_BancoDetalheChequeValores::B_CancelaClick() {
    db::Query &m = bancoEmEdicao();
    // escreve() puts the row into edit mode before it writes, so a row that is not being edited
    // has no change from this dialog to take back.
    if (m.editing()) {
        m.fieldByName(campoLinha_).setValue(linhaOriginal_);
        m.fieldByName(campoColuna_).setValue(colunaOriginal_);
    }
    reject();
}

// ---------------------------------------------------------------- entry point

void abreCadastroBancos(QWidget *parent) {
    auto *banco = new TF_Banco(parent);
    // The window may be deleted while exec() runs. The QPointer then turns null, so no dangling
    // pointer is passed to destroyWindow().
    QPointer<TF_Banco> guarda = banco;
    try {
        banco->exec();
    } catch (...) {
        // An exception out of exec() would otherwise skip the cleanup at the end. The window is
        // destroyed first and the exception then goes on to the caller.
        destroyWindow(guarda);
        throw;
    }
    destroyWindow(guarda);
}

VALTO_REGISTRA_JANELA(TF_Banco);
VALTO_REGISTRA_JANELA(TF_BancoDetalhe);
VALTO_REGISTRA_JANELA(TF_BancoConfigBoleto);
VALTO_REGISTRA_JANELA(TF_BancoCopiaConfigBoleto);
VALTO_REGISTRA_JANELA(TF_BancoNomeProcedureBoleto);
VALTO_REGISTRA_JANELA(TF_BancoDetalheCheque);
VALTO_REGISTRA_JANELA(TF_BancoDetalheChequeValores);

} // namespace valto::ui

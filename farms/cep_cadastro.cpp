/*
 * Shows the register of postal codes with their cities, edits its records and prints it. The list
 * owns the query and passes it to one reusable editor and to a report built for each printing, so
 * all three work on the same rows. The city name comes from a join and is not among the columns
 * the update statements write. The editor therefore looks it up again when the city code changes
 * and puts it in the record beside the code.
 */
#include "cep_cadastro.h"
#include "framework/registro_janelas.h"

#include "framework/core/routines.h"
#include "framework/core/session.h"
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "framework/guard.h"
#include "framework/pesquisaglobal.h"
#include "platform/db/values.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ui {

namespace {

const QString kCep = QStringLiteral("CEP");
const QString kCidade = QStringLiteral("CIDADE");
const QString kCodigoCidade = QStringLiteral("CODIGO_CIDADE");

} // namespace

// ---------------------------------------------------------------- the list

TF_CepCadastro::TF_CepCadastro(QWidget *parent) : TF_EntryGrid2(parent) {
    setObjectName(QStringLiteral("F_CepCadastro"));
    setWindowTitle(QStringLiteral("Cep"));

    // The inner select is wrapped so that the CIDADE alias can be used in an outer WHERE, which
    // SQL does not allow at the level where the alias is defined. The left join keeps postal codes
    // whose city is null or unknown, with a null CIDADE.
    Q_Cep = new db::Query(&sessionDatabase(), this);
    Q_Cep->setObjectName(QStringLiteral("Q_Cep"));
    Q_Cep->setSql(QStringLiteral("SELECT * FROM(\n"
                                 "SELECT C.CEP, C.LOGRADOURO, C.CODIGO_CIDADE, CI.DESCRICAO AS CIDADE, ") +
                  db::rowVersionColumn(QStringLiteral("C")) +
                  QStringLiteral("\n"
                                 "FROM VALTO_FIN.CEP C\n"
                                 "LEFT JOIN VALTO_FIN.CIDADE CI ON CI.ID_CIDADE = C.CODIGO_CIDADE\n"
                                 ") X\n"
                                 "/* Clausula WHERE */\n"
                                 "/* Clausula ORDER BY */\n"
                                 "ORDER BY CEP"));
    // The row is found by OLD_CEP because the code itself can be edited: changing 12345-000 to
    // 12345-001 has to look for 12345-000. CIDADE is left out since it belongs to the city table.
    Upd_Cep.modifySql = {QStringLiteral("UPDATE VALTO_FIN.CEP SET CEP = :CEP, LOGRADOURO = :LOGRADOURO,\n"
                                        "  CODIGO_CIDADE = :CODIGO_CIDADE WHERE CEP = :OLD_CEP")};
    Upd_Cep.insertSql = {QStringLiteral("INSERT INTO VALTO_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE)\n"
                                        "VALUES (:CEP, :LOGRADOURO, :CODIGO_CIDADE)")};
    Upd_Cep.deleteSql = {QStringLiteral("DELETE FROM VALTO_FIN.CEP WHERE CEP = :OLD_CEP")};
    Upd_Cep.version = {QStringLiteral("VALTO_FIN.CEP"), {{kCep, kCep}}};
    Q_Cep->setCachedUpdates(true);
    Q_Cep->setUpdateObject(&Upd_Cep);
    for (const auto &[campo, titulo] : {std::pair{"CEP", "Cep"}, std::pair{"LOGRADOURO", "Logradouro"},
                                        std::pair{"CODIGO_CIDADE", "Código Cidade"}, std::pair{"CIDADE", "Cidade"}})
        Q_Cep->fieldSetup(QString::fromLatin1(campo)).displayLabel = QString::fromUtf8(titulo);
    Q_Cep->fieldSetup(QStringLiteral("VERSAO_REGISTRO")).visible = false;
    MainTable = Q_Cep;

    auto *lay = new QVBoxLayout(ClientArea);
    DBGrid1 = new DbGrid(ClientArea);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataset(Q_Cep);
    lay->addWidget(DBGrid1, 1);
    Grid = DBGrid1;
    B_Print->setEnabled(true);

    // One editor serves every insertion, change and deletion made from this list.
    F_CepCadastroDetalhe = new TF_CepCadastroDetalhe(this);

    connect(DBGrid1, &QTableView::doubleClicked, this, guarded([this](const QModelIndex &) { B_AlteraClick(); }));
    connect(DBGrid1, &DbGrid::titleClicked, this,
            guarded([this](int, const QString &campo) { OnCliqueTitulo(*Q_Cep, campo); }));
    resize(720, 480);
}

// The editor is deleted here, while Upd_Cep and Q_Cep still exist. Left to Qt's parent cleanup, it
// would outlive the member Upd_Cep. Deleting it also takes it off the parent's child list, so it
// is not deleted twice.
TF_CepCadastro::~TF_CepCadastro() { delete F_CepCadastroDetalhe; }

// Closing before opening drops the rows of an earlier show, so each show reads the table again.
void TF_CepCadastro::FormShow() {
    TF_EntryGrid2::FormShow();
    Q_Cep->close();
    Q_Cep->open();
}

// No check for an empty list here, unlike the change and the deletion: a new record needs no
// current row.
void TF_CepCadastro::B_NovoClick() { F_CepCadastroDetalhe->NovoRegistro(*Q_Cep); }

// Double-clicking the grid comes here too, and the check stops it when there is no record to
// change.
void TF_CepCadastro::B_AlteraClick() {
    TF_EntryGrid2::B_AlteraClick();
    if (Q_Cep->isEmpty()) return;
    F_CepCadastroDetalhe->AlteraRegistro(*Q_Cep);
}

void TF_CepCadastro::B_ExcluiClick() {
    TF_EntryGrid2::B_ExcluiClick();
    if (Q_Cep->isEmpty()) return;
    F_CepCadastroDetalhe->ExcluiRegistro(*Q_Cep);
}

// The report only borrows Q_Cep and lives until the end of this call.
void TF_CepCadastro::B_PrintClick() {
    TF_EntryGrid2::B_PrintClick();
    TF_Relatorio_Cep relatorio(Q_Cep);
    relatorio.Preview(this);
}

// ---------------------------------------------------------------- the editor

TF_CepCadastroDetalhe::TF_CepCadastroDetalhe(QWidget *parent) : TF_DetailGrid2(parent) {
    setObjectName(QStringLiteral("F_CepCadastroDetalhe"));
    setWindowTitle(QStringLiteral("Detalhes Cep"));
    auto *f = new QFormLayout(ClientArea);
    auto edit = [this](const QString &nome) {
        auto *e = new DBEdit(ClientArea);
        e->setObjectName(nome);
        return e;
    };
    DBEdit1 = edit(QStringLiteral("DBEdit1"));
    // In the Delphi mask notation this is five required digits, a literal hyphen and three more
    // digits. The 1 keeps the hyphen in the stored value and the underscore marks blanks, so
    // typing 12345678 gives 12345-678.
    DBEdit1->setEditMask(QStringLiteral("00000\\-000;1;_"));
    f->addRow(QStringLiteral("Cep"), DBEdit1);
    DBEdit2 = edit(QStringLiteral("DBEdit2"));
    f->addRow(QStringLiteral("Logradouro"), DBEdit2);
    auto *linha = new QHBoxLayout;
    DBEdit3 = edit(QStringLiteral("DBEdit3"));
    b_cep = new QToolButton(ClientArea);
    b_cep->setObjectName(QStringLiteral("b_cep"));
    b_cep->setText(QStringLiteral("..."));
    b_cep->setToolTip(QStringLiteral("Pesquisa Cidades"));
    DBText1 = new QLabel(ClientArea);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    linha->addWidget(DBEdit3);
    linha->addWidget(b_cep);
    linha->addWidget(DBText1, 1);
    f->addRow(QStringLiteral("Cidade"), linha);
    FirstTabField = DBEdit1;
    resize(560, 200);

    DBEdit3->OnExit = [this](QWidget *) { DBEdit3Exit(); };
    connect(b_cep, &QToolButton::clicked, this, guarded([this](bool) { b_cepClick(); }));
    // The widget context limits F3 to the moments when DBEdit3 itself has the focus. Qt's default
    // would react anywhere in the window.
    auto *f3 = new QShortcut(QKeySequence(Qt::Key_F3), DBEdit3, nullptr, nullptr, Qt::WidgetShortcut);
    connect(f3, &QShortcut::activated, this, guarded([this] { b_cepClick(); }));
}

// Binding waits for the show because the constructor has no dataset yet, and MainTable must be set
// by then. The city label starts from the joined CIDADE, which saves a lookup.
void TF_CepCadastroDetalhe::FormShow() {
    db::Query &q = *MainTable;
    DBEdit1->bind(&q, kCep);
    DBEdit2->bind(&q, QStringLiteral("LOGRADOURO"));
    DBEdit3->bind(&q, kCodigoCidade);
    DBText1->setText(q.fieldByName(kCidade).asString());
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow();
}

void TF_CepCadastroDetalhe::b_cepClick() {
    if (!MainTable) return;
    DBEdit3->setFocus();
    TF_PesquisaGlobal2 pesquisa(this);
    const QVariant id = pesquisa.Open(QStringLiteral("SELECT ID_CIDADE AS \"Código\", DESCRICAO AS \"Descrição\", UF "
                                                     "FROM VALTO_FIN.CIDADE"),
                                      1, 2, 1, pgWordSearch);
    // A null id means that no city was chosen, and the record is left untouched.
    if (db::isNullValue(id)) return;
    db::Query &q = *MainTable;
    if (!q.editing()) q.edit();
    q.fieldByName(kCodigoCidade).setValue(id);
    // Setting the field does not leave the control, so the exit handler is called directly to
    // refresh the city name.
    DBEdit3Exit();
}

// Finds the name for the current city code. A null code skips the lookup and clears the name.
void TF_CepCadastroDetalhe::DBEdit3Exit() {
    if (!MainTable) return;
    db::Query &q = *MainTable;
    const QVariant codigo = q.fieldByName(kCodigoCidade).value();
    QString nome;
    if (!db::isNullValue(codigo))
        nome = db::variantToString(RetornaCampo(QStringLiteral("VALTO_FIN.CIDADE"), QStringLiteral("DESCRICAO"),
                                                QStringLiteral("ID_CIDADE"), QString(), codigo));
    // The name is written only to a record being edited and only when it differs, so passing
    // through the field does not alter the record. The label below is refreshed in either case.
    if (q.editing() && q.fieldByName(kCidade).asString() != nome) q.fieldByName(kCidade).setValue(nome);
    DBText1->setText(nome);
}

// ---------------------------------------------------------------- the report

TF_Relatorio_Cep::TF_Relatorio_Cep(db::Query *lista) : lista_(lista) {
    QRLabel1.caption = QStringLiteral("Cep");
    QRImage1.enabled = false; // the layout's image is empty
}

void TF_Relatorio_Cep::montaBandas(report::Report &r) {
    r.data = lista_;
    r.marginLeft = r.marginRight = r.marginTop = r.marginBottom = 10;
    const double largura = pixelsToMm(BandWidth());
    // column header between dotted lines, at the foot of the page header
    const double topo = r.pageHeader.height;
    // The column header goes below what the page header already holds. With a height of 20 mm it
    // grows to 28, with the lines at 20.5 and 27.5 and the captions from 21.5 to 26.5.
    r.pageHeader.height = topo + 8;
    auto pontilhada = [&](double y) {
        report::Element l = report::hline(0, largura, y);
        l.color = Qt::darkGray;
        l.penMm = 0.1;
        return l;
    };
    r.pageHeader.add(pontilhada(topo + 0.5));
    r.pageHeader.add(report::text(QRectF(2, topo + 1.5, 40, 5), QStringLiteral("Cep")).setBold());
    r.pageHeader.add(report::text(QRectF(45, topo + 1.5, 120, 5), QStringLiteral("Cidade")).setBold());
    r.pageHeader.add(pontilhada(topo + 7.5));
    // The detail fields repeat the captions' left edges and widths, 2 and 40, 45 and 120, and have
    // to change together with them. A field 4 mm high at 0.5 leaves half a millimetre free above
    // and below in the 5 mm band.
    r.detail.height = 5;
    r.detail.add(report::field(QRectF(2, 0.5, 40, 4), kCep));
    r.detail.add(report::field(QRectF(45, 0.5, 120, 4), kCidade));
}

VALTO_REGISTRA_JANELA(TF_CepCadastro);
VALTO_REGISTRA_JANELA(TF_CepCadastroDetalhe);

} // namespace valto::ui

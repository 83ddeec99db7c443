/*
 * Shows modal search dialogs in which the user picks a row of a query, and hands one column of
 * that row back to the caller. Two of them share a base whose run wraps the caller's statement in
 * a sub-select, opens it, shows the dialog and reads the value, while Pesquisa narrows the
 * statement at its marker lines. The third runs a statement the caller has already put into Query
 * and rebinds :WordSearch, so Query, WordSearch and ResultField must be set before its Open.
 * Searches and title clicks close and reopen Query, and the result is copied out before the final
 * close.
 */
#include "pesquisaglobal.h"
#include "framework/registro_janelas.h"

#include "dialogs.h"
#include "framework/core/filtersql.h"
#include "framework/core/sqlmarkers.h"
#include "guard.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace valto::ui {

// These start out null, and a QPointer turns null again when its dialog is destroyed, so test them
// before use.
QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;
QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;
QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;

namespace {

// Shares one set of parameters with the caller's statement: a caller's own parameter of this name
// would receive the search text when Pesquisa binds it.
const QString kSearchParam = QStringLiteral("VALOR_PESQUISA");

// The bar lays the buttons out in the order of the calls. Auto-default is off because QDialog
// would otherwise click such a button on Enter, so Enter in the word field would confirm the
// dialog as well as search.
QPushButton *toolButton(QWidget *parent, const QString &name, const QString &caption, QHBoxLayout *bar) {
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    bar->addWidget(b);
    return b;
}

// The shortcut works only while the focus is in the owner or its children. That lets Return
// confirm from the grid and still start a search from the word field. An empty key sequence leaves
// an action that is reached by the context menu alone.
QAction *menuAction(QWidget *owner, const QString &name, const QString &caption, const QKeySequence &key) {
    auto *a = new QAction(caption, owner);
    a->setObjectName(name);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    owner->addAction(a);
    return a;
}

// True when the open query has exactly one row (reads at most two).
bool exactlyOneRow(db::Query &q) {
    // Stops as soon as two rows are loaded, so a large result is not read to its end just to learn
    // that it has more than one. With one row loaded and everything fetched the loop ends at 1 and
    // the answer is true; an empty result ends at 0 and gives false.
    while (q.loadedRowCount() < 2 && !q.allFetched())
        if (!q.fetchMore()) break;
    return q.loadedRowCount() == 1;
}

// Closes the dialog's query when Open ends, however it ends.
struct CloseOnExit {
    db::Query *q;
    ~CloseOnExit() {
        // An exception leaving a destructor would end the program, above all while another one is
        // already unwinding, so a failed close is swallowed.
        try { q->close(); } catch (...) {}
    }
};

} // namespace


// ---------------------------------------------------------------- word search

WordSearchPanel buildWordSearchPanel(QWidget *parent, const QStringList &operadores) {
    // The struct only carries pointers; the widgets belong to the frame and the frame to `parent`.
    // The callers copy the pointers into their own members and the struct can go.
    WordSearchPanel p{};
    p.frame = new QFrame(parent);
    p.frame->setObjectName(QStringLiteral("Panel1"));
    auto *pl = new QGridLayout(p.frame);
    p.campo = new QComboBox(p.frame);
    p.campo->setObjectName(QStringLiteral("ComboBox1"));
    p.operador = new QComboBox(p.frame);
    p.operador->setObjectName(QStringLiteral("ComboBox2"));
    // The order of this list matters to the callers, whose default operator is a position in it.
    p.operador->addItems(operadores);
    // every column name and operator shows whole
    p.campo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    p.operador->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    p.palavra = new QLineEdit(p.frame);
    p.palavra->setObjectName(QStringLiteral("Word_Search"));
    p.maiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), p.frame);
    p.maiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    // Sharing the frame as parent makes the three radio buttons exclusive, so checking this one
    // also defines the start state: compare in upper case.
    p.maiuscula->setChecked(true);
    p.minuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), p.frame);
    p.minuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    p.identico = new QRadioButton(QStringLiteral("&Idêntico"), p.frame);
    p.identico->setObjectName(QStringLiteral("RadioIdentico"));
    pl->addWidget(p.campo, 0, 0);
    pl->addWidget(p.operador, 0, 1);
    pl->addWidget(p.palavra, 0, 2);
    auto *radios = new QHBoxLayout;
    radios->addWidget(p.maiuscula);
    radios->addWidget(p.minuscula);
    radios->addWidget(p.identico);
    radios->addStretch();
    pl->addLayout(radios, 1, 0, 1, 3);
    pl->setColumnStretch(2, 1);
    return p;
}

// Builds the form and wires it, but sets no statement; run does that for each search.
// `acceptSingle` decides whether a search that finds exactly one row confirms the dialog by
// itself.
PesquisaPorPalavra::PesquisaPorPalavra(const QStringList &operadores, const QString &buscaName,
                                       const QString &buscaCaption, bool acceptSingle, QWidget *parent)
    : QDialog(parent), acceptSingle_(acceptSingle) {
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(640, 440);
    auto *main = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    B_OK = toolButton(this, QStringLiteral("B_OK"), QStringLiteral("&OK"), bar);
    B_Cancela = toolButton(this, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), bar);
    B_Busca = toolButton(this, buscaName, buscaCaption, bar);
    B_Busca->setToolTip(QStringLiteral("Localiza um registro"));
    B_Tabela = toolButton(this, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"), bar);
    B_Tabela->hide();
    bar->addStretch();
    main->addLayout(bar);

    const WordSearchPanel panel = buildWordSearchPanel(this, operadores);
    Panel1 = panel.frame;
    ComboBox1 = panel.campo;
    ComboBox2 = panel.operador;
    Word_Search = panel.palavra;
    RadioMaiuscula = panel.maiuscula;
    RadioMinuscula = panel.minuscula;
    RadioIdentico = panel.identico;
    main->addWidget(Panel1);

    Query = new db::Query(this);
    Query->setObjectName(QStringLiteral("Query"));
    // a ROWID column is for the caller, not for the user
    Query->fieldSetup(QStringLiteral("ROWID")).visible = false;
    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataset(Query);
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    main->addWidget(DBGrid1, 1);

    // The shortcuts hang on the grid, so Return and Escape here act on the chosen row and leave
    // typing in the word field alone.
    Localizar1 = menuAction(DBGrid1, QStringLiteral("Localizar1"), QStringLiteral("Localizar"), Qt::Key_F3);
    OK1 = menuAction(DBGrid1, QStringLiteral("OK1"), QStringLiteral("OK"), Qt::Key_Return);
    Cancela1 = menuAction(DBGrid1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"), Qt::Key_Escape);
    // No key here: Enter in the word field already reaches Pesquisa through returnPressed.
    auto *wsMenu = menuAction(Word_Search, QStringLiteral("Localizar2"), QStringLiteral("Localizar"), QKeySequence());
    Word_Search->setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(B_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(B_Cancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(OK1, &QAction::triggered, this, &QDialog::accept);
    connect(Cancela1, &QAction::triggered, this, &QDialog::reject);
    // Every way to start a search goes through guard, so an exception from the database does not
    // travel through Qt's signal delivery.
    connect(B_Busca, &QPushButton::clicked, this, [this] { guard([this] { Pesquisa(); }); });
    connect(Localizar1, &QAction::triggered, this, [this] { guard([this] { Pesquisa(); }); });
    connect(wsMenu, &QAction::triggered, this, [this] { guard([this] { Pesquisa(); }); });
    connect(Word_Search, &QLineEdit::returnPressed, this, [this] { guard([this] { Pesquisa(); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    connect(DBGrid1, &DbGrid::titleClicked, this,
            guarded([this](int, const QString &name) { CliqueTitulo(name); }));
}

search::Predicate PesquisaPorPalavra::Predicado(const QString &operador, const QString &valor) {
    return search::predicado(operador, valor, kSearchParam);
}

// Opens the wrapped statement, shows the dialog and returns column `resultField` of the current
// row. That number, `defaultField` and `defaultOperator` all count from 1. Cancelling, having no
// current row or a column out of range gives an invalid QVariant; an exception from the open
// passes to the caller.
QVariant PesquisaPorPalavra::run(const QString &sql, int resultField, int defaultField, int defaultOperator,
                                 pgStyle style, const QString &orderField, const db::Params &parametros) {
    Query->close();
    ResultField = resultField;
    style_ = style;
    WordSearch = style == pgWordSearch;
    // the sub-select needs a name of its own
    Query->setSql(QStringList{QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(") X"), kMarkerWhere, kMarkerOrderBy});
    // Bound after setSql, since the names belong to the new statement, and before the first open,
    // which needs the values.
    for (const db::Param &p : parametros) Query->paramByName(p.name()).setValue(p.value());
    // Declared before the open so that a failing open also ends with the query closed. On the
    // normal path it runs after `out` has been filled.
    CloseOnExit closer{Query};
    Query->open();
    if (!orderField.trimmed().isEmpty()) {
        // the caller may write the column in another letter case than the statement's
        QString name = orderField.trimmed();
        // The statement's own spelling of the column is known only once it is open, which is why
        // it is opened, closed, given its ORDER BY and opened again. A name that is not found is
        // used as the caller wrote it.
        const int i = Query->fieldIndex(name);
        if (i >= 0) name = Query->fieldDef(i).name;
        Query->close();
        setOrderBy(Query->sql(), name, QString(), WhereMarker::Never);
        Query->open();
    }
    // In the pgSingle style there is nothing to type, so the panel, the button and F3 go away
    // together and the user just picks a row.
    Panel1->setVisible(WordSearch);
    B_Busca->setVisible(WordSearch);
    Localizar1->setEnabled(WordSearch);
    if (WordSearch) {
        ComboBox1->clear();
        ComboBox1->addItems(Query->fieldNames());
        // The default is chosen while the list still holds all columns, because the caller counts
        // hidden ones too. With ROWID, CODIGO, NOME and a default of 3, index 2 is NOME; removing
        // ROWID moves it to index 1 and the combo box keeps it selected.
        ComboBox1->setCurrentIndex(defaultField - 1);
        // Runs from the end so that a removal does not shift items still to be checked.
        for (int i = ComboBox1->count() - 1; i >= 0; --i)
            if (ComboBox1->itemText(i).compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0 ||
                filter::campoInterno(ComboBox1->itemText(i)))
                ComboBox1->removeItem(i);
        ComboBox2->setCurrentIndex(defaultOperator - 1);
    }
    QVariant out;
    // The value must be read here, before `closer` closes the query. recNo counts from 0, so a
    // negative one means no current row, while ResultField counts from 1: a value of 2 reads
    // field(1).
    if (exec() == QDialog::Accepted && Query->active() && Query->recNo() >= 0 && ResultField >= 1 &&
        ResultField <= Query->fieldCount())
        out = Query->field(ResultField - 1).value();
    return out;
}

// Places the focus each time the dialog appears, by the style that run stored before exec.
// Selecting the old word lets the user type over it.
void PesquisaPorPalavra::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    if (style_ == pgWordSearch) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

// Turns the chosen column, operator, letter case and word into a WHERE line, puts it at the
// statement's marker and reopens the query. The word itself travels as a parameter, not as SQL
// text.
void PesquisaPorPalavra::Pesquisa() {
    WaitCursor wait;
    const int fi = Query->fieldIndex(ComboBox1->currentText());
    if (fi < 0) return; // only the statement's own columns reach the SQL
    // Name and type are copied while the query is open; below it is closed and its text changed.
    const QString name = Query->fieldDef(fi).name;
    const db::FieldType type = Query->fieldDef(fi).type;
    const search::CaseOption opt = RadioMaiuscula->isChecked()   ? search::CaseOption::Upper
                                   : RadioMinuscula->isChecked() ? search::CaseOption::Lower
                                                                 : search::CaseOption::Identical;
    const QString op = ComboBox2->currentText();
    // The predicate gets the word with its letter case already applied, whereas searchTerm gets it
    // as typed, together with the column's type and display format, to work out the column side
    // and perhaps a typed value.
    const search::Predicate p = Predicado(op, search::caseValue(Word_Search->text(), opt));
    const search::SearchTerm term =
        search::searchTerm(name, type, Query->fieldDef(fi).displayFormat, opt, op, Word_Search->text());
    Query->close();
    setWhere(Query->sql(), {QStringLiteral("WHERE ") + term.column + QLatin1Char(' ') + p.sql});
    // A typed value takes precedence over the text. It is bound only now because setWhere has just
    // brought the parameter into the statement.
    Query->paramByName(kSearchParam).setValue(term.typedValue ? *term.typedValue : p.value);
    Query->open();
    // Accepting ends the exec in run, which then reads the value from this same open query, so the
    // query must stay open here.
    if (acceptSingle_ && exactlyOneRow(*Query)) {
        accept();
        return;
    }
    if (!Query->isEmpty()) Query->first();
}

void PesquisaPorPalavra::CliqueTitulo(const QString &fieldName) {
    sortByField(*Query, fieldName, WhereMarker::Never);
}

// The caller's DefaultOperator is a position in this list: 1 is "Iniciado" and 3 is "Contendo".
// TF_PesquisaGlobal2 orders its list differently, so the same number picks another operator there;
// reordering either list changes what existing calls mean.
TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget *parent)
    : PesquisaPorPalavra({QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                          QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                          QStringLiteral(">="), QStringLiteral("<>")},
                         QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"), true, parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    // Matches the empty word field at the start; from then on textChanged keeps the button in
    // step. Enter, F3 and the field's menu do not depend on it.
    B_Busca->setEnabled(false);
    connect(Word_Search, &QLineEdit::textChanged, this, [this](const QString &t) { B_Busca->setEnabled(!t.isEmpty()); });
}

QVariant TF_PesquisaGlobal5::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString &OrderField) {
    return run(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField);
}

// Passes no order column, so the statement is opened once and gets no ORDER BY from run.
QVariant TF_PesquisaGlobal5::Open(const QString &SQL, const db::Params &Parametros, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style) {
    return run(SQL, ResultField, DefaultField, DefaultOperator, Style, QString(), Parametros);
}

// Here 1 is "Contendo" and 2 is "Iniciado". The false means that a search finding one row leaves
// the dialog open for the user to confirm.
TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget *parent)
    : PesquisaPorPalavra({QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                          QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                          QStringLiteral(">="), QStringLiteral("<>")},
                         QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"), false, parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
}

QVariant TF_PesquisaGlobal2::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style) {
    return run(SQL, ResultField, DefaultField, DefaultOperator, Style, QString());
}

QVariant TF_PesquisaGlobal2::Open(const QString &SQL, const db::Params &Parametros, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style) {
    return run(SQL, ResultField, DefaultField, DefaultOperator, Style, QString(), Parametros);
}

// ---------------------------------------------------------------- oldest search

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(640, 440);
    auto *main = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    B_OK = toolButton(this, QStringLiteral("B_OK"), QStringLiteral("&OK"), bar);
    B_Cancela = toolButton(this, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), bar);
    B_Pesquisa = toolButton(this, QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"), bar);
    B_Tabela = toolButton(this, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"), bar);
    B_Tabela->hide();
    bar->addStretch();
    main->addLayout(bar);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *pl = new QHBoxLayout(Panel1);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    RadioConteudo = new QRadioButton(QStringLiteral("Conteúdo"), Panel1);
    // Also the fallback in bindWordSearch, which tests only the other two buttons.
    RadioConteudo->setChecked(true);
    RadioIniciado = new QRadioButton(QStringLiteral("Iniciado por"), Panel1);
    RadioFinalizado = new QRadioButton(QStringLiteral("Finalizado por"), Panel1);
    pl->addWidget(Word_Search, 1);
    pl->addWidget(RadioConteudo);
    pl->addWidget(RadioIniciado);
    pl->addWidget(RadioFinalizado);
    main->addWidget(Panel1);

    Query = new db::Query(this);
    Query->setObjectName(QStringLiteral("Query"));
    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataset(Query);
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    main->addWidget(DBGrid1, 1);

    Localizar1 = menuAction(DBGrid1, QStringLiteral("Localizar1"), QStringLiteral("Localizar"), Qt::Key_F3);
    OK1 = menuAction(DBGrid1, QStringLiteral("OK1"), QStringLiteral("OK"), Qt::Key_Return);
    Cancela1 = menuAction(DBGrid1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"), Qt::Key_Escape);

    connect(B_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(B_Cancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(OK1, &QAction::triggered, this, &QDialog::accept);
    connect(Cancela1, &QAction::triggered, this, &QDialog::reject);
    connect(B_Pesquisa, &QPushButton::clicked, this, [this] { guard([this] { Pesquisa(); }); });
    connect(Localizar1, &QAction::triggered, this, [this] { guard([this] { Pesquisa(); }); });
    // Moving to the grid after the search lets a second Enter confirm through the grid's Return
    // shortcut. If the search throws, the focus stays in the word field.
    connect(Word_Search, &QLineEdit::returnPressed, this, guarded([this] {
        Pesquisa();
        DBGrid1->setFocus();
    }));
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    connect(DBGrid1, &DbGrid::titleClicked, this, guarded([this](int, const QString &name) { CliqueTitulo(name); }));
}

// Builds the LIKE pattern from the trimmed, upper-cased word: " abc " gives "ABC%", "%ABC" or
// "%ABC%". An empty word leaves only wildcards, which match any text that is not null. A % typed
// by the user keeps its wildcard meaning.
void TF_PesquisaGlobal::bindWordSearch() {
    const QString t = Word_Search->text().trimmed().toUpper();
    QString v;
    if (RadioIniciado->isChecked()) v = t + QStringLiteral("%");
    else if (RadioFinalizado->isChecked()) v = QStringLiteral("%") + t;
    else v = QStringLiteral("%") + t + QStringLiteral("%");
    Query->paramByName(QStringLiteral("WordSearch")).setValue(v);
}

// Resets the form, opens the caller's statement and waits for a choice. Results is emptied first,
// so after a cancelled search nothing of an earlier one remains.
QVariant TF_PesquisaGlobal::Open() {
    Results.clear();
    Localizar1->setEnabled(WordSearch);
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    B_Pesquisa->setVisible(WordSearch);
    // Comes after the word is cleared, so the dialog starts with the wildcard pattern. Without
    // WordSearch the statement need not have the parameter.
    if (WordSearch) bindWordSearch();
    CloseOnExit closer{Query};
    Query->close();
    Query->open();
    QVariant out;
    if (exec() == QDialog::Accepted && Query->active() && Query->recNo() >= 0) {
        // The whole row is kept because the query is closed on return; GetResults serves the other
        // columns from this copy. A ResultField of 2 returns Results[1], and one out of range
        // returns an invalid QVariant although Results is filled.
        for (int i = 0; i < Query->fieldCount(); ++i) Results << Query->field(i).value();
        if (ResultField >= 1 && ResultField <= Query->fieldCount()) out = Results[ResultField - 1];
    }
    return out;
}

// Counts from 1 like ResultField. Index 0, one past the last column, or any index after a
// cancelled search gives an invalid QVariant.
QVariant TF_PesquisaGlobal::GetResults(int index) const {
    return index >= 1 && index <= Results.size() ? Results[index - 1] : QVariant();
}

void TF_PesquisaGlobal::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    if (WordSearch) Word_Search->setFocus();
    else DBGrid1->setFocus();
}

// The new pattern takes effect only by reopening, so it is bound first. The statement's text stays
// the same, including a sort made by a title click.
void TF_PesquisaGlobal::Pesquisa() {
    WaitCursor wait;
    bindWordSearch();
    Query->close();
    Query->open();
}

// Sorts by the clicked column and turns the direction on a repeated click. The direction is kept
// nowhere but in the statement: if it already holds this column's ORDER BY with the ASC text, the
// click writes DESC; after that the ASC text is gone, so a third click gives ASC again. Another
// column starts with ASC.
void TF_PesquisaGlobal::CliqueTitulo(const QString &fieldName) {
    WaitCursor wait;
    // Text and parameter values are copied before the edit, both to bind the values again and to
    // go back if the sorted statement fails.
    const QStringList oldSql = Query->sql();
    const db::Params kept = Query->params();
    const QString asc = QStringLiteral(" ASC /* ORDER ASC */");
    const QString current = QStringLiteral("ORDER BY ") + quoteIdentifier(fieldName) + asc;
    const bool wasAsc = Query->sqlText().contains(current, Qt::CaseInsensitive);
    // the sort goes after the statement's marker line, never into its own text
    setOrderBy(Query->sql(), fieldName, wasAsc ? QStringLiteral(" DESC /* ORDER DESC */") : asc, WhereMarker::Never);
    for (const db::Param &p : kept) Query->params().set(p.name(), p.value());
    try {
        Query->close();
        Query->open();
    } catch (const std::exception &) {
        messageBox(QStringLiteral("Erro no filtro!"), QString(), Icon::Critical, Ok);
        // Goes back to the statement that worked, with its values, so the grid has rows again
        // after the message. If this open fails too, the exception goes on to the guarded caller.
        Query->close();
        Query->setSql(oldSql);
        for (const db::Param &p : kept) Query->params().set(p.name(), p.value());
        Query->open();
    }
}

VALTO_REGISTRA_JANELA(TF_PesquisaGlobal5);
VALTO_REGISTRA_JANELA(TF_PesquisaGlobal2);
VALTO_REGISTRA_JANELA(TF_PesquisaGlobal);

} // namespace valto::ui

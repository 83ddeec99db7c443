/*
 * Runs a search dialog that returns a list of texts, one for the chosen row or one for each marked
 * row. The caller fills parametrosPesquisa and calls Open, which learns the column names from a
 * probe, creates a new Query, and makes a first search before anything is shown. Pesquisa rebuilds
 * the statement for each search, and done gathers result_ while Query is still open and then
 * resets the parameters. They therefore have to be filled again for every Open. An empty optional
 * means cancelled or failed, which differs from an empty list.
 */
#include "pesquisaglobal5report.h"
#include "framework/registro_janelas.h"

#include "dialogs.h"
#include "framework/core/filtersql.h"
#include "framework/core/sqlmarkers.h"
#include "guard.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace valto::ui {

QPointer<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;

namespace {

const QString kSearchParam = QStringLiteral("VALOR_PESQUISA");
// In multiple selection the caller's statement must select a column of this name; 1 in it means
// marked. Without it there is nothing to mark, and setMark and MarcaTodos do nothing.
const QString kMark = QStringLiteral("SEL");
// Limits only what the grid shows; columns past the tenth stay in the search list.
constexpr int kMaxDataColumns = 10;

// Auto-default is off so that Enter in the word field searches without QDialog also clicking a
// button.
QPushButton *button(QWidget *parent, const QString &name, const QString &caption, QHBoxLayout *bar) {
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    bar->addWidget(b);
    return b;
}

} // namespace

// Attaches no dataset: Open replaces Query each time, so the handlers below reach it through the
// member at the moment they run.
TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(700, 460);
    auto *main = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    B_OK = button(this, QStringLiteral("B_OK"), QStringLiteral("&OK"), bar);
    B_Cancela = button(this, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), bar);
    B_Localiza = button(this, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"), bar);
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    B_Localiza->setEnabled(false);
    bar->addStretch();
    main->addLayout(bar);

    // parametrosPesquisa.DefaultOperator is a position in this list, counted from 1, so 3 is
    // "Contendo".
    const WordSearchPanel busca = buildWordSearchPanel(
        this, {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"), QStringLiteral("="),
               QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")});
    ComboBox1 = busca.campo;
    ComboBox2 = busca.operador;
    Word_Search = busca.palavra;
    RadioMaiuscula = busca.maiuscula;
    RadioMinuscula = busca.minuscula;
    RadioIdentico = busca.identico;
    main->addWidget(busca.frame);

    auto *options = new QHBoxLayout;
    pnlAtivo = new QFrame(this);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto *al = new QHBoxLayout(pnlAtivo);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    al->addWidget(chkAtivos);
    al->addWidget(chkInativos);
    options->addWidget(pnlAtivo);
    pnlMultiplasSelecao = new QFrame(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    auto *ml = new QHBoxLayout(pnlMultiplasSelecao);
    B_SelecionarTodos = button(pnlMultiplasSelecao, QStringLiteral("B_SelecionarTodos"), QStringLiteral("Selecionar Todos"), ml);
    B_DesmarcarTodos = button(pnlMultiplasSelecao, QStringLiteral("B_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"), ml);
    B_InverterSelecao = button(pnlMultiplasSelecao, QStringLiteral("B_InverterSelecao"), QStringLiteral("Inverter Seleção"), ml);
    options->addWidget(pnlMultiplasSelecao);
    options->addStretch();
    main->addLayout(options);

    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    QPalette pal = DBGrid1->palette();
    pal.setColor(QPalette::Highlight, QColor(10, 36, 106));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    DBGrid1->setPalette(pal);
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    main->addWidget(DBGrid1, 1);

    auto action = [this](const QString &caption, const QKeySequence &key) {
        auto *a = new QAction(caption, DBGrid1);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        DBGrid1->addAction(a);
        return a;
    };
    QAction *localizar = action(QStringLiteral("&Localizar"), Qt::Key_F3);
    QAction *ok = action(QStringLiteral("OK"), Qt::Key_Return);
    QAction *cancela = action(QStringLiteral("Cancela"), Qt::Key_Escape);

    auto search = [this] { guard([this] { Pesquisa(); }); };
    connect(B_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ok, &QAction::triggered, this, &QDialog::accept);
    connect(B_Cancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(cancela, &QAction::triggered, this, &QDialog::reject);
    connect(B_Localiza, &QPushButton::clicked, this, search);
    connect(localizar, &QAction::triggered, this, search);
    connect(Word_Search, &QLineEdit::returnPressed, this, search);
    connect(Word_Search, &QLineEdit::textChanged, this, [this](const QString &t) { B_Localiza->setEnabled(!t.isEmpty()); });
    // Uses clicked, which setChecked does not emit; Open can thus set both boxes without starting
    // a search.
    connect(chkAtivos, &QCheckBox::clicked, this, search);
    connect(chkInativos, &QCheckBox::clicked, this, search);
    // The argument is the new mark: 1 sets, 0 clears and -1 inverts.
    connect(B_SelecionarTodos, &QPushButton::clicked, this, [this] { guard([this] { MarcaTodos(1); }); });
    connect(B_DesmarcarTodos, &QPushButton::clicked, this, [this] { guard([this] { MarcaTodos(0); }); });
    connect(B_InverterSelecao, &QPushButton::clicked, this, [this] { guard([this] { MarcaTodos(-1); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &idx) {
        if (!guard([&] {
                // In multiple selection done returns marked rows, so the double-clicked row has to
                // be marked before accepting or it could be missing from the result. If marking
                // fails the dialog stays open.
                if (parametrosPesquisa.utilizaMultiplasSelecao && idx.isValid()) setMark(idx.row(), 1);
            }))
            return;
        accept();
    });
    connect(DBGrid1, &DbGrid::titleClicked, this, [this](int, const QString &name) {
        guard([&] { sortByField(*Query, name, WhereMarker::Never); });
    });
}

search::Predicate TF_PesquisaGlobal5Report::Predicado(const QString &operador, const QString &valor) {
    return search::predicado(operador, valor, kSearchParam);
}

// Called by done and after a failed probe, so no setting leaks into the next search.
void TF_PesquisaGlobal5Report::resetParameters() { parametrosPesquisa = TParametrosPesquisa(); }

void TF_PesquisaGlobal5Report::buildQuery() { buildQueryOn(*Query); }

// Shared by the probe and the real query so that both see the same columns. It replaces the whole
// text, which drops an earlier WHERE or ORDER BY.
void TF_PesquisaGlobal5Report::buildQueryOn(db::Query &q) const {
    q.setSql(QStringList{QStringLiteral("SELECT T.*  FROM (") + parametrosPesquisa.Sql + QStringLiteral(") T "),
                              kMarkerWhere, kMarkerOrderBy});
}

// Gives -1 in single selection even if the statement has such a column, which then counts as
// ordinary data.
int TF_PesquisaGlobal5Report::markField() const {
    return parametrosPesquisa.utilizaMultiplasSelecao ? Query->fieldIndex(kMark) : -1;
}

void TF_PesquisaGlobal5Report::setMark(int row, int value) {
    const int f = markField();
    if (f < 0) return;
    DBGrid1->datasetModel()->setValueAt(row, f, value);
}

// Writes the mark row by row through the dataset's edit and post, then returns to the row the user
// was on. Cached updates, set in Open, keep these posts in memory.
void TF_PesquisaGlobal5Report::MarcaTodos(int mark) {
    const int f = markField();
    if (f < 0 || !Query->active() || Query->isEmpty()) return;
    const int start = Query->recNo();
    const int n = Query->recordCount();
    // Keeps the grid from following the walk through the rows. Each way out has to enable the
    // controls again, which is why the catch block does it before rethrowing.
    Query->disableControls();
    try {
        for (int row = 0; row < n; ++row) {
            Query->setRecNo(row);
            const int now = int(db::variantToInt(Query->valueAt(row, f)));
            Query->edit();
            // Inverting turns 1 into 0 and any other value into 1.
            Query->field(f).setValue(mark < 0 ? (now == 1 ? 0 : 1) : mark);
            Query->post();
        }
        Query->setRecNo(start);
    } catch (...) {
        // Drops a row left in edit by the failure.
        Query->cancel();
        Query->enableControls();
        throw;
    }
    Query->enableControls();
}

// Reads the form, rebuilds the statement with one WHERE line and reopens it. Exactly one row found
// confirms the dialog, also when a click on a check box started the search.
void TF_PesquisaGlobal5Report::Pesquisa() {
    const bool activePanel = !activeField_.isEmpty();
    // Tested before the wait cursor is set, so the message appears with the normal one.
    if (activePanel && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        messageBox(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"), QString(), Icon::Information, Ok);
        return;
    }
    WaitCursor wait;
    const int fi = Query->fieldIndex(ComboBox1->currentText());
    if (fi < 0) return; // only the statement's own columns reach the SQL
    const search::CaseOption opt = RadioMaiuscula->isChecked()   ? search::CaseOption::Upper
                                   : RadioMinuscula->isChecked() ? search::CaseOption::Lower
                                                                 : search::CaseOption::Identical;
    const QString op = ComboBox2->currentText();
    const search::Predicate p = Predicado(op, search::caseValue(Word_Search->text(), opt));
    const search::SearchTerm term = search::searchTerm(Query->fieldDef(fi).name, Query->fieldDef(fi).type,
                                                       Query->fieldDef(fi).displayFormat, opt, op, Word_Search->text());
    QString line = QStringLiteral("WHERE ") + term.column + QLatin1Char(' ') + p.sql;
    // Only "Ativos" checked adds a condition of = 1, only "Inativos" one of = 0. With both checked
    // no condition is added, so rows whose flag is null appear as well.
    if (activePanel && chkAtivos->isChecked() != chkInativos->isChecked()) {
        // the flag column is one of the statement's own
        const QString col = quoteIdentifier(Query->fieldByName(activeField_).fieldName());
        line += QStringLiteral(" AND ") + col + (chkAtivos->isChecked() ? QStringLiteral(" = 1 ") : QStringLiteral(" = 0 "));
    }
    Query->close();
    // Starts again from the bare statement, so conditions do not pile up; a sort written into the
    // old text goes too. The parameter can be bound only after setWhere has added it.
    buildQuery();
    setWhere(Query->sql(), QStringList{line});
    Query->paramByName(kSearchParam).setValue(term.typedValue ? *term.typedValue : p.value);
    Query->open();
    bool one = false;
    // Two loaded rows are enough to know that the result is not a single one.
    while (Query->loadedRowCount() < 2 && !Query->allFetched())
        if (!Query->fetchMore()) break;
    one = Query->loadedRowCount() == 1;
    if (!one) return;
    // During Open the dialog is not visible yet and exec is not running. A filled result_ is what
    // tells Open to return without showing it.
    if (opening_) {
        // the first search already settles it: confirm without showing
        result_ = QStringList();
        done(QDialog::Accepted);
        return;
    }
    accept();
}

// QDialog's accept and reject both end here, so this is the one place where the result is
// gathered. It has to happen while Query is open and before the parameters are reset. Rejecting
// leaves result_ empty.
void TF_PesquisaGlobal5Report::done(int r) {
    if (r == QDialog::Accepted && Query && Query->active()) {
        QStringList out;
        const int rf = parametrosPesquisa.ResultField.toInt();
        if (parametrosPesquisa.utilizaMultiplasSelecao) {
            // the mark column counts as position 0
            const int n = Query->recordCount();
            const int mark = markField();
            // ResultField is used here as an index from 0. With SEL, CODIGO, NOME a value of 1
            // gives CODIGO, the same as in single selection without SEL, where 1 is subtracted. A
            // lone row is returned even unmarked; with several rows and none marked the list stays
            // empty.
            for (int row = 0; row < n && rf >= 0 && rf < Query->fieldCount(); ++row)
                if (n == 1 || (mark >= 0 && db::variantToInt(Query->valueAt(row, mark)) == 1))
                    out << db::variantToString(Query->valueAt(row, rf));
        } else if (Query->recNo() >= 0 && rf >= 1 && rf <= Query->fieldCount()) {
            out << Query->field(rf - 1).asString();
        }
        result_ = out;
    }
    resetParameters();
    // During the first search there is no shown dialog to close, so only the result code is
    // stored.
    if (isVisible()) QDialog::done(r);
    else setResult(r);
}

// Prepares the form from parametrosPesquisa, tries a first search and shows the dialog unless that
// search already settles it.
std::optional<QStringList> TF_PesquisaGlobal5Report::Open() {
    result_.reset();
    activeField_.clear();
    const bool multi = parametrosPesquisa.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->setVisible(multi);
    // With no flag column named, ATIVO is assumed when the statement's text holds those letters in
    // either case.
    if (parametrosPesquisa.nomeCampoAtivo.isEmpty() && parametrosPesquisa.Sql.toUpper().contains(QLatin1String("ATIVO")))
        parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVO");
    // Kept apart from the parameters, which done resets, because searches and the visible panel
    // depend on it.
    activeField_ = parametrosPesquisa.nomeCampoAtivo.trimmed();
    pnlAtivo->setVisible(!activeField_.isEmpty());

    // the column names, from an opening that reads no rows
    QStringList names;
    bool failed = !guard([&] {
        db::Query probe;
        buildQueryOn(probe);
        setWhere(probe.sql(), QStringList{QStringLiteral("WHERE 1 = 0")});
        probe.open();
        names = probe.fieldNames();
    });
    if (failed) {
        resetParameters();
        return std::nullopt;
    }
    // a fresh dataset whose field settings hold for all its openings
    DBGrid1->setDataset(nullptr);
    // The grid was detached just above, so it holds no pointer to the dataset deleted here.
    delete Query;
    Query = new db::Query(this);
    Query->setObjectName(QStringLiteral("Query"));
    Query->setCachedUpdates(true); // marks live only in memory
    buildQuery();
    int data = 0;
    QStringList searchable;
    for (const QString &n : names) {
        db::FieldDef &d = Query->fieldSetup(n);
        // The mark column gets a blank title and is skipped before counting, so it takes none of
        // the ten places and cannot be searched.
        if (multi && n.compare(kMark, Qt::CaseInsensitive) == 0) {
            d.displayLabel = QStringLiteral(" ");
            continue;
        }
        if (filter::campoInterno(n)) {
            d.visible = false;
            continue;
        }
        const bool isActive = !activeField_.isEmpty() && n.compare(activeField_, Qt::CaseInsensitive) == 0;
        // Tested before the count goes up: the tenth data column sees 9 and shows, the eleventh
        // sees 10 and is hidden. The flag column is hidden too, since the panel and the row colour
        // stand for it.
        if (isActive || data >= kMaxDataColumns) d.visible = false;
        if (!isActive) {
            ++data;
            searchable << n;
        }
    }
    const QString activeName = activeField_;
    // The dataset is set first so that the model fetched belongs to the new Query.
    auto *model = (DBGrid1->setDataset(Query), DBGrid1->datasetModel());
    if (multi) model->setCheckField(kMark, 1, 0);
    // Colours a row's text red when its flag is 0; a null flag or no flag column gives black. The
    // name is captured by value because the function outlives this call.
    model->rowStyle = [this, activeName](int row, int role) -> QVariant {
        if (role != Qt::ForegroundRole) return {};
        const int f = activeName.isEmpty() ? -1 : Query->fieldIndex(activeName);
        if (f >= 0 && !db::isNullValue(Query->valueAt(row, f)) && db::variantToInt(Query->valueAt(row, f)) == 0)
            return QColor(Qt::red);
        return QColor(Qt::black);
    };

    ComboBox1->clear();
    ComboBox1->addItems(searchable);
    // DefaultField counts from 1 within the searchable columns only. With SEL, CODIGO, ATIVO, NOME
    // in multiple selection, where ATIVO is the flag, 2 means NOME.
    ComboBox1->setCurrentIndex(parametrosPesquisa.DefaultField.toInt() - 1);
    ComboBox2->setCurrentIndex(parametrosPesquisa.DefaultOperator.toInt() - 1);
    // With a flag column, the first search is thus limited to active rows.
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    Word_Search->setFocus();

    // first search before showing; exactly one row confirms it at once
    opening_ = true;
    setResult(QDialog::Rejected);
    // Query is opened once before Pesquisa, which looks the chosen column up in the open query.
    // The search uses whatever text Word_Search holds at that point.
    failed = !guard([&] {
        Query->open();
        Pesquisa();
    });
    opening_ = false;
    if (result_) {
        Query->close();
        return result_;
    }
    // A first search that failed can leave the query closed; this tries to open it again so that
    // the dialog has rows to show.
    if (!Query->active()) guard([&] { Query->open(); });
    // Undoes the Stretch mode an earlier Open may have left, in which column widths cannot be set.
    // More than three columns are sized to their content, fewer share the width: two data columns
    // plus the mark make 3 and stretch.
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    if (searchable.size() + (multi ? 1 : 0) > 3) DBGrid1->resizeColumnsToContents();
    else DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    exec();
    // By now done has copied the values into result_, so closing loses nothing, and a failing
    // close must not cost the caller the result.
    try { Query->close(); } catch (...) {}
    return result_;
}

VALTO_REGISTRA_JANELA(TF_PesquisaGlobal5Report);

} // namespace valto::ui

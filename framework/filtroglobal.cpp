/*
 * Lets the user compose a filter criterion and a sort order, and returns the resulting statement
 * once a test version of it opens. Filtro loads the list query's database, parameters and fields,
 * then either runs the dialog or goes straight to ExecutaOK. The operator buttons append SQL text
 * and values to criterio_; the memo only renders it and is never read back, so a change has to be
 * followed by showCriterio. ExecutaOK wraps criterion and sort list around SQL_MAINTABLE and
 * depends on what Filtro loaded before it.
 */
#include "filtroglobal.h"
#include "framework/registro_janelas.h"

#include "dialogs.h"
#include "framework/core/searchsql.h"
#include "framework/core/sqlmarkers.h"
#include "guard.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace valto::ui {

namespace {

QPushButton *button(const QString &caption, QWidget *parent, const QString &hint = QString()) {
    auto *b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
}

// Turns a sort entry back into the plain field name. The five characters chopped are the space and
// the word, in either case: "NOME DESC" has 9 characters and leaves "NOME". Quotes come off last,
// because a suffix behind them would hide the closing one.
QString withoutDesc(QString entry) {
    entry = entry.trimmed();
    if (entry.endsWith(QLatin1String(" desc"), Qt::CaseInsensitive)) entry.chop(5);
    entry = entry.trimmed();
    return unquoteIdentifier(entry);
}

} // namespace

TF_FiltroGlobal::TF_FiltroGlobal(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_FiltroGlobal"));
    setWindowTitle(QStringLiteral("Filtro"));
    resize(640, 420);
    auto *main = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    B_OK = button(QStringLiteral("&OK"), this);
    B_Cancela = button(QStringLiteral("&Cancela"), this);
    bar->addWidget(B_OK);
    bar->addWidget(B_Cancela);
    bar->addStretch();
    main->addLayout(bar);

    PageControl1 = new QTabWidget(this);
    main->addWidget(PageControl1, 1);

    // criterion page
    auto *pageWhere = new QWidget;
    auto *gw = new QGridLayout(pageWhere);
    gw->addWidget(new QLabel(QStringLiteral("Campos disponíveis"), pageWhere), 0, 0);
    gw->addWidget(new QLabel(QStringLiteral("Critério"), pageWhere), 0, 1);
    ListFieldWhere = new QListWidget(pageWhere);
    ListFieldWhere->setObjectName(QStringLiteral("ListFieldWhere"));
    ListFieldWhere->setSortingEnabled(true);
    gw->addWidget(ListFieldWhere, 1, 0, 2, 1);
    MemoWhere = new QPlainTextEdit(pageWhere);
    MemoWhere->setObjectName(QStringLiteral("MemoWhere"));
    MemoWhere->setReadOnly(true); // composed only through the buttons
    gw->addWidget(MemoWhere, 1, 1);
    auto *ops = new QGroupBox(QStringLiteral("Operadores"), pageWhere);
    auto *og = new QGridLayout(ops);
    struct Cmp { const char *op; const char *hint; const char *title; };
    static const Cmp cmps[] = {{"=", "Igual", "Valor igual a"},        {"<>", "Diferente", "Diferente de"},
                               {"<", "Menor", "Menor que"},            {">", "Maior", "Maior que"},
                               {"<=", "Menor ou Igual", "Menor ou igual a"}, {">=", "Maior ou Igual", "Maior ou igual a"}};
    int k = 0;
    for (const Cmp &c : cmps) {
        auto *b = button(QString::fromUtf8(c.op), ops, QString::fromUtf8(c.hint));
        const QString title = QString::fromUtf8(c.title), op = QString::fromUtf8(c.op);
        // guard catches what the handler throws, since an exception must not pass from a slot into
        // Qt's event loop. title and op are captured by copy because the click comes long after
        // this iteration has ended.
        connect(b, &QPushButton::clicked, this, [this, title, op] { guard([&] { Expressao(title, op); }); });
        // The six comparisons have k from 0 to 5 and fill row 0; a seventh would get row 1, column
        // 0, the cell given to the opening parenthesis below.
        og->addWidget(b, k / 6, k % 6);
        ++k;
    }
    // The text goes in as it is, with no check of balance or order; a criterion such as "( ("
    // comes to light only when ExecutaOK opens the test statement.
    auto addSql = [this](const QString &sql) {
        criterio_.appendSql(sql);
        showCriterio();
    };
    auto *abre = button(QStringLiteral("("), ops, QStringLiteral("Abre Parênteses"));
    auto *fecha = button(QStringLiteral(")"), ops, QStringLiteral("Fecha Parênteses"));
    auto *e = button(QStringLiteral("E"), ops);
    auto *ou = button(QStringLiteral("OU"), ops);
    connect(abre, &QPushButton::clicked, this, [addSql] { addSql(QStringLiteral(" ( ")); });
    connect(fecha, &QPushButton::clicked, this, [addSql] { addSql(QStringLiteral(" ) ")); });
    connect(e, &QPushButton::clicked, this, [addSql] { addSql(QStringLiteral(" AND ")); });
    connect(ou, &QPushButton::clicked, this, [addSql] { addSql(QStringLiteral(" OR ")); });
    og->addWidget(abre, 1, 0);
    og->addWidget(fecha, 1, 1);
    og->addWidget(e, 1, 2);
    og->addWidget(ou, 1, 3);
    const char *likes[] = {"Iniciado por", "Contendo", "Finalizado por"};
    for (int i = 0; i < 3; ++i) {
        auto *b = button(QString::fromUtf8(likes[i]), ops);
        connect(b, &QPushButton::clicked, this, [this, i] { guard([&] { ExpressaoLike(i + 1); }); });
        og->addWidget(b, 2, i);
    }
    auto *periodo = button(QStringLiteral("Período"), ops);
    connect(periodo, &QPushButton::clicked, this, [this] { guard([this] { Periodo(); }); });
    og->addWidget(periodo, 2, 3);
    gw->addWidget(ops, 2, 1);
    auto *memoButtons = new QHBoxLayout;
    B_Limpar = button(QStringLiteral("&Limpar"), pageWhere);
    B_Restaurar = button(QStringLiteral("&Restaurar"), pageWhere);
    memoButtons->addWidget(B_Limpar);
    memoButtons->addWidget(B_Restaurar);
    memoButtons->addStretch();
    gw->addLayout(memoButtons, 3, 1);
    connect(B_Limpar, &QPushButton::clicked, this, [this] { setCriterio({}); });
    // StrWhere is read at click time and holds the criterion as it stood when Filtro last started.
    connect(B_Restaurar, &QPushButton::clicked, this, [this] { setCriterio(StrWhere); });
    PageControl1->addTab(pageWhere, QStringLiteral("Critério de Seleção"));

    // sort page
    auto *pageOrder = new QWidget;
    auto *go = new QGridLayout(pageOrder);
    go->addWidget(new QLabel(QStringLiteral("Campos disponíveis"), pageOrder), 0, 0);
    go->addWidget(new QLabel(QStringLiteral("Classificar por"), pageOrder), 0, 2);
    ListFieldOrder = new QListWidget(pageOrder);
    ListFieldOrder->setObjectName(QStringLiteral("ListFieldOrder"));
    ListFieldOrder->setSortingEnabled(true);
    // Left unsorted, unlike the two field lists, because OrderSelect() passes the entries on in
    // the order they were added.
    ListFieldOrderSelect = new QListWidget(pageOrder);
    ListFieldOrderSelect->setObjectName(QStringLiteral("ListFieldOrderSelect"));
    auto *mid = new QVBoxLayout;
    B_Adiciona = button(QStringLiteral("&Adiciona >>"), pageOrder);
    B_Remove = button(QStringLiteral("<< &Remove"), pageOrder);
    ckDesc = new QCheckBox(QStringLiteral("Decrescente"), pageOrder);
    ckDesc->setObjectName(QStringLiteral("ckDesc"));
    mid->addWidget(B_Adiciona);
    mid->addWidget(B_Remove);
    mid->addWidget(ckDesc);
    mid->addStretch();
    go->addWidget(ListFieldOrder, 1, 0);
    go->addLayout(mid, 1, 1);
    go->addWidget(ListFieldOrderSelect, 1, 2);
    connect(B_Adiciona, &QPushButton::clicked, this, [this] { adiciona(); });
    connect(ListFieldOrder, &QListWidget::itemDoubleClicked, this, [this] { adiciona(); });
    connect(B_Remove, &QPushButton::clicked, this, [this] { remove(); });
    connect(ListFieldOrderSelect, &QListWidget::itemDoubleClicked, this, [this] { remove(); });
    PageControl1->addTab(pageOrder, QStringLiteral("Classificação"));

    connect(B_OK, &QPushButton::clicked, this, [this] {
        bool ok = false;
        // ok stays false when ExecutaOK refuses or throws, so the dialog stays open and the
        // criterion can be corrected.
        guard([&] { ok = ExecutaOK(); });
        if (ok) accept();
    });
    connect(B_Cancela, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_FiltroGlobal::setCriterio(const filter::Criterion &c) {
    criterio_ = c;
    showCriterio();
}

void TF_FiltroGlobal::showCriterio() { MemoWhere->setPlainText(criterio_.displayText()); }

QStringList TF_FiltroGlobal::OrderSelect() const {
    QStringList out;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i) out << ListFieldOrderSelect->item(i)->text();
    return out;
}

void TF_FiltroGlobal::setOrderSelect(const QStringList &entries) {
    ListFieldOrderSelect->clear();
    ListFieldOrderSelect->addItems(entries);
}

// Returns null when nothing is selected, which callers must test. An item can be current without
// being selected, so both are checked.
const filter::FieldInfo *TF_FiltroGlobal::selectedField() const {
    QListWidgetItem *item = ListFieldWhere->currentItem();
    if (!item || !item->isSelected()) return nullptr;
    return filter::findField(fields_, item->text());
}

void TF_FiltroGlobal::Expressao(const QString &titulo, const QString &operador) {
    static const QStringList allowed{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                     QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=")};
    // The operator is pasted into the SQL text rather than bound, so anything outside the six
    // comparisons is ignored without a message.
    if (!allowed.contains(operador)) return;
    const std::optional<QString> value = inputQuery(titulo, titulo);
    const filter::FieldInfo *f = selectedField();
    if (!f) {
        messageBox(QStringLiteral("Selecione um campo disponível!"), QString(), Icon::Critical, Ok);
        return;
    }
    if (!value || value->isEmpty()) return;
    QVariant v;
    try {
        v = filter::typedValue(*f, *value, filter::kDataInvalidaFiltro);
    } catch (const filter::InvalidDate &e) {
        messageBox(e.message(), QString(), Icon::Critical, Ok);
        return;
    }
    // Reached only after the value has been converted, so a refused date leaves criterio_
    // unchanged. The quoted field name becomes part of the text, while the value is added
    // separately through appendValue.
    criterio_.appendSql(QLatin1Char(' ') + quoteIdentifier(f->name) + QLatin1Char(' ') + operador + QLatin1Char(' '));
    criterio_.appendValue(v);
    showCriterio();
}

// Reports a missing selection by throwing, unlike Expressao and Periodo, so a caller has to catch
// Error, as the button does through guard. An opcao other than 1 or 2 is handled as 3.
void TF_FiltroGlobal::ExpressaoLike(int opcao) {
    const filter::FieldInfo *f = selectedField();
    if (!f) throw Error(QStringLiteral("Nenhum campo foi selecionado !"));
    const QString caption = opcao == 1 ? QStringLiteral("Iniciado por")
                            : opcao == 2 ? QStringLiteral("Contendo")
                                         : QStringLiteral("Finalizado por");
    const std::optional<QString> value = inputQuery(caption, caption);
    if (!value || value->isEmpty()) return;
    const QString v = value->trimmed();
    // With "ab" typed, the three options give "ab%", "%ab%" and "%ab". The wildcards belong to the
    // bound value, not to the SQL text.
    const QString pattern = opcao == 1 ? v + QStringLiteral("%")
                            : opcao == 2 ? QStringLiteral("%") + v + QStringLiteral("%")
                                         : QStringLiteral("%") + v;
    // like compares the text the grid shows
    const QString column = search::displayExpression(quoteIdentifier(f->name), f->type, f->displayFormat);
    criterio_.appendSql(QLatin1Char(' ') + column + QStringLiteral(" like "));
    criterio_.appendValue(pattern);
    showCriterio();
}

void TF_FiltroGlobal::Periodo() {
    const filter::FieldInfo *f = selectedField();
    if (!f) {
        messageBox(QStringLiteral("Selecione um campo disponível!"), QString(), Icon::Critical, Ok);
        return;
    }
    const std::optional<QString> a = inputQuery(QStringLiteral("Valor Inicial"), QStringLiteral("Valor Inicial"));
    if (!a) return;
    const std::optional<QString> b = inputQuery(QStringLiteral("Valor Final"), QStringLiteral("Valor Final"));
    if (!b) return;
    // Both ends are converted before anything is appended, so a bad second date cannot leave a
    // half-written BETWEEN behind.
    QVariant va, vb;
    try {
        va = filter::typedValue(*f, *a, filter::kDataInvalidaFiltro);
        vb = filter::typedValue(*f, *b, filter::kDataInvalidaFiltro);
    } catch (const filter::InvalidDate &e) {
        messageBox(e.message(), QString(), Icon::Critical, Ok);
        return;
    }
    criterio_.appendSql(QLatin1Char(' ') + quoteIdentifier(f->name) + QStringLiteral(" BETWEEN "));
    criterio_.appendValue(va);
    criterio_.appendSql(QStringLiteral(" AND "));
    criterio_.appendValue(vb);
    showCriterio();
}

void TF_FiltroGlobal::adiciona() {
    QListWidgetItem *item = ListFieldOrder->currentItem();
    if (!item || !item->isSelected()) return;
    const QString name = item->text();
    // takeItem hands the item over to the caller, hence the delete; name is copied first because
    // item is gone afterwards. Taking the field out of this list also keeps it from being chosen
    // twice.
    delete ListFieldOrder->takeItem(ListFieldOrder->row(item));
    ListFieldOrderSelect->addItem(ckDesc->isChecked() ? name + QStringLiteral(" desc") : name);
}

void TF_FiltroGlobal::remove() {
    QListWidgetItem *item = ListFieldOrderSelect->currentItem();
    if (!item || !item->isSelected()) return;
    // The suffix is removed before the name goes back, so "DATA desc" returns as "DATA" and finds
    // its place through the field list's sorting.
    const QString name = withoutDesc(item->text());
    delete ListFieldOrderSelect->takeItem(ListFieldOrderSelect->row(item));
    ListFieldOrder->addItem(name);
}

// Publishes ResultCommand and ResultParams only if the test statement opens. On failure both are
// left as they were, which Filtro relies on when it falls back to the list's own statement. The
// criterion's values are laid over a copy, so ParametersValues keeps the list's own.
bool TF_FiltroGlobal::ExecutaOK() {
    filter::WrappedFilter w =
        filter::buildWrappedFilter(SQL_MAINTABLE, criterio_, CONDICAO_EXTRA, OrderSelect(), fields_);
    db::Params all = ParametersValues;
    for (const db::Param &p : w.values) all.set(p.name(), p.value());
    QString error;
    // The null test must come first, because the next operand dereferences the database; without
    // one, the message ends with an empty error text.
    if (!database_ || !filter::statementOpens(*database_, {w.testStatement}, all, &error)) {
        messageBox(QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r") + error,
                   QString(), Icon::Critical, Ok);
        return false;
    }
    ResultCommand = w.resultStatement;
    ResultParams = all;
    return true;
}

// Returns the statement the list should run and leaves the matching values in ResultParams: the
// wrapped statement after a successful OK, otherwise MainTable's current text with its own
// parameters. With Oculto the dialog is skipped and the criterion already set is applied, though a
// failing test still shows its message.
QString TF_FiltroGlobal::Filtro(db::Query &MainTable, bool Oculto) {
    database_ = MainTable.database();
    ParametersValues = MainTable.params();
    ParametersCount = ParametersValues.count();
    fields_ = filter::fieldsOf(MainTable);
    ListFieldWhere->clear();
    ListFieldOrder->clear();
    QStringList chosen;
    // The sort selection survives from one call to the next, so fields already in it are kept out
    // of the source list. Names are compared in upper case: an entry "nome desc" hides the field
    // "NOME".
    for (const QString &e : OrderSelect()) chosen << withoutDesc(e).toUpper();
    for (const filter::FieldInfo &f : fields_) {
        ListFieldWhere->addItem(f.name);
        if (!chosen.contains(f.name.toUpper())) ListFieldOrder->addItem(f.name);
    }
    StrWhere = criterio_;
    ResultCommand.clear();
    ResultParams = ParametersValues;
    if (Oculto) return ExecutaOK() ? ResultCommand : MainTable.sqlText();
    if (exec() == QDialog::Accepted) return ResultCommand;
    ResultParams = ParametersValues;
    return MainTable.sqlText();
}

VALTO_REGISTRA_JANELA(TF_FiltroGlobal);

} // namespace valto::ui

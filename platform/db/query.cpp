/*
 * Runs a statement and presents its rows as an editable dataset with a current record. open keeps
 * the server's results in pages_ and fills rows_ with references into them; a cell is decoded when
 * it is read, unless the row holds values of its own. edit and insert work on buffer_, and post
 * either writes the row through applyNow or leaves it pending for applyUpdates. Both ways end in
 * applyRow, which checks rights and row version before sending the statement. Hooks registered for
 * rollback turn rows already marked as saved back into pending ones.
 */
#include "query.h"
#include "origem.h"
#include "livedatasets.h"

#include "platform/core/brformat.h"
#include "refusals.h"
#include "sqltext.h"
#include "transaction.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <mutex>

namespace valto::db {

namespace {

// A statement that starts with another word, such as an INSERT with RETURNING, is not put behind a
// cursor: open runs it whole.
bool returnsRows(const QString &kw) {
    return kw == QLatin1String("SELECT") || kw == QLatin1String("WITH") || kw == QLatin1String("VALUES") ||
           kw == QLatin1String("TABLE");
}

// With the format ",0.00;-,0.00", -1234.5 takes the second section, is formatted as 1234.5 with
// two decimals and thousands, and comes out as "-1.234,50".
QString formatNumber(double v, const QString &fmt) {
    // "#,##0.00" style: thousands when a comma appears, decimals the digits after
    // the point. "positive;negative" sections: a negative value takes the second
    // one, its sign written by the section's own text (",0.00;-,0.00").
    const QStringList secoes = fmt.split(QLatin1Char(';'));
    const bool negativa = v < 0 && secoes.size() > 1;
    const QString &secao = negativa ? secoes.at(1) : secoes.at(0);
    // Text before the first and after the last of these characters is literal and is put back
    // around the number unchanged.
    const auto digito = [](QChar c) { return c == u'0' || c == u'#' || c == u',' || c == u'.'; };
    int inicio = 0, fim = int(secao.size());
    while (inicio < fim && !digito(secao.at(inicio))) ++inicio;
    while (fim > inicio && !digito(secao.at(fim - 1))) --fim;
    const QString numero = secao.mid(inicio, fim - inicio);
    const int dot = int(numero.indexOf(QLatin1Char('.')));
    int decimals = 0, obrigatorias = 0;
    // Without a point the loop starts at the end and decimals stays 0. The position of the last
    // '0' gives the decimals that must show: "0.0##" allows three and requires one, so 1.5 is
    // shown as "1,5".
    for (int i = dot < 0 ? int(numero.size()) : dot + 1; i < numero.size() && (numero.at(i) == u'0' || numero.at(i) == u'#'); ++i) {
        ++decimals;
        if (numero.at(i) == u'0') obrigatorias = decimals;
    }
    const bool thousands = numero.contains(QLatin1Char(','));
    QString texto = br::formatNumber(negativa ? -v : v, decimals, thousands);
    // a '#' after the point shows its digit only when it is not a trailing zero
    for (int sobra = decimals - obrigatorias; sobra > 0 && texto.endsWith(QLatin1Char('0')); --sobra) texto.chop(1);
    // With "0.##" the value 2 is first "2,00", then "2,", and the comma left alone goes too.
    if (decimals > 0 && obrigatorias == 0 && texto.endsWith(QLatin1Char(','))) texto.chop(1);
    return secao.left(inicio) + texto + secao.mid(fim);
}

} // namespace

// ---------------------------------------------------------------- Field

const QString &Field::fieldName() const { return q_->defs_[size_t(index_)].name; }
FieldType Field::dataType() const { return q_->defs_[size_t(index_)].type; }
FieldDef &Field::def() const { return q_->defs_[size_t(index_)]; }
QString Field::displayLabel() const {
    const FieldDef &d = def();
    return d.displayLabel.isEmpty() ? d.name : d.displayLabel;
}

// A Field stores no value, only the dataset and the column, so one Field follows the record as it
// moves. With no current row it reads as null.
QVariant Field::value() const {
    if (q_->cur_ < 0) return {};
    return q_->valueAt(q_->cur_, index_);
}

QVariant Field::oldValue() const {
    if (q_->cur_ < 0) return {};
    return q_->oldValueAt(q_->cur_, index_);
}

void Field::setValue(const QVariant &v) const { q_->setFieldValue(index_, v); }
bool Field::isNull() const { return isNullValue(value()); }
QString Field::asString() const { return variantToString(value()); }
qlonglong Field::asInteger() const { return variantToInt(value()); }
double Field::asFloat() const { return variantToDouble(value()); }
Decimal Field::asDecimal() const { return variantToDecimal(value()).value_or(Decimal()); }
QDateTime Field::asDateTime() const { return variantToDateTime(value()); }
// Text is true only as T, TRUE, S or 1, in either case; other text is false. Remaining types are
// true when their integer value is not zero.
bool Field::asBoolean() const {
    QVariant v = value();
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString().toUpper();
        return s == QLatin1String("T") || s == QLatin1String("TRUE") || s == QLatin1String("S") || s == QLatin1String("1");
    }
    return variantToInt(v) != 0;
}

QString Field::displayText() const { return displayText(q_->cur_); }

QString Field::displayText(int row) const {
    QVariant v = row < 0 ? QVariant() : q_->valueAt(row, index_);
    if (isNullValue(v)) return QString();
    const FieldDef &d = def();
    switch (d.type) {
    case FieldType::Decimal: case FieldType::Float: case FieldType::Integer:
        if (!d.displayFormat.isEmpty()) return formatNumber(variantToDouble(v), d.displayFormat);
        return variantToString(v);
    case FieldType::DateTime: case FieldType::Date: {
        QDateTime dt = variantToDateTime(v);
        if (!d.displayFormat.isEmpty()) {
            QString f = d.displayFormat;
            // The formats write months as mm and minutes as nn, where Qt expects MM and mm:
            // "dd/mm/yyyy hh:nn" becomes "dd/MM/yyyy hh:mm". Months go first, so that minutes made
            // from nn are not taken for months.
            f.replace(QLatin1String("mm/"), QLatin1String("MM/")).replace(QLatin1String("nn"), QLatin1String("mm"));
            return dt.toString(f);
        }
        return variantToString(v);
    }
    default: return variantToString(v);
    }
}

// ---------------------------------------------------------------- Query

namespace {
// Every dataset alive, so a check can walk the datasets of the windows it opened.
std::mutex g_liveMutex;
// The pointers are not owned. Constructors add them and the destructor removes them, under the
// mutex because datasets may live on several threads.
std::vector<Query *> g_live;
void liveAdd(Query *q) {
    std::lock_guard<std::mutex> l(g_liveMutex);
    g_live.push_back(q);
}
void liveRemove(Query *q) {
    std::lock_guard<std::mutex> l(g_liveMutex);
    g_live.erase(std::remove(g_live.begin(), g_live.end(), q), g_live.end());
}
} // namespace

// The caller gets a copy of the list. The lock covers the list, not the datasets, so a pointer is
// good only as long as its dataset lives.
std::vector<Query *> liveDatasets() {
    std::lock_guard<std::mutex> l(g_liveMutex);
    return g_live;
}

Query::Query(QObject *parent, std::source_location origem)
    : QObject(parent), origemSql_(origem.file_name()), origemUpdate_(origem.file_name()) {
    liveAdd(this);
}
Query::Query(Database *db, QObject *parent, std::source_location origem)
    : QObject(parent), origemSql_(origem.file_name()), origemUpdate_(origem.file_name()) {
    liveAdd(this);
    setDatabase(db);
}

Query::~Query() {
    liveRemove(this);
    // no signals from a dataset going away: its owner may be half destroyed
    ++disableCount_;
    // A hook run by close may throw, and an exception leaving a destructor would end the process.
    // The connection is unregistered afterwards because closing a cursor still needs it.
    try { close(); } catch (...) {}
    if (db_) db_->unregisterDataset(this);
}

// The dataset closes while the old connection is still set, since its cursor belongs to that one.
// Setting null keeps databaseName_, so database() can still look the connection up by name.
void Query::setDatabase(Database *db) {
    if (db_ == db) return;
    if (active()) close();
    if (db_) db_->unregisterDataset(this);
    db_ = db;
    if (db_) {
        databaseName_ = db_->databaseName();
        db_->registerDataset(this);
    }
}

Database *Query::database() const {
    return db_ ? db_ : Database::byName(databaseName_);
}

Database &Query::db() const {
    Database *d = database();
    if (!d) throw Error(QStringLiteral("Banco de dados '%1' não encontrado").arg(databaseName_));
    // A dataset known only by its database's name is attached at first use, which also registers
    // it with the connection.
    if (!db_) const_cast<Query *>(this)->setDatabase(d);
    return *d;
}

// Drops the data without sending anything to the server, running hooks or emitting signals. The
// database's name stays, so a later open can attach again.
void Query::detachDatabase() {
    cursorOpen_ = false;
    pages_.clear();
    rows_.clear();
    deleted_.clear();
    buffer_.clear();
    state_ = DataSetState::Inactive;
    db_ = nullptr;
}

// Caches what is derived from the SQL lines. isSharedWith compares the shared list's pointers, so
// an unchanged statement costs no text comparison. Each rebuild raises generation, by which
// params() knows that its list is out of date.
const Query::Compiled &Query::compiled() const {
    // Any change made to sql_ detaches it from the copy kept here.
    if (compiled_.generation == 0 || !sql_.isSharedWith(compiled_.lines)) {
        compiled_.lines = sql_;
        compiled_.text = sql_.join(QLatin1Char('\n'));
        compiled_.translated = translateParams(compiled_.text);
        compiled_.utf8 = compiled_.translated.text.toUtf8();
        compiled_.returnsRows = returnsRows(firstKeyword(compiled_.text));
        ++compiled_.generation;
    }
    return compiled_;
}

// The list is rebuilt only after the statement's text has changed, and names found in both texts
// keep their values. Setting parameters first and then adding a condition to the SQL therefore
// loses nothing.
Params &Query::params() {
    const Compiled &c = compiled();
    if (c.generation != paramsFor_) {
        params_.reconcile(paramNamesOf(c.text));
        paramsFor_ = c.generation;
    }
    return params_;
}

// The values the statement is sent with: a master's field stands for the
// parameter of its name.
std::vector<std::optional<QByteArray>> Query::boundValues() {
    const Compiled &c = compiled();
    Params &ps = params();
    std::vector<std::optional<QByteArray>> values;
    values.reserve(size_t(c.translated.paramNames.size()));
    const bool doMestre = master_ && master_->active();
    for (const QString &n : c.translated.paramNames) {
        const Field f = doMestre ? master_->findField(n) : Field();
        // A field of the active master wins over the parameter's own value, even one set by hand.
        // The values follow the order of paramNames, which is the order the server's placeholders
        // expect.
        values.push_back(textForBinding(f.isValid() ? f.value() : ps.byName(n).value()));
    }
    return values;
}

// Gives what open would send when it reads the whole result at once. A paged query goes through a
// cursor and has no such single statement, so nothing is returned for it.
std::optional<Statement> Query::openStatement() {
    const Compiled &c = compiled();
    if (packetRecords_ != kAllRows && c.returnsRows) return std::nullopt;
    return Statement{c.utf8, boundValues()};
}

// Datasets that open through a cursor are left out, so the result can be shorter than the list
// given and positions need not match.
std::vector<Statement> openStatements(std::initializer_list<Query *> datasets) {
    std::vector<Statement> sts;
    for (Query *q : datasets)
        if (std::optional<Statement> st = q->openStatement()) sts.push_back(std::move(*st));
    return sts;
}

void Query::requireActive() const {
    if (state_ == DataSetState::Inactive) throw Error(QStringLiteral("Operação não permitida em um conjunto de dados fechado"));
}

void Query::requireEditing() const {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw Error(QStringLiteral("O conjunto de dados não está em modo de edição ou inclusão"));
}

// The state changes even while controls are disabled; only the signal is held back, and
// enableControls sends one later.
void Query::setState(DataSetState s) {
    if (state_ == s) return;
    state_ = s;
    if (!controlsDisabled()) emit stateChanged();
}

void Query::notify(void (Query::*sig)(int), int row) {
    if (!controlsDisabled()) emit(this->*sig)(row);
}

// The old links are cut first, so a replaced master no longer drives this dataset. Passing null
// just ends the link and leaves the rows as they are.
void Query::setMasterSource(Query *master) {
    for (auto &c : masterLinks_) QObject::disconnect(c);
    master_ = master;
    if (!master) return;
    masterLinks_[0] = connect(master, &Query::currentChanged, this, [this](int) { followMaster(); });
    masterLinks_[1] = connect(master, &Query::reset, this, [this] { followMaster(); });
    masterLinks_[2] = connect(master, &Query::stateChanged, this, [this] {
        // Changes of state are followed only on the return to Browse, so starting an edit on the
        // master does not touch the detail.
        if (master_ && master_->state() == DataSetState::Browse) followMaster();
    });
}

// A closed detail is not opened here, and a closed master closes it. The comparison works because
// open stored the master's values in the parameters: moving between two master rows that share the
// linked value leaves the detail, and its position, alone.
void Query::followMaster() {
    if (!active() || !master_) return;
    if (!master_->active()) {
        close();
        return;
    }
    // Only a change of the linked values reopens the detail.
    bool changed = false;
    for (Param &p : params()) {
        Field f = master_->findField(p.name());
        if (f.isValid() && !valuesEqual(p.value(), f.value())) changed = true;
    }
    if (changed) {
        close();
        open();
    }
}

void Query::open() {
    const OrigemSql o(origemSql_, parent());
    if (active()) return;
    if (beforeOpen) beforeOpen(*this);
    Database &d = db();
    // Taken after beforeOpen has run, so that hook may still change the statement and its
    // parameters.
    const Compiled &c = compiled();
    // the parameters keep the master's values: a detail reopens when they differ
    if (master_ && master_->active()) {
        for (Param &p : params()) {
            Field f = master_->findField(p.name());
            if (f.isValid()) p.setValue(f.value());
        }
    }
    const std::vector<std::optional<QByteArray>> values = boundValues();

    d.finishCursors();
    pages_.clear();
    rows_.clear();
    deleted_.clear();
    nextPage_ = packetRecords_;
    if (packetRecords_ != kAllRows && c.returnsRows) {
        // A cursor declared without HOLD exists only inside a transaction, so one is begun if the
        // connection has none.
        d.beginImplicitIfIdle();
        cursorName_ = d.newCursorName();
        try {
            // only for this cursor's planning: a failed DECLARE rolls the setting back with its transaction
            if (plannedForWholeResult_) d.runSimple("SET LOCAL cursor_tuple_fraction = 1");
            d.run("DECLARE " + cursorName_ + " NO SCROLL CURSOR FOR " + c.utf8, values);
            if (plannedForWholeResult_) d.runSimple("SET LOCAL cursor_tuple_fraction = DEFAULT");
        } catch (...) {
            // The transaction is ended only if no other dataset has a cursor in it, because ending
            // it would close theirs as well.
            if (d.cursors_.empty()) d.endImplicit();
            throw;
        }
        cursorOpen_ = true;
        d.cursorOpened(this);
        try {
            fetchPage(packetRecords_);
        } catch (...) {
            // After a server error the transaction is aborted and a CLOSE would be refused too, so
            // the cursor is dropped without sending one.
            abandonCursor();
            throw;
        }
    } else {
        Result r = d.run(c.utf8, values);
        adoptColumns(r);
        pages_.push_back(r);
        for (int i = 0; i < r.rowCount(); ++i) rows_.push_back(Row{0, i, nullptr, nullptr, UpdateStatus::Unmodified, nextRowId_++, 0});
    }
    if (defs_.empty() && !pages_.empty()) adoptColumns(pages_.front());
    // Assigned directly rather than through setState, so that observers get reset before
    // stateChanged. Until this point the state is Inactive, which keeps the first page from being
    // announced as rowsFetched.
    state_ = DataSetState::Browse;
    cur_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    modified_ = false;
    if (!controlsDisabled()) { emit reset(); emit stateChanged(); }
    if (afterOpen) afterOpen(*this);
    if (afterScroll) afterScroll(*this);
}

namespace {
constexpr Oid kBpchar = 1042, kVarchar = 1043;

// varchar(n) and char(n) carry n + 4 as their modifier
int declaredSize(PGresult *res, int column) {
    // A varchar(30) has modifier 34 and gives 30. One without a length has modifier -1 and gives
    // 0, meaning that no limit is known.
    const Oid oid = PQftype(res, column);
    const int mod = PQfmod(res, column);
    return (oid == kVarchar || oid == kBpchar) && mod > 4 ? mod - 4 : 0;
}

// numeric(p,s) carries ((p << 16) | s) + 4 as its modifier
constexpr Oid kNumeric = 1700;
std::pair<int, int> declaredDigits(PGresult *res, int column) {
    // A numeric(15,2) has modifier 983046, which gives 15 and 2. An unconstrained numeric gives 0
    // and -1, the -1 telling it from a declared scale of 0.
    const int mod = PQfmod(res, column);
    if (PQftype(res, column) != kNumeric || mod < 4) return {0, -1};
    return {((mod - 4) >> 16) & 0xffff, (mod - 4) & 0xffff};
}
} // namespace

// A dataset opened again mostly finds the columns it had.
bool Query::hasColumnsOf(const Result &r) const {
    PGresult *res = r.get();
    const int n = r.columnCount();
    // The definitions hold the server's columns first and the calculated fields after them, the
    // order adoptColumns builds. When everything matches they are left untouched, so settings and
    // column indexes survive the reopening.
    if (defs_.size() != size_t(n) + calcFields_.size()) return false;
    for (int c = 0; c < n; ++c) {
        const FieldDef &d = defs_[size_t(c)];
        if (d.calculated || d.oid != PQftype(res, c) || d.size != declaredSize(res, c) ||
            std::pair(d.precision, d.scale) != declaredDigits(res, c) ||
            !QAnyStringView::equal(d.name, QUtf8StringView(PQfname(res, c))))
            return false;
    }
    for (size_t i = 0; i < calcFields_.size(); ++i) {
        const FieldDef &d = defs_[size_t(n) + i];
        if (!d.calculated || d.name != calcFields_[i].first || d.type != calcFields_[i].second) return false;
    }
    return true;
}

void Query::adoptColumns(const Result &r) {
    if (hasColumnsOf(r)) return;
    // what was set through fieldSetup on the live fields lasts past reopening
    for (const FieldDef &live : defs_) {
        auto it = setups_.find(live.name.toUpper());
        // Only names once asked for through fieldSetup have an entry, so what was changed on
        // another field's live definition ends with the rebuild.
        if (it == setups_.end()) continue;
        FieldDef &kept = it->second;
        kept.displayLabel = live.displayLabel;
        kept.displayFormat = live.displayFormat;
        kept.displayWidth = live.displayWidth;
        kept.visible = live.visible;
        kept.readOnly = live.readOnly;
        kept.required = live.required;
        kept.negativeAllowed = live.negativeAllowed;
        kept.percentage = live.percentage;
        kept.meaning = live.meaning;
    }
    defs_.clear();
    // The cached names hold indexes into the old definitions, and pageColumn_ runs parallel to
    // them, so all three are cleared together.
    nameLookups_.clear();
    pageColumn_.clear();
    PGresult *res = r.get();
    const int n = r.columnCount();
    for (int c = 0; c < n; ++c) {
        FieldDef d;
        d.name = QString::fromUtf8(PQfname(res, c));
        auto it = setups_.find(d.name.toUpper());
        if (it != setups_.end()) d = it->second;
        // The stored setup has just replaced the whole definition, so everything the server
        // decides is set after it: name, type, size and digits.
        d.name = QString::fromUtf8(PQfname(res, c));
        d.oid = PQftype(res, c);
        d.type = fieldTypeOfOid(d.oid);
        d.calculated = false;
        d.size = declaredSize(res, c);
        std::tie(d.precision, d.scale) = declaredDigits(res, c);
        if (d.name.compare(kRowVersionField, Qt::CaseInsensitive) == 0) {
            d.visible = false;
            d.readOnly = true;
        }
        defs_.push_back(d);
        pageColumn_.push_back(c);
    }
    for (const auto &[name, type] : calcFields_) {
        FieldDef d;
        auto it = setups_.find(name.toUpper());
        if (it != setups_.end()) d = it->second;
        d.name = name;
        d.type = type;
        d.calculated = true;
        d.readOnly = false;
        defs_.push_back(d);
        // The -1 marks a column no server page holds; it reads as null until the row has values of
        // its own.
        pageColumn_.push_back(-1);
    }
}

// A count of zero or less reads all that is left. The row references are appended, so indexes and
// ids of rows already read stay valid.
bool Query::fetchPage(int n) {
    if (!cursorOpen_) return false;
    Database &d = db();
    QByteArray sql = n > 0 ? "FETCH FORWARD " + QByteArray::number(n) + " FROM " + cursorName_
                           : "FETCH ALL FROM " + cursorName_;
    Result r = d.runSimple(sql.constData());
    if (pages_.empty()) adoptColumns(r);
    const int got = r.rowCount();
    const int first = int(rows_.size());
    if (got > 0) {
        const int page = int(pages_.size());
        pages_.push_back(r);
        rows_.reserve(rows_.size() + size_t(got));
        for (int i = 0; i < got; ++i) rows_.push_back(Row{page, i, nullptr, nullptr, UpdateStatus::Unmodified, nextRowId_++, 0});
    } else if (pages_.empty()) {
        pages_.push_back(r); // keeps the column descriptions
    }
    // Fewer rows than asked for means the end. With 100 rows and pages of 50 the second fetch is
    // full, so the cursor stays open until a third one returns nothing.
    if (n <= 0 || got < n) closeCursor();
    if (got > 0 && state_ != DataSetState::Inactive && !controlsDisabled()) emit rowsFetched(first, first + got - 1);
    return got > 0;
}

bool Query::fetchMore() {
    if (!cursorOpen_) return false;
    int n = nextPage_;
    // Pages double so that a long scroll needs few round trips: starting from 50, the fetches are
    // 50 by open, then 50, 100, 200 and on up to 65536.
    nextPage_ = std::min(nextPage_ * 2, 65536);
    bool any = fetchPage(n);
    // next may have reached the end of what was in memory; with rows now after the current one
    // that is no longer the end.
    if (any && eof_ && cur_ >= 0 && cur_ < int(rows_.size()) - 1) eof_ = false;
    return any;
}

void Query::fetchAll() {
    if (!cursorOpen_) return;
    fetchPage(0);
}

void Query::closeCursor() {
    if (!cursorOpen_) return;
    cursorOpen_ = false;
    Database *d = database();
    // An aborted transaction refuses every command until it is rolled back, and the cursor goes
    // with it, so CLOSE is skipped. The connection's list of cursors is updated in either case.
    if (d && d->connected() && PQtransactionStatus(d->handle()) != PQTRANS_INERROR) {
        try { d->runSimple(("CLOSE " + cursorName_).constData()); } catch (...) {}
    }
    if (d) d->cursorClosed(this);
}

// The way out when a fetch fails: nothing is sent to close the cursor, and the last cursor to go
// ends the implicit transaction. Errors from that are swallowed so that the caller can rethrow the
// first one.
void Query::abandonCursor() {
    if (!cursorOpen_) return;
    cursorOpen_ = false;
    if (Database *d = database()) {
        d->cursors_.erase(std::remove(d->cursors_.begin(), d->cursors_.end(), this), d->cursors_.end());
        if (d->cursors_.empty()) {
            try { d->endImplicit(); } catch (...) {}
        }
    }
}

// Cached changes not yet applied, and an edit still open, are dropped with the rows; nothing is
// written. Hooks and signals run only for a dataset that was open.
void Query::close() {
    if (state_ == DataSetState::Inactive) {
        if (cursorOpen_) closeCursor();
        return;
    }
    if (beforeClose) beforeClose(*this);
    if (cursorOpen_) closeCursor();
    pages_.clear();
    rows_.clear();
    deleted_.clear();
    buffer_.clear();
    cur_ = -1;
    eof_ = bof_ = true;
    modified_ = false;
    state_ = DataSetState::Inactive;
    if (!controlsDisabled()) { emit reset(); emit stateChanged(); }
    if (afterClose) afterClose(*this);
}

// Controls stay disabled across both steps, so observers see one reset with the new rows instead
// of an empty dataset in between. They are enabled again on failure too, or the dataset would stay
// silent.
void Query::reopen() {
    disableControls();
    try {
        close();
        open();
    } catch (...) {
        enableControls();
        throw;
    }
    enableControls();
}

void Query::refresh() {
    checkBrowseMode();
    // The position is kept by number, not by key: if other sessions added or removed rows before
    // it, another record becomes current. With fewer rows than before, setRecNo settles on the
    // last one.
    const int pos = cur_;
    disableControls();
    try {
        close();
        open();
        if (pos > 0) setRecNo(pos);
    } catch (...) {
        enableControls();
        throw;
    }
    enableControls();
}

long Query::execSql() {
    const OrigemSql o(origemSql_, parent());
    Database &d = db();
    // Only the dataset's own parameters are used here; a master's fields do not stand in for them
    // as they do in open.
    rowsAffected_ = d.exec(sqlText(), params()).affectedRows();
    return rowsAffected_;
}

// ---------------------------------------------------------------- values

QVariant Query::rowValue(const Row &r, int col) const {
    // The order matters: current holds values posted or calculated since reading, base the values
    // last saved or reloaded, and the server's page the values as fetched. A row that was never
    // touched has neither of the first two.
    if (r.current) return (*r.current)[size_t(col)];
    if (r.base) return (*r.base)[size_t(col)];
    const int pc = pageColumn_[size_t(col)];
    if (pc < 0 || r.page < 0) return {};
    PGresult *res = pages_[size_t(r.page)].get();
    if (PQgetisnull(res, r.index, pc)) return {};
    return valueFromText(PQgetvalue(res, r.index, pc), PQgetlength(res, r.index, pc), defs_[size_t(col)].type);
}

QVariant Query::rowOldValue(const Row &r, int col) const {
    // A row not yet stored has no old values. Other rows skip current here, which is what lets a
    // WHERE find the record by its key as stored even after the key was edited.
    if (r.status == UpdateStatus::Inserted) return {};
    if (r.base) return (*r.base)[size_t(col)];
    const int pc = pageColumn_[size_t(col)];
    if (pc < 0 || r.page < 0) return {};
    PGresult *res = pages_[size_t(r.page)].get();
    if (PQgetisnull(res, r.index, pc)) return {};
    return valueFromText(PQgetvalue(res, r.index, pc), PQgetlength(res, r.index, pc), defs_[size_t(col)].type);
}

std::vector<QVariant> Query::rowValues(const Row &r) const {
    std::vector<QVariant> v(defs_.size());
    for (size_t c = 0; c < defs_.size(); ++c) v[c] = rowValue(r, int(c));
    return v;
}

QVariant Query::valueAt(int row, int col) const {
    if (col < 0 || col >= int(defs_.size()) || row < 0 || row >= int(rows_.size())) return {};
    // The row being edited is read from the buffer, so grids and hooks see typed values before
    // they are posted.
    if ((state_ == DataSetState::Edit || state_ == DataSetState::Insert) && row == cur_) return buffer_[size_t(col)];
    const Row &r = rows_[size_t(row)];
    if (!r.current && pageColumn_[size_t(col)] < 0 && onCalcFields) {
        // calculated fields of an untouched row: compute on the fly
        auto self = const_cast<Query *>(this);
        std::vector<QVariant> values = rowValues(r);
        // Filling current does not make the row a pending change: status alone tells that. The
        // result is kept, so the hook runs once per row and not at each reading.
        const_cast<Row &>(r).current = std::make_shared<std::vector<QVariant>>(std::move(values));
        int saved = self->cur_;
        // The hook reads the fields of the current record, so this row is made current for the
        // call, without signals, and the position is then put back.
        self->cur_ = row;
        self->runCalc(*r.current);
        self->cur_ = saved;
        return (*r.current)[size_t(col)];
    }
    return rowValue(r, col);
}

QVariant Query::oldValueAt(int row, int col) const {
    if (col < 0 || col >= int(defs_.size()) || row < 0 || row >= int(rows_.size())) return {};
    return rowOldValue(rows_[size_t(row)], col);
}

// Gives the value a new row had once the insert hooks were done, for telling defaults from what
// was typed later. Before that snapshot, and outside an insert, it is null.
QVariant Query::insertedValue(int col) const {
    if (state_ != DataSetState::Insert || col < 0 || col >= int(inserted_.size())) return {};
    return inserted_[size_t(col)];
}

void Query::runCalc(std::vector<QVariant> &values) {
    if (!onCalcFields || calcFields_.empty()) return;
    // onCalcFields writes through setFieldValue into the buffer given
    std::swap(buffer_, values);
    // In Edit state the current row is read from the buffer and setFieldValue accepts writes, so
    // the hook works on the values given. Both are put back if it throws.
    auto saved = state_;
    state_ = DataSetState::Edit;
    try { onCalcFields(*this); } catch (...) { state_ = saved; std::swap(buffer_, values); throw; }
    state_ = saved;
    std::swap(buffer_, values);
}

void Query::setFieldValue(int col, const QVariant &v) {
    requireEditing();
    if (col < 0 || col >= int(defs_.size())) throw Error(QStringLiteral("Campo inexistente"));
    QVariant nv = v;
    // Empty text is stored as null, so clearing a field and never filling it give the same value.
    if (nv.typeId() == QMetaType::QString && nv.toString().isEmpty()) nv = QVariant();
    // a text put into a number field is typed text: read once, the Brazilian
    // way, so the server and the rules see the same number
    if (nv.typeId() == QMetaType::QString &&
        (defs_[size_t(col)].type == FieldType::Decimal || defs_[size_t(col)].type == FieldType::Float))
        if (const std::optional<Decimal> d = Decimal::parseBr(nv.toString())) nv = QVariant::fromValue(*d);
    // Setting the same value in the same type does nothing: the record does not count as modified
    // and no hook runs. This also ends the recursion when change hooks set each other's fields to
    // values they already have.
    if (valuesEqual(buffer_[size_t(col)], nv) && buffer_[size_t(col)].typeId() == nv.typeId()) return;
    buffer_[size_t(col)] = nv;
    if (!defs_[size_t(col)].calculated) modified_ = true;
    if (onFieldChange && !defs_[size_t(col)].calculated) onFieldChange(*this, Field(this, col));
    // A calculated field is excluded because onCalcFields writes its results through this same
    // method and would otherwise call itself without end.
    if (!defs_[size_t(col)].calculated && !calcFields_.empty() && onCalcFields) onCalcFields(*this);
    notify(&Query::rowChanged, cur_);
}

int Query::fieldIndex(const QString &name) const {
    // Reports and grids ask for the same few names on every row.
    if (auto it = nameLookups_.constFind(name); it != nameLookups_.cend()) return it.value();
    // With two columns of one name, the first is found.
    int found = -1;
    for (size_t i = 0; i < defs_.size(); ++i)
        if (defs_[i].name.compare(name, Qt::CaseInsensitive) == 0) { found = int(i); break; }
    // The key is the name as the caller spelled it, so "nome" and "NOME" make two entries for one
    // column. Misses are not kept and scan again.
    if (found >= 0) nameLookups_.insert(name, found);
    return found;
}

Field Query::findField(const QString &name) {
    int i = fieldIndex(name);
    return i < 0 ? Field() : Field(this, i);
}

Field Query::fieldByName(const QString &name) {
    int i = fieldIndex(name);
    if (i < 0) throw Error(QStringLiteral("%1: Campo '%2' não encontrado").arg(objectName(), name));
    return Field(this, i);
}

QStringList Query::fieldNames() const {
    QStringList out;
    for (const auto &d : defs_) out << d.name;
    return out;
}

// Returns the live definition when the field exists, otherwise a stored setup that adoptColumns
// applies when the column appears. The reference to a live definition lasts until the columns are
// next rebuilt, so it should not be held across an open.
FieldDef &Query::fieldSetup(const QString &name) {
    FieldDef &d = setups_[name.toUpper()];
    if (d.name.isEmpty()) d.name = name;
    int i = fieldIndex(name);
    if (i >= 0) {
        // keep the live definition in step
        FieldDef &live = defs_[size_t(i)];
        live.displayLabel = d.displayLabel.isEmpty() ? live.displayLabel : d.displayLabel;
        return live;
    }
    return d;
}

void Query::addCalculatedField(const QString &name, FieldType type) {
    // Takes effect when columns are next adopted: the number of definitions then no longer matches
    // and they are rebuilt with the new field at the end.
    calcFields_.emplace_back(name, type);
}

// ---------------------------------------------------------------- navigation

int Query::recordCount() {
    if (!active()) return 0;
    // The count needs every row, so this reads the cursor to its end. isEmpty asks for one more
    // page at most and suits a mere test.
    fetchAll();
    return int(rows_.size());
}

bool Query::isEmpty() {
    if (!active()) return true;
    return rows_.empty() && (!cursorOpen_ || !fetchMore());
}

void Query::scrolled(int oldRow) {
    // The test is on the row's number. deleteRecord sends its own signals, since there another
    // record can arrive at the same number.
    if (oldRow == cur_) return;
    notify(&Query::currentChanged, cur_);
    if (afterScroll) afterScroll(*this);
}

void Query::moveTo(int row) {
    // The open edit is posted before cur_ changes because the buffer belongs to the row at cur_.
    // If post throws, the position stays.
    checkBrowseMode();
    const int old = cur_;
    cur_ = row;
    scrolled(old);
}

void Query::setRecNo(int row) {
    requireActive();
    while (row >= int(rows_.size()) && cursorOpen_) fetchMore();
    if (rows_.empty()) return;
    // Rows count from 0. With 10 rows, 99 gives row 9 after reading everything, and -5 gives row
    // 0.
    row = std::clamp(row, 0, int(rows_.size()) - 1);
    bof_ = eof_ = false;
    moveTo(row);
}

void Query::first() {
    requireActive();
    checkBrowseMode();
    bof_ = true;
    // The end flag is set only if a further fetch brings no row either. Both flags are set before
    // moving, so afterScroll already sees them.
    eof_ = rows_.empty() && !(cursorOpen_ && fetchMore());
    if (!rows_.empty()) moveTo(0);
}

void Query::last() {
    requireActive();
    checkBrowseMode();
    // The last row is known only once the cursor has been read to its end.
    fetchAll();
    eof_ = true;
    bof_ = rows_.empty();
    if (!rows_.empty()) moveTo(int(rows_.size()) - 1);
}

void Query::next() {
    requireActive();
    checkBrowseMode();
    if (cur_ + 1 >= int(rows_.size()) && cursorOpen_) fetchMore();
    if (cur_ + 1 < int(rows_.size())) {
        bof_ = false;
        eof_ = false;
        moveTo(cur_ + 1);
    } else {
        // The position stays on the last row: with three rows, the third call sets eof_ and leaves
        // row 2 current. A loop that runs until eof_ has thus handled the last row once.
        eof_ = true;
    }
}

void Query::prior() {
    requireActive();
    checkBrowseMode();
    if (cur_ > 0) {
        eof_ = false;
        bof_ = false;
        moveTo(cur_ - 1);
    } else {
        bof_ = true;
    }
}

void Query::moveBy(int n) {
    // Each step goes through next or prior, so afterScroll runs for every row passed, and the move
    // stops at either end.
    if (n > 0) while (n-- > 0 && !eof_) next();
    else while (n++ < 0 && !bof_) prior();
}

// Searches from the first row, not from the current one, and fetches further pages until a row
// matches. An open edit is posted first. When nothing matches, the current row and its flags stay
// as they were.
bool Query::locate(const QString &fieldNames, const QVariantList &values, bool caseInsensitive, bool partialKey) {
    requireActive();
    checkBrowseMode();
    const QStringList names = fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    std::vector<int> cols;
    for (const QString &n : names) cols.push_back(fieldByName(n.trimmed()).index());
    auto matches = [&](int row) {
        for (size_t k = 0; k < cols.size(); ++k) {
            QVariant have = valueAt(row, cols[k]);
            // A field without a matching entry in values is compared with null.
            QVariant want = k < size_t(values.size()) ? values[int(k)] : QVariant();
            // The two text options apply only where the wanted value is text; other values are
            // compared as values. If that fails, both sides are tried as decimals, so the number
            // 10 finds a stored "10.00".
            if (want.typeId() == QMetaType::QString && (caseInsensitive || partialKey)) {
                QString h = variantToString(have), w = want.toString();
                Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
                if (partialKey ? !h.startsWith(w, cs) : h.compare(w, cs) != 0) return false;
            } else if (!valuesEqual(have, want)) {
                // numbers may come as text or other numeric kinds
                auto a = variantToDecimal(have), b = variantToDecimal(want);
                if (!(a && b && *a == *b)) return false;
            }
        }
        return true;
    };
    for (int row = 0;; ++row) {
        if (row >= int(rows_.size())) {
            if (!cursorOpen_ || !fetchMore()) break;
        }
        if (matches(row)) {
            bof_ = eof_ = false;
            moveTo(row);
            return true;
        }
    }
    return false;
}

// The id stays with the record while rows are inserted or deleted around it. A reopened dataset
// gives new ids, so an older bookmark is then not found. 0 means that there was no current row.
quint64 Query::bookmark() const { return cur_ < 0 ? 0 : rows_[size_t(cur_)].id; }

bool Query::gotoBookmark(quint64 bm) {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == bm) {
            bof_ = eof_ = false;
            moveTo(int(i));
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- editing

void Query::checkBrowseMode() {
    // An open edit is saved, not dropped. If post throws, the caller stops before it has moved
    // anything.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) post();
}

void Query::edit() {
    requireActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
    // With nothing to edit, an edit becomes an insert, so a window can start typing into an empty
    // dataset.
    if (rows_.empty()) { insert(); return; }
    if (permissionCheck) permissionCheck(*this, DataAction::Edit);
    if (beforeEdit) beforeEdit(*this);
    // The row itself is not touched until post, so cancel has only to drop the buffer.
    buffer_ = rowValues(rows_[size_t(cur_)]);
    modified_ = false;
    setState(DataSetState::Edit);
    if (afterEdit) afterEdit(*this);
}

void Query::insert() {
    requireActive();
    checkBrowseMode();
    insertRow(cur_ < 0 ? 0 : cur_);
}

void Query::append() {
    requireActive();
    checkBrowseMode();
    // The end of rows_ is the end of the result only when no page is left to read; a new row would
    // otherwise land in the middle.
    fetchAll();
    insertRow(int(rows_.size()));
}

void Query::exigeDireitoDeEscrita(DataAction a) {
    if (!updateObject_) return;
    const QStringList &lines = a == DataAction::Edit ? updateObject_->modifySql
                             : a == DataAction::Insert ? updateObject_->insertSql
                                                       : updateObject_->deleteSql;
    // A dataset without a statement for this action writes nothing by it, so it needs no right.
    // This lets datasets used only for typing take new rows in a session that may not insert.
    if (isOnlyComments(lines.join(QLatin1Char('\n')))) return;
    db().exigeDireito(a);
}

// The checks and beforeInsert come before any change, so a refusal leaves the dataset as it was.
// The new row enters rows_ at once with null values and stays there unless the insert is
// cancelled.
void Query::insertRow(int at) {
    if (permissionCheck) permissionCheck(*this, DataAction::Insert);
    exigeDireitoDeEscrita(DataAction::Insert);
    if (beforeInsert) beforeInsert(*this);
    Row r;
    r.status = UpdateStatus::Inserted;
    r.id = nextRowId_++;
    r.current = std::make_shared<std::vector<QVariant>>(defs_.size());
    rows_.insert(rows_.begin() + at, r);
    insertedAt_ = at;
    cur_ = at;
    buffer_.assign(defs_.size(), QVariant());
    inserted_.clear();
    modified_ = false;
    bof_ = eof_ = false;
    setState(DataSetState::Insert);
    notify(&Query::rowInserted, at);
    notify(&Query::currentChanged, at);
    try {
        if (onNewRecord) onNewRecord(*this);
    } catch (...) {
        // A failing default must not leave a half-filled row behind; cancel takes it out again
        // before the error goes on.
        cancel();
        throw;
    }
    if (afterInsert) afterInsert(*this);
    // The hooks may already have posted or cancelled the row, in which case there is no insert
    // left to take a snapshot of.
    if (state_ == DataSetState::Insert) inserted_ = buffer_;
}

void Query::post() {
    requireEditing();
    // Asked before beforePost, so a refused write does not run that hook. A row posted to the
    // cache as new and edited again still needs the right to insert, since an INSERT is what will
    // be sent.
    if (state_ == DataSetState::Insert || modified_)
        exigeDireitoDeEscrita(state_ == DataSetState::Insert || rows_[size_t(cur_)].status == UpdateStatus::Inserted
                                  ? DataAction::Insert : DataAction::Edit);
    if (beforePost) beforePost(*this);
    Row &r = rows_[size_t(cur_)];
    const bool inserting = state_ == DataSetState::Insert;
    // Tested after beforePost, so a value set by that hook counts as a change. An untouched edit
    // writes nothing, while a new row is written even if no value was set.
    if (!inserting && !modified_) {
        setState(DataSetState::Browse);
        if (afterPost) afterPost(*this);
        return;
    }
    if (!calcFields_.empty() && onCalcFields) onCalcFields(*this);
    if (!cachedUpdates_) {
        // write at once; a failure leaves the row in edit with its values
        // (a row given back unsaved by a rolled-back transaction is still to be inserted)
        const UpdateStatus kind = inserting || r.status == UpdateStatus::Inserted ? UpdateStatus::Inserted : UpdateStatus::Modified;
        // The write works on a copy, so a failure leaves the row alone. applyRow may store the
        // row's new version into the copy's values, and these become base below, ready for the
        // next save.
        Row probe = r;
        probe.current = std::make_shared<std::vector<QVariant>>(buffer_);
        applyNow(probe, kind);
        // Kept for the case that a surrounding transaction rolls back after this write: the row is
        // then pending again with its earlier base. The QPointer covers a dataset destroyed in the
        // meantime.
        Row before = r;
        before.status = kind;
        // the written values become the row as read
        r.base = probe.current;
        r.current.reset();
        r.status = UpdateStatus::Unmodified;
        db().afterRollback([self = QPointer<Query>(this), before = std::vector<Row>{before}] {
            if (self) self->giveBackUnsaved(before);
        });
    } else {
        r.current = std::make_shared<std::vector<QVariant>>(buffer_);
        // A row still waiting to be inserted keeps that status, so several edits end in one
        // INSERT.
        if (!inserting && r.status == UpdateStatus::Unmodified) r.status = UpdateStatus::Modified;
        // Each post takes a new number, so a row edited again moves to the end of the order in
        // which applyUpdates writes.
        r.changeSeq = ++changeSeq_;
    }
    insertedAt_ = -1;
    modified_ = false;
    setState(DataSetState::Browse);
    notify(&Query::rowChanged, cur_);
    if (afterPost) afterPost(*this);
}

void Query::cancel() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    if (beforeCancel) beforeCancel(*this);
    const bool inserting = state_ == DataSetState::Insert;
    buffer_.clear();
    modified_ = false;
    // Set without a signal, so receivers of rowRemoved already find the dataset in Browse;
    // stateChanged follows once the row is gone.
    state_ = DataSetState::Browse;
    if (inserting && cur_ >= 0 && cur_ < int(rows_.size())) {
        const int at = cur_;
        rows_.erase(rows_.begin() + at);
        // The position keeps its number, which now belongs to the row after the removed one. After
        // a cancelled append that is past the end, so the last row becomes current.
        if (cur_ >= int(rows_.size())) cur_ = int(rows_.size()) - 1;
        notify(&Query::rowRemoved, at);
        if (rows_.empty()) eof_ = bof_ = true;
    } else {
        notify(&Query::rowChanged, cur_);
    }
    if (!controlsDisabled()) emit stateChanged();
    insertedAt_ = -1;
    if (afterCancel) afterCancel(*this);
}

void Query::deleteRecord() {
    requireActive();
    // A record still being typed was never stored, so deleting it is the same as cancelling it.
    if (state_ == DataSetState::Insert) { cancel(); return; }
    if (state_ == DataSetState::Edit) cancel();
    if (rows_.empty() || cur_ < 0) throw Error(QStringLiteral("Não há registro para excluir"));
    if (permissionCheck) permissionCheck(*this, DataAction::Delete);
    // A row that exists only in the cache can be dropped without the right to delete.
    if (rows_[size_t(cur_)].status != UpdateStatus::Inserted) exigeDireitoDeEscrita(DataAction::Delete);
    if (beforeDelete) beforeDelete(*this);
    Row &r = rows_[size_t(cur_)];
    if (!cachedUpdates_) {
        applyNow(r, UpdateStatus::Deleted);
    } else if (r.status != UpdateStatus::Inserted) {
        // The record moves to deleted_ with its base values, which the DELETE needs for its key
        // and version. A row never stored is simply removed, as there is nothing to send.
        Row gone = r;
        gone.status = UpdateStatus::Deleted;
        gone.changeSeq = ++changeSeq_;
        deleted_.push_back(gone);
    }
    const int at = cur_;
    rows_.erase(rows_.begin() + at);
    if (cur_ >= int(rows_.size())) cur_ = int(rows_.size()) - 1;
    if (rows_.empty()) eof_ = bof_ = true;
    notify(&Query::rowRemoved, at);
    // Sent even when the number is the same as before, because it now stands for another record.
    notify(&Query::currentChanged, cur_);
    if (afterDelete) afterDelete(*this);
    if (afterScroll) afterScroll(*this);
}

// ---------------------------------------------------------------- cached updates

bool Query::updatesPending() const {
    if (!deleted_.empty()) return true;
    for (const Row &r : rows_)
        if (r.status != UpdateStatus::Unmodified) return true;
    // An open edit counts as pending even before a value has changed.
    return state_ == DataSetState::Edit || state_ == DataSetState::Insert;
}

UpdateStatus Query::updateStatus() const {
    if (cur_ < 0 || cur_ >= int(rows_.size())) return UpdateStatus::Unmodified;
    return rows_[size_t(cur_)].status;
}

// Sends the statement for one row. The caller provides the transaction where one is needed: the
// version check locks the record, and that lock must last until the write.
void Query::applyRow(const Row &r, UpdateStatus kind) {
    if (!updateObject_)
        throw Error(QStringLiteral("Não é possível gravar: o conjunto de dados '%1' é somente leitura").arg(objectName()));
    const QStringList &lines = kind == UpdateStatus::Modified ? updateObject_->modifySql
                             : kind == UpdateStatus::Inserted ? updateObject_->insertSql
                                                              : updateObject_->deleteSql;
    const QString text = lines.join(QLatin1Char('\n'));
    if (isOnlyComments(text)) return;
    db().exigeDireito(kind == UpdateStatus::Modified ? DataAction::Edit
                      : kind == UpdateStatus::Inserted ? DataAction::Insert : DataAction::Delete);
    const int versionCol = versionColumn();
    if (kind != UpdateStatus::Inserted) {
        // A new row has no stored version to compare. For the others, a dataset that neither
        // checks versions nor is declared exempt is refused here, before anything is sent.
        if (versionCol >= 0) checkRowVersion(r, versionCol);
        else if (const QString gap = guardGap(*this); !gap.isEmpty()) throw Error(gap);
    }
    TranslatedSql t = translateParams(text);
    std::vector<std::optional<QByteArray>> values;
    for (const QString &n : t.paramNames) {
        QVariant v;
        // A plain name sends the new value and OLD_ the value as read. "SET codigo = :codigo WHERE
        // codigo = :OLD_codigo" thus finds the record by its stored key while changing it. A field
        // that is itself named OLD_ something is found first.
        int col = fieldIndex(n);
        if (col >= 0) {
            v = rowValue(r, col);
        } else if (n.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive) && (col = fieldIndex(n.mid(4))) >= 0) {
            v = rowOldValue(r, col);
        } else {
            throw Error(QStringLiteral("%1: Campo '%2' não encontrado").arg(objectName(), n));
        }
        values.push_back(textForBinding(v));
    }
    Database &d = db();
    d.finishCursors();
    Result res;
    const OrigemSql o(origemUpdate_, parent());
    try {
        res = d.run(t.text.toUtf8(), values);
    } catch (DbError &e) {
        // The exception is held by reference, so the captions added here travel with it when it is
        // thrown again.
        explainRefusal(e, r);
        throw;
    }
    // No row hit means that the record is gone or no longer matches. A statement that starts with
    // another word, such as a SELECT calling a routine, is taken as done unless it fails.
    const QString kw = firstKeyword(text);
    if ((kw == QLatin1String("UPDATE") || kw == QLatin1String("DELETE")) && res.affectedRows() == 0)
        throw Error(kRegistroAlterado);
    // The write gave the record a new version. Without reading it back, the next save of this row
    // would be refused as a change by someone else.
    if (versionCol >= 0 && kind != UpdateStatus::Deleted) readRowVersion(r, versionCol);
}

namespace {

QString captionOf(const FieldDef &d) {
    if (!d.displayLabel.isEmpty()) return d.displayLabel;
    // a column aliased to its caption ("Código") is named as it stands
    for (QChar c : d.name)
        if (c == u' ' || c.unicode() > 0x7f) return d.name;
    return readableName(d.name);
}

// Whether a number has more whole digits than a numeric column's typmod allows.
bool exceedsPrecision(const QVariant &v, int typmod) {
    if (typmod < 4) return false; // unconstrained numeric
    // For numeric(5,2) three whole digits remain and the limit is 1000. 999.996 is first rounded
    // to two decimals, as the server does, becomes 1000.00 and is too large.
    const int precision = ((typmod - 4) >> 16) & 0xffff, scale = (typmod - 4) & 0xffff;
    const int whole = precision - std::min(scale, precision);
    if (whole >= 30) return false;
    // Up to 29 whole digits pass what 64 bits can hold, hence the 128-bit limit.
    __int128 limit = 1;
    for (int i = 0; i < whole; ++i) limit *= 10;
    if (const std::optional<Decimal> dec = variantToDecimal(v)) {
        const Decimal a = dec->abs().rounded(std::min(scale, Decimal::kScale));
        return __int128(a.units()) >= limit * Decimal::kOne;
    }
    return v.typeId() == QMetaType::Double && std::abs(v.toDouble()) >= double(limit);
}

} // namespace

// Gives a refused write the captions of the dataset's fields and, where the
// server names no column, the field whose value it refused.
void Query::explainRefusal(DbError &e, const Row &r) {
    QHash<QString, QString> captions;
    for (const FieldDef &def : defs_) captions.insert(def.name.toUpper(), captionOf(def));
    e.setCaptions(captions);
    // The server has named the column, so the captions are enough and no search is needed.
    if (!e.column().isEmpty()) return;
    const QString state = e.sqlState();
    const PGresult *described = pages_.empty() ? nullptr : pages_.front().get();
    const QString quoted = quotedValue(e.message());
    const QRegularExpressionMatch length = QRegularExpression(QStringLiteral("\\((\\d+)\\)")).match(e.message());
    QString candidate;
    for (int col = 0; col < fieldCount(); ++col) {
        const FieldDef &def = defs_[size_t(col)];
        const int pc = pageColumn_[size_t(col)];
        // Calculated and read-only fields are passed over as unlikely sources of the refused
        // value, and nulls below because they cannot be too long or too large.
        if (pc < 0 || def.readOnly) continue;
        const QVariant v = rowValue(r, col);
        if (isNullValue(v)) continue;
        bool hit = false;
        // These codes report a number out of range, text too long, and text unreadable as a number
        // or date. For each the fields are tested for a value that would cause it; for other codes
        // no field is guessed.
        if (state == QLatin1String("22003")) {
            hit = described && exceedsPrecision(v, PQfmod(described, pc));
        } else if (state == QLatin1String("22001") && length.hasMatch()) {
            const int limit = length.captured(1).toInt();
            // If the message says (30), a text of 35 characters in a varchar(30) fits the error,
            // while one in a varchar(50) does not. A field without a declared size stays possible.
            hit = v.typeId() == QMetaType::QString && v.toString().size() > limit && (def.size == 0 || def.size == limit);
        } else if (state == QLatin1String("22P02") || state == QLatin1String("22007") || state == QLatin1String("22008")) {
            const std::optional<QByteArray> bound = textForBinding(v);
            hit = !quoted.isEmpty() && bound && QString::fromUtf8(*bound) == quoted;
        } else {
            return;
        }
        if (!hit) continue;
        // two fields that could be the one: name neither rather than the wrong one
        if (!candidate.isEmpty()) return;
        candidate = captionOf(def);
    }
    if (!candidate.isEmpty()) e.setFieldCaption(candidate);
}

// The result -1 covers both an update object without a version and a query that does not select
// it; guardGap tells the two apart.
int Query::versionColumn() const {
    if (!updateObject_ || !updateObject_->version.enabled()) return -1;
    return fieldIndex(kRowVersionField);
}

namespace {
// "col1 = $1 AND col2 = $2 ..." over the version's key columns; the names come
// from the update object, written in code, never from data.
QString keyCondition(const RowVersion &v, int firstParam) {
    // Keys on empresa and codigo with firstParam 2 give "empresa = $2 AND codigo = $3". The first
    // of each pair is the table's column; the second, used by the callers, is the dataset's field.
    QStringList parts;
    for (const auto &k : v.keys) parts << k.first + QStringLiteral(" = $") + QString::number(firstParam++);
    return parts.join(QStringLiteral(" AND "));
}
} // namespace

void Query::checkRowVersion(const Row &r, int versionCol) {
    const RowVersion &v = updateObject_->version;
    // The version as read is $1 and the keys follow from $2, so the order here must match
    // keyCondition. The old keys are used because the record is still stored under them.
    std::vector<std::optional<QByteArray>> values{textForBinding(rowOldValue(r, versionCol))};
    for (const auto &k : v.keys) values.push_back(textForBinding(rowOldValue(r, fieldIndex(k.second))));
    const QString sql = QStringLiteral("SELECT valto.versao_confere(xmin, $1) FROM ") + v.table + QStringLiteral(" WHERE ") +
                        keyCondition(v, 2) + QStringLiteral(" FOR UPDATE");
    Database &d = db();
    d.finishCursors();
    Result res = d.run(sql.toUtf8(), values);
    // FOR UPDATE holds the record until the transaction ends, so no other session can change it
    // between this check and the write. A missing record and a different version are refused
    // alike.
    if (res.rowCount() == 0 || !res.value(0, 0).toBool()) throw Error(kRegistroAlterado);
}

void Query::readRowVersion(const Row &r, int versionCol) {
    if (!r.current) return;
    const RowVersion &v = updateObject_->version;
    std::vector<std::optional<QByteArray>> values;
    // The new key values are used here, unlike in checkRowVersion, because the write may just have
    // changed the key.
    for (const auto &k : v.keys) values.push_back(textForBinding(rowValue(r, fieldIndex(k.second))));
    const QString sql = QStringLiteral("SELECT xmin::text FROM ") + v.table + QStringLiteral(" WHERE ") + keyCondition(v, 1);
    Result res = db().run(sql.toUtf8(), values);
    // the values held for the row are what it is written from; they become its
    // values as read once the writes are committed
    if (res.rowCount() > 0) (*r.current)[size_t(versionCol)] = res.value(0, 0);
}

// Lets a caller check and hold the current record before writing it by other means. It needs a
// transaction around it, or the lock ends with the statement. Without a version to check, or for a
// row not yet stored, it does nothing.
void Query::lockRowVersion() {
    const int versionCol = versionColumn();
    if (versionCol < 0 || cur_ < 0 || cur_ >= int(rows_.size())) return;
    const Row &r = rows_[size_t(cur_)];
    if (r.status == UpdateStatus::Inserted) return;
    checkRowVersion(r, versionCol);
}

// For a record that this session has changed by a statement of its own: takes the new version
// without reloading the values, so the next save is not refused. It must run after that statement
// and in the same transaction.
void Query::adoptRowVersion() {
    const int versionCol = versionColumn();
    if (versionCol < 0 || cur_ < 0 || cur_ >= int(rows_.size())) return;
    Row &r = rows_[size_t(cur_)];
    if (r.status == UpdateStatus::Inserted) return;
    const RowVersion &v = updateObject_->version;
    std::vector<std::optional<QByteArray>> values;
    for (const auto &k : v.keys) values.push_back(textForBinding(rowOldValue(r, fieldIndex(k.second))));
    const QString sql = QStringLiteral("SELECT xmin::text FROM ") + v.table + QStringLiteral(" WHERE ") + keyCondition(v, 1);
    Database &d = db();
    d.finishCursors();
    Result res = d.run(sql.toUtf8(), values);
    // With the record gone the old version stays, and the next write is refused by its check.
    if (res.rowCount() == 0) return;
    const QVariant version = res.value(0, 0);
    const QVariant previous = rowOldValue(r, versionCol);
    // With current dropped from the copy, rowValues gives the values as read. They become the new
    // base with just the version replaced, so pending edits are not mistaken for stored values.
    Row asRead = r;
    asRead.current.reset();
    r.base = std::make_shared<std::vector<QVariant>>(rowValues(asRead));
    (*r.base)[size_t(versionCol)] = version;
    // a version written by a transaction that rolls back was never stored
    db().afterRollback([self = QPointer<Query>(this), id = r.id, previous] {
        if (self) self->restoreVersion(id, previous);
    });
    // The version sits in up to three places, and each must agree, or a later post would carry the
    // old one back into the row.
    if (r.current) (*r.current)[size_t(versionCol)] = version;
    if (state_ == DataSetState::Edit && size_t(versionCol) < buffer_.size()) buffer_[size_t(versionCol)] = version;
}

// Runs the dataset's own query again, narrowed to the current key, so joined and computed columns
// are refreshed too. It returns false and leaves the row alone if the record is not stored yet or
// the query no longer yields it.
bool Query::reloadCurrentRow(const QString &keyField) {
    requireActive();
    if (cur_ < 0 || cur_ >= int(rows_.size())) return false;
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
        // what the user typed is never dropped by a reload: callers save first
        if (modified_) throw Error(kAlteracoesPendentes);
        cancel();
    }
    const int keyCol = fieldIndex(keyField);
    if (keyCol < 0) throw Error(QStringLiteral("%1: Campo '%2' não encontrado").arg(objectName(), keyField));
    Row &r = rows_[size_t(cur_)];
    if (r.status == UpdateStatus::Inserted) return false;
    // the name is the query's own field, quoted; the key's value is bound
    Params p = params();
    const QString keyParam = QStringLiteral("valto_chave_registro");
    // The key as stored is used, since an edited one would not be found. The parameters are a
    // copy, so this extra one does not stay with the dataset.
    p.set(keyParam, rowOldValue(r, keyCol));
    QString name = defs_[size_t(keyCol)].name;
    // Inside a quoted SQL name a quote is written twice, so a column a"b becomes "a""b".
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    Result res = db().exec(QStringLiteral("SELECT * FROM (\n") + sqlText() + QStringLiteral("\n) valto_registro WHERE \"") + name +
                               QStringLiteral("\" = :") + keyParam,
                           p);
    if (res.rowCount() == 0) return false;
    auto values = std::make_shared<std::vector<QVariant>>(defs_.size());
    for (size_t c = 0; c < defs_.size(); ++c) {
        const int pc = pageColumn_[c];
        (*values)[c] = pc >= 0 && pc < res.columnCount() ? res.value(0, pc) : QVariant();
    }
    if (!calcFields_.empty() && onCalcFields) runCalc(*values);
    // The fresh values become the values as read, and a change to this row still waiting in the
    // cache gives way to them.
    r.base = values;
    r.current.reset();
    if (r.status == UpdateStatus::Modified) r.status = UpdateStatus::Unmodified;
    r.changeSeq = 0;
    notify(&Query::rowChanged, cur_);
    return true;
}

bool UpdateSql::writesReadRows() const {
    // Inserts are left out because a new record has no earlier version that could have changed.
    return !isOnlyComments(modifySql.join(QLatin1Char('\n'))) || !isOnlyComments(deleteSql.join(QLatin1Char('\n')));
}

// Returns the reason a dataset may not write the rows it reads, or empty text if it may. A text in
// unguarded declares the exemption.
QString guardGap(const Query &q) {
    const UpdateSql *u = q.updateObject();
    if (!u || !u->writesReadRows() || !u->unguarded.isEmpty()) return {};
    const QString nome = q.objectName().isEmpty() ? QStringLiteral("(sem nome)") : q.objectName();
    if (!u->version.enabled())
        return QStringLiteral("%1: gravação sem controle de versão do registro; nada foi gravado.").arg(nome);
    // A closed dataset has no columns yet, so the name is looked for in the SQL text; the check
    // therefore also works before opening.
    const bool selectsVersion = q.active() ? q.fieldIndex(kRowVersionField) >= 0
                                           : q.sql().join(QLatin1Char('\n')).contains(kRowVersionField, Qt::CaseInsensitive);
    if (!selectsVersion)
        return QStringLiteral("%1: a consulta não lê a versão do registro (%2); nada foi gravado.").arg(nome, kRowVersionField);
    return {};
}

void Query::applyNow(const Row &r, UpdateStatus kind) {
    // Without a version, parents or a rule to check, a single statement is atomic by itself and
    // needs no transaction around it.
    if (versionColumn() < 0 && !(updateObject_ && (updateObject_->parents || updateObject_->storedRule))) {
        applyRow(r, kind);
        return;
    }
    // the version check and the parents' lock must last until the write
    Transaction tx(db());
    // Parents are locked before the row is written, and the rule runs after it, so the rule sees
    // the new state while no other session can change the parents. An exception from any step
    // skips the commit.
    const std::vector<Result> parents = lockParentsOfWrite();
    applyRow(r, kind);
    checkStoredRule(parents);
    tx.commit();
}

std::vector<Result> Query::lockParentsOfWrite() {
    if (!updateObject_ || !updateObject_->parents) return {};
    return lockParents(db(), updateObject_->parents(*this));
}

void Query::checkStoredRule(const std::vector<Result> &parents) {
    if (!updateObject_ || !updateObject_->storedRule) return;
    db().finishCursors();
    // The rule's result is not looked at, so it can refuse the write only by throwing.
    updateObject_->storedRule(*this, parents);
}

// Writes all cached changes in one transaction: either every row is stored or none is. The list
// holds pointers into deleted_ and rows_, so neither may gain or lose rows until the copies below
// are made.
void Query::applyUpdates() {
    requireActive();
    checkBrowseMode();
    std::vector<const Row *> changes;
    for (const Row &r : deleted_) changes.push_back(&r);
    for (const Row &r : rows_)
        if (r.status != UpdateStatus::Unmodified) changes.push_back(&r);
    if (changes.empty()) return;
    // The changes are sent in the order they were made. Deleting the record with code 7 and then
    // adding a new 7 works only if the DELETE goes first.
    std::stable_sort(changes.begin(), changes.end(), [](const Row *a, const Row *b) { return a->changeSeq < b->changeSeq; });
    Transaction tx(db());
    const std::vector<Result> parents = lockParentsOfWrite();
    for (const Row *r : changes) applyRow(*r, r->status);
    checkStoredRule(parents);
    std::vector<Row> before;
    before.reserve(changes.size());
    // Copied before commitUpdates clears deleted_ and the marks, after which the pointers are no
    // longer good.
    for (const Row *r : changes) before.push_back(*r);
    commitUpdates();
    // registered in this unit of work: its rollback, the enclosing one's or a
    // failing outer COMMIT gives the rows back
    db().afterRollback([self = QPointer<Query>(this), before = std::move(before)] {
        if (self) self->giveBackUnsaved(before);
    });
    tx.commit();
}

// The pointer goes into a vector, so it is valid only until rows are added or removed.
Query::Row *Query::rowById(quint64 id, bool *deleted) {
    if (deleted) *deleted = false;
    for (Row &r : rows_)
        if (r.id == id) return &r;
    for (Row &r : deleted_)
        if (r.id == id) {
            if (deleted) *deleted = true;
            return &r;
        }
    return nullptr;
}

// Undoes the marking as saved after a rollback. Each row is found by its id, since positions may
// have changed, and edits made after the save are kept.
void Query::giveBackUnsaved(const std::vector<Row> &before) {
    // Rows of an earlier opening are gone with it (ids are never reused).
    const int versionCol = versionColumn();
    bool changed = false;
    for (const Row &b : before) {
        bool inDeleted = false;
        Row *r = rowById(b.id, &inDeleted);
        if (b.status == UpdateStatus::Deleted) {
            // the delete was not stored: the row is to be deleted again
            if (!r) {
                // The row comes back into deleted_, not into the visible rows, so it stays hidden
                // and the next applyUpdates deletes it.
                deleted_.push_back(b);
                changed = true;
            }
            continue;
        }
        if (!r) continue;
        if (inDeleted && b.status == UpdateStatus::Inserted) {
            // deleted after an insert that was not stored: nothing to delete
            deleted_.erase(deleted_.begin() + (r - deleted_.data()));
            changed = true;
            continue;
        }
        // the latest values stay, to be written from the values as read before
        auto latest = std::make_shared<std::vector<QVariant>>(rowValues(*r));
        // The version written by the undone transaction was never stored; comparing with it would
        // refuse the next save.
        if (versionCol >= 0) (*latest)[size_t(versionCol)] = rowOldValue(b, versionCol);
        // A null base is right here too: the old values are then read from the server's page
        // again.
        r->base = b.base;
        r->current = std::move(latest);
        // A row changed again since the save keeps its own status, except after an undone insert:
        // the record does not exist, so it needs an INSERT and not an UPDATE.
        if (!inDeleted && (r->status == UpdateStatus::Unmodified || b.status == UpdateStatus::Inserted)) r->status = b.status;
        // The save had set the number to 0; the earlier one restores the row's place in the order
        // of writes.
        if (r->changeSeq == 0) r->changeSeq = b.changeSeq ? b.changeSeq : ++changeSeq_;
        changed = true;
        if (!inDeleted) notify(&Query::rowChanged, int(r - rows_.data()));
    }
    if (changed && !controlsDisabled()) emit stateChanged();
}

void Query::restoreVersion(quint64 rowId, const QVariant &version) {
    const int versionCol = versionColumn();
    Row *r = rowById(rowId);
    if (versionCol < 0 || !r || !r->base) return;
    // A new vector is made because copies of the row kept for a rollback or a mark may share the
    // old one.
    auto base = std::make_shared<std::vector<QVariant>>(*r->base);
    (*base)[size_t(versionCol)] = version;
    r->base = std::move(base);
}

void Query::commitUpdates() {
    deleted_.clear();
    for (Row &r : rows_) {
        // Such a row may still hold current values as a cache of its calculated fields; they are
        // kept.
        if (r.status == UpdateStatus::Unmodified) continue;
        // values as written become the values as read
        if (r.current) r.base = std::move(r.current);
        r.current.reset();
        r.status = UpdateStatus::Unmodified;
        r.changeSeq = 0;
    }
}

// Returns every row to its values as last read or saved, drops new rows and brings deleted ones
// back. Nothing is sent to the server.
void Query::cancelUpdates() {
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) cancel();
    // the row given back by an undone delete becomes current again, else the
    // current row stays current: a second delete must not hit a neighbour
    quint64 currentId = cur_ >= 0 && cur_ < int(rows_.size()) ? rows_[size_t(cur_)].id : 0;
    quint64 latestSeq = 0;
    for (const Row &r : deleted_)
        if (r.changeSeq >= latestSeq) {
            latestSeq = r.changeSeq;
            currentId = r.id;
        }
    std::vector<Row> kept;
    for (Row &r : rows_) {
        if (r.status == UpdateStatus::Inserted) continue;
        if (r.status == UpdateStatus::Modified) {
            // Without current the row reads from base, or from the server's page, which still hold
            // the old values.
            r.current.reset();
            r.status = UpdateStatus::Unmodified;
        }
        kept.push_back(std::move(r));
    }
    for (Row &r : deleted_) {
        r.status = UpdateStatus::Unmodified;
        r.current.reset();
        kept.push_back(std::move(r));
    }
    deleted_.clear();
    // Ids were given in the order of fetching, so deleted rows return to their places: 1 and 3
    // kept with 2 brought back gives 1, 2, 3. A row inserted and saved earlier has a later id and
    // goes to the end.
    std::stable_sort(kept.begin(), kept.end(), [](const Row &a, const Row &b) { return a.id < b.id; });
    rows_ = std::move(kept);
    // A fallback for when the wanted row is not among those kept; the search below replaces it if
    // the row is found.
    cur_ = rows_.empty() ? -1 : std::min(std::max(cur_, 0), int(rows_.size()) - 1);
    for (size_t i = 0; i < rows_.size(); ++i)
        if (currentId != 0 && rows_[i].id == currentId) cur_ = int(i);
    eof_ = bof_ = rows_.empty();
    if (!controlsDisabled()) emit reset();
}

// A picture of the pending rows at one moment. The rows are copies that share their value vectors
// with the dataset, so a mark costs little.
class Query::ChangesMark {
public:
    const Query *owner = nullptr;
    std::vector<Row> rows;
};

// Takes rows with a pending insert or change. An edit still in the buffer and rows already deleted
// are not part of the mark.
std::shared_ptr<const Query::ChangesMark> Query::markChanges() const {
    auto m = std::make_shared<ChangesMark>();
    m->owner = this;
    for (const Row &r : rows_)
        if (r.status != UpdateStatus::Unmodified) m->rows.push_back(r);
    return m;
}

void Query::revertChangesSince(const ChangesMark &mark) {
    // Row ids are counted per dataset, so a mark from another one could match the wrong rows.
    if (mark.owner != this) return;
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) cancel();
    const quint64 currentId = cur_ >= 0 && cur_ < int(rows_.size()) ? rows_[size_t(cur_)].id : 0;
    bool changed = false;
    for (size_t i = 0; i < rows_.size();) {
        Row &r = rows_[i];
        // a row saved since stays saved: nothing pending is brought back
        if (r.status == UpdateStatus::Unmodified) {
            ++i;
            continue;
        }
        const auto m = std::find_if(mark.rows.begin(), mark.rows.end(), [&r](const Row &x) { return x.id == r.id; });
        // The row was untouched when the mark was made: a new one is removed and a changed one
        // returns to its values as read. After the removal i stays, as the next row has moved into
        // its place.
        if (m == mark.rows.end()) {
            if (r.status == UpdateStatus::Inserted) {
                rows_.erase(rows_.begin() + std::ptrdiff_t(i));
                changed = true;
                continue;
            }
            r.current.reset();
            r.status = UpdateStatus::Unmodified;
            r.changeSeq = 0;
            changed = true;
        } else if (r.status != m->status || r.changeSeq != m->changeSeq || r.current != m->current || r.base != m->base) {
            // Comparing the pointers is enough to see a change, because each post puts its values
            // into a new vector instead of altering the old one.
            r.status = m->status;
            r.current = m->current;
            r.base = m->base;
            r.changeSeq = m->changeSeq;
            changed = true;
        }
        ++i;
    }
    if (!changed) return;
    // Removed rows may have shifted or taken the current one; the same record is looked for by id,
    // otherwise the position is brought within range.
    cur_ = rows_.empty() ? -1 : std::min(std::max(cur_, 0), int(rows_.size()) - 1);
    for (size_t i = 0; i < rows_.size(); ++i)
        if (currentId != 0 && rows_[i].id == currentId) cur_ = int(i);
    eof_ = bof_ = rows_.empty();
    if (!controlsDisabled()) emit reset();
}

void Query::disableControls() { ++disableCount_; }

void Query::enableControls() {
    // The calls nest, and only the last one speaks. Signals held back meanwhile are not queued, so
    // a full reset, the position and the state are sent instead. A call without a matching
    // disableControls does nothing.
    if (disableCount_ > 0 && --disableCount_ == 0) {
        emit reset();
        emit currentChanged(cur_);
        emit stateChanged();
    }
}

} // namespace valto::db

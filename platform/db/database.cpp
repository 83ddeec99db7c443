/*
 * Sends SQL to PostgreSQL through libpq and keeps the client's side of the session: rights,
 * prefetched reads, open cursors and transaction hooks. A statement has its named parameters bound
 * and the open cursors read to their end, is answered from a prefetched result if one matches, and
 * otherwise has its rights checked before it is sent. Cursors opened outside a transaction share
 * an implicit one that ends with the last of them. Hooks registered in a transaction carry their
 * savepoint level, which decides whether they run, move outwards or are dropped.
 */
#include "database.h"
#include "origem.h"

#include "acao_usuario.h"
#include "classificacao.h"

#include "query.h"
#include "sqltext.h"
#include "values.h"
#include "roundtrips.h"

#include <QHash>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <poll.h>
#include <cerrno>

namespace valto::db {
namespace {

// Never destroyed: a database kept in a static (a connection of its own) may
// unregister itself after this table's destructor would have run.
QHash<QString, Database *> &registry() {
    static auto *r = new QHash<QString, Database *>;
    return *r;
}

QString diag(PGresult *res, int field) {
    const char *v = res ? PQresultErrorField(res, field) : nullptr;
    return v ? QString::fromUtf8(v) : QString();
}

} // namespace

// Takes over res and does not return. The message falls back from the server's primary text to the
// result's, then the connection's, then a fixed one; res may be null when libpq could not build a
// result. The fields are copied out before PQclear frees them.
void throwResultError(PGconn *conn, PGresult *res) {
    QString primary = diag(res, PG_DIAG_MESSAGE_PRIMARY);
    if (primary.isEmpty()) {
        primary = QString::fromUtf8(res ? PQresultErrorMessage(res) : (conn ? PQerrorMessage(conn) : "")).trimmed();
        if (primary.isEmpty() && conn) primary = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        if (primary.isEmpty()) primary = QStringLiteral("Erro de banco de dados");
    }
    DbError err(primary, diag(res, PG_DIAG_SQLSTATE), diag(res, PG_DIAG_MESSAGE_DETAIL), diag(res, PG_DIAG_MESSAGE_HINT));
    err.fromServer_ = true;
    err.schema_ = diag(res, PG_DIAG_SCHEMA_NAME);
    err.table_ = diag(res, PG_DIAG_TABLE_NAME);
    err.column_ = diag(res, PG_DIAG_COLUMN_NAME);
    err.constraint_ = diag(res, PG_DIAG_CONSTRAINT_NAME);
    if (res) PQclear(res);
    throw err;
}

// Ignores case; when two columns share a name the leftmost wins. -1 means not found.
int Result::columnIndex(const QString &name) const {
    const int n = columnCount();
    for (int c = 0; c < n; ++c)
        if (columnName(c).compare(name, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

// No result, a row or column past the end and an SQL NULL all give the same invalid QVariant, so a
// caller that must tell them apart checks the counts first.
QVariant Result::value(int r, int c) const {
    if (!res_ || r >= rowCount() || c >= columnCount()) return {};
    if (PQgetisnull(res_.get(), r, c)) return {};
    return valueFromText(PQgetvalue(res_.get(), r, c), PQgetlength(res_.get(), r, c),
                         fieldTypeOfOid(PQftype(res_.get(), c)));
}

QVariant Result::value(int r, const QString &column) const {
    int c = columnIndex(column);
    return c < 0 ? QVariant() : value(r, c);
}

// libpq gives an empty string for commands that carry no row count, which reads as 0 here.
long Result::affectedRows() const {
    const char *t = res_ ? PQcmdTuples(res_.get()) : nullptr;
    return (t && *t) ? std::atol(t) : 0;
}

namespace {
// Without TZ the C library reads the zone file again for every local time it
// converts, and every timestamp read is one; naming the system's own zone file
// lets it read it once.
void fixaFusoDoSistema() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!std::getenv("TZ")) {
            ::setenv("TZ", ":/etc/localtime", 0);
            ::tzset();
        }
    });
}
} // namespace

// Names are registered in upper case and the first database to take one keeps it; a later one with
// the same name works but byName does not find it.
Database::Database(QString name) : name_(std::move(name)) {
    fixaFusoDoSistema();
    if (!registry().contains(name_.toUpper())) registry().insert(name_.toUpper(), this);
}

// Works on a copy of the list, so a query that unregisters itself while being detached does not
// upset the loop. The registry entry goes only if it is this object's, since another database may
// hold the name.
Database::~Database() {
    for (Query *q : std::vector<Query *>(datasets_)) q->detachDatabase();
    datasets_.clear();
    cursors_.clear();
    if (owned_ && conn_) PQfinish(conn_);
    conn_ = nullptr;
    auto it = registry().find(name_.toUpper());
    if (it != registry().end() && it.value() == this) registry().erase(it);
}

Database *Database::byName(const QString &name) { return registry().value(name.toUpper(), nullptr); }

// Uses a connection the caller still owns: owned_ stays false, so PQfinish is not called on it
// here. Setting the current handle again changes nothing.
void Database::setHandle(PGconn *conn) {
    if (conn_ == conn) return;
    detach();
    conn_ = conn;
    owned_ = false;
    applySessionSettings();
}

void Database::detach() {
    if (!conn_) return;
    // Cursors read their remaining rows through conn_, so this comes before the connection is
    // closed or forgotten.
    if (!cursors_.empty()) finishCursors();
    if (owned_) PQfinish(conn_);
    prefetched_.clear();
    conn_ = nullptr;
    owned_ = false;
    implicitTxn_ = false;
    direitos_.reset();
}

// Any earlier connection is let go first, so a failed attempt leaves the database disconnected.
// Settings with an empty value are left out, and libpq then applies its own default for them.
void Database::open(const ConnectionSettings &settings) {
    detach();
    std::vector<QByteArray> keys, vals;
    for (const auto &[k, v] : settings) {
        if (v.isEmpty()) continue;
        keys.push_back(k.toUtf8());
        vals.push_back(v.toUtf8());
    }
    // These only point into keys and vals, which must stay alive until the connect call returns;
    // libpq expects both arrays to end with a null.
    std::vector<const char *> kp, vp;
    for (size_t i = 0; i < keys.size(); ++i) { kp.push_back(keys[i].constData()); vp.push_back(vals[i].constData()); }
    kp.push_back(nullptr);
    vp.push_back(nullptr);
    PGconn *c = PQconnectdbParams(kp.data(), vp.data(), 0);
    if (PQstatus(c) != CONNECTION_OK) {
        QString msg = QString::fromUtf8(PQerrorMessage(c)).trimmed();
        PQfinish(c);
        DbError err(msg, QStringLiteral("08001"));
        err.fromServer_ = true;
        throw err;
    }
    conn_ = c;
    owned_ = true;
    applySessionSettings();
}

// A negative time becomes 0, which PostgreSQL takes as no limit. Without a connection the value is
// kept and applied by the next one.
void Database::setLockTimeout(int ms) {
    lockTimeoutMs_ = ms < 0 ? 0 : ms;
    if (conn_) applySessionSettings();
}

void Database::applySessionSettings() {
    // A row another session holds makes a write wait this long at most, then
    // fail with "lock not available" instead of freezing the window.
    const QByteArray ms = QByteArray::number(lockTimeoutMs_);
    const char *value = ms.constData();
    // set_config accepts the value as a bound parameter, and false makes it last for the session
    // instead of the current transaction.
    PGresult *res = PQexecParams(conn_, "SELECT set_config('lock_timeout', $1, false)", 1, nullptr, &value, nullptr,
                                 nullptr, 0);
    if (res) PQclear(res);
    // The session's rights, read with the connection so that a first write
    // does not pay for them; a window's permission read refreshes them.
    direitos_.reset();
    const QByteArray direitos = sqlDireitos().toUtf8();
    // Sent straight to libpq, not through exec, so it meets no rights check and drains no cursor.
    // Without exactly one row the cache stays empty and direitos() asks again on first need.
    res = PQexec(conn_, direitos.constData());
    if (res && PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) == 1) {
        Direitos d;
        d.semInclusao = QByteArray(PQgetvalue(res, 0, 0)).toInt() == 1;
        d.semAlteracao = QByteArray(PQgetvalue(res, 0, 1)).toInt() == 1;
        d.semExclusao = QByteArray(PQgetvalue(res, 0, 2)).toInt() == 1;
        direitos_ = d;
    }
    if (res) PQclear(res);
}

// Asks the server every time and refreshes the cache. The columns are insert, update and delete in
// that order, and 1 means the right is denied. If the read throws, the cached rights stay as they
// were.
Direitos Database::leDireitos() {
    const Result r = exec(sqlDireitos());
    Direitos d;
    d.semInclusao = variantToInt(r.value(0, 0)) == 1;
    d.semAlteracao = variantToInt(r.value(0, 1)) == 1;
    d.semExclusao = variantToInt(r.value(0, 2)) == 1;
    direitos_ = d;
    return d;
}

Direitos Database::direitos() {
    if (direitos_) return *direitos_;
    return leDireitos();
}

namespace {
// The actions declared on each database, innermost last.
QHash<const Database *, std::vector<DataAction>> &acoesDeclaradas() {
    static auto *m = new QHash<const Database *, std::vector<DataAction>>;
    return *m;
}

// Drops the innermost action. The key must go with the last one, because emAcaoDoUsuario looks
// only for the key's presence.
void retira(const Database &db) {
    auto it = acoesDeclaradas().find(&db);
    if (it == acoesDeclaradas().end()) return;
    if (!it->empty()) it->pop_back();
    if (it->empty()) acoesDeclaradas().erase(it);
}
} // namespace

// The innermost declared action replaces the one passed in: a DELETE sent inside a declared update
// action is judged by the right to update. View-only mode is tested before the rights, so it
// refuses even a user who holds them all.
void Database::exigeDireito(DataAction a) {
    const auto it = acoesDeclaradas().constFind(this);
    if (it != acoesDeclaradas().constEnd() && !it->empty()) a = it->back();
    if (somenteConsulta_ > 0) throw RecusaDeDireito(textoSomenteConsulta());
    if (direitos().proibe(a)) recusaSemDireito(a);
}

AcaoDoUsuario::AcaoDoUsuario(Database &db, DataAction a) : db_(db) {
    // judged on its own right, not on an enclosing action's
    acoesDeclaradas()[&db].push_back(a);
    // A constructor that throws gets no destructor call, so the action just pushed has to be taken
    // back here or it would go on judging later writes.
    try {
        db.exigeDireito(a);
    } catch (...) {
        retira(db);
        throw;
    }
}

AcaoDoUsuario::~AcaoDoUsuario() { retira(db_); }

bool emAcaoDoUsuario(const Database &db) { return acoesDeclaradas().contains(&db); }

// Judging a write may need the rights, and reading them comes back here through direitos,
// leDireitos, exec and run. lendoDireitos_ lets that inner read pass and stops the recursion; it
// is reset on both ways out, or later writes would go unjudged.
void Database::confereEscrita(const QByteArray &sql) {
    if (lendoDireitos_) return;
    const Classificacao c = classificaComando(sql);
    // what the check cannot judge is not sent
    if (c.indeterminada) throw Error(textoComandoNaoReconhecido());
    if (!c.escrita.escreve) return;
    lendoDireitos_ = true;
    try {
        for (const DataAction a : c.acoes) exigeDireito(a);
    } catch (...) {
        lendoDireitos_ = false;
        throw;
    }
    lendoDireitos_ = false;
}

// Datasets are closed while the connection is still there for them to use.
void Database::close() {
    closeDatasets();
    detach();
}

// Cuts at the first '=', so a value may itself contain one: "options=a=b" gives "a=b". The first
// matching line wins, and a missing name reads as an empty string.
QString Database::paramValue(const QString &name) const {
    for (const QString &line : params_) {
        int eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
    }
    return QString();
}

void Database::ensureConnected() const {
    if (!conn_) throw DbError(QStringLiteral("Banco de dados '%1' não está conectado").arg(name_), QStringLiteral("08003"));
}

namespace {
// Counts sends, not statements: a whole prefetch batch adds one. Relaxed order is enough, as no
// other data is published through it.
std::atomic<std::uint64_t> g_roundTrips{0};
StatementTap g_tap;
} // namespace

std::uint64_t roundTrips() { return g_roundTrips.load(std::memory_order_relaxed); }
void setStatementTap(StatementTap tap) { g_tap = std::move(tap); }

namespace {

// What a window may read ahead of asking: a statement of any other kind may
// change what was read.
bool isRead(const QByteArray &sql) {
    // Only the leading keyword counts. WITH is not in the list, so a query starting with it
    // discards the prefetched results even if it merely reads.
    const QString kw = firstKeyword(QString::fromUtf8(sql));
    for (const char *k : {"SELECT", "DECLARE", "FETCH", "CLOSE", "SHOW", "BEGIN", "COMMIT", "ROLLBACK"})
        if (kw.compare(QLatin1String(k), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Borrows the bytes of vs, which must outlive it and stay unchanged. A missing optional becomes a
// null pointer, which libpq sends as SQL NULL.
struct Bound {
    std::vector<const char *> values;
    std::vector<int> lengths;
    explicit Bound(const std::vector<std::optional<QByteArray>> &vs) {
        values.reserve(vs.size());
        lengths.reserve(vs.size());
        for (const auto &v : vs) {
            values.push_back(v ? v->constData() : nullptr);
            lengths.push_back(v ? int(v->size()) : 0);
        }
    }
};

} // namespace

// A match needs the same text and the same values, and is given out once: asking again goes to the
// server. A statement that is no read and has no match discards everything kept, since it may
// change those rows.
bool Database::takePrefetched(const QByteArray &sql, const std::vector<std::optional<QByteArray>> &values, Result &out) {
    for (auto it = prefetched_.begin(); it != prefetched_.end(); ++it)
        if (it->statement.sql == sql && it->statement.values == values) {
            out = std::move(it->result);
            prefetched_.erase(it);
            return true;
        }
    if (!isRead(sql)) prefetched_.clear();
    return false;
}

// A prefetched answer returns before the rights check, the counter and the tap. Otherwise the
// check comes first, so a refused statement is neither counted nor sent. A null result is treated
// as a fatal error.
Result Database::run(const QByteArray &sql, const std::vector<std::optional<QByteArray>> &values) {
    ensureConnected();
    if (!prefetched_.empty()) {
        Result kept;
        if (takePrefetched(sql, values, kept)) return kept;
    }
    confereEscrita(sql);
    registraEscrita(sql);
    g_roundTrips.fetch_add(1, std::memory_order_relaxed);
    if (g_tap) g_tap(sql, values);
    const Bound b(values);
    PGresult *res = PQexecParams(conn_, sql.constData(), int(values.size()), nullptr, b.values.data(), b.lengths.data(), nullptr, 0);
    ExecStatusType st = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_EMPTY_QUERY) throwResultError(conn_, res);
    return Result(res);
}

// For fixed text without parameters. It does not take prefetched results, and BEGIN, COMMIT and
// ROLLBACK count as reads, so they leave those in place.
Result Database::runSimple(const char *sql) {
    ensureConnected();
    if (!prefetched_.empty() && !isRead(QByteArray(sql))) prefetched_.clear();
    confereEscrita(QByteArray(sql));
    registraEscrita(QByteArray(sql));
    g_roundTrips.fetch_add(1, std::memory_order_relaxed);
    if (g_tap) g_tap(QByteArray(sql), {});
    PGresult *res = PQexec(conn_, sql);
    ExecStatusType st = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) throwResultError(conn_, res);
    return Result(res);
}

// Sends what is queued and reads until a result can be taken without waiting;
// false when the connection failed.
bool Database::waitPipeline() {
    for (;;) {
        // PQflush gives 1 while data is still unsent, 0 when all is out and -1 on failure; POLLOUT
        // is asked for only in the first case, or poll would return at once and spin.
        const int pending = PQflush(conn_);
        if (pending < 0) return false;
        if (pending == 0 && !PQisBusy(conn_)) return true;
        // reading while still sending: the server may be blocked on its answers
        pollfd p{PQsocket(conn_), short(POLLIN | (pending ? POLLOUT : 0)), 0};
        if (poll(&p, 1, -1) < 0) {
            // A signal only interrupted the wait, so it starts over.
            if (errno == EINTR) continue;
            return false;
        }
        if ((p.revents & (POLLIN | POLLERR | POLLHUP)) && !PQconsumeInput(conn_)) return false;
    }
}

// Runs a batch of reads in one round trip and keeps the results for run to pick up. It is only a
// gain in time: with fewer than two statements, an open transaction or a refused pipeline it
// returns quietly, and each statement is sent when asked for.
void Database::prefetch(const std::vector<Statement> &statements) {
    ensureConnected();
    prefetched_.clear();
    if (statements.size() < 2) return;
    // Reading the cursors out also ends an implicit transaction, without which the idle test below
    // would fail.
    finishCursors();
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE || !PQenterPipelineMode(conn_)) return;
    g_roundTrips.fetch_add(1, std::memory_order_relaxed);
    // The caller's mode is put back at the end. Non-blocking sends let waitPipeline read answers
    // while queries are still going out.
    const int blocking = PQisnonblocking(conn_);
    PQsetnonblocking(conn_, 1);
    // A sync after each statement keeps them apart, as if sent one by one: a
    // failing read neither aborts nor shares a snapshot with the others.
    std::size_t sent = 0;
    for (const Statement &st : statements) {
        if (g_tap) g_tap(st.sql, st.values);
        const Bound b(st.values);
        if (!PQsendQueryParams(conn_, st.sql.constData(), int(st.values.size()), nullptr, b.values.data(),
                               b.lengths.data(), nullptr, 0) ||
            !PQpipelineSync(conn_))
            break;
        ++sent;
    }
    // Only statements that were fully queued get a slot; one whose send failed is not waited for.
    std::vector<Result> results(sent);
    // each statement's results end with a null, then its sync
    for (std::size_t at = 0; at < sent && waitPipeline();) {
        PGresult *r = PQgetResult(conn_);
        if (!r) continue;
        const ExecStatusType st = PQresultStatus(r);
        // The sync, not the null, moves on to the next slot. Two good reads arrive as rows, null,
        // sync, rows, null, sync, taking at from 0 to 2.
        if (st == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            ++at;
            continue;
        }
        // a failed read is left to its owner, who meets the error as usual
        if ((st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) && !results[at].get()) results[at] = Result(r);
        else PQclear(r);
    }
    PQexitPipelineMode(conn_);
    PQsetnonblocking(conn_, blocking);
    for (std::size_t i = 0; i < sent; ++i)
        if (results[i].get()) prefetched_.push_back({statements[i], std::move(results[i])});
}

// Values follow the order of the names translateParams reports, which ties each to its
// placeholder. A name without a value throws before anything is sent.
Statement Database::statement(const QString &sql, const Params &params) {
    TranslatedSql t = translateParams(sql);
    Statement st;
    st.values.reserve(size_t(t.paramNames.size()));
    for (const QString &n : t.paramNames) {
        const Param *p = params.find(n);
        if (!p) throw Error(QStringLiteral("Parâmetro '%1' sem valor").arg(n));
        st.values.push_back(textForBinding(p->value()));
    }
    st.sql = t.text.toUtf8();
    return st;
}

Result Database::exec(const QString &sql, const Params &params, std::source_location origem) {
    const OrigemSql o(origem.file_name());
    ensureConnected();
    // Done before sending, so that an implicit transaction held by cursors is ended and this
    // statement does not become part of it.
    finishCursors();
    const Statement st = statement(sql, params);
    return run(st.sql, st.values);
}

// No rows and a NULL in the first cell both give an invalid QVariant.
QVariant Database::scalar(const QString &sql, const Params &params, std::source_location origem) {
    Result r = exec(sql, params, origem);
    if (r.rowCount() == 0 || r.columnCount() == 0) return {};
    return r.value(0, 0);
}

// The implicit transaction of the cursors does not count, as the caller did not start it. A failed
// transaction does, because it still has to be rolled back.
bool Database::inTransaction() const {
    if (!conn_ || implicitTxn_) return false;
    PGTransactionStatusType st = PQtransactionStatus(conn_);
    return st == PQTRANS_INTRANS || st == PQTRANS_INERROR || st == PQTRANS_ACTIVE;
}

void Database::startTransaction() {
    ensureConnected();
    // Must precede BEGIN: inTransaction does not report an implicit transaction, and the server
    // would still be inside it.
    finishCursors();
    if (inTransaction()) throw DbError(QStringLiteral("Já existe uma transação ativa"), QStringLiteral("25001"));
    runSimple("BEGIN");
    savepointLevel_ = 0;
    afterCommit_.clear();
    afterRollback_.clear();
}

// Hooks run before this returns or throws: the undo hooks if COMMIT failed or turned into a
// rollback, otherwise the commit hooks. An exception from a commit hook reaches the caller
// although the data is already written.
void Database::commit() {
    ensureConnected();
    finishCursors();
    // The server answers COMMIT of a transaction in which a statement failed
    // with ROLLBACK and no error: nothing was written, which is a failure.
    Result r;
    try {
        r = runSimple("COMMIT");
    } catch (...) {
        transactionEnded(false);
        throw;
    }
    const bool rolledBack = qstrcmp(PQcmdStatus(r.get()), "ROLLBACK") == 0;
    transactionEnded(!rolledBack);
    if (rolledBack)
        throw DbError(QStringLiteral("A transação foi desfeita pelo banco de dados porque um comando falhou; nada foi gravado."),
                      QStringLiteral("40000"));
}

void Database::rollback() {
    ensureConnected();
    // Cursors die with the transaction; read what they still hold first when possible.
    if (PQtransactionStatus(conn_) != PQTRANS_INERROR) finishCursors();
    else for (Query *q : std::vector<Query *>(cursors_)) q->abandonCursor();
    // The undo hooks run before ROLLBACK is sent, so client state is restored even if sending
    // fails; the server's transaction is still open while they run.
    transactionEnded(false);
    runSimple("ROLLBACK");
}

// Outside an explicit transaction there is nothing to wait for and fn runs at once. Inside one it
// is stored with the current savepoint level.
void Database::afterCommit(std::function<void()> fn) {
    if (!fn) return;
    if (!inTransaction()) {
        fn();
        return;
    }
    afterCommit_.emplace_back(savepointLevel_, std::move(fn));
}

// Outside a transaction nothing can be rolled back, so fn is dropped.
void Database::afterRollback(std::function<void()> fn) {
    if (!fn || !inTransaction()) return;
    afterRollback_.emplace_back(savepointLevel_, std::move(fn));
}

namespace {
// Undo hooks restore client-side state; one that fails must not stop the others.
void runNewestFirst(std::vector<std::function<void()>> &hooks) {
    // Later changes are undone before the earlier ones they may rest on.
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
        try {
            (*it)();
        } catch (...) {
        }
    }
}
} // namespace

// Rolling back level 2 drops the commit hooks of level 2 and runs its undo hooks, while those of
// level 1 stay. Releasing level 2 relabels both kinds as level 1, so a later rollback of level 1
// still catches them. Without an open savepoint the call does nothing.
void Database::savepointClosed(bool rolledBack) {
    if (savepointLevel_ <= 0) return;
    const int level = savepointLevel_--;
    if (rolledBack) {
        afterCommit_.erase(std::remove_if(afterCommit_.begin(), afterCommit_.end(),
                                          [level](const auto &h) { return h.first >= level; }),
                           afterCommit_.end());
        std::vector<std::function<void()>> undo;
        auto kept = afterRollback_.begin();
        for (auto &h : afterRollback_) {
            if (h.first >= level) undo.push_back(std::move(h.second));
            else *kept++ = std::move(h);
        }
        // The list is trimmed before the undo hooks run, so they find it already in its final
        // state.
        afterRollback_.erase(kept, afterRollback_.end());
        runNewestFirst(undo);
    } else {
        // released: the hooks now belong to the enclosing level and die with it
        for (auto &h : afterCommit_)
            if (h.first >= level) h.first = level - 1;
        for (auto &h : afterRollback_)
            if (h.first >= level) h.first = level - 1;
    }
}

void Database::transactionEnded(bool committed) {
    savepointLevel_ = 0;
    // Both lists are emptied before any hook runs, so a hook can start a transaction and register
    // new hooks without mixing them with these.
    auto hooks = std::move(afterCommit_);
    afterCommit_.clear();
    auto undoHooks = std::move(afterRollback_);
    afterRollback_.clear();
    if (!committed) {
        std::vector<std::function<void()>> undo;
        for (auto &h : undoHooks) undo.push_back(std::move(h.second));
        runNewestFirst(undo);
        return;
    }
    // Every commit hook gets its turn even if one throws; the first exception is kept and raised
    // after the last.
    std::exception_ptr first;
    for (auto &h : hooks) {
        try {
            h.second();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

// A PostgreSQL cursor normally lives only within a transaction, so one is opened when none is. The
// flag is set after BEGIN succeeds, so a failure leaves nothing to end.
void Database::beginImplicitIfIdle() {
    if (PQtransactionStatus(conn_) == PQTRANS_IDLE) {
        runSimple("BEGIN");
        implicitTxn_ = true;
    }
}

void Database::endImplicit() {
    if (!implicitTxn_ || !cursors_.empty()) return;
    // Cleared before the command is sent, so a failing COMMIT does not leave the flag behind.
    implicitTxn_ = false;
    if (!conn_) return;
    if (PQtransactionStatus(conn_) == PQTRANS_INERROR) runSimple("ROLLBACK");
    else runSimple("COMMIT");
}

void Database::registerDataset(Query *q) {
    if (std::find(datasets_.begin(), datasets_.end(), q) == datasets_.end()) datasets_.push_back(q);
}

// Takes the query off both lists but, unlike cursorClosed, does not end the implicit transaction.
void Database::unregisterDataset(Query *q) {
    datasets_.erase(std::remove(datasets_.begin(), datasets_.end(), q), datasets_.end());
    cursors_.erase(std::remove(cursors_.begin(), cursors_.end(), q), cursors_.end());
}

void Database::closeDatasets() {
    for (Query *q : std::vector<Query *>(datasets_)) q->close();
}

void Database::cursorOpened(Query *q) { cursors_.push_back(q); }

// The last cursor to close ends the implicit transaction.
void Database::cursorClosed(Query *q) {
    cursors_.erase(std::remove(cursors_.begin(), cursors_.end(), q), cursors_.end());
    if (cursors_.empty()) endImplicit();
}

// Relies on fetchAll taking the query off cursors_; the loop would not end if it stayed there.
void Database::finishCursors() {
    while (!cursors_.empty()) cursors_.back()->fetchAll();
}

// The number grows with each call, so cursors open together on this database have distinct names.
QByteArray Database::newCursorName() { return "valto_c" + QByteArray::number(++cursorSeq_); }

} // namespace valto::db

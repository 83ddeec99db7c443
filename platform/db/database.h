#pragma once
// The database object every dataset runs on: a libpq connection that is either
// adopted from the host (released, never closed) or opened and owned here, with
// explicit transactions over the connection's autocommit mode.

#include "direitos.h"
#include "params.h"
#include "platform/core/errors.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <libpq-fe.h>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <vector>

namespace valto::db {

class Query;

// Raises DbError from a failed result (or connection failure).
[[noreturn]] void throwResultError(PGconn *conn, PGresult *res);

class DbError : public Error {
public:
    DbError(const QString &message, QString sqlState = {}, QString detail = {}, QString hint = {})
        : Error(message), sqlState_(std::move(sqlState)), detail_(std::move(detail)), hint_(std::move(hint)) {}
    const QString &sqlState() const { return sqlState_; }
    const QString &detail() const { return detail_; }
    const QString &hint() const { return hint_; }
    // Raised by a stored routine (RAISE EXCEPTION) rather than by the engine.
    bool isBusinessError() const { return sqlState_ == QLatin1String("P0001"); }

    // The server's (or libpq's) own text, in its language: never shown as it
    // stands (see wordRefusal).
    bool fromServer() const { return fromServer_; }
    // The objects the server names, from its error fields; empty when it names none.
    const QString &schema() const { return schema_; }
    const QString &table() const { return table_; }
    const QString &column() const { return column_; }
    const QString &constraint() const { return constraint_; }
    // Set by a dataset whose write failed: the caption of the field the
    // refused value came from, when it can tell, and the captions of its
    // fields by upper-case column name.
    const QString &fieldCaption() const { return fieldCaption_; }
    const QHash<QString, QString> &captions() const { return captions_; }
    void setFieldCaption(const QString &c) { fieldCaption_ = c; }
    void setCaptions(QHash<QString, QString> c) { captions_ = std::move(c); }

private:
    friend void throwResultError(PGconn *conn, PGresult *res);
    friend class Database;
    QString sqlState_, detail_, hint_;
    bool fromServer_ = false;
    QString schema_, table_, column_, constraint_;
    QString fieldCaption_;
    QHash<QString, QString> captions_;
};

// A finished statement's result; cheap to copy, frees the PGresult with the last copy.
class Result {
public:
    Result() = default;
    explicit Result(PGresult *r) : res_(r, &PQclear) {}

    PGresult *get() const { return res_.get(); }
    int rowCount() const { return res_ ? PQntuples(res_.get()) : 0; }
    int columnCount() const { return res_ ? PQnfields(res_.get()) : 0; }
    QString columnName(int c) const { return QString::fromUtf8(PQfname(res_.get(), c)); }
    int columnIndex(const QString &name) const; // case-insensitive, -1 when absent
    bool isNull(int r, int c) const { return PQgetisnull(res_.get(), r, c) != 0; }
    QVariant value(int r, int c) const;
    QVariant value(int r, const QString &column) const;
    long affectedRows() const;

private:
    std::shared_ptr<PGresult> res_;
};

// A statement as sent: the text with $n placeholders, and its values as text.
struct Statement {
    QByteArray sql;
    std::vector<std::optional<QByteArray>> values;
};

// Keyword/value connection settings; values never become part of a built string.
using ConnectionSettings = std::vector<std::pair<QString, QString>>;

class Database {
public:
    explicit Database(QString name = QStringLiteral("Data_Base"));
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    const QString &databaseName() const { return name_; }

    // Adopts a connection opened by someone else; it is let go, not closed.
    void setHandle(PGconn *conn);
    // Lets an adopted connection go, or closes an owned one.
    void detach();
    // Opens a connection of our own with keyword/value settings.
    void open(const ConnectionSettings &settings);
    void close(); // closes datasets, then detaches
    PGconn *handle() const { return conn_; }
    bool connected() const { return conn_ != nullptr; }
    bool ownsConnection() const { return owned_; }

    // The connection parameters (NAME=value lines) the host handed over.
    QStringList &params() { return params_; }
    const QStringList &params() const { return params_; }
    QString paramValue(const QString &name) const;

    // Statements: ":name" markers are bound from params, never spliced.
    // The caller is the statement's source (see origem.h).
    Result exec(const QString &sql, const Params &params = {},
                std::source_location origem = std::source_location::current());
    Result exec(const QString &sql, std::initializer_list<std::pair<QString, QVariant>> params,
                std::source_location origem = std::source_location::current()) {
        return exec(sql, Params(params), origem);
    }
    // A single value (first column of the first row), or an invalid variant.
    QVariant scalar(const QString &sql, const Params &params = {},
                    std::source_location origem = std::source_location::current());

    // The session's insert, update and delete rights. Every statement this
    // object sends that writes the user's data is checked against them first
    // (see classificaEscrita); they are read the first time a write needs them
    // and again whenever a window reads the permissions (leDireitos).
    Direitos leDireitos();
    Direitos direitos();
    // Throws the refusal when the session may not take the action.
    void exigeDireito(DataAction a);
    // While a record is open only to be viewed (an editor without the right to
    // update, a consultation), no write of any window or dataset goes through.
    void entraSomenteConsulta() { ++somenteConsulta_; }
    void saiSomenteConsulta() {
        if (somenteConsulta_ > 0) --somenteConsulta_;
    }

    // Longest wait for a row another session holds (milliseconds, 0: no limit);
    // applied to the connection when it is adopted or opened.
    void setLockTimeout(int ms);
    int lockTimeout() const { return lockTimeoutMs_; }

    // Transactions. Outside one, each statement commits by itself.
    bool inTransaction() const;
    void startTransaction();
    void commit();
    void rollback();
    // Runs fn once the outermost transaction has committed, or at once outside
    // a transaction; dropped when that transaction, or a savepoint it was
    // registered in, rolls back. What a window marks as saved waits for this,
    // so a caller's failing COMMIT never leaves a row reported as stored.
    void afterCommit(std::function<void()> fn);
    // Runs fn when that transaction, or the savepoint it was registered in,
    // rolls back, or when its COMMIT fails; dropped once it commits, and at
    // once outside a transaction, where nothing is left to undo. Newest first;
    // what a save took as stored is given back as pending this way.
    void afterRollback(std::function<void()> fn);

    // Datasets register so they can be closed with the connection and so
    // open server cursors are finished before another statement runs.
    void registerDataset(Query *q);
    void unregisterDataset(Query *q);
    void closeDatasets();
    void cursorOpened(Query *q);
    void cursorClosed(Query *q);
    // Reads every pending cursor to its end; other statements need the connection.
    void finishCursors();
    QByteArray newCursorName();

    // Low level: runs a statement without finishing cursors (for datasets).
    Result run(const QByteArray &sql, const std::vector<std::optional<QByteArray>> &values);
    Result runSimple(const char *sql);
    // The statement exec() would send.
    static Statement statement(const QString &sql, const Params &params);

    // Sends reads a window is about to make together, in one round trip, and
    // keeps each result for the first statement that asks for it (same text,
    // same values). A statement that is not a read drops what is kept, as does
    // dropPrefetched(); see Prefetch. Inside a transaction nothing is sent
    // ahead: a failing read would abort the caller's transaction early.
    void prefetch(const std::vector<Statement> &statements);
    void dropPrefetched() { prefetched_.clear(); }
    std::size_t prefetchedLeft() const { return prefetched_.size(); }

    // Named databases (datasets name theirs, as the original's did).
    static Database *byName(const QString &name);
    static Database *defaultDatabase() { return byName(QStringLiteral("Data_Base")); }

private:
    void ensureConnected() const;
    void applySessionSettings();
    void beginImplicitIfIdle();
    void endImplicit();
    bool waitPipeline();
    bool takePrefetched(const QByteArray &sql, const std::vector<std::optional<QByteArray>> &values, Result &out);
    friend class Query;
    friend class Transaction;
    void savepointOpened() { ++savepointLevel_; }
    void savepointClosed(bool rolledBack);
    void transactionEnded(bool committed);

    void confereEscrita(const QByteArray &sql);

    QString name_;
    std::optional<Direitos> direitos_;
    bool lendoDireitos_ = false;
    int somenteConsulta_ = 0;
    PGconn *conn_ = nullptr;
    bool owned_ = false;
    bool implicitTxn_ = false;
    int lockTimeoutMs_ = 5000;
    QStringList params_;
    std::vector<Query *> datasets_;
    std::vector<Query *> cursors_;
    unsigned cursorSeq_ = 0;
    int savepointLevel_ = 0;
    std::vector<std::pair<int, std::function<void()>>> afterCommit_; // savepoint level, hook
    std::vector<std::pair<int, std::function<void()>>> afterRollback_;
    struct Prefetched {
        Statement statement;
        Result result;
    };
    std::vector<Prefetched> prefetched_;
};

// The reads of one step (a window's show) sent ahead together; what the step
// did not ask for is dropped when it ends. The statements are reads only, and
// nothing the step runs in between may change what they read.
class Prefetch {
public:
    Prefetch(Database &db, const std::vector<Statement> &statements) : db_(db) { db.prefetch(statements); }
    ~Prefetch() { db_.dropPrefetched(); }
    Prefetch(const Prefetch &) = delete;
    Prefetch &operator=(const Prefetch &) = delete;

private:
    Database &db_;
};

} // namespace valto::db

/*
 * Hands out the session's default database and keeps a second connection beside it. The second one
 * is built from the live session: sessionServerSettings reads host and port from its libpq handle,
 * and autonomousDatabase adds database and login. The result stays in file-level state and is
 * reused until the session changes. Both need a session that is already connected and throw
 * otherwise.
 */
#include "session.h"

#include <memory>

namespace valto {
namespace {
bool g_audit = false;
std::unique_ptr<db::Database> g_autonomous;
// The session connection the autonomous one was opened beside: a new session
// (another login, database or server) gets its own.
int g_autonomousFor = 0;
} // namespace

db::Database &sessionDatabase() {
    db::Database *d = db::Database::defaultDatabase();
    if (!d) throw Error(QStringLiteral("Banco de dados 'Data_Base' não encontrado"));
    return *d;
}

db::ConnectionSettings sessionServerSettings(const QString &dbname, const QString &user, const QString &password,
                                             const QString &applicationName) {
    db::Database &main = sessionDatabase();
    if (!main.connected()) throw db::DbError(QStringLiteral("Banco de dados não conectado"), QStringLiteral("08003"));
    PGconn *c = main.handle();
    db::ConnectionSettings s;
    const char *host = PQhost(c);
    const char *port = PQport(c);
    // An empty host or port is left out of the list rather than passed on as an empty value.
    if (host && *host) s.emplace_back(QStringLiteral("host"), QString::fromUtf8(host));
    if (port && *port) s.emplace_back(QStringLiteral("port"), QString::fromUtf8(port));
    s.emplace_back(QStringLiteral("dbname"), dbname);
    s.emplace_back(QStringLiteral("user"), user);
    s.emplace_back(QStringLiteral("password"), password);
    s.emplace_back(QStringLiteral("application_name"), applicationName);
    s.emplace_back(QStringLiteral("connect_timeout"), QStringLiteral("10"));
    return s;
}

bool auditFlag() { return g_audit; }
void setAuditFlag(bool on) { g_audit = on; }

db::Database &autonomousDatabase() {
    db::Database &main = sessionDatabase();
    if (!main.connected()) throw db::DbError(QStringLiteral("Banco de dados não conectado"), QStringLiteral("08003"));
    PGconn *c = main.handle();
    // The backend process id identifies the session: after a reconnect it differs, so the stored
    // connection is replaced even if it still works.
    if (g_autonomous && g_autonomousFor == PQbackendPID(c) && g_autonomous->connected() &&
        PQstatus(g_autonomous->handle()) == CONNECTION_OK)
        return *g_autonomous;
    g_autonomous.reset();
    // The parameter called SERVER NAME supplies the database name here; host and port come from
    // the live connection.
    QString dbname = main.paramValue(QStringLiteral("SERVER NAME"));
    if (dbname.isEmpty()) dbname = QString::fromUtf8(PQdb(c));
    QString user = main.paramValue(QStringLiteral("USER NAME"));
    if (user.isEmpty()) user = QString::fromUtf8(PQuser(c));
    const db::ConnectionSettings s = sessionServerSettings(dbname, user, main.paramValue(QStringLiteral("PASSWORD")),
                                                           QStringLiteral("valto-log"));
    auto d = std::make_unique<db::Database>(QStringLiteral("Valto_Log"));
    // Opened through a local pointer, so if this throws, g_autonomous stays empty and the next
    // call tries again.
    d->open(s);
    g_autonomous = std::move(d);
    g_autonomousFor = PQbackendPID(c);
    return *g_autonomous;
}

void closeAutonomousDatabase() { g_autonomous.reset(); }

} // namespace valto

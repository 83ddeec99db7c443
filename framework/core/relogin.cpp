#include "relogin.h"

#include "platform/db/values.h"
#include "routines.h"
#include "session.h"

namespace valto {

db::ConnectionSettings loginSettings(const QString &user, const QString &password) {
    db::Database &main = sessionDatabase();
    if (!main.connected()) throw db::DbError(QStringLiteral("Banco de dados não conectado"), QStringLiteral("08003"));
    PGconn *c = main.handle();
    db::ConnectionSettings s;
    const char *host = PQhost(c);
    const char *port = PQport(c);
    if (host && *host) s.emplace_back(QStringLiteral("host"), QString::fromUtf8(host));
    if (port && *port) s.emplace_back(QStringLiteral("port"), QString::fromUtf8(port));
    s.emplace_back(QStringLiteral("dbname"), QString::fromUtf8(PQdb(c)));
    s.emplace_back(QStringLiteral("user"), user);
    s.emplace_back(QStringLiteral("password"), password);
    s.emplace_back(QStringLiteral("application_name"), QStringLiteral("valto-login"));
    s.emplace_back(QStringLiteral("connect_timeout"), QStringLiteral("10"));
    return s;
}

bool confirmaLogin(db::Database &login, const QString &usuario, const QString &senha) {
    try {
        login.close();
        // An empty password would let libpq fall back on PGPASSWORD or a password file.
        if (senha.isEmpty()) return false;
        // Any other user counts as a failed login, so only the session's own
        // role is ever tried; its name is taken from the session because role
        // names are case-sensitive here.
        if (usuario.trimmed().compare(UsuarioBanco(), Qt::CaseInsensitive) != 0) return false;
        const QString role = QString::fromUtf8(PQuser(sessionDatabase().handle()));
        login.open(loginSettings(role, senha));
        // A server that let us in without asking for the password proved nothing.
        if (!PQconnectionUsedPassword(login.handle())) {
            login.close();
            return false;
        }
        return true;
    } catch (...) {
        login.close();
        return false;
    }
}

int codigoUsuario(const QString &usuario) {
    QVariant v = sessionDatabase().scalar(QStringLiteral("SELECT USER_ID FROM ALL_USERS WHERE USERNAME = :usuario"),
                                          {{QStringLiteral("usuario"), usuario}});
    return db::isNullValue(v) ? 0 : int(db::variantToInt(v));
}

} // namespace valto

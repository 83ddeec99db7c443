#include "relogin.h"

#include "platform/db/values.h"
#include "routines.h"
#include "session.h"

namespace valto {

db::ConnectionSettings loginSettings(const QString &user, const QString &password) {
    db::Database &main = sessionDatabase();
    if (!main.connected()) throw db::DbError(QStringLiteral("Banco de dados não conectado"), QStringLiteral("08003"));
    return sessionServerSettings(QString::fromUtf8(PQdb(main.handle())), user, password, QStringLiteral("valto-login"));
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

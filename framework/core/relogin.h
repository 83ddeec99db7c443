#pragma once
// Re-checking who sits at the keyboard: the session's own database user must
// prove the password again on a second connection of its own; the module's
// session is not touched.

#include "platform/db/database.h"

#include <QString>

namespace valto {

// Keyword/value settings of a second session to the server and database of the
// module's session, as the given user.
db::ConnectionSettings loginSettings(const QString &user, const QString &password);

// Disconnects `login`, then connects it with the password exactly as typed. True
// only when the name typed is the session's own database user (trimmed, any
// letter case) and the server took the password; every failure (wrong password,
// other user, unreachable server) is just false, and `login` is left closed.
bool confirmaLogin(db::Database &login, const QString &usuario, const QString &senha);

// USER_ID of the ALL_USERS row whose USERNAME is exactly `usuario`, 0 when none.
int codigoUsuario(const QString &usuario);

} // namespace valto

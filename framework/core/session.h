#pragma once
// The module's shared database session ("Data_Base") and the module-wide state
// the shared routines read.

#include "platform/db/database.h"

namespace valto {

// The data module's database object; every window's dataset runs on it.
db::Database &sessionDatabase();

// Settings for another connection to the session's server as `user`: the
// session's host and port, `dbname` and the given application name.
db::ConnectionSettings sessionServerSettings(const QString &dbname, const QString &user, const QString &password,
                                             const QString &applicationName);

// Set when a browse window has been created since the module was loaded.
bool auditFlag();
void setAuditFlag(bool on);

// A connection of our own for writes that must survive the caller's rollback
// (audit and integration log rows). Opened on first use with the host's
// hand-over credentials and the server and database of the session.
db::Database &autonomousDatabase();
void closeAutonomousDatabase();

} // namespace valto

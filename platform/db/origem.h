#pragma once
// Which source sent a statement, for the check that every write the module
// makes is in the inventory of writes (docs/architecture.md, "Every write").
// The statement's text is taken where it is written: Database::exec by its
// caller, a dataset's statement where it was set and its cached updates where
// the update object was attached. The innermost source outside this layer is
// the road. Nothing is recorded unless VALTO_REGISTRO_ESCRITAS names a folder;
// then every table and routine a statement writes or calls is appended there,
// once per road, for the test run's check to read.

#include <QByteArray>
#include <QObject>
#include <source_location>

namespace valto::db {

// While alive, statements sent on this thread come from `arquivo`. A
// dataset the framework's base windows make and attach is named by `dono`,
// the window it belongs to, whose own source fills its update object.
class OrigemSql {
public:
    explicit OrigemSql(const char *arquivo, const QObject *dono = nullptr);
    ~OrigemSql();
    OrigemSql(const OrigemSql &) = delete;
    OrigemSql &operator=(const OrigemSql &) = delete;
};

// Records what `sql` writes and calls, under the current road (no-op unless on).
void registraEscrita(const QByteArray &sql);
bool registroDeEscritasLigado();

} // namespace valto::db

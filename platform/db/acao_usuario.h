#pragma once
// The user's action the session's rights judge, rather than each statement's
// verb. A state action (close, approve, block a farm, release a settlement)
// needs the right to update, a new row the right to insert, a removal the
// right to delete. Declared where the action starts, the session must hold
// that right, and while the action runs every write it sends for its own
// bookkeeping (a history row, an attachment rendered again, what completes a
// new row) is judged as the action, whatever the statement's own verb. The
// innermost declaration judges; each is checked on its own right when made.
// Declare it around the action's own work, never around a window the user
// edits in: a row the user adds or removes there meets its own right.

#include "direitos.h"
#include "platform/core/errors.h"

namespace valto::db {

class Database;

class AcaoDoUsuario {
public:
    AcaoDoUsuario(Database &db, DataAction a);
    ~AcaoDoUsuario();
    AcaoDoUsuario(const AcaoDoUsuario &) = delete;
    AcaoDoUsuario &operator=(const AcaoDoUsuario &) = delete;

private:
    Database &db_;
};

// An action is declared on the database (a state action writing back its outcome).
bool emAcaoDoUsuario(const Database &db);

// The data layer's refusal of a write the session's rights (or a record open
// only to be viewed) do not allow: nothing was sent, nothing failed.
class RecusaDeDireito : public Error {
public:
    using Error::Error;
};

} // namespace valto::db

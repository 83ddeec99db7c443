#pragma once
// A write that a rule over several rows depends on (a sum over an order's
// lines, a closed day, a lot's heads) takes the parent row under lock inside
// its own transaction and runs the rule again on what is stored: what a
// window read earlier may have been changed by another session since.

#include "database.h"

#include <QVariant>
#include <vector>

namespace valto::db {

struct ParentRow {
    QString table;                                   // schema.table, written in code
    std::vector<std::pair<QString, QVariant>> keys;  // column (written in code), value (bound)
};

// Locks the rows FOR UPDATE inside the caller's transaction, always in one
// order (table, then key values) whatever the order given, so two writers
// that need the same parents wait for each other instead of deadlocking.
// Returns each row as stored, in the order given. A parent that is gone
// refuses the write with kRegistroAlterado.
std::vector<Result> lockParents(Database &db, const std::vector<ParentRow> &parents);

} // namespace valto::db

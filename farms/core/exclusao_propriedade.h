#pragma once
// Deleting a farm: a farm that purchase orders, cattle receipts or monitoring
// requests point to stays; otherwise its distances and block history, which
// belong to it alone, go with it.

#include <QString>
#include <optional>

namespace valto::db {
class Database;
}

namespace valto::propriedades {

// Why the farm may not be deleted, in the user's words; nothing when it may.
std::optional<QString> recusaExclusao(db::Database &database, qlonglong idPropriedade);

// Deletes the farm's distances and block history, in a savepoint of the
// caller's transaction, after the same check (a refusal raises valto::Error),
// so that the farm row's own delete can follow in that transaction.
void excluiDependentes(db::Database &database, qlonglong idPropriedade);

} // namespace valto::propriedades

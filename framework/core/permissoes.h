#pragma once
// The session's insert, update and delete prohibitions as the database keeps
// them, and the refusals the windows raise on a dataset.

#include "platform/db/query.h"

namespace valto {

struct Permissoes {
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};

// Each flag is true when the database reports exactly 1.
Permissoes lePermissoes(db::Database &d);

// Throws the refusal of an action the flags forbid.
void recusaSemPermissao(db::DataAction action);

} // namespace valto

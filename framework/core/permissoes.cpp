#include "permissoes.h"

#include "platform/core/errors.h"
#include "platform/db/values.h"

namespace valto {

Permissoes lePermissoes(db::Database &d) {
    db::Result r = d.exec(QStringLiteral(
        "SELECT coalesce(valto.pkg_valto__get_no_insert(), 0) no_insert,"
        " coalesce(valto.pkg_valto__get_no_update(), 0) no_update,"
        " coalesce(valto.pkg_valto__get_no_delete(), 0) no_delete from dual"));
    Permissoes p;
    p.NO_Insert = db::variantToInt(r.value(0, 0)) == 1;
    p.NO_Update = db::variantToInt(r.value(0, 1)) == 1;
    p.NO_Delete = db::variantToInt(r.value(0, 2)) == 1;
    return p;
}

void recusaSemPermissao(db::DataAction action) {
    switch (action) {
    case db::DataAction::Insert: throw Error(QStringLiteral("Usuário sem permissão para incluir registros."));
    case db::DataAction::Edit: throw Error(QStringLiteral("Usuário sem permissão para alterar registros."));
    case db::DataAction::Delete: throw Error(QStringLiteral("Usuário sem permissão para excluir registros."));
    }
}

} // namespace valto

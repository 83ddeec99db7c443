#include "permissoes.h"

namespace valto {

Permissoes lePermissoes(db::Database &d) {
    // the same read keeps the data layer's rights current
    const db::Direitos r = d.leDireitos();
    Permissoes p;
    p.NO_Insert = r.semInclusao;
    p.NO_Update = r.semAlteracao;
    p.NO_Delete = r.semExclusao;
    return p;
}

void recusaSemPermissao(db::DataAction action) { db::recusaSemDireito(action); }

} // namespace valto

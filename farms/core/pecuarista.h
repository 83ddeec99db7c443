#pragma once
// Choosing the rancher whose farms the list shows.

#include "validacao_propriedade.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace valto::db {
class Database;
}

namespace valto::propriedades {

struct Pecuarista {
    qlonglong idEntidade = 0;
    qlonglong codigo = 0;
    QString nome;
    bool pecuarista = false;   // holds the rancher entity type
};

// The typed rancher code as a number; anything else is refused with a message.
qlonglong codigoPecuarista(const QString &texto);

// Leaving the code field checks the rancher unless it is empty or "0".
bool verificaPecuaristaAoSair(const QString &texto);

// The entity with that code (CODIGO_ENTIDADE), whatever its types.
std::optional<Pecuarista> entidadePorCodigo(db::Database &database, qlonglong codigo);

// The list's :ENTIDADE: the rancher's id, or null (no farm) when the code
// matched no entity or one that is not a rancher.
QVariant entidadeDaLista(const std::optional<Pecuarista> &pecuarista);

// DESCRICAO of the rancher entity type (code 5), the caption of the code field.
QString descricaoTipoPecuarista(db::Database &database);

// Why the entity may not have farms here: not a rancher (information) or an
// inactive entity (error). Nothing when it may.
std::optional<Recusa> recusaPecuarista(db::Database &database, qlonglong idEntidade);

} // namespace valto::propriedades

#pragma once
// Choosing the rancher whose farms the list shows, and the postal codes of the
// local register the farm editor looks up.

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
};

// The typed rancher code as a number; anything else is refused with a message.
qlonglong codigoPecuarista(const QString &texto);

// Leaving the code field checks the rancher unless it is empty or "0".
bool verificaPecuaristaAoSair(const QString &texto);

// The entity with that code (CODIGO_ENTIDADE), whatever its types.
std::optional<Pecuarista> entidadePorCodigo(db::Database &database, qlonglong codigo);

// The list's :ENTIDADE: the entity's id, or null (no farm) when no entity matched.
QVariant entidadeDaLista(const std::optional<Pecuarista> &pecuarista);

// DESCRICAO of the rancher entity type (code 5), the caption of the code field.
QString descricaoTipoPecuarista(db::Database &database);

// Why the entity may not have farms here: not a rancher (information) or an
// inactive entity (error). Nothing when it may.
std::optional<Recusa> recusaPecuarista(db::Database &database, qlonglong idEntidade);

// The postal-code dialog's result record as the local register fills it.
struct DadosCep {
    qlonglong idCidade = 0;
    QString codigoMunicipio;
    QString cep;
    QString endereco;
    QString uf;
    QString municipio;
    QString bairro;
};

// Looks the code up in the local register (its city by ID_CIDADE): 0 and the
// record filled when found, -1 otherwise. The same answer decides the field
// exit's "CEP Inválido!!" and the editor's closing check.
int consultaCepLocal(db::Database &database, const QString &cep, DadosCep &dados);

} // namespace valto::propriedades

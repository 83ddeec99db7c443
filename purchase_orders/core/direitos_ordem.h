#pragma once
// Reads, as they are at this moment, what the state rules of an order need:
// its situation, its company's approval switch and the session user's rights
// for that company. Read again for every action, so rights follow the order
// acted on and not the production line chosen when a window opened.

#include "acoes_estado.h"

#include <QString>

namespace valto::db {
class Database;
}

namespace valto::ordens {

struct EntradasAcaoEstado {
    qlonglong idOrdem = 0;
    qlonglong codigoEmpresa = 0;
    OrdemSituacao ordem;
    ParametrosAprovacao parametros;
    DireitosUsuario direitos;
};

// Whether `usuario` approves the purchase orders of the company: a
// PERMISSAO_APROVACAO row of that company whose trimmed user is exactly it.
bool ehAprovador(db::Database &database, qlonglong codigoEmpresa, const QString &usuario);

// The inputs of the state rules for the order, for the session's database user.
// `podeAlterar` is the session's update permission, which the windows hold.
// Throws valto::Error when the order does not exist.
EntradasAcaoEstado carregaEntradasAcaoEstado(db::Database &database, qlonglong idOrdem, bool podeAlterar);

} // namespace valto::ordens

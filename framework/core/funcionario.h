#pragma once
// The finer rights of a database user on the purchase orders and the farms, kept on the
// user's employee row (VALTO_RH.FUNCIONARIO). Every reader of these rights goes
// through here, so the row is always found the same way: by the exact user
// name, never by a pattern ("_" and "%" in a name match only themselves). Both
// subsystems read it, so it lives below them.

#include <QString>

namespace valto::db {
class Database;
}

namespace valto {

struct DireitosFuncionario {
    bool existe = false; // the user has an employee row
    int alterar_valor_negociado = 0;
    int cancelar_ordem_compra_gado = 0;
    int altera_tab_desconto_gado = 0;
    int permite_alterar_precos_lote = 0;
    int permissao_ordem_compra_gado = 0;
    int permite_bloquear_propriedade = 0;
};

// The employee row of a user, as a statement with the parameter :username
// (the datasets that show these rights open it).
const QString &sqlFuncionarioPorUsuario();

DireitosFuncionario leDireitosFuncionario(db::Database &database, const QString &usuario);

} // namespace valto

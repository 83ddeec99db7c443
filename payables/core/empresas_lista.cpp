/*
 * Reads the company choices in one query, leaving the permission filter, the padding of codes and
 * the order to the database.
 */
#include "empresas_lista.h"

#include "platform/db/database.h"
#include "platform/db/values.h"

namespace valto::titulos {

std::vector<EmpresaSelecionavel> empresasDaLista(db::Database &database) {
    // ORDEM keeps "<Todas>" ahead of any company name. The greatest() matters because lpad also
    // truncates: a fixed width of 2 would cut code 123 to "12".
    const db::Result r = database.exec(QStringLiteral(
        "SELECT X.CODIGO_EMPRESA, X.NOME FROM (\n"
        "  SELECT 0 AS CODIGO_EMPRESA, '<Todas>' AS NOME, 0 AS ORDEM\n"
        "  UNION ALL\n"
        "  SELECT E.CODIGO_EMPRESA,\n"
        "         '(' || lpad(E.CODIGO_EMPRESA::text, greatest(2, length(E.CODIGO_EMPRESA::text)), '0') || ') '\n"
        "             || E.RAZAO_SOCIAL, 1\n"
        "    FROM VALTO_FIS.EMPRESA E WHERE VALTO.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1) X\n"
        "ORDER BY X.ORDEM, X.NOME"));
    std::vector<EmpresaSelecionavel> l;
    for (int i = 0; i < r.rowCount(); ++i)
        l.push_back({db::variantToInt(r.value(i, 0)), db::variantToString(r.value(i, 1))});
    return l;
}

} // namespace valto::titulos

/*
 * Checks a commitment code against the ledger chart with a single counting query, so the caller
 * gets a yes or no and no row data.
 */
#include "empenho.h"

#include "platform/db/database.h"

namespace valto::empenho {

// The company matches directly or through FILIAL: if company 7 is registered as a branch of
// company 1, a leaf account of company 1 is accepted for 7. The code is trimmed before it is
// bound.
bool contaContabilDaEmpresa(db::Database &d, const QString &empenho, qlonglong empresa) {
    return d.scalar(
                QStringLiteral(
                    "SELECT count(*) FROM VALTO_GER.EMPENHO em\n"
                    " WHERE em.codigo_empenho = :empenho AND em.ativo = 1 AND em.tipo_empenho_financeiro = 1\n"
                    "   AND EXISTS (SELECT 1 FROM VALTO_FIS.CONTA_CONTABIL c\n"
                    "                WHERE c.conta = em.codigo_empenho\n"
                    "                  AND (c.codigo_empresa = :empresa\n"
                    "                       OR c.codigo_empresa IN (SELECT fi.codigo_empresa FROM VALTO_FIS.FILIAL fi\n"
                    "                                                WHERE fi.codigo_empresa_filial = :empresa))\n"
                    "                  AND VALTO_FIS.PKG_CONTA_CONTABIL__POSSUI_FILHOS(c.codigo_empresa, c.conta) = 0)"),
                {{QStringLiteral("empenho"), empenho.trimmed()}, {QStringLiteral("empresa"), empresa}})
               .toLongLong() > 0;
}

} // namespace valto::empenho

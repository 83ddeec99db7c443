/*
 * Decides whether a farm is still referenced and clears the rows that depend on it. recusaExclusao
 * can be asked alone, to warn the user early; excluiDependentes asks it again inside its own
 * transaction scope, so a refusal comes before anything is deleted. The farm's own row is left to
 * the caller.
 */
#include "exclusao_propriedade.h"

#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"

namespace valto::propriedades {

std::optional<QString> recusaExclusao(db::Database &database, qlonglong idPropriedade) {
    // Three scalar counts always come back as one row, so the reads below need no row check. An
    // order counts when the farm stands in either of its two farm columns.
    const db::Result r = database.exec(
        QStringLiteral("SELECT (SELECT count(*) FROM valto_pec.ordem_compra_gado"
                       "         WHERE id_propriedade_rural = :id OR id_propriedade_rural_receb = :id),"
                       "       (SELECT count(*) FROM valto_pec.recebimento_gado WHERE id_propriedade_rural = :id),"
                       "       (SELECT count(*) FROM valto_pec.ordem_compra_monitoramento"
                       "         WHERE id_propriedade_rural = :id)"),
        {{QStringLiteral("id"), idPropriedade}});
    const QString prefixo = QStringLiteral("Não é possível excluir a Propriedade Rural: ela está em uso em ");
    // The first use found names the reason: with 2 orders and 1 receipt, only the orders are
    // mentioned.
    if (db::variantToInt(r.value(0, 0)) > 0) return prefixo + QStringLiteral("Ordens de Compra de Gado!");
    if (db::variantToInt(r.value(0, 1)) > 0) return prefixo + QStringLiteral("Recebimentos de Gado!");
    if (db::variantToInt(r.value(0, 2)) > 0) return prefixo + QStringLiteral("Monitoramentos de Fornecedor!");
    return std::nullopt;
}

void excluiDependentes(db::Database &database, qlonglong idPropriedade) {
    db::Transaction transacao(database);
    if (auto r = recusaExclusao(database, idPropriedade)) throw Error(*r);
    // A table name cannot be a bound parameter, so it is pasted in, and only from this fixed list.
    for (const char *tabela : {"propriedade_rural_distancia", "historico_bloqueio_propriedade"})
        database.exec(QStringLiteral("DELETE FROM valto_pec.%1 WHERE id_propriedade_rural = :id").arg(QLatin1String(tabela)),
                      {{QStringLiteral("id"), idPropriedade}});
    transacao.commit();
}

} // namespace valto::propriedades

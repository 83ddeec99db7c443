/*
 * Refuses a write that leaves the settled heads of a lot's price lines above the heads permitted,
 * with both sums taken in one query over the lines of the same lot and tipo_peso.
 */
#include "cabecas_lote_gravadas.h"

#include "lot_prices.h"
#include "platform/core/errors.h"
#include "platform/db/values.h"

namespace valto::compra {

void checaCabecasLoteGravadas(db::Database &d, const QVariant &linha, Decimal quantidade_anterior) {
    // the same sums the grid takes: settled heads of weighed lines, and this
    // line's whatever its weight
    const db::Result r = d.exec(
        QStringLiteral(
            "SELECT coalesce(sum(p.quantidade) FILTER (WHERE p.id_lote_abate_preco <> e.id_lote_abate_preco), 0)\n"
            "         AS outras,\n"
            "       coalesce(sum(coalesce(p.quantidade_acerto, p.quantidade))\n"
            "         FILTER (WHERE p.id_lote_abate_preco = e.id_lote_abate_preco OR p.peso <> 0), 0) AS acerto\n"
            "  FROM VALTO_PEC.LOTE_ABATE_PRECO e\n"
            "  JOIN VALTO_PEC.LOTE_ABATE_PRECO p ON p.id_lote_abate = e.id_lote_abate AND p.tipo_peso = e.tipo_peso\n"
            " WHERE e.id_lote_abate_preco = :linha"),
        {{QStringLiteral("linha"), linha}});
    if (r.rowCount() == 0) return;
    const Decimal outras = db::variantToDecimal(r.value(0, QStringLiteral("outras"))).value_or(Decimal());
    const Decimal acerto = db::variantToDecimal(r.value(0, QStringLiteral("acerto"))).value_or(Decimal());
    // The query already sees the line as rewritten, so its earlier heads have to come from the
    // caller. With another weighed line settled at its 30 heads and 20 stored here before, 50 are
    // permitted; settling 25 here makes 55 and throws.
    if (acerto > outras + quantidade_anterior) throw Error(kMsgQuantidadeMaiorPermitida);
}

} // namespace valto::compra

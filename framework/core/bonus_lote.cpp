/*
 * Reads the bonus percentages of slaughter lots in two ways: as SQL text that a caller can join
 * for many lots, and as a struct for a single lot. The single-lot read wraps that same SQL text as
 * a derived table, so a change to how a percentage is computed reaches both.
 */
#include "bonus_lote.h"

#include "platform/db/database.h"
#include "platform/db/values.h"

namespace valto::bonus {

QString sqlPercentuaisLote() {
    // Each part has its own coalesce because NULL plus a number is NULL in SQL: weight 2,
    // finishing NULL and age 1 give 3 here.
    return QStringLiteral(
        "SELECT bl.id_lote_abate, coalesce(bp.bonus_fidelidade, 0) AS perc_bonus_fidelidade,\n"
        "       coalesce(bl.bonus_ue, 0) AS perc_bonus_ue,\n"
        "       coalesce(bl.bonus_peso, 0) + coalesce(bl.bonus_acabamento, 0) + coalesce(bl.bonus_idade, 0)"
        " AS perc_bonus_qualidade\n"
        "  FROM valto_pec.bonus_pecuarista_lote bl\n"
        "  LEFT JOIN valto_pec.bonus_pecuarista bp ON bp.id_bonus_pecuarista = bl.id_bonus_pecuarista");
}

PercentuaisBonus percentuaisLote(db::Database &d, const QVariant &idLoteAbate) {
    PercentuaisBonus p;
    const db::Result r = d.exec(QStringLiteral("SELECT perc_bonus_fidelidade, perc_bonus_ue, perc_bonus_qualidade\n"
                                               "  FROM (") +
                                    sqlPercentuaisLote() + QStringLiteral(") b WHERE b.id_lote_abate = :id_lote_abate"),
                                {{QStringLiteral("id_lote_abate"), idLoteAbate}});
    if (r.rowCount()) {
        p.perc_bonus_fidelidade = db::variantToDecimal(r.value(0, 0)).value_or(Decimal());
        p.perc_bonus_ue = db::variantToDecimal(r.value(0, 1)).value_or(Decimal());
        p.perc_bonus_qualidade = db::variantToDecimal(r.value(0, 2)).value_or(Decimal());
    }
    return p;
}

} // namespace valto::bonus

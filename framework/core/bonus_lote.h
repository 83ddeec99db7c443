#pragma once
// The bonus percentages a slaughter lot earned under the rancher bonus
// programme: its own bonus row and, through it, the rancher's bonus row with
// the loyalty percentage. The lot-price totals and the settlement statement
// read them here, so both pay the same bonus.

#include "platform/core/decimal.h"

#include <QString>
#include <QVariant>

namespace valto::db {
class Database;
}

namespace valto::bonus {

struct PercentuaisBonus {
    Decimal perc_bonus_fidelidade;
    Decimal perc_bonus_ue;
    Decimal perc_bonus_qualidade;   // weight + finishing + age
};

// A derived table of every lot with a bonus row: id_lote_abate,
// perc_bonus_fidelidade, perc_bonus_ue, perc_bonus_qualidade, a missing
// percentage read as 0. Join it outer: a lot without a row earns nothing.
QString sqlPercentuaisLote();

// The percentages of one lot; all 0 when the lot has no bonus row.
PercentuaisBonus percentuaisLote(db::Database &d, const QVariant &idLoteAbate);

} // namespace valto::bonus

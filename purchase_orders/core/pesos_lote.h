#pragma once
// The net weights of an order's slaughter-lot price lines, checked when the
// editor closes. The check and the correction share one formula: weight less
// the weight discount and the discount percent, times the usable percentage,
// to three decimals; the correction covers every lot the check finds, so after
// it the check finds none.

#include <QString>
#include <vector>

namespace valto::db {
class Database;
}

namespace valto::ordens {

// "Existe(m) peso(s) divergente(s) na Pesagem e Nota Fiscal de Entrada. Deseja Atualizar?"
QString perguntaPesosDivergentes();

// Lots of the order having a price line whose stored net weight differs from the formula.
std::vector<qlonglong> lotesPesoDivergente(db::Database &database, qlonglong idOrdem);

// Recomputes the net weights (and the settled quantity := quantity) of every
// price line of those lots, all or none. Answers the lots corrected.
std::vector<qlonglong> atualizaPesosDivergentes(db::Database &database, qlonglong idOrdem);

} // namespace valto::ordens

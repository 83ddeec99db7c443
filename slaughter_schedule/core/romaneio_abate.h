#pragma once
// Weighing list N of a slaughter lot: its four statements (parameter
// ID_LOTE_ABATE): the animals in slaughter order with the lot's weights and
// yields, the carcass-weight price rows, the negotiation and the occurrences.

#include <QString>

namespace valto::escala {

QString sqlRomaneioAnimais();
QString sqlRomaneioResumo();
QString sqlRomaneioNegociacao();
QString sqlRomaneioOcorrencias();

} // namespace valto::escala

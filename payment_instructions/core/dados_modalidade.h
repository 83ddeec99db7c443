#pragma once
// The statements of a title's payment instructions: the rows with the
// beneficiary's bank data falling back to the supplier's, and the totals the
// free amount and the ceiling read.

#include "platform/core/decimal.h"

#include <QString>

namespace valto::db { class Database; }

namespace valto::modalidades {

// The instruction rows of the title bound as :SEQUENCIAL_TITULO_PAGAR, with
// the totals VALOR_TOTAL_LIQUIDADO, VALOR_TOTAL_REJEITADO, VALOR_TOTAL_LANCADO.
QString sqlTituloModalidade();

struct TotaisModalidade {
    Decimal valorTotal;             // all instructions less the rejected ones
    Decimal valorModalidadeBaixada; // instructions that have a payment
    Decimal restante() const { return valorTotal - valorModalidadeBaixada; }
};
TotaisModalidade totaisModalidade(db::Database &database, qlonglong sequencialTitulo);

// The same totals read after locking the title row, so two sessions saving
// instructions of one title meet the ceiling one after the other. Runs inside
// the caller's transaction.
TotaisModalidade totaisComTituloTravado(db::Database &database, qlonglong sequencialTitulo);

} // namespace valto::modalidades

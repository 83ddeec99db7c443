#pragma once
// The order's payment terms as stored, checked again inside the write of a
// line with the order row locked: another session may have added a line,
// closed the order or closed a settlement since the window read them.

#include "platform/db/database.h"

#include <QString>

namespace valto::compra {

inline const QString kFormaPagamentoNecessaria = QStringLiteral("Atenção, Forma de Pagamento é um campo necessário");
inline const QString kOrdemFaturada = QStringLiteral("Operação não Permitida!\r\nOrdem de Compra Faturada!");
inline const QString kFormasPagamentoCongeladas =
    QStringLiteral("Operação não Permitida!\r\nA Ordem de Compra não está mais Pendente: as Formas de Pagamento "
                   "não podem ser alteradas!");

// `ordem`: the order row as locked by the write. Throws Error to refuse: the
// terms are frozen (a closed settlement on a lot; with the daily purchase
// ceiling, an order out of "PE"), a line names no payment form, or the
// percentages add up to more than 100.
void checaFormasPagamentoGravadas(db::Database &d, const db::Result &ordem);

} // namespace valto::compra

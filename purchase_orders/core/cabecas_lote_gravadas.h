#pragma once
// The settled heads of a lot's price lines checked again inside the write of
// a line with the lot row locked: another session may have changed the lot's
// heads since the price grid read them.

#include "platform/core/decimal.h"
#include "platform/db/database.h"

#include <QVariant>

namespace valto::compra {

// `linha` is the price line just written; `quantidade_anterior` its heads as
// they were stored before this write (the row's version guarded them). The
// lot's heads permitted are the other lines' stored heads plus that; the
// settled heads are the lines' as stored now. Throws Error with
// kMsgQuantidadeMaiorPermitida when they pass the permitted heads.
void checaCabecasLoteGravadas(db::Database &d, const QVariant &linha, Decimal quantidade_anterior);

} // namespace valto::compra

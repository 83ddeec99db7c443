#pragma once
// Display masks of the statement's report fields ("#,0.00;(#,0.00)",
// "\"USD \",#0.00##", "#0.00;;  -    "): sections for positive, negative and
// zero values, quoted literals, '0' and '#' digit places, ',' for thousands,
// written in the Brazilian form ("1.234,56") whatever the machine's locale.

#include "platform/core/decimal.h"

#include <QString>

namespace valto::acerto {

QString formataMascara(const Decimal &valor, const QString &mascara);

} // namespace valto::acerto

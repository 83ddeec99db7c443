#pragma once
// Number patterns of the fixed-column lists ("0000", "000.00", "#,##0.00",
// "########0.00"): '0' a digit always shown, '#' a digit shown when significant,
// ',' anywhere in the integer part asks for thousands grouping, '.' the decimal
// mark. Brazilian marks come out whatever the machine's locale: "1.234,56".
// Halves round away from zero; a number with more integer digits than the
// pattern is never cut. Text before the first and after the last placeholder is
// kept as it stands; a ';' starts the pattern of negative numbers.

#include "platform/core/decimal.h"

#include <QString>

namespace valto::texto {

QString formataNumero(const Decimal &valor, const QString &padrao);
inline QString formataNumero(qlonglong valor, const QString &padrao) { return formataNumero(Decimal(valor), padrao); }

// Plain ASCII for a text file: accents dropped ("Ç" -> "C"), a few signs spelled
// out, anything else outside ASCII becomes '?', control characters blanks.
QString translitera(const QString &texto);

} // namespace valto::texto

#pragma once
// Brazilian number and date forms, independent of the machine's locale.

#include "decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace valto::br {

QString formatNumber(double v, int decimals, bool thousands = true);
QString formatDecimal(const Decimal &v, int decimals, bool thousands = true);
QString formatDate(const QDate &d);              // dd/mm/yyyy
QString formatDateTime(const QDateTime &dt);     // dd/mm/yyyy hh:mm:ss
std::optional<QDate> parseDate(const QString &text); // dd/mm/yyyy (or dd/mm/yy)

// A number as a user types it: an optional minus, digits with "." only between
// groups of three of the whole part, and "," before the decimals ("1.234,56",
// "1234,56", "0,5", ",5", "5,"). Anything else ("1.5", "1e5", "12.34,5",
// "1,2,3") is no number. Beyond four decimals it rounds half to even. Empty
// optional for a blank text, one that is no number, or one too large to hold.
std::optional<Decimal> parseNumber(const QString &text);
// The message refusing such a text; `campo` names the field when known.
QString numeroInvalido(const QString &text, const QString &campo);

} // namespace valto::br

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

// The message refusing a text Decimal::parseBr reads as no number; `campo` names the field when known.
QString numeroInvalido(const QString &text, const QString &campo);
// Why `text` is no value for the numeric field `campo` (a field of whole
// numbers when `inteiro`); empty when it is one.
QString recusaNumero(const QString &text, bool inteiro, const QString &campo);

} // namespace valto::br

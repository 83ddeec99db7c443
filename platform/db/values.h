#pragma once
// Conversion between Qt values and PostgreSQL's text format.

#include "platform/core/decimal.h"

#include <QByteArray>
#include <QVariant>
#include <libpq-fe.h>
#include <optional>

namespace valto::db {

enum class FieldType { Unknown, String, Integer, Float, Decimal, Boolean, Date, DateTime, Time, Blob };

FieldType fieldTypeOfOid(Oid oid);

// A value from a result cell in text format, as the field type says.
QVariant valueFromText(const char *text, int length, FieldType type);

// The text sent for a bound value; nullopt binds SQL NULL. Empty text binds
// NULL too, the way the original database treated it.
std::optional<QByteArray> textForBinding(const QVariant &v);

// Value helpers shared by fields and parameters.
bool isNullValue(const QVariant &v);
QString variantToString(const QVariant &v);     // Brazilian forms for numbers and dates
// A text is read as typed, in the Brazilian form only (Decimal::parseBr).
std::optional<Decimal> variantToDecimal(const QVariant &v);
// A number the server sent as text (a text column, a cast): its canonical
// dot form ("-1234.5"), never the Brazilian one.
std::optional<Decimal> decimalFromServerText(const QString &text);
double variantToDouble(const QVariant &v);
qlonglong variantToInt(const QVariant &v);
QDateTime variantToDateTime(const QVariant &v);
bool valuesEqual(const QVariant &a, const QVariant &b);

} // namespace valto::db

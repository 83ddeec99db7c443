#pragma once
// SQL text of the search dialogs: the bound comparison of a search line and
// the column as it is compared (the markers are in sqlmarkers.h).

#include "platform/db/values.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace valto::search {

// The comparison of a search line: the SQL operator followed by the bound
// parameter, and the value to bind (the text trimmed, with "%" for LIKE).
struct Predicate {
    QString sql;
    QVariant value;
};
Predicate predicado(const QString &operador, const QString &valor, const QString &paramName);

enum class CaseOption { Upper, Lower, Identical };

// The column as the search compares it. Upper/Lower and LIKE work on text, so
// a column of another type is read as text there, as the database of origin did.
QString searchColumn(const QString &fieldName, db::FieldType type, CaseOption option, bool textComparison);
QString caseValue(const QString &value, CaseOption option);
bool isLikeOperator(const QString &operador);

} // namespace valto::search

#pragma once
// SQL text of the search dialogs: the bound search condition between the
// statement's markers, and the sort line of a title click.

#include "platform/db/values.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace valto::search {

// A column name as an SQL identifier: in double quotes, inner quotes doubled.
QString quoteIdent(const QString &name);

// Index of the last line holding text, or -1; with skipFirst a hit on the
// first line does not count.
int lastLineWith(const QStringList &sql, const QString &text, bool skipFirst = false);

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

// Replaces the search condition that follows "/* Clausula WHERE */" (up to
// "/* Clausula ORDER BY */") by conditionLine.
void replaceSearchCondition(QStringList &sql, const QString &conditionLine);

// Replaces the sort part after "/* Clausula ORDER BY */" by "ORDER BY" and the
// quoted field name (plus suffix).
void setOrderBy(QStringList &sql, const QString &fieldName, const QString &suffix = QString());

} // namespace valto::search

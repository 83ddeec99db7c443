#pragma once
// SQL text of the search dialogs: the bound comparison of a search line and
// the column as it is compared (the markers are in sqlmarkers.h).

#include "platform/db/values.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace valto::search {

// The comparison of a search line: the SQL operator followed by the bound
// parameter, and the value to bind (the text trimmed, with "%" for LIKE).
struct Predicate {
    QString sql;
    QVariant value;
};
Predicate predicado(const QString &operador, const QString &valor, const QString &paramName);

// The LIKE pattern of a typed text: "%" and "_" typed are the characters
// themselves, not wildcards (escaped with the default escape "\").
enum class Encaixe { Inicio, Meio, Fim }; // "Iniciado", "Contendo", "Finalizado"
QString padraoLike(const QString &texto, Encaixe onde);

enum class CaseOption { Upper, Lower, Identical };

// The text a grid shows for a column, computed in SQL: Brazilian numbers
// ("1.234,50" with a "#,##0.00" display format, "10,25" without one) and
// dd/mm/yyyy dates, so a typed fragment such as "10,2" or "/01/2024" matches
// what the user sees. Text columns come back as they are.
QString displayExpression(const QString &quotedColumn, db::FieldType type, const QString &displayFormat = {});

// A number typed the Brazilian way ("1.234,56", "10,25", "-3") as the plain
// text PostgreSQL reads ("1234.56"); nullopt when the text is not a number.
std::optional<QString> plainNumber(const QString &text);

bool isNumberType(db::FieldType type);
bool isDateType(db::FieldType type);
bool isTextType(db::FieldType type);

// The column as the search compares it. Upper/Lower and LIKE work on text, so
// a column of another type is compared by its grid text there.
QString searchColumn(const QString &fieldName, db::FieldType type, CaseOption option, bool textComparison,
                     const QString &displayFormat = {});

// The column and the value of a search line: a number or date column compared
// with a value that reads as a number or a dd/mm/yyyy date is compared by
// value; otherwise by the grid's text, in the chosen letter case.
struct SearchTerm {
    QString column;
    std::optional<QVariant> typedValue; // bound instead of the predicate's text
};
SearchTerm searchTerm(const QString &fieldName, db::FieldType type, const QString &displayFormat, CaseOption option,
                      const QString &operador, const QString &valor);
QString caseValue(const QString &value, CaseOption option);
bool isLikeOperator(const QString &operador);

} // namespace valto::search

#include "searchsql.h"

#include "sqlmarkers.h"

namespace valto::search {

bool isLikeOperator(const QString &operador) {
    return operador == QLatin1String("Contendo") || operador == QLatin1String("Iniciado") ||
           operador == QLatin1String("Finalizado");
}

Predicate predicado(const QString &operador, const QString &valor, const QString &paramName) {
    const QString v = valor.trimmed();
    const QString p = QLatin1Char(':') + paramName;
    if (operador == QLatin1String("Contendo")) return {QStringLiteral("LIKE ") + p, QStringLiteral("%") + v + QStringLiteral("%")};
    if (operador == QLatin1String("Iniciado")) return {QStringLiteral("LIKE ") + p, v + QStringLiteral("%")};
    if (operador == QLatin1String("Finalizado")) return {QStringLiteral("LIKE ") + p, QStringLiteral("%") + v};
    static const QStringList comparisons{QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
                                         QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
    // Only the known operators reach the statement.
    const QString op = comparisons.contains(operador) ? operador : QStringLiteral("=");
    return {op + QLatin1Char(' ') + p, v};
}

QString searchColumn(const QString &fieldName, db::FieldType type, CaseOption option, bool textComparison) {
    QString col = quoteIdentifier(fieldName);
    const bool isText = type == db::FieldType::String || type == db::FieldType::Unknown;
    if (!isText && (option != CaseOption::Identical || textComparison)) col = QStringLiteral("CAST(%1 AS text)").arg(col);
    switch (option) {
    case CaseOption::Upper: return QStringLiteral("Upper(%1)").arg(col);
    case CaseOption::Lower: return QStringLiteral("Lower(%1)").arg(col);
    case CaseOption::Identical: break;
    }
    return col;
}

QString caseValue(const QString &value, CaseOption option) {
    switch (option) {
    case CaseOption::Upper: return value.toUpper();
    case CaseOption::Lower: return value.toLower();
    case CaseOption::Identical: break;
    }
    return value;
}

} // namespace valto::search

#include "searchsql.h"

#include "sqlmarkers.h"

namespace valto::search {

QString quoteIdent(const QString &name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

int lastLineWith(const QStringList &sql, const QString &text, bool skipFirst) {
    for (int i = int(sql.size()) - 1; i >= (skipFirst ? 1 : 0); --i)
        if (sql[i].contains(text)) return i;
    return -1;
}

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
    QString col = quoteIdent(fieldName);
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

void replaceSearchCondition(QStringList &sql, const QString &conditionLine) {
    int where = lastLineWith(sql, kMarkerWhere);
    const int order = lastLineWith(sql, kMarkerOrderBy);
    if (where >= 0 && order > where) {
        sql.erase(sql.begin() + where, sql.begin() + order);
    } else if (where >= 0) {
        sql.erase(sql.begin() + where, sql.end());
    } else {
        where = order >= 0 ? order : int(sql.size());
    }
    sql.insert(where, conditionLine);
    sql.insert(where, kMarkerWhere);
}

void setOrderBy(QStringList &sql, const QString &fieldName, const QString &suffix) {
    replaceAfterMarker(sql, kMarkerOrderBy, {QStringLiteral("ORDER BY ") + quoteIdent(fieldName) + suffix});
}

} // namespace valto::search

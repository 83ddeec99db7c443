/*
 * Builds the SQL pieces of one search line without running anything. predicado gives the right
 * side, an operator with its bound parameter, while searchTerm gives the left side, the column as
 * it is compared. searchTerm compares numbers and dates by value when the operator is no LIKE and
 * the text parses; otherwise it falls back on searchColumn, which compares the grid's text built
 * by displayExpression. When searchTerm returns a typed value, that one is bound in place of
 * predicado's text.
 */
#include "searchsql.h"

#include "sqlmarkers.h"

#include "platform/core/brformat.h"

#include <QRegularExpression>

namespace valto::search {

// These are the same three words predicado turns into LIKE; a new one must be added in both, or
// searchTerm would pair a LIKE with a typed column.
bool isLikeOperator(const QString &operador) {
    return operador == QLatin1String("Contendo") || operador == QLatin1String("Iniciado") ||
           operador == QLatin1String("Finalizado");
}

QString padraoLike(const QString &texto, Encaixe onde) {
    QString v;
    v.reserve(texto.size() + 4);
    for (QChar c : texto) {
        // Escaping character by character in one pass keeps the added backslashes from being
        // escaped again: "5%" becomes "5\%".
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) v += QLatin1Char('\\');
        v += c;
    }
    // For "ab", Inicio gives "ab%", Fim "%ab" and Meio "%ab%".
    if (onde != Encaixe::Inicio) v.prepend(QLatin1Char('%'));
    if (onde != Encaixe::Fim) v += QLatin1Char('%');
    return v;
}

// An operator outside the known ones is treated as "=". Blank text with a LIKE operator gives a
// pattern of wildcards alone, which matches every text that is not null.
Predicate predicado(const QString &operador, const QString &valor, const QString &paramName) {
    const QString v = valor.trimmed();
    const QString p = QLatin1Char(':') + paramName;
    if (operador == QLatin1String("Contendo")) return {QStringLiteral("LIKE ") + p, padraoLike(v, Encaixe::Meio)};
    if (operador == QLatin1String("Iniciado")) return {QStringLiteral("LIKE ") + p, padraoLike(v, Encaixe::Inicio)};
    if (operador == QLatin1String("Finalizado")) return {QStringLiteral("LIKE ") + p, padraoLike(v, Encaixe::Fim)};
    static const QStringList comparisons{QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
                                         QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
    // Only the known operators reach the statement.
    const QString op = comparisons.contains(operador) ? operador : QStringLiteral("=");
    return {op + QLatin1Char(' ') + p, v};
}

bool isNumberType(db::FieldType t) {
    return t == db::FieldType::Integer || t == db::FieldType::Float || t == db::FieldType::Decimal;
}
bool isDateType(db::FieldType t) { return t == db::FieldType::Date || t == db::FieldType::DateTime; }
// Unknown counts as text, so such a column is compared without a cast.
bool isTextType(db::FieldType t) { return t == db::FieldType::String || t == db::FieldType::Unknown; }

namespace {

// The grid's date format ("dd/mm/yyyy hh:nn") as a to_char pattern.
QString toCharDate(const QString &displayFormat) {
    QString f = displayFormat;
    // "mm" means month before a slash, and "nn" means minutes. The month must be capitalised
    // first, so that the "mm" made from "nn" stays minutes: "dd/mm/yyyy hh:nn" becomes "dd/MM/yyyy
    // hh:mm", then "DD/MM/YYYY HH24:MI".
    f.replace(QLatin1String("mm/"), QLatin1String("MM/")).replace(QLatin1String("nn"), QLatin1String("mm"));
    QString out;
    for (int i = 0; i < f.size();) {
        auto run = [&](QChar c) { int n = 0; while (i + n < f.size() && f[i + n] == c) ++n; return n; };
        const QChar c = f[i];
        const int n = run(c);
        // A whole run of one letter makes one token, so "d" and "dd" both give DD. Letters with no
        // meaning here are put in double quotes, which to_char prints literally.
        if (c == u'y') out += n >= 4 ? QStringLiteral("YYYY") : QStringLiteral("YY");
        else if (c == u'M') out += QStringLiteral("MM");
        else if (c == u'd') out += QStringLiteral("DD");
        else if (c == u'h' || c == u'H') out += QStringLiteral("HH24");
        else if (c == u'm') out += QStringLiteral("MI");
        else if (c == u's') out += QStringLiteral("SS");
        else if (c.isLetter()) out += QLatin1Char('"') + QString(n, c) + QLatin1Char('"');
        else out += QString(n, c);
        i += n;
    }
    return out;
}

} // namespace

QString displayExpression(const QString &col, db::FieldType type, const QString &displayFormat) {
    if (isDateType(type)) {
        if (!displayFormat.isEmpty())
            return QStringLiteral("to_char(%1, '%2')").arg(col, toCharDate(displayFormat));
        if (type == db::FieldType::Date) return QStringLiteral("to_char(%1, 'DD/MM/YYYY')").arg(col);
        // midnight shows the date alone
        return QStringLiteral("to_char(%1, CASE WHEN CAST(%1 AS time) = '00:00' THEN 'DD/MM/YYYY'"
                              " ELSE 'DD/MM/YYYY HH24:MI:SS' END)")
            .arg(col);
    }
    if (isNumberType(type)) {
        if (!displayFormat.isEmpty()) {
            // In "#,##0.00" the dot is at index 5 of 8 characters, so 8 - 5 - 1 = 2 decimals, and
            // the comma asks for thousands separators. 1234.5 then comes out of to_char as
            // "1,234.50" and translate swaps both signs in a single pass, giving "1.234,50". The
            // pattern's final 0 keeps the units digit, so 0.5 shows as "0,50".
            const int dot = int(displayFormat.indexOf(QLatin1Char('.')));
            const int decimals = dot < 0 ? 0 : int(displayFormat.size()) - dot - 1;
            const bool thousands = displayFormat.contains(QLatin1Char(','));
            QString pattern = thousands ? QStringLiteral("999,999,999,999,999,999,999,999,990")
                                        : QStringLiteral("999999999999999999999999990");
            if (decimals > 0) pattern += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
            // ',' and '.' of the pattern are fixed characters; swapped to the Brazilian ones
            return QStringLiteral("translate(to_char(%1, 'FM%2'), ',.', '.,')").arg(col, pattern);
        }
        if (type == db::FieldType::Integer) return QStringLiteral("CAST(%1 AS text)").arg(col);
        // At most four decimals, without trailing zeros: 10.2500 becomes "10,25".
        if (type == db::FieldType::Decimal)
            return QStringLiteral("replace(CAST(trim_scale(round(%1, 4)) AS text), '.', ',')").arg(col);
        return QStringLiteral("replace(CAST(%1 AS text), '.', ',')").arg(col);
    }
    if (isTextType(type)) return col;
    return QStringLiteral("CAST(%1 AS text)").arg(col);
}

std::optional<QString> plainNumber(const QString &text) {
    static const QRegularExpression brForm(QStringLiteral("^([+-]?)(\\d{1,3}(?:\\.\\d{3})+|\\d+)(?:,(\\d+))?$"));
    static const QRegularExpression plain(QStringLiteral("^[+-]?\\d+(\\.\\d+)?$"));
    const QString t = text.trimmed();
    // The Brazilian form is tried first, so "1.234" is 1234. "1.5" fails it, since a dot there
    // must be followed by groups of three digits, and is then taken as a plain decimal. "1.234,56"
    // gives "1234.56".
    const QRegularExpressionMatch m = brForm.match(t);
    if (m.hasMatch()) {
        QString out = m.captured(1) + m.captured(2).remove(QLatin1Char('.'));
        if (!m.captured(3).isEmpty()) out += QLatin1Char('.') + m.captured(3);
        return out;
    }
    if (plain.match(t).hasMatch()) return t;
    return std::nullopt;
}

SearchTerm searchTerm(const QString &fieldName, db::FieldType type, const QString &displayFormat, CaseOption option,
                      const QString &operador, const QString &valor) {
    const QString col = quoteIdentifier(fieldName);
    // LIKE needs text on both sides, so those operators skip the comparison by value.
    if (!isLikeOperator(operador)) {
        // as numeric, so "10,5" against a whole-number column compares instead of failing
        if (isNumberType(type))
            if (auto n = plainNumber(valor)) return {QStringLiteral("CAST(%1 AS numeric)").arg(col), QVariant(*n)};
        if (isDateType(type))
            if (auto d = br::parseDate(valor)) return {col, QVariant(*d)};
    }
    // Reached also when the value does not parse as the column's type; the empty typed value tells
    // the caller to bind the predicate's text.
    return {searchColumn(fieldName, type, option, true, displayFormat), std::nullopt};
}

QString searchColumn(const QString &fieldName, db::FieldType type, CaseOption option, bool textComparison,
                     const QString &displayFormat) {
    QString col = quoteIdentifier(fieldName);
    // A column that is not text stays bare only with Identical and no text comparison; Upper and
    // Lower need text to work on.
    if (!isTextType(type) && (option != CaseOption::Identical || textComparison))
        col = displayExpression(col, type, displayFormat);
    switch (option) {
    case CaseOption::Upper: return QStringLiteral("Upper(%1)").arg(col);
    case CaseOption::Lower: return QStringLiteral("Lower(%1)").arg(col);
    case CaseOption::Identical: break;
    }
    return col;
}

// Folds the value with the same option searchColumn applies to the column in SQL; using different
// options on the two sides would make equal texts differ.
QString caseValue(const QString &value, CaseOption option) {
    switch (option) {
    case CaseOption::Upper: return value.toUpper();
    case CaseOption::Lower: return value.toLower();
    case CaseOption::Identical: break;
    }
    return value;
}

} // namespace valto::search

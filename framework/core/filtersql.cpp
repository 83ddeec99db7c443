/*
 * Turns what a user picks in a filter dialog into SQL whose typed values travel as named
 * parameters. The newer dialog's rows are written into the list statement itself, after a marker
 * line, while the older dialog's criterion goes around the statement as an outer SELECT. Both
 * builders give a test form with an added 1 = 0 condition and a final form. statementOpens can try
 * a statement on a separate query, and applyFilterResult puts one on the live query, going back to
 * the old statement if it fails to open.
 */
#include "filtersql.h"

#include "searchsql.h"
#include "sqlmarkers.h"

#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"

#include <QHash>
#include <optional>

namespace valto::filter {

bool campoInterno(const QString &name) { return name.compare(db::kRowVersionField, Qt::CaseInsensitive) == 0; }

std::vector<FieldInfo> fieldsOf(db::Query &q) {
    std::vector<FieldInfo> out;
    for (int i = 0; i < q.fieldCount(); ++i)
        if (!campoInterno(q.fieldDef(i).name)) out.push_back({q.fieldDef(i).name, q.fieldDef(i).type, q.fieldDef(i).displayFormat});
    return out;
}

// An exact match wins over one that ignores case, because quoted column names may differ in case
// alone. The pointer refers into the caller's vector and is valid only while that vector is
// unchanged.
const FieldInfo *findField(const std::vector<FieldInfo> &fields, const QString &name) {
    for (const FieldInfo &f : fields)
        if (f.name == name) return &f;
    for (const FieldInfo &f : fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

// The second format accepts days and months without a leading zero, such as 5/1/2024. Empty text
// fits neither format and throws as well.
QDate parseDate(const QString &text, const QString &message) {
    QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) d = QDate::fromString(text.trimmed(), QStringLiteral("d/M/yyyy"));
    if (!d.isValid()) throw InvalidDate(message);
    return d;
}

db::Params paramsOf(const QString &sql) {
    db::Params out;
    for (const QString &n : db::paramNamesOf(sql)) out.add(n);
    return out;
}

// The prefix grows by an underscore until the name is free: with CRITERIO_1 already taken, n = 1
// gives CRITERIO__1. The number stays last, so different values of n cannot collide with each
// other.
QString freeParamName(const QString &prefix, int n, const db::Params &taken) {
    QString p = prefix;
    while (true) {
        QString name = p + QString::number(n);
        if (!taken.find(name)) return name;
        p += QLatin1Char('_');
    }
}

using search::isDateType;

QVariant typedValue(const FieldInfo &field, const QString &text, const QString &dateMessage) {
    if (isDateType(field.type)) return parseDate(text, dateMessage);
    if (search::isNumberType(field.type))
        if (auto n = search::plainNumber(text)) return *n;
    return text;
}

// ---------------------------------------------------------------- newer dialog

QStringList CriteriaFilter::testLines() const {
    // The extra condition opens a WHERE only when neither the statement nor the criteria supplied
    // one. The ORDER BY part is left out of the test.
    return lines + QStringList{hasCriteria || hadWhere ? QStringLiteral("AND 1 = 0") : QStringLiteral("WHERE 1 = 0")};
}

CriteriaFilter buildCriteriaFilter(const QStringList &sql, const std::vector<CriterionRow> &rows,
                                   const std::vector<FieldInfo> &fields) {
    CriteriaFilter out;
    out.lines = sql;
    // Criteria from an earlier run sit between the two markers. The tail is cut off at the ORDER
    // BY marker first and kept, then everything from the WHERE marker on is dropped, so filtering
    // again replaces the old criteria instead of piling onto them.
    const int where = lastMarkerLine(out.lines, kMarkerWhere);
    const int order = lastMarkerLine(out.lines, kMarkerOrderBy);
    if (order >= 0) {
        out.orderPart = out.lines.mid(order);
        out.lines.erase(out.lines.begin() + order, out.lines.end());
    }
    // The size check covers a WHERE marker that stood after the ORDER BY marker and so went away
    // with that cut.
    if (where >= 0 && where < out.lines.size()) out.lines.erase(out.lines.begin() + where, out.lines.end());
    // This must follow the cuts: a WHERE written by an earlier run would otherwise be taken for
    // the statement's own.
    out.hadWhere = hasTopLevelWhere(out.lines.join(QLatin1Char('\n')));
    // the earlier criteria are gone; only the statement's own names are taken
    const db::Params taken = paramsOf((out.lines + out.orderPart).join(QLatin1Char('\n')));

    int n = 0;
    auto bind = [&](const QVariant &v) {
        const QString name = freeParamName(QStringLiteral("CRITERIO_"), ++n, taken);
        out.values.add(name, v);
        return QLatin1Char(':') + name;
    };
    bool first = true;
    for (const CriterionRow &r : rows) {
        // Only the name found in the field list reaches the SQL text, quoted; the text in the row
        // serves just for the lookup.
        const FieldInfo *f = findField(fields, r.campo.trimmed());
        if (!f) throw Error(kErroCriterio);
        const QString op = r.operador.trimmed().toUpper();
        if (!kOperadores.contains(op)) throw Error(kErroCriterio);
        const QString v1 = r.valor1.trimmed(), v2 = r.valor2.trimmed();
        const bool like = op == QLatin1String("CONTENDO") || op == QLatin1String("INICIADO") || op == QLatin1String("FINALIZADO");
        QString column = quoteIdentifier(f->name);
        // LIKE compares the text the grid shows ("10,25", "05/01/2024")
        if (like) column = search::displayExpression(column, f->type, f->displayFormat);
        auto value = [&](const QString &text) { return typedValue(*f, text, kDataInvalidaFiltro2); };

        QString sqlOp, part;
        // The three LIKE operators bind v1 as a pattern and bypass typedValue, so part of a date,
        // such as 05/01, raises no InvalidDate.
        if (op == QLatin1String("CONTENDO")) { sqlOp = QStringLiteral("LIKE"); part = bind(search::padraoLike(v1, search::Encaixe::Meio)); }
        else if (op == QLatin1String("INICIADO")) { sqlOp = QStringLiteral("LIKE"); part = bind(search::padraoLike(v1, search::Encaixe::Inicio)); }
        else if (op == QLatin1String("FINALIZADO")) { sqlOp = QStringLiteral("LIKE"); part = bind(search::padraoLike(v1, search::Encaixe::Fim)); }
        else if (op == QLatin1String("DENTRO")) {
            sqlOp = QStringLiteral("IN");
            QStringList marks;
            // Every list entry gets its own parameter: three entries give (:CRITERIO_1,
            // :CRITERIO_2, :CRITERIO_3) when those names are free.
            for (const QString &e : v1.split(QLatin1Char(','))) marks << bind(value(e.trimmed()));
            part = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        } else if (op == QLatin1String("ENTRE")) {
            sqlOp = QStringLiteral("BETWEEN");
            // Binding the lower value in a statement of its own fixes the numbering; inside one
            // expression C++ would not promise which bind runs first.
            const QString a = bind(value(v1));
            part = a + QStringLiteral(" AND ") + bind(value(v2));
        } else if (op == QLatin1String("NULO")) {
            sqlOp = QStringLiteral("IS NULL");
        } else {
            static const QHash<QString, QString> cmp{{QStringLiteral("DIFERENTE"), QStringLiteral("<>")},
                                                     {QStringLiteral("IGUAL"), QStringLiteral("=")},
                                                     {QStringLiteral("MAIOR"), QStringLiteral(">")},
                                                     {QStringLiteral("MAIOR IGUAL"), QStringLiteral(">=")},
                                                     {QStringLiteral("MENOR"), QStringLiteral("<")},
                                                     {QStringLiteral("MENOR IGUAL"), QStringLiteral("<=")}};
            // The check against kOperadores leaves just the six operators of this table. A new one
            // needs an entry here or a branch above, or its SQL operator comes out empty.
            sqlOp = cmp.value(op);
            part = bind(value(v1));
        }
        QString conector;
        if (first) {
            // The parenthesis, closed after the loop, keeps an OR between criteria from escaping
            // the statement's own condition, since AND binds tighter than OR.
            out.lines << kMarkerWhere << (out.hadWhere ? QStringLiteral("AND (") : QStringLiteral("WHERE "));
        } else {
            // Any connector other than OU counts as AND, and the first row's connector is ignored.
            conector = r.conector.trimmed().toUpper() == QLatin1String("OU") ? QStringLiteral("OR") : QStringLiteral("AND");
        }
        out.lines << conector + QStringLiteral("  ") + column + QLatin1Char(' ') + sqlOp + QLatin1Char(' ') + part;
        first = false;
    }
    out.hasCriteria = !rows.empty();
    if (out.hasCriteria && out.hadWhere) out.lines << QStringLiteral(")");
    return out;
}

// ---------------------------------------------------------------- older dialog

static QString displayValue(const QVariant &v) {
    if (v.typeId() == QMetaType::QDate) return QLatin1Char('\'') + v.toDate().toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('\'');
    QString s = v.toString();
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString Criterion::displayText() const {
    QString out;
    for (const Item &i : items_) out += i.bound ? displayValue(i.value) : i.sql;
    return out;
}

QString Criterion::sqlText(const QString &prefix, db::Params &values, const db::Params &taken) const {
    QString out;
    // Numbering goes on from the values already collected: with two present, the next name ends in
    // 3.
    int n = values.count();
    for (const Item &i : items_) {
        if (!i.bound) {
            out += i.sql;
            continue;
        }
        const QString name = freeParamName(prefix, ++n, taken);
        values.add(name, i.value);
        out += QLatin1Char(':') + name;
    }
    return out;
}

bool Criterion::operator==(const Criterion &o) const {
    if (items_.size() != o.items_.size()) return false;
    for (int k = 0; k < items_.size(); ++k) {
        const Item &a = items_[k], &b = o.items_[k];
        // Types are compared before values, so the text "1" and the number 1 make two different
        // criteria.
        if (a.bound != b.bound || a.sql != b.sql || a.value.typeId() != b.value.typeId() || !db::valuesEqual(a.value, b.value))
            return false;
    }
    return true;
}

QString sortList(const QStringList &entries, const std::vector<FieldInfo> &fields) {
    QStringList out;
    for (QString e : entries) {
        e = e.trimmed();
        bool desc = false;
        if (e.endsWith(QLatin1String(" desc"), Qt::CaseInsensitive)) {
            desc = true;
            // Five characters are cut, the blank and "desc": "NOME desc" leaves NOME.
            e = e.left(e.size() - 5).trimmed();
        }
        const FieldInfo *f = findField(fields, unquoteIdentifier(e));
        if (!f) continue;
        out << quoteIdentifier(f->name) + (desc ? QStringLiteral(" desc") : QString());
    }
    return out.join(QStringLiteral(", "));
}

WrappedFilter buildWrappedFilter(const QString &sqlMainTable, const Criterion &criterion, const QString &condicaoExtra,
                                 const QStringList &sortEntries, const std::vector<FieldInfo> &fields) {
    WrappedFilter out;
    const db::Params taken = paramsOf(sqlMainTable);
    QString crit = criterion.sqlText(QStringLiteral("FILTRO_"), out.values, taken);
    // A criterion of blanks alone counts as none; otherwise it would produce empty parentheses,
    // which is a syntax error.
    if (crit.trimmed().isEmpty()) crit.clear();
    QString extra = condicaoExtra;
    if (extra.trimmed().isEmpty()) extra.clear();
    QString condition;
    // Each part keeps its own parentheses, so an OR inside one cannot take in the other or the 1 =
    // 0 of the test. Criterion a OR b with extra c gives (a OR b) AND (c).
    if (!crit.isEmpty() && !extra.isEmpty()) condition = QLatin1Char('(') + crit + QStringLiteral(") AND (") + extra + QLatin1Char(')');
    else if (!crit.isEmpty()) condition = QLatin1Char('(') + crit + QLatin1Char(')');
    else if (!extra.isEmpty()) condition = QLatin1Char('(') + extra + QLatin1Char(')');
    const QString sort = sortList(sortEntries, fields);
    const QString base = QStringLiteral("SELECT * FROM ( ") + sqlMainTable + QStringLiteral(") X");
    const QString order = sort.isEmpty() ? QString() : kMarkerOrderBy + QStringLiteral(" order by ") + sort;
    out.testStatement = base + (condition.isEmpty() ? QStringLiteral(" where 1 = 0")
                                                    : QStringLiteral(" where ") + condition + QStringLiteral(" and 1 = 0")) + order;
    out.resultStatement = base + (condition.isEmpty() ? QString() : QStringLiteral(" where ") + condition) + order;
    return out;
}

bool statementOpens(db::Database &database, const QStringList &sql, const db::Params &values, QString *error) {
    std::optional<db::Transaction> savepoint;
    // In PostgreSQL a failed statement aborts the whole transaction unless it can roll back to a
    // savepoint. The probe query is declared later, so it is destroyed before the savepoint
    // object.
    if (database.inTransaction()) savepoint.emplace(database);
    db::Query probe(&database);
    probe.setSql(sql);
    for (const db::Param &p : values) probe.params().set(p.name(), p.value());
    try {
        probe.open();
        probe.close();
    } catch (const Error &e) {
        if (error) *error = e.message();
        return false;
    }
    return true;
}

bool applyFilterResult(db::Query &q, const QString &statement, const db::Params &values) {
    bool differs = q.sqlText().compare(statement, Qt::CaseInsensitive) != 0;
    if (!differs) {
        // With equal text, just the parameters the statement names are compared. One missing on
        // either side reads as an invalid QVariant, which differs from any typed value.
        for (const QString &name : db::paramNamesOf(statement)) {
            const db::Param *want = values.find(name);
            const db::Param *have = q.params().find(name);
            const QVariant a = want ? want->value() : QVariant(), b = have ? have->value() : QVariant();
            if (a.typeId() != b.typeId() || !db::valuesEqual(a, b)) {
                differs = true;
                break;
            }
        }
    }
    if (!differs) return false;
    // Both copies must be taken before the query is changed, since the catch block rebuilds the
    // old state from them.
    const QStringList oldSql = q.sql();
    const db::Params oldParams = q.params();
    q.close();
    q.setSql(statement);
    for (const db::Param &p : values) q.params().set(p.name(), p.value());
    try {
        q.open();
    } catch (...) {
        q.close();
        q.setSql(oldSql);
        for (const db::Param &p : oldParams) q.params().set(p.name(), p.value());
        // A second failure is swallowed here so that the rethrow below reports the first one,
        // which concerns the filter the user asked for.
        try { q.open(); } catch (...) {}
        throw;
    }
    return true;
}

} // namespace valto::filter

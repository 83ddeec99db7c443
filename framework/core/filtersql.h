#pragma once
// Statements of the filter dialogs: the criteria of the list become bound
// conditions; column names come only from the list query's own fields.

#include "platform/core/errors.h"
#include "platform/db/params.h"
#include "platform/db/values.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace valto::db { class Query; class Database; }

namespace valto::filter {

struct FieldInfo {
    QString name;
    db::FieldType type = db::FieldType::Unknown;
    QString displayFormat; // how the grid shows it; LIKE compares that text
};
// The fields a user may search, filter or sort by: all but the row's version,
// which is the lost-update guard's, not the user's.
std::vector<FieldInfo> fieldsOf(db::Query &q);
bool campoInterno(const QString &name);
// The field of that name (any letter case), or nullptr.
const FieldInfo *findField(const std::vector<FieldInfo> &fields, const QString &name);

// A date typed by the user that cannot be read; the message is the one to show.
class InvalidDate : public Error {
public:
    using Error::Error;
};

// Reads a "dd/mm/yyyy" date; throws InvalidDate with message when it cannot.
QDate parseDate(const QString &text, const QString &message);

// The parameters a statement uses, without values (names to keep clear of).
db::Params paramsOf(const QString &sql);
// A parameter name starting with prefix that the statement does not use yet.
QString freeParamName(const QString &prefix, int n, const db::Params &taken);

// ---- criteria rows of the newer dialog

inline const QStringList kOperadores{
    QStringLiteral("CONTENDO"), QStringLiteral("DENTRO"), QStringLiteral("DIFERENTE"), QStringLiteral("ENTRE"),
    QStringLiteral("FINALIZADO"), QStringLiteral("IGUAL"), QStringLiteral("INICIADO"), QStringLiteral("MAIOR"),
    QStringLiteral("MAIOR IGUAL"), QStringLiteral("MENOR"), QStringLiteral("MENOR IGUAL"), QStringLiteral("NULO")};

inline const QString kDataInvalidaFiltro2 = QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA");
inline const QString kErroCriterio = QStringLiteral("Erro no Critério de Seleção!");

struct CriterionRow {
    QString conector, campo, operador, valor1, valor2;
};

struct CriteriaFilter {
    QStringList lines;      // the statement with the criteria lines
    QStringList orderPart;  // the ORDER BY marker and the lines after it
    db::Params values;      // the criteria's bound values
    bool hasCriteria = false;
    bool hadWhere = false;  // the statement has a WHERE of its own: criteria join it with AND

    QStringList testLines() const;
    QStringList finalLines() const { return lines + orderPart; }
};

// Rewrites sql with the rows as bound conditions after "/* Clausula WHERE */".
// Throws InvalidDate for an unreadable date and Error for a column that is not
// one of fields.
CriteriaFilter buildCriteriaFilter(const QStringList &sql, const std::vector<CriterionRow> &rows,
                                   const std::vector<FieldInfo> &fields);

// ---- criterion of the older dialog, built piece by piece by its buttons

inline const QString kDataInvalidaFiltro = QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA");

class Criterion {
public:
    void appendSql(const QString &text) { items_.push_back({text, {}, false}); }
    void appendValue(const QVariant &value) { items_.push_back({{}, value, true}); }
    void clear() { items_.clear(); }
    bool isEmpty() const { return items_.isEmpty(); }
    // The text shown to the user, values written out.
    QString displayText() const;
    // The SQL text with one named parameter per value, added to values.
    QString sqlText(const QString &prefix, db::Params &values, const db::Params &taken) const;
    bool operator==(const Criterion &o) const;

private:
    struct Item {
        QString sql;
        QVariant value;
        bool bound = false;
    };
    QList<Item> items_;
};

// A typed value of a field: text as it is, a "dd/mm/yyyy" date for a date
// column (InvalidDate otherwise), a number typed the Brazilian way as the
// number, anything else as text for the database.
QVariant typedValue(const FieldInfo &field, const QString &text, const QString &dateMessage);

// The sort list of the chosen entries (names, quoted or not, each optionally
// followed by " desc"); entries that are not fields are left out.
QString sortList(const QStringList &entries, const std::vector<FieldInfo> &fields);

struct WrappedFilter {
    QString testStatement;
    QString resultStatement;
    db::Params values;
};
WrappedFilter buildWrappedFilter(const QString &sqlMainTable, const Criterion &criterion, const QString &condicaoExtra,
                                 const QStringList &sortEntries, const std::vector<FieldInfo> &fields);

// Whether the statement opens with those values (nothing is kept). A failure
// inside the caller's transaction is contained in a savepoint.
bool statementOpens(db::Database &database, const QStringList &sql, const db::Params &values,
                    QString *error = nullptr);

// Sets the query to statement with its values and reopens it, when the
// statement (ignoring letter case) or any of its bound values differ from the
// query's; returns whether it did.
bool applyFilterResult(db::Query &q, const QString &statement, const db::Params &values);

} // namespace valto::filter

#pragma once
// The SQL marker protocol shared by sorting, searching and filtering: list and
// search statements end with the comment lines "/* Clausula WHERE */" and
// "/* Clausula ORDER BY */", and what follows them is rewritten. Column names
// put into the text are always quoted identifiers; values never go in here.
// A marker on the first line of a statement counts as absent.

#include <QString>
#include <QStringList>

namespace valto {

inline const QString kMarkerWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString kMarkerOrderBy = QStringLiteral("/* Clausula ORDER BY */");

// "name" with every inner double quote doubled.
QString quoteIdentifier(const QString &name);
// The name inside a quoted identifier (inner doubled quotes made single);
// text that is not quoted comes back as it is.
QString unquoteIdentifier(const QString &text);

// Whether the statement has a WHERE outside parentheses, quotes and comments
// (a condition added after it must then start with AND).
bool hasTopLevelWhere(const QString &sql);

// Index of the last line holding the marker, or -1.
int lastMarkerLine(const QStringList &lines, const QString &marker);

// Drops the last line holding the marker and every line after it, then
// appends the marker line and newLines. Without a marker, the marker line and
// newLines are appended.
void replaceAfterMarker(QStringList &lines, const QString &marker, const QStringList &newLines);

// Removes the last ORDER BY marker line and every line after it; returns the
// removed lines (empty when there was no marker).
QStringList takeOrderBy(QStringList &lines);

enum class WhereMarker {
    Never,         // the WHERE marker is left as it is
    WhenNoOrderBy, // appended whenever no ORDER BY marker was found
    WhenAbsent     // appended only when the text holds no WHERE marker at all
};

// Sorting by a column title: drops the previous ORDER BY part, appends the
// WHERE marker as `where` says, then the ORDER BY marker and
// "ORDER BY <quoted column><direction>" (direction e.g. " DESC", or empty).
void setOrderBy(QStringList &lines, const QString &column, const QString &direction = QString(),
                WhereMarker where = WhereMarker::WhenNoOrderBy);

// Replaces the search or filter condition: the lines from the last WHERE
// marker up to the ORDER BY marker that follows it (or to the end) give way
// to the marker and `condition`. Without a WHERE marker the new part goes
// before the ORDER BY marker, or at the end. An empty condition leaves just
// the marker.
void setWhere(QStringList &lines, const QStringList &condition);

} // namespace valto

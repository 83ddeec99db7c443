#pragma once
// The SQL marker protocol shared by sorting, searching and filtering: list and
// search statements end with the comment lines "/* Clausula WHERE */" and
// "/* Clausula ORDER BY */", and what follows them is rewritten. Column names
// put into the text are always quoted identifiers; values never go in here.

#include <QString>
#include <QStringList>

namespace valto::sqlmarkers {

inline const QString kWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString kOrderBy = QStringLiteral("/* Clausula ORDER BY */");

// "name" with every inner double quote doubled.
QString quoteIdentifier(const QString &name);

// Index of the last line holding the marker; a marker on the first line counts
// as absent. -1 when not found.
int lastMarkerLine(const QStringList &lines, const QString &marker);

// Removes the last ORDER BY marker line and every line after it; returns the
// removed lines (empty when there was no marker).
QStringList takeOrderBy(QStringList &lines);

enum class WhereMarker {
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

} // namespace valto::sqlmarkers

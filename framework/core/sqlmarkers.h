#pragma once
// Rewriting of the marker comment lines ("/* Clausula WHERE */",
// "/* Clausula ORDER BY */") that list statements carry.

#include <QString>
#include <QStringList>

namespace valto {

inline const QString kMarkerWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString kMarkerOrderBy = QStringLiteral("/* Clausula ORDER BY */");

// Drops the last line holding the marker (a marker on the first line does not
// count) and every line after it, then appends the marker line and newLines.
// Without a marker, the marker line and newLines are appended.
void replaceAfterMarker(QStringList &sql, const QString &marker, const QStringList &newLines);

} // namespace valto

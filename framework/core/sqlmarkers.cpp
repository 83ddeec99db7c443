#include "sqlmarkers.h"

namespace valto::sqlmarkers {

QString quoteIdentifier(const QString &name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

int lastMarkerLine(const QStringList &lines, const QString &marker) {
    for (int i = int(lines.size()) - 1; i >= 1; --i)
        if (lines[i].contains(marker)) return i;
    return -1;
}

QStringList takeOrderBy(QStringList &lines) {
    const int at = lastMarkerLine(lines, kOrderBy);
    if (at < 0) return {};
    QStringList tail = lines.mid(at);
    lines.erase(lines.begin() + at, lines.end());
    return tail;
}

void setOrderBy(QStringList &lines, const QString &column, const QString &direction, WhereMarker where) {
    const bool hadWhere = lines.join(QLatin1Char('\n')).contains(kWhere);
    const bool hadOrderBy = !takeOrderBy(lines).isEmpty();
    if (where == WhereMarker::WhenNoOrderBy ? !hadOrderBy : !hadWhere) lines << kWhere;
    lines << kOrderBy << QStringLiteral("ORDER BY ") + quoteIdentifier(column) + direction;
}

void setWhere(QStringList &lines, const QStringList &condition) {
    const int w = lastMarkerLine(lines, kWhere);
    int o = lastMarkerLine(lines, kOrderBy);
    QStringList part;
    part << kWhere << condition;
    if (w >= 0) {
        const int end = o > w ? o : int(lines.size());
        lines.erase(lines.begin() + w, lines.begin() + end);
        for (int i = 0; i < part.size(); ++i) lines.insert(w + i, part[i]);
    } else if (o >= 0) {
        for (int i = 0; i < part.size(); ++i) lines.insert(o + i, part[i]);
    } else {
        lines << part;
    }
}

} // namespace valto::sqlmarkers

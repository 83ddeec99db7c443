#include "sqlmarkers.h"

namespace valto {

QString quoteIdentifier(const QString &name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString unquoteIdentifier(const QString &text) {
    if (text.size() < 2 || !text.startsWith(QLatin1Char('"')) || !text.endsWith(QLatin1Char('"'))) return text;
    return text.mid(1, text.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
}

int lastMarkerLine(const QStringList &lines, const QString &marker) {
    for (int i = int(lines.size()) - 1; i >= 1; --i)
        if (lines[i].contains(marker)) return i;
    return -1;
}

void replaceAfterMarker(QStringList &lines, const QString &marker, const QStringList &newLines) {
    const int at = lastMarkerLine(lines, marker);
    if (at >= 0) lines.erase(lines.begin() + at, lines.end());
    lines << marker << newLines;
}

QStringList takeOrderBy(QStringList &lines) {
    const int at = lastMarkerLine(lines, kMarkerOrderBy);
    if (at < 0) return {};
    QStringList tail = lines.mid(at);
    lines.erase(lines.begin() + at, lines.end());
    return tail;
}

void setOrderBy(QStringList &lines, const QString &column, const QString &direction, WhereMarker where) {
    const bool hadWhere = lines.join(QLatin1Char('\n')).contains(kMarkerWhere);
    const bool hadOrderBy = !takeOrderBy(lines).isEmpty();
    const bool addWhere = where == WhereMarker::WhenNoOrderBy ? !hadOrderBy
                          : where == WhereMarker::WhenAbsent  ? !hadWhere
                                                              : false;
    if (addWhere) lines << kMarkerWhere;
    lines << kMarkerOrderBy << QStringLiteral("ORDER BY ") + quoteIdentifier(column) + direction;
}

void setWhere(QStringList &lines, const QStringList &condition) {
    const int w = lastMarkerLine(lines, kMarkerWhere);
    const int o = lastMarkerLine(lines, kMarkerOrderBy);
    QStringList part;
    part << kMarkerWhere << condition;
    int at = int(lines.size());
    if (w >= 0) {
        const int end = o > w ? o : int(lines.size());
        lines.erase(lines.begin() + w, lines.begin() + end);
        at = w;
    } else if (o >= 0) {
        at = o;
    }
    for (int i = 0; i < part.size(); ++i) lines.insert(at + i, part[i]);
}

} // namespace valto

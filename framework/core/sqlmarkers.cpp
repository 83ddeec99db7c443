/*
 * Edits SQL held as a list of lines by finding marker comments and rewriting what follows them.
 * lastMarkerLine does the finding for the other list routines, so its rule of skipping the first
 * line holds wherever they cut. The lists are changed in place.
 */
#include "sqlmarkers.h"

namespace valto {

QString quoteIdentifier(const QString &name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString unquoteIdentifier(const QString &text) {
    // A lone quote character is both start and end, so the length test keeps it from being cut as
    // a quoted name.
    if (text.size() < 2 || !text.startsWith(QLatin1Char('"')) || !text.endsWith(QLatin1Char('"'))) return text;
    return text.mid(1, text.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
}

bool hasTopLevelWhere(const QString &sql) {
    int depth = 0;
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            const int end = int(sql.indexOf(c, i + 1));
            // An unclosed quote or comment takes up the rest of the text, so no WHERE can follow
            // it.
            if (end < 0) return false;
            i = end; // a doubled quote reads as two quoted runs
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const int end = int(sql.indexOf(u'\n', i));
            if (end < 0) return false;
            i = end;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const int end = int(sql.indexOf(QLatin1String("*/"), i + 2));
            if (end < 0) return false;
            // Stops on the closing slash; the loop's own step then moves past it.
            i = end + 1;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            // Back at depth 0 the scan looks for the word again, so a WHERE inside a subquery is
            // passed over but one after it is found.
            --depth;
        } else if (depth == 0 && (c == u'w' || c == u'W') && (i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == u'_')) &&
                   sql.mid(i, 5).compare(QLatin1String("where"), Qt::CaseInsensitive) == 0 &&
                   (i + 5 >= n || !(sql[i + 5].isLetterOrNumber() || sql[i + 5] == u'_'))) {
            return true;
        }
    }
    return false;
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
    // The tail is copied before the erase, as the caller gets these lines back.
    QStringList tail = lines.mid(at);
    lines.erase(lines.begin() + at, lines.end());
    return tail;
}

void setOrderBy(QStringList &lines, const QString &column, const QString &direction, WhereMarker where) {
    // Read before takeOrderBy cuts the list, so a WHERE marker in the part about to be dropped
    // counts too.
    const bool hadWhere = lines.join(QLatin1Char('\n')).contains(kMarkerWhere);
    const bool hadOrderBy = !takeOrderBy(lines).isEmpty();
    const bool addWhere = where == WhereMarker::WhenNoOrderBy ? !hadOrderBy
                          : where == WhereMarker::WhenAbsent  ? !hadWhere
                                                              : false;
    if (addWhere) lines << kMarkerWhere;
    // The direction is joined on without a space and must bring its own: Nome with " DESC" gives
    // ORDER BY "Nome" DESC.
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

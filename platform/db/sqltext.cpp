/*
 * Walks SQL text character by character to tell code from quoted strings, quoted identifiers,
 * comments and dollar-quoted bodies. scan splits a statement into text segments and parameter
 * names and hands both to callbacks in source order; translateParams joins them again with
 * numbered markers, and paramNamesOf runs the same translation but keeps just the names. The
 * keyword and comment checks use a separate, simpler skipper that looks no further than the start
 * of the text.
 */
#include "sqltext.h"

namespace valto::db {
namespace {

bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Calls onText for code segments and onParam for each :name. Returns nothing;
// the callbacks build the result.
template <typename OnText, typename OnParam>
void scan(const QString &s, OnText onText, OnParam onParam) {
    // segStart marks the first character not yet handed to onText. Skipping a string or comment
    // moves i alone, so that text stays in the pending segment and is copied unchanged by the next
    // flush.
    const int n = s.size();
    int i = 0, segStart = 0;
    auto flush = [&](int end) { if (end > segStart) onText(QStringView(s).mid(segStart, end - segStart)); };
    while (i < n) {
        QChar c = s[i];
        if (c == QLatin1Char('\'')) {
            ++i;
            while (i < n) {
                if (s[i] == QLatin1Char('\'')) {
                    // A doubled quote is an escaped one and does not end the string: in 'd''x :a'
                    // the :a is no parameter.
                    if (i + 1 < n && s[i + 1] == QLatin1Char('\'')) { i += 2; continue; }
                    ++i; break;
                }
                ++i;
            }
        } else if (c == QLatin1Char('"')) {
            ++i;
            while (i < n && s[i] != QLatin1Char('"')) ++i;
            if (i < n) ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\n')) ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            int j = s.indexOf(QLatin1String("*/"), i + 2);
            i = j < 0 ? n : j + 2;
        } else if (c == QLatin1Char('$') && i + 1 < n && (s[i + 1] == QLatin1Char('$') || isIdentStart(s[i + 1]))) {
            // dollar quote: $tag$ ... $tag$
            int j = i + 1;
            while (j < n && isIdentChar(s[j]) && s[j] != QLatin1Char('$')) ++j;
            // Without a second dollar sign, as in $abc, this is no quote and the scan resumes
            // after the name.
            if (j < n && s[j] == QLatin1Char('$')) {
                QString tag = s.mid(i, j - i + 1);
                int end = s.indexOf(tag, j + 1);
                i = end < 0 ? n : end + tag.size();
            } else {
                i = j;
            }
        } else if (c == QLatin1Char(':')) {
            if (i + 1 < n && (s[i + 1] == QLatin1Char(':') || s[i + 1] == QLatin1Char('='))) { i += 2; continue; }
            if (i > 0 && s[i - 1] == QLatin1Char(':')) { ++i; continue; }
            // a quoted name, for fields whose names hold blanks: :"Data Abate"
            if (i + 1 < n && s[i + 1] == QLatin1Char('"')) {
                const int close = s.indexOf(QLatin1Char('"'), i + 2);
                // Needs at least one character between the quotes; for :"" or a missing closing
                // quote the colon stays plain text.
                if (close > i + 2) {
                    flush(i);
                    onParam(s.mid(i + 2, close - i - 2));
                    i = close + 1;
                    segStart = i;
                    continue;
                }
            }
            int j = i + 1;
            if (j < n && (isIdentChar(s[j]))) {
                while (j < n && isIdentChar(s[j])) ++j;
                flush(i);
                onParam(s.mid(i + 1, j - i - 1));
                i = j;
                segStart = j;
            } else {
                ++i;
            }
        } else {
            ++i;
        }
    }
    flush(n);
}

} // namespace

TranslatedSql translateParams(const QString &sql) {
    TranslatedSql out;
    out.text.reserve(sql.size() + 8);
    QStringList upper;
    scan(sql,
         [&](QStringView t) { out.text += t; },
         [&](const QString &name) {
             // Names match without regard to case and keep the spelling of their first use: "a =
             // :id or b = :ID or c = :x" gives "a = $1 or b = $1 or c = $2" with the names id and
             // x.
             const QString key = name.toUpper();
             int idx = int(upper.indexOf(key));
             if (idx < 0) { upper << key; out.paramNames << name; idx = int(upper.size()) - 1; }
             out.text += QLatin1Char('$') + QString::number(idx + 1);
         });
    return out;
}

QStringList paramNamesOf(const QString &sql) { return translateParams(sql).paramNames; }

// Index of the first character that is not a blank, a comment or (when asked)
// an opening parenthesis.
static int skipBlanksAndComments(const QString &sql, bool parentheses) {
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        QChar c = sql[i];
        if (c.isSpace() || (parentheses && c == QLatin1Char('('))) { ++i; continue; }
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n')) ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int j = sql.indexOf(QLatin1String("*/"), i + 2);
            i = j < 0 ? n : j + 2;
            continue;
        }
        break;
    }
    return i;
}

// Empty text counts as well, since index 0 already equals its size.
bool isOnlyComments(const QString &sql) { return skipBlanksAndComments(sql, false) >= sql.size(); }

// Gives an empty string when the first remaining character cannot belong to a word, such as a
// semicolon.
QString firstKeyword(const QString &sql) {
    int i = skipBlanksAndComments(sql, true);
    int j = i;
    while (j < sql.size() && isIdentChar(sql[j])) ++j;
    return sql.mid(i, j - i).toUpper();
}

} // namespace valto::db

#pragma once
// Scanning of SQL text written with named ":param" markers.

#include <QString>
#include <QStringList>
#include <vector>

namespace valto::db {

struct TranslatedSql {
    QString text;             // the statement with $1..$n in place of :names
    QStringList paramNames;   // distinct names, in order of first use ($1 = [0])
};

// Replaces every :name (letters, digits, underscore; also :1) by $n. Quoted
// strings, quoted identifiers, comments, dollar-quoted bodies, "::" casts and
// ":=" assignments are left alone. A name used twice gets the same $n.
TranslatedSql translateParams(const QString &sql);

// The distinct parameter names of a statement, in order of first use.
QStringList paramNamesOf(const QString &sql);

// True when the text holds nothing but blanks and comments.
bool isOnlyComments(const QString &sql);

// The first SQL keyword of the text (upper case), skipping blanks, comments
// and opening parentheses.
QString firstKeyword(const QString &sql);

} // namespace valto::db

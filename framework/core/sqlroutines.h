#pragma once
// Widget-free routines the windows share: text replacement in SQL, optional
// named SQL blocks, the changed-row test, Iif and the workstation name. None
// of them touches the database.

#include "platform/db/query.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace valto {

// Every occurrence of `procura` replaced, scanning left to right and never
// re-scanning replaced text; case-sensitive. An empty `procura` changes nothing.
QString SubstituiTexto(const QString &texto, const QString &procura, const QString &substitui);

// The same replacement on each SQL line of the query separately.
void SubstituiTextoSQL(db::Query &query, const QString &procura, const QString &substitui);

// Switches named optional blocks on or off. Active: "/*N(I)*/ ... /*N(F)*/"
// with live ":param"s. Inactive: "/*N(R) ... N(R)*/" with "::param"s, so the
// data layer does not take them for parameters (a cast inside a block is
// written "::::" there). Blocks already in the asked form stay as they are.
QString AtivaBlocoSQLTexto(const QString &sql, const QStringList &blocos, bool ativa);
void AtivaBlocoSQL(db::Query &query, const QStringList &blocos, bool ativa);

QVariant Iif(const QVariant &condicao, const QVariant &seVerdadeiro, const QVariant &seFalso);

// True when the current row of an open query holds a change: in edit, a field
// whose text differs from its old text; in insert, a field whose text differs
// from the value it held once the row's defaults were set.
bool RegistroAlterado(db::Query *query);

// The workstation's name in upper case: the terminal-server client name
// ("ClientName") when usable, else the computer's name.
QString NomeTerminal();
// The choice itself, for a given client name and computer name.
QString NomeTerminal(const QString &clientName, const QString &computerName);

} // namespace valto

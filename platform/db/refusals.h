#pragma once
// The user's wording of a statement the server refused: every class a save
// can meet (a number or text too wide, a date or number it cannot read, a
// required column left empty, a missing or referenced parent row, a duplicate
// key, a check), in Portuguese, naming the field by the caption the failing
// dataset gave it. Built from the server's error fields, never from its
// English text, so no raw server message reaches the user.

#include "database.h"

namespace valto::db {

// A column or table name as a person would write it ("data_vencimento" ->
// "Data Vencimento"), for when no caption is known.
QString readableName(const QString &name);

// The last quoted value of a server message ('invalid input ... "abc"').
QString quotedValue(const QString &message);

// The text for `e`: the wording of an engine refusal, or the message itself
// for one of our own (and a stored routine's). `d`, when connected and not in
// a failed transaction, is asked which columns a constraint covers.
QString wordRefusal(const DbError &e, Database *d);

} // namespace valto::db

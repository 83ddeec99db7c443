#pragma once
// The declared length of a dataset's text columns (varchar(n), char(n)), read
// from the server's description of the statement, so editors refuse what
// the column would refuse.

#include <QString>

namespace valto::db { class Query; }

namespace valto {

// The maximum number of characters of the field, or 0 when the column has
// no declared length (or the statement cannot be described).
int columnMaxLength(db::Query &q, const QString &fieldName);

} // namespace valto

#pragma once
// Rows of a dataset as JSON objects, members in column order, for documents
// whose receivers expect their fields in a fixed order:
//   member name  = the column name in lower case;
//   text         = JSON string (null: "");
//   number       = JSON number, integral values without a fraction (null: 0);
//   date, time   = "yyyy-mm-dd hh:nn:ss" (null: JSON null);
//   Boolean      = JSON true/false (null: false).

#include "platform/db/query.h"

#include <nlohmann/json.hpp>

namespace valto::integrations {

using ordered_json = nlohmann::ordered_json;

// A number cell: integral values without a fraction; null is 0.
ordered_json jsonNumber(const QVariant &v);
// The current row.
ordered_json rowToJson(db::Query &q);
// Every row from the first; the position ends after the last.
ordered_json rowsToJson(db::Query &q);

} // namespace valto::integrations

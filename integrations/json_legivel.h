#pragma once
// The readable JSON text the ERP back end logs and receives: CRLF line breaks,
// two blanks of indent per level, "name":value without a blank, and "/"
// escaped as "\/". Text other than control characters is written as is (UTF-8).

#include <QString>
#include <nlohmann/json.hpp>

namespace valto::integrations {

QString jsonLegivel(const nlohmann::ordered_json &value);

} // namespace valto::integrations

#include "json_legivel.h"

#include <string>

namespace valto::integrations {
namespace {

void quoted(std::string &out, const std::string &s) {
    static const char *hex = "0123456789abcdef";
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
}

void write(std::string &out, const nlohmann::ordered_json &v, int level) {
    const std::string inner(size_t(2 * (level + 1)), ' ');
    const std::string closing(size_t(2 * level), ' ');
    if (v.is_object()) {
        if (v.empty()) { out += "{}"; return; }
        out += "{\r\n";
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first) out += ",\r\n";
            first = false;
            out += inner;
            quoted(out, it.key());
            out += ':';
            write(out, it.value(), level + 1);
        }
        out += "\r\n" + closing + "}";
    } else if (v.is_array()) {
        if (v.empty()) { out += "[]"; return; }
        out += "[\r\n";
        bool first = true;
        for (const auto &e : v) {
            if (!first) out += ",\r\n";
            first = false;
            out += inner;
            write(out, e, level + 1);
        }
        out += "\r\n" + closing + "]";
    } else if (v.is_string()) {
        quoted(out, v.get<std::string>());
    } else {
        out += v.dump();
    }
}

} // namespace

QString jsonLegivel(const nlohmann::ordered_json &value) {
    std::string out;
    write(out, value, 0);
    return QString::fromStdString(out);
}

} // namespace valto::integrations

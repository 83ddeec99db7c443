/*
 * Fills an HTTP request's limits from the installation settings, read anew on each call, and
 * supplies the pieces for reading an interface password in SQL. Unusable numbers fall back to a
 * default, so a typing error cannot switch a limit off.
 */
#include "http_settings.h"

#include "framework/core/settings.h"

#include <limits>

namespace valto::integrations {
namespace {

// Seconds, fractions allowed ("2.5" or "2,5"); the fallback when missing or not positive.
int millis(const QString &key, int fallbackMs) {
    QString text = settings::text(key).trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double s = text.toDouble(&ok);
    if (!ok || s <= 0) return fallbackMs;
    // Adding 0.5 rounds to the nearest millisecond: "2,5" becomes 2.5 and then 2500.
    return int(s * 1000.0 + 0.5);
}

// Kilobytes; the fallback when missing, not a number or not positive.
qsizetype bytes(const QString &key, qsizetype fallback) {
    bool ok = false;
    const qlonglong kb = settings::text(key).trimmed().toLongLong(&ok);
    // The upper bound keeps the multiplication by 1024 from overflowing.
    if (!ok || kb <= 0 || kb > std::numeric_limits<qsizetype>::max() / 1024) return fallback;
    return qsizetype(kb) * 1024;
}

} // namespace

void applyInstallationSettings(http::Request &request) {
    request.connectTimeoutMs = millis(QStringLiteral("http_connect_timeout"), 10000);
    request.totalTimeoutMs = millis(QStringLiteral("http_timeout"), 30000);
    request.caFile = settings::text(QStringLiteral("http_ca_file")).trimmed();
    request.maxResponseBytes = bytes(QStringLiteral("http_max_response_kb"), http::kMaxResponseBytes);
}

} // namespace valto::integrations

namespace valto::integrations {

// With alias "X." the argument is X.ID_INTEGRACAO_API. The query must bind :senha_role, and the
// value comes back as column SENHA.
QString colunaSenhaApi(const QString &alias) {
    return QStringLiteral("valto_mat.integracao_api_senha(") + alias + QStringLiteral("ID_INTEGRACAO_API, :senha_role) SENHA");
}

QString senhaRole() { return settings::text(QStringLiteral("role_password")); }

} // namespace valto::integrations

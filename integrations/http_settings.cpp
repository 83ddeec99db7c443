#include "http_settings.h"

#include "framework/core/settings.h"

namespace valto::integrations {
namespace {

// Seconds, fractions allowed ("2.5" or "2,5"); the fallback when missing or not positive.
int millis(const QString &key, int fallbackMs) {
    QString text = settings::text(key).trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double s = text.toDouble(&ok);
    if (!ok || s <= 0) return fallbackMs;
    return int(s * 1000.0 + 0.5);
}

} // namespace

void applyInstallationSettings(http::Request &request) {
    request.connectTimeoutMs = millis(QStringLiteral("http_connect_timeout"), 10000);
    request.totalTimeoutMs = millis(QStringLiteral("http_timeout"), 30000);
    request.caFile = settings::text(QStringLiteral("http_ca_file")).trimmed();
}

} // namespace valto::integrations

#pragma once
// Installation settings: values that belong to an installation, not to the code
// (service addresses, the role password, time-outs). Read from the environment
// (VALTO_<KEY>, upper case) first, then from the INI file named by
// VALTO_SETTINGS (default: valto.ini next to the host executable).

#include <QString>
#include <QVariant>

namespace valto::settings {

QVariant value(const QString &key, const QVariant &fallback = {});
QString text(const QString &key, const QString &fallback = {});
int integer(const QString &key, int fallback);
// The folder of the host executable (where the optional files live).
QString hostFolder();

} // namespace valto::settings

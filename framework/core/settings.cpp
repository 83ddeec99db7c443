/*
 * Looks a setting up at each call, with no cache, so a changed environment or INI file takes
 * effect at the next read. The text and integer forms both go through value.
 */
#include "settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace valto::settings {

QString hostFolder() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    // Without an application object Qt can't give the folder, so the link to the running
    // executable is resolved.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

QVariant value(const QString &key, const QVariant &fallback) {
    const QByteArray env = qgetenv(("VALTO_" + key.toUpper().toUtf8()).constData());
    // Tests for null, not empty: a variable set to nothing still overrides the INI file.
    if (!env.isNull()) return QString::fromUtf8(env);
    QString file = qEnvironmentVariable("VALTO_SETTINGS");
    if (file.isEmpty()) file = QDir(hostFolder()).filePath(QStringLiteral("valto.ini"));
    if (QFileInfo::exists(file)) {
        QSettings ini(file, QSettings::IniFormat);
        if (ini.contains(key)) return ini.value(key);
    }
    return fallback;
}

QString text(const QString &key, const QString &fallback) { return value(key, fallback).toString(); }

int integer(const QString &key, int fallback) {
    bool ok = false;
    int v = value(key).toString().toInt(&ok);
    return ok ? v : fallback;
}

} // namespace valto::settings

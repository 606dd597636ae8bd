#include "Settings.h"

#include <QSettings>
#include <QStandardPaths>
#include <QDir>
#include <optional>

namespace zavri {

namespace {

std::optional<Settings> &processSettings()
{
    static std::optional<Settings> settings;
    return settings;
}

QString pick(const QSettings &file, const char *key, const char *env, const QString &fallback)
{
    const QByteArray fromEnv = qgetenv(env);
    if (!fromEnv.isEmpty())
        return QString::fromUtf8(fromEnv);
    // The INI reader turns an unquoted "a, b" into a list; a list setting is
    // meant as written.
    const QVariant value = file.value(QLatin1String(key), fallback);
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

// A comma-separated setting: its entries trimmed, empty ones left out.
QStringList pickList(const QSettings &file, const char *key, const char *env)
{
    QStringList entries = pick(file, key, env, QString()).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &entry : entries)
        entry = entry.trimmed();
    entries.removeAll(QString());
    return entries;
}

QString configPath()
{
    const QByteArray explicitPath = qgetenv("ZAVRI_CONFIG");
    if (!explicitPath.isEmpty())
        return QString::fromLocal8Bit(explicitPath);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("zavri.ini"));
}

} // namespace

QStringList Settings::defaultRtmpPorts()
{
    return {QStringLiteral("1935"), QStringLiteral("80"), QStringLiteral("81"), QStringLiteral("443"),
            QStringLiteral("554"), QStringLiteral("1626"), QStringLiteral("5500"), QStringLiteral("7070"),
            QStringLiteral("8000"), QStringLiteral("8080")};
}

Settings Settings::load()
{
    const QSettings file(configPath(), QSettings::IniFormat);
    Settings s;
    // With nothing configured the client looks for a service on this machine.
    const QString local = QStringLiteral("127.0.0.1");
    s.webBase = pick(file, "web/base", "ZAVRI_WEB_BASE", QStringLiteral("http://127.0.0.1:8080"));
    s.directoryHost = pick(file, "media/directoryHost", "ZAVRI_DIRECTORY_HOST", local);
    s.privateHost = pick(file, "media/privateHost", "ZAVRI_PRIVATE_HOST", local);
    s.roomHost = pick(file, "media/roomHost", "ZAVRI_ROOM_HOST", local);
    s.verifyBase = pick(file, "verify/base", "ZAVRI_VERIFY_BASE", s.webBase);
    s.contentBase = pick(file, "content/base", "ZAVRI_CONTENT_BASE", s.webBase + QStringLiteral("/mood"));
    s.reachProbe = pick(file, "reach/probe", "ZAVRI_REACH_PROBE", s.webBase);

    s.rtmpPorts = pickList(file, "media/ports", "ZAVRI_RTMP_PORTS");
    if (s.rtmpPorts.isEmpty())
        s.rtmpPorts = defaultRtmpPorts();
    s.privilegedAddresses = pickList(file, "directory/privilegedAddresses", "ZAVRI_PRIVILEGED_ADDRESSES");

    bool ok = false;
    const int timeout = pick(file, "web/timeoutMs", "ZAVRI_WEB_TIMEOUT_MS", QString()).toInt(&ok);
    if (ok && timeout > 0)
        s.webTimeoutMs = timeout;
    return s;
}

const Settings &Settings::current()
{
    auto &settings = processSettings();
    if (!settings)
        settings = load();
    return *settings;
}

void Settings::setCurrent(const Settings &settings)
{
    processSettings() = settings;
}

} // namespace zavri

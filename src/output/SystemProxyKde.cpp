#include "output/SystemProxyKde.h"

#include "output/KdeConfigFile.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

namespace {

const QString kGroup = QStringLiteral("Proxy Settings");
const QString kType = QStringLiteral("ProxyType");
// KDE's proxy types: none, and the addresses given per protocol.
const QString kNone = QStringLiteral("0");
const QString kManual = QStringLiteral("1");

struct Setting {
    QString key;
    QString value;
};

// Sets the entries, writes the file and reads them back from it.
bool store(const QString &path, const QList<Setting> &settings)
{
    KdeConfigFile file;
    if (!file.load(path))
        return false;
    for (const Setting &s : settings)
        file.setValue(kGroup, s.key, s.value);
    if (!file.save(path))
        return false;
    KdeConfigFile written;
    if (!written.load(path))
        return false;
    for (const Setting &s : settings)
        if (written.value(kGroup, s.key) != s.value)
            return false;
    return true;
}

// An address as KDE's own settings write it: scheme, host, a blank, port.
QString entry(const QString &scheme, const ProxyAddress &address)
{
    return scheme + QStringLiteral("://") + address.urlHost() + u' ' + QString::number(address.port);
}

}

KdeProxySettings::KdeProxySettings(QString path)
    : m_path(std::move(path))
{
}

bool KdeProxySettings::switchOn(const ProxyAddress &address, ProxyKind kind)
{
    const bool socks = isSocks(kind);
    const QString http = socks ? QString() : entry(QStringLiteral("http"), address);
    return store(m_path, {
        {QStringLiteral("httpProxy"), http},
        {QStringLiteral("httpsProxy"), http},
        {QStringLiteral("socksProxy"), socks ? entry(QStringLiteral("socks"), address) : QString()},
        {kType, kManual},
    });
}

bool KdeProxySettings::switchOff()
{
    return store(m_path, {{kType, kNone}});
}

QString KdeProxySettings::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/kioslaverc");
}

bool KdeProxySettings::present(const QString &path)
{
    if (QFileInfo::exists(path))
        return true;
    if (qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':').contains(QStringLiteral("KDE"), Qt::CaseInsensitive)
        || qEnvironmentVariableIsSet("KDE_FULL_SESSION"))
        return true;
    return !QStandardPaths::findExecutable(QStringLiteral("kreadconfig5")).isEmpty()
        || !QStandardPaths::findExecutable(QStringLiteral("kreadconfig6")).isEmpty();
}

// GNOME's proxy settings live in a module beside the executable, loaded the
// first time they are wanted: GIO and its libraries stay out of the start.
#include "output/SystemProxyGSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace GnomeProxySettings {

QString modulePath()
{
    // A program without an application object finds its folder through /proc.
    const QString folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                        : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return QDir(folder).absoluteFilePath(QStringLiteral("libvelvaro_gnome_proxy.so"));
}

std::unique_ptr<DesktopProxySettings> openIfPresent()
{
    // Loaded once and kept: the settings objects it makes run its code.
    static QLibrary module(modulePath());
    using Open = DesktopProxySettings *(*)();
    const auto open = reinterpret_cast<Open>(module.resolve("velvaro_open_gnome_proxy_settings"));
    return std::unique_ptr<DesktopProxySettings>(open ? open() : nullptr);
}

}

#pragma once

#include "output/SystemProxyDesktop.h"

#include <QString>

// KDE's proxy settings: the group "Proxy Settings" of kioslaverc in the
// user's configuration folder, which KDE programs and the libraries that
// follow KDE read. The rest of the file, the exception list included, is
// left as it is.
class KdeProxySettings final : public DesktopProxySettings {
public:
    explicit KdeProxySettings(QString path);

    bool switchOn(const ProxyAddress &address, ProxyKind kind) override;
    bool switchOff() override;

    // kioslaverc in the user's configuration folder ($XDG_CONFIG_HOME).
    static QString defaultPath();
    // Whether KDE's settings are present: the file exists, the session is
    // KDE's, or KDE's configuration tools are installed.
    static bool present(const QString &path);

private:
    QString m_path;
};

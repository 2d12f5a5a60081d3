#pragma once

#include "output/ProxyKind.h"

#include <QString>

#include <memory>

// The desktop's own proxy setting, the one the system browser follows: the
// per-user Internet Settings in the registry on Windows, the desktop proxy
// settings of GNOME (GSettings) and KDE (kioslaverc) elsewhere. The stored
// proxy server is kept when the setting is switched off.
class SystemProxy {
public:
    // The longest proxy text stored, in code page 932 bytes.
    static constexpr int MaxTextLength = 1022;

    virtual ~SystemProxy() = default;

    // Switches the proxy on with the grid's proxy text (blanks and control
    // characters at both ends removed) as a proxy of the given kind. False
    // when nothing was stored: text too long, a text the backend cannot
    // hold, or a failed write.
    bool setProxy(const QString &cellText, ProxyKind kind);
    // Switches the proxy off, keeping the stored server. False on failure.
    virtual bool switchOff() = 0;

    // The text without characters up to the blank at both ends.
    static QString trimmed(const QString &text);

    // The backend of the platform this program was built for.
    static std::unique_ptr<SystemProxy> platform();

protected:
    // Stores the trimmed text as the proxy server and switches it on.
    virtual bool switchOn(const QString &proxy, ProxyKind kind) = 0;
};

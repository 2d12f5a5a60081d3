#pragma once

#include "output/ProxyKind.h"

#include <QString>
#include <QStringList>

#include <memory>

// What a change of the desktop proxy came to: the desktops whose setting
// was stored and those whose setting could not be. It counts as done when
// every desktop was set, or the desktop in use was.
struct ProxyChange {
    QStringList stored;
    QStringList failed;
    bool done = false;
    bool noStore = false;  // no desktop here keeps a proxy setting

    explicit operator bool() const { return done; }
    // Done when stored has a desktop and failed none, or when the desktops
    // in use are known, one of them was stored and none failed.
    static ProxyChange of(QStringList stored, QStringList failed, const QStringList &inUse);
    // The desktops of this session (XDG_CURRENT_DESKTOP), upper case.
    static QStringList desktopsInUse();
    // For the user: doneText when every desktop was set; otherwise what was
    // set and what was not.
    QString message(const QString &doneText) const;
};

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
    // characters at both ends removed) as a proxy of the given kind. Nothing
    // is stored for a text too long or a text the backend cannot hold.
    ProxyChange setProxy(const QString &cellText, ProxyKind kind);
    // Switches the proxy off, keeping the stored server.
    virtual ProxyChange switchOff() = 0;

    // The text without characters up to the blank at both ends.
    static QString trimmed(const QString &text);

    // The backend of the platform this program was built for.
    static std::unique_ptr<SystemProxy> platform();

protected:
    // Stores the trimmed text as the proxy server and switches it on.
    virtual ProxyChange switchOn(const QString &proxy, ProxyKind kind) = 0;
};

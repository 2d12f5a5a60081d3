#pragma once

#include "output/ProxyAddress.h"
#include "output/SystemProxy.h"

#include <memory>
#include <vector>

// One desktop's store of the proxy setting.
class DesktopProxySettings {
public:
    virtual ~DesktopProxySettings() = default;

    // Makes the address the proxy of its kind and switches the proxy on;
    // the addresses of the other kind are cleared, so no earlier proxy
    // stays in use beside it. True when written and read back.
    virtual bool switchOn(const ProxyAddress &address, ProxyKind kind) = 0;
    // Switches the proxy off and keeps the addresses.
    virtual bool switchOff() = 0;
};

// The proxy setting of every desktop whose settings are present, written
// together: a user may start either desktop. A store counts as stored when
// it was written and read back; the change fails when there is none.
class DesktopProxy final : public SystemProxy {
public:
    struct Store {
        QString desktop;   // as XDG_CURRENT_DESKTOP names it: "GNOME", "KDE"
        std::unique_ptr<DesktopProxySettings> settings;
    };
    explicit DesktopProxy(std::vector<Store> stores);

    ProxyChange switchOff() override;

protected:
    ProxyChange switchOn(const QString &proxy, ProxyKind kind) override;

private:
    template <typename Write> ProxyChange writeAll(Write write);

    std::vector<Store> m_stores;
};

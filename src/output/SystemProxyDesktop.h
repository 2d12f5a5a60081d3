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
// together: a user may start either desktop. It counts as stored when each
// store was written and read back, and fails when there is none.
class DesktopProxy final : public SystemProxy {
public:
    explicit DesktopProxy(std::vector<std::unique_ptr<DesktopProxySettings>> stores);

    bool switchOff() override;

protected:
    bool switchOn(const QString &proxy, ProxyKind kind) override;

private:
    std::vector<std::unique_ptr<DesktopProxySettings>> m_stores;
};

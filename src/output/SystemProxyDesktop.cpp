// The desktop proxy settings of Linux and other free desktops.
#ifndef _WIN32

#include "output/SystemProxyDesktop.h"

#include "output/SystemProxyGSettings.h"
#include "output/SystemProxyKde.h"

DesktopProxy::DesktopProxy(std::vector<std::unique_ptr<DesktopProxySettings>> stores)
    : m_stores(std::move(stores))
{
}

bool DesktopProxy::switchOn(const QString &proxy, ProxyKind kind)
{
    const std::optional<ProxyAddress> address = ProxyAddress::parse(proxy);
    if (!address || m_stores.empty())
        return false;
    // Every store is written, even after one failed, so none keeps the old proxy.
    bool stored = true;
    for (const auto &store : m_stores)
        stored = store->switchOn(*address, kind) && stored;
    return stored;
}

bool DesktopProxy::switchOff()
{
    if (m_stores.empty())
        return false;
    bool stored = true;
    for (const auto &store : m_stores)
        stored = store->switchOff() && stored;
    return stored;
}

std::unique_ptr<SystemProxy> SystemProxy::platform()
{
    std::vector<std::unique_ptr<DesktopProxySettings>> stores;
    if (std::unique_ptr<DesktopProxySettings> gnome = GnomeProxySettings::openIfPresent())
        stores.push_back(std::move(gnome));
    if (KdeProxySettings::present(KdeProxySettings::defaultPath()))
        stores.push_back(std::make_unique<KdeProxySettings>(KdeProxySettings::defaultPath()));
    return std::make_unique<DesktopProxy>(std::move(stores));
}

#endif

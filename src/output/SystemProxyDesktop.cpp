// The desktop proxy settings of Linux and other free desktops.
#ifndef _WIN32

#include "output/SystemProxyDesktop.h"

#include "output/SystemProxyGSettings.h"
#include "output/SystemProxyKde.h"

DesktopProxy::DesktopProxy(std::vector<Store> stores) : m_stores(std::move(stores)) {}

// Every store is written, even after one failed, so none keeps the old proxy.
template <typename Write> ProxyChange DesktopProxy::writeAll(Write write)
{
    QStringList stored, failed;
    for (const Store &store : m_stores)
        (write(*store.settings) ? stored : failed).append(store.desktop);
    return ProxyChange::of(stored, failed, ProxyChange::desktopsInUse());
}

ProxyChange DesktopProxy::switchOn(const QString &proxy, ProxyKind kind)
{
    const std::optional<ProxyAddress> address = ProxyAddress::parse(proxy);
    if (!address)
        return {};
    return writeAll([&](DesktopProxySettings &s) { return s.switchOn(*address, kind); });
}

ProxyChange DesktopProxy::switchOff()
{
    return writeAll([](DesktopProxySettings &s) { return s.switchOff(); });
}

std::unique_ptr<SystemProxy> SystemProxy::platform()
{
    std::vector<DesktopProxy::Store> stores;
    if (std::unique_ptr<DesktopProxySettings> gnome = GnomeProxySettings::openIfPresent())
        stores.push_back({QStringLiteral("GNOME"), std::move(gnome)});
    if (KdeProxySettings::present(KdeProxySettings::defaultPath()))
        stores.push_back({QStringLiteral("KDE"), std::make_unique<KdeProxySettings>(KdeProxySettings::defaultPath())});
    return std::make_unique<DesktopProxy>(std::move(stores));
}

#endif

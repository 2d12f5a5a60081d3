// The per-user Internet Settings of Windows, which the system browser reads.
#ifdef _WIN32

#include "output/SystemProxy.h"
#include "output/WinInternetSettings.h"

namespace {

ProxyChange changeOf(bool stored)
{
    const QStringList windows{QStringLiteral("Windows")};
    return ProxyChange::of(stored ? windows : QStringList(), stored ? QStringList() : windows, windows);
}

class RegistryProxy final : public SystemProxy {
public:
    ProxyChange switchOff() override { return changeOf(WinInternetSettings::switchOff().stored); }

protected:
    ProxyChange switchOn(const QString &proxy, ProxyKind kind) override
    {
        const std::wstring server = WinInternetSettings::serverValue(proxy.toStdWString(), isSocks(kind));
        return changeOf(WinInternetSettings::switchOn(server).stored);
    }
};

}

std::unique_ptr<SystemProxy> SystemProxy::platform()
{
    return std::make_unique<RegistryProxy>();
}

#endif

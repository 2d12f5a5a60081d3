// The per-user Internet Settings of Windows, which the system browser reads.
#ifdef _WIN32

#include "output/SystemProxy.h"
#include "output/WinInternetSettings.h"

namespace {

class RegistryProxy final : public SystemProxy {
public:
    bool switchOff() override { return WinInternetSettings::switchOff().stored; }

protected:
    bool switchOn(const QString &proxy, ProxyKind kind) override
    {
        const std::wstring server = WinInternetSettings::serverValue(proxy.toStdWString(), isSocks(kind));
        return WinInternetSettings::switchOn(server).stored;
    }
};

}

std::unique_ptr<SystemProxy> SystemProxy::platform()
{
    return std::make_unique<RegistryProxy>();
}

#endif

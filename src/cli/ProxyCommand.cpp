#include "cli/ProxyCommand.h"

#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "common/Messages.h"
#include "output/SystemProxy.h"

int runProxyCommand(const CliRequest &request, Console &console)
{
    const std::unique_ptr<SystemProxy> proxy = SystemProxy::platform();
    const bool done = request.proxyOn ? proxy->setProxy(request.proxyAddress, ProxyKind::Http) : proxy->switchOff();
    if (!done) {
        console.error(request.proxyOn ? SystemProxy::trimmed(request.proxyAddress) + QStringLiteral(": ") + Messages::failed
                                      : Messages::failed);
        return ExitFailed;
    }
    console.note(request.proxyOn ? Messages::proxySet : Messages::proxyOff);
    return ExitSuccess;
}

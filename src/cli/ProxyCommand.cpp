#include "cli/ProxyCommand.h"

#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "common/Messages.h"
#include "output/SystemProxy.h"

int runProxyCommand(const CliRequest &request, Console &console)
{
    const std::unique_ptr<SystemProxy> proxy = SystemProxy::platform();
    const ProxyChange change = request.proxyOn ? proxy->setProxy(request.proxyAddress, request.proxySocks ? ProxyKind::Socks5 : ProxyKind::Http) : proxy->switchOff();
    const QString message = change.message(request.proxyOn ? Messages::proxySet : Messages::proxyOff);
    if (!change) {
        console.error(request.proxyOn ? request.proxyAddress + QStringLiteral(": ") + message : message);
        return ExitFailed;
    }
    // What could not be stored is said even where notes are not.
    if (change.failed.isEmpty())
        console.note(message);
    else
        console.error(message);
    return ExitSuccess;
}

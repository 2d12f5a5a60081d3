// Runs one system proxy operation: "set TEXT [TYPE]" or "off", where TYPE
// is the row's type text. Exit status 0 when it was stored, 1 when it was
// not, 2 for bad arguments; the message for the user on standard output
// ("done" when every desktop was set).
#include "output/SystemProxy.h"

#include <cstdio>
#include <cstring>

namespace {

// The message the user would see, on standard output.
int report(const ProxyChange &change)
{
    std::fputs(change.message(QStringLiteral("done")).toUtf8().constData(), stdout);
    return change ? 0 : 1;
}

}

int main(int argc, char **argv)
{
    const std::unique_ptr<SystemProxy> proxy = SystemProxy::platform();
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "set") == 0) {
        const ProxyKind kind = proxyKindOfType(argc == 4 ? QString::fromUtf8(argv[3]) : QString());
        return report(proxy->setProxy(QString::fromUtf8(argv[2]), kind));
    }
    if (argc == 2 && std::strcmp(argv[1], "off") == 0)
        return report(proxy->switchOff());
    return 2;
}

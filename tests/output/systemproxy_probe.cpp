// Runs one system proxy operation: "set TEXT [TYPE]" or "off", where TYPE
// is the row's type text. Exit status 0 when it was stored, 1 when it was
// not, 2 for bad arguments.
#include "output/SystemProxy.h"

#include <cstring>

int main(int argc, char **argv)
{
    const std::unique_ptr<SystemProxy> proxy = SystemProxy::platform();
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "set") == 0) {
        const ProxyKind kind = proxyKindOfType(argc == 4 ? QString::fromUtf8(argv[3]) : QString());
        return proxy->setProxy(QString::fromUtf8(argv[2]), kind) ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "off") == 0)
        return proxy->switchOff() ? 0 : 1;
    return 2;
}

#include "shell/SessionBus.h"

#ifndef Q_OS_WIN
#include <QDBusConnection>
#endif
#include <QThread>

#include <memory>

namespace SessionBus {

namespace {
std::unique_ptr<QThread> &connection()
{
    static std::unique_ptr<QThread> thread;
    return thread;
}
}

void connectInBackground()
{
#ifndef Q_OS_WIN
    // Qt keeps the session bus, connected or not, for whoever asks next. A
    // QThread made here, before the application: Qt takes the first thread
    // that asks for its thread data as the main thread, and this one does.
    connection().reset(QThread::create([] { QDBusConnection::sessionBus(); }));
    connection()->start();
#endif
}

void waitUntilConnected()
{
    if (connection()) {
        connection()->wait();
        connection().reset();
    }
}

}

// The GUI thread's longest stall while the main window waits on the network.
// A heartbeat timer fires every 5 ms on the GUI thread; the longest gap
// between two beats, less the 5 ms, is the stall. Three cases, each given
// as a person gives the command and watched for three seconds:
//   - a page whose server drips one byte a second ("最新の状態に更新(&R)"),
//   - measuring a proxy that never answers ("レスポンスを計測する(&S)"),
//   - sending mail to a server that never replies ("転送メール", "発射").
// The servers run on a thread of their own, so their work is not counted.
//
//   bench_stall <splitter library>
#include "bench/ProcessFigures.h"
#include "shell/ProgramBlock.h"
#include "shell/Prompts.h"
#include "shell/untMail.h"
#include "shell/untMain.h"
#include "components/StringGridEx.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Loopback servers that never finish: one that drips a page a byte a
// second, one that takes a connection and never says a word.
class SlowServers : public QObject {
public:
    quint16 drip = 0;
    quint16 silent = 0;

    // On the servers' own thread.
    void start()
    {
        auto *dripping = new QTcpServer(this);
        auto *quiet = new QTcpServer(this);
        dripping->listen(QHostAddress::LocalHost);
        quiet->listen(QHostAddress::LocalHost);
        drip = dripping->serverPort();
        silent = quiet->serverPort();
        connect(dripping, &QTcpServer::newConnection, this, [dripping] {
            while (QTcpSocket *s = dripping->nextPendingConnection()) {
                s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 100000\r\n\r\n");
                auto *timer = new QTimer(s);
                connect(timer, &QTimer::timeout, s, [s] { s->write("x"); });
                timer->start(1000);
            }
        });
        connect(quiet, &QTcpServer::newConnection, this, [quiet] {
            while (quiet->nextPendingConnection()) {
            }
        });
    }
    // Back to the main thread before that thread ends.
    void stop()
    {
        qDeleteAll(children());
        moveToThread(QCoreApplication::instance()->thread());
    }
};

// A listening socket whose queue is full: a connect to it is never
// answered until the connect gives up.
quint16 deadProxy(QList<int> &fds)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    ::listen(listener, 0);
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&addr), &len);
    fds.append(listener);
    for (int i = 0; i < 3; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        fds.append(fd);
    }
    return ntohs(addr.sin_port);
}

struct Stall {
    double wall = 0;   // longest gap between beats, less the 5 ms
    double busy = 0;   // the most processor time the GUI thread spent between two beats
};

// Runs start, then the event loop for the given time with a heartbeat every
// 5 ms. The wall-clock gap also counts time the system gave to other
// programs; the busy time counts only this program's GUI thread.
Stall longestStall(const std::function<void()> &start, int ms = 3000)
{
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    double lastCpu = 0, busiest = 0;
    const auto beat = [&] {
        const qint64 now = clock.nsecsElapsed();
        const double cpu = threadCpuMs();
        longest = std::max(longest, now - last);
        busiest = std::max(busiest, cpu - lastCpu);
        last = now;
        lastCpu = cpu;
    };
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, beat);
    timer.start(5);
    clock.start();
    lastCpu = threadCpuMs();
    start();
    beat();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return {std::max(0.0, longest / 1e6 - 5.0), busiest};
}

void put(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_stall <splitter library>\n");
        return 2;
    }
    ProgramBlock::initialiseApplication();

    QThread serverThread;
    SlowServers servers;
    servers.moveToThread(&serverThread);
    serverThread.start();
    QMetaObject::invokeMethod(&servers, &SlowServers::start, Qt::BlockingQueuedConnection);
    QList<int> fds;
    const quint16 dead = deadProxy(fds);

    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QDir().mkpath(QStringLiteral("cache"));
    put("sitename.ini", "pages\r\n");
    put("site.ini", QStringLiteral("[REMAILER]\r\nSITE=99\r\n[SITE00]\r\nNAME=drip\r\nPAGE=2\r\nC01=0,drip\r\n"
                                   "U01=http://127.0.0.1:%1/\r\nC02=0,dead\r\n").arg(servers.drip).toLatin1());
    put("cache/0002.tmp", QStringLiteral("Rank\tHost\tanonymity\r\n1\t127.0.0.1:%1\tx\r\n\r\n").arg(dead).toLatin1());
    put("cache/9901.tmp", "Rank\tAddress\tComment\r\n1\t<mix@remailer.invalid>\tx\r\n\r\n");
    put("config.ini", QStringLiteral("[MAIL]\r\nHOST=127.0.0.1:%1\r\nUSER=me\r\n[SITE]\r\nTIMEOUT=30000\r\n")
                          .arg(servers.silent).toLatin1());

    Prompts::setHook([](const Prompts::Request &) { return Prompts::Reply{Prompts::Answer::Yes, {}}; });
    ProgramBlock block;
    if (!block.start(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "%s\n", qPrintable(block.error()));
        return 1;
    }
    TForm1 *form = block.windows().Form1;
    form->show();
    if (!QTest::qWaitForWindowExposed(form))
        return 1;
    auto *pages = form->findChild<QListWidget *>(QStringLiteral("lvItem"));
    auto *grid = form->findChild<TStringGridEx *>(QStringLiteral("SG"));

    pages->setCurrentRow(0);
    const Stall download = longestStall([&] { form->findChild<QAction *>(QStringLiteral("miUpdate"))->trigger(); });

    QTest::mouseClick(pages->viewport(), Qt::LeftButton, {}, pages->visualItemRect(pages->item(1)).center());
    grid->setRow(1);
    const Stall measurement = longestStall([&] { form->findChild<QAction *>(QStringLiteral("miSpeed"))->trigger(); });

    TfmMail *mail = form->fmMail();
    Stall sending{-1, -1};
    QTimer::singleShot(0, mail, [&] {
        mail->edTo->setText(QStringLiteral("friend@example.invalid"));
        mail->mmBody->setPlainText(QStringLiteral("hello"));
        sending = longestStall([&] { mail->Button1->click(); });
        mail->reject();
    });
    QWidget *mailButton = form->findChild<QWidget *>(QStringLiteral("ipMail"));
    QTest::mouseClick(mailButton, Qt::LeftButton, {}, mailButton->rect().center());

    std::printf("longest stall of the GUI thread, heartbeat every 5 ms, 3 s each\n");
    std::printf("(wall: longest gap between beats less 5 ms; busy: GUI thread processor time in it)\n");
    std::printf("  page download, server drips 1 byte/s : wall %6.1f ms, busy %5.1f ms\n", download.wall, download.busy);
    std::printf("  measuring a proxy that never answers : wall %6.1f ms, busy %5.1f ms\n", measurement.wall, measurement.busy);
    std::printf("  mail to a server that never replies  : wall %6.1f ms, busy %5.1f ms\n", sending.wall, sending.busy);

    form->close();
    QMetaObject::invokeMethod(&servers, &SlowServers::stop, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    for (int fd : fds)
        ::close(fd);
    Prompts::setHook({});
    return download.wall < 50 && measurement.wall < 50 && sending.wall >= 0 && sending.wall < 50 ? 0 : 1;
}

#include "CheckFixtures.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace CheckFixtures {

namespace {

void listenOn(QTcpServer &server, const QHostAddress &address)
{
    server.setListenBacklogSize(4096);
    if (!server.listen(address))
        qFatal("cannot listen on %s", qPrintable(address.toString()));
}

// Reads a request's head; calls done with it once the blank line is there.
void onHead(QTcpSocket *s, std::function<void(const QByteArray &head, const QByteArray &rest)> done)
{
    auto buffer = std::make_shared<QByteArray>();
    auto finished = std::make_shared<bool>(false);
    QObject::connect(s, &QTcpSocket::readyRead, s, [s, buffer, finished, done] {
        if (*finished)
            return; // what follows the head is not read
        buffer->append(s->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        *finished = true;
        done(buffer->left(end), buffer->mid(end + 4));
    });
    QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
}

// A socket for upstream connections, leaving from the proxies' exit.
QTcpSocket *upstream(QObject *parent)
{
    auto *u = new QTcpSocket(parent);
    u->bind(Exit);
    return u;
}

void relay(QTcpSocket *a, QTcpSocket *b)
{
    QObject::connect(a, &QTcpSocket::readyRead, b, [a, b] { b->write(a->readAll()); });
    QObject::connect(b, &QTcpSocket::readyRead, a, [a, b] { a->write(b->readAll()); });
    QObject::connect(a, &QTcpSocket::disconnected, b, &QTcpSocket::disconnectFromHost);
    QObject::connect(b, &QTcpSocket::disconnected, a, &QTcpSocket::disconnectFromHost);
}

}

quint16 freePort(const QHostAddress &address)
{
    QTcpServer s;
    s.listen(address);
    return s.serverPort();
}

bool waitListening(const QHostAddress &address, quint16 port, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QTcpSocket probe;
        probe.connectToHost(address, port);
        if (probe.waitForConnected(200))
            return true;
        QTest::qWait(50);
    }
    return false;
}

Judge::Judge(QObject *parent) : QObject(parent)
{
    listenOn(m_server, JudgeHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = m_server.nextPendingConnection()) {
            onHead(s, [this, s](const QByteArray &head, const QByteArray &) {
                ++m_requests;
                const QList<QByteArray> lines = head.split('\n');
                QByteArray page = "<html><head><title>Test judge 1.0</title></head><body><pre>\n";
                page += "REMOTE_ADDR = " + s->peerAddress().toString().toLatin1() + "\n";
                page += "REMOTE_PORT = " + QByteArray::number(s->peerPort()) + "\n";
                page += "REQUEST_URI = " + lines.value(0).split(' ').value(1) + "\n";
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const QByteArray line = lines.at(i).trimmed();
                    const qsizetype colon = line.indexOf(':');
                    if (colon <= 0)
                        continue;
                    const QByteArray name = "HTTP_" + line.left(colon).toUpper().replace('-', '_');
                    page += name + " = " + line.mid(colon + 1).trimmed() + "\n";
                }
                page += "</pre></body></html>\n";
                s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                         + QByteArray::number(page.size()) + "\r\nConnection: close\r\n\r\n" + page);
                s->disconnectFromHost();
            });
        }
    });
}

QString Judge::url() const
{
    return QStringLiteral("http://%1:%2/env").arg(JudgeHost.toString()).arg(port());
}

Socks4Server::Socks4Server(QObject *parent) : QObject(parent)
{
    listenOn(m_server, ProxyHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = m_server.nextPendingConnection()) {
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            auto buffer = std::make_shared<QByteArray>();
            auto finished = std::make_shared<bool>(false);
            connect(s, &QTcpSocket::readyRead, s, [s, buffer, finished] {
                if (*finished)
                    return;
                buffer->append(s->readAll());
                const QByteArray &b = *buffer;
                if (b.at(0) != 4 || (b.size() > 1 && b.at(1) != 1)) {
                    s->abort();
                    return;
                }
                // version, command, port, address, user id NUL [, name NUL]
                const qsizetype userEnd = b.indexOf('\0', 8);
                if (b.size() < 9 || userEnd < 0)
                    return;
                const quint16 port = quint16((uchar(b.at(2)) << 8) | uchar(b.at(3)));
                const quint32 ip = (quint32(uchar(b.at(4))) << 24) | (uchar(b.at(5)) << 16) | (uchar(b.at(6)) << 8)
                                 | uchar(b.at(7));
                QHostAddress target(ip);
                if (ip > 0 && ip < 256) {
                    const qsizetype nameEnd = b.indexOf('\0', userEnd + 1);
                    if (nameEnd < 0)
                        return;
                    target = QHostAddress(QString::fromLatin1(b.mid(userEnd + 1, nameEnd - userEnd - 1)));
                }
                *finished = true;
                auto answer = [s](char code) { s->write(QByteArray("\0", 1) + code + QByteArray(6, '\0')); };
                if (target.isNull()) {
                    answer('\x5b');
                    s->disconnectFromHost();
                    return;
                }
                QTcpSocket *u = upstream(s);
                connect(u, &QTcpSocket::connected, s, [s, u, answer] {
                    answer('\x5a');
                    relay(s, u);
                });
                connect(u, &QTcpSocket::errorOccurred, s, [s, answer](QAbstractSocket::SocketError) {
                    if (s->state() == QAbstractSocket::ConnectedState) {
                        answer('\x5b');
                        s->disconnectFromHost();
                    }
                });
                u->connectToHost(target, port);
            });
        }
    });
}

RewritingProxy::RewritingProxy(QObject *parent) : QObject(parent)
{
    listenOn(m_server, ProxyHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = m_server.nextPendingConnection()) {
            onHead(s, [s](const QByteArray &head, const QByteArray &) {
                const QUrl url(QString::fromLatin1(head.split(' ').value(1)));
                if (url.scheme() != QLatin1String("http")) {
                    s->abort();
                    return;
                }
                QTcpSocket *u = upstream(s);
                auto page = std::make_shared<QByteArray>();
                connect(u, &QTcpSocket::connected, u, [u, url] {
                    u->write("GET " + url.path(QUrl::FullyEncoded).toLatin1() + "?" + url.query().toLatin1()
                             + " HTTP/1.1\r\nHost: " + url.authority().toLatin1() + "\r\nConnection: close\r\n\r\n");
                });
                connect(u, &QTcpSocket::readyRead, u, [u, page] { page->append(u->readAll()); });
                connect(u, &QTcpSocket::disconnected, s, [s, page] {
                    QByteArray body = page->mid(page->indexOf("\r\n\r\n") + 4);
                    body.replace("<body>", "<body>\n<script src=\"http://ads.invalid/a.js\"></script>");
                    s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                             + "\r\nConnection: close\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
                u->connectToHost(url.host(), quint16(url.port(80)));
            });
        }
    });
}

BadPeer::BadPeer(Kind kind, QObject *parent) : QObject(parent)
{
    listenOn(m_server, ProxyHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this, kind] {
        while (QTcpSocket *s = m_server.nextPendingConnection()) {
            m_sockets.append(s);
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                m_sockets.removeOne(s);
                s->deleteLater();
            });
            switch (kind) {
            case Silent:
                break;
            case OtherProtocol:
                s->write("SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n");
                connect(s, &QTcpSocket::readyRead, s, [s] { s->disconnectFromHost(); });
                break;
            case Drip: {
                auto *timer = new QTimer(s);
                auto sent = std::make_shared<qsizetype>(0);
                connect(timer, &QTimer::timeout, s, [s, sent] {
                    static const QByteArray text = "HTTP/1.1 200 OK\r\nX-Drip: " + QByteArray(100000, 'a');
                    s->write(text.mid(*sent % text.size(), 1));
                    ++*sent;
                });
                timer->start(100);
                break;
            }
            case EndlessHeaders:
                s->write("HTTP/1.1 200 OK\r\n");
                for (int i = 0; i < 4000; ++i)
                    s->write("X-Pad-" + QByteArray::number(i) + ": " + QByteArray(20, 'p') + "\r\n");
                break;
            }
        }
    });
}

int BadPeer::openConnections() const
{
    int n = 0;
    for (QTcpSocket *s : m_sockets)
        n += s->state() == QAbstractSocket::ConnectedState;
    return n;
}

NeverAccepts::NeverAccepts()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(ProxyHost.toIPv4Address());
    ::bind(m_listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    ::listen(m_listener, 0);
    socklen_t len = sizeof addr;
    ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    for (int i = 0; i < 3; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        m_fillers.append(fd);
    }
    QTest::qWait(100);
}

NeverAccepts::~NeverAccepts()
{
    for (int fd : m_fillers)
        ::close(fd);
    ::close(m_listener);
}

ProxyProcess::~ProxyProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(2000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QString ProxyProcess::address() const
{
    const QString host = m_host.toString();
    return (m_host.protocol() == QAbstractSocket::IPv6Protocol ? u'[' + host + u']' : host) + u':'
        + QString::number(m_port);
}

bool ProxyProcess::startAndWait(const QString &program, const QStringList &args)
{
    const QString path = QStandardPaths::findExecutable(program, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    if (path.isEmpty())
        return false;
    m_process.start(path, args);
    return m_process.waitForStarted(5000) && waitListening(m_host, m_port);
}

bool ProxyProcess::startTinyproxy(const QStringList &config, const QString &dir, const QHostAddress &listen)
{
    m_host = listen;
    m_port = freePort(listen);
    const QString file = dir + QStringLiteral("/tinyproxy-%1.conf").arg(m_port);
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QStringList lines = QStringList{
        QStringLiteral("Port %1").arg(m_port),
        QStringLiteral("Listen ") + listen.toString(),
        QStringLiteral("Bind ") + Exit.toString(),
        QStringLiteral("Timeout 30"),
        QStringLiteral("MaxClients 4096"),
        QStringLiteral("LogLevel Critical"),
    } + config;
    f.write(lines.join(u'\n').toUtf8() + '\n');
    f.close();
    return startAndWait(QStringLiteral("tinyproxy"), {QStringLiteral("-d"), QStringLiteral("-c"), file});
}

bool ProxyProcess::startMicrosocks(const QHostAddress &listen)
{
    m_host = listen;
    m_port = freePort(listen);
    m_process.setStandardErrorFile(QProcess::nullDevice()); // it reports every client
    return startAndWait(QStringLiteral("microsocks"), {QStringLiteral("-i"), listen.toString(), QStringLiteral("-p"),
                                                        QString::number(m_port), QStringLiteral("-b"), Exit.toString()});
}

}

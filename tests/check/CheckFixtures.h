#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>

// Loopback servers for the proxy checks. The user is 127.0.0.1, the judge
// listens on 127.0.0.5, proxies listen on 127.0.0.3 and forward from
// 127.0.0.2, so the judge sees the proxies' exit apart from the user.
namespace CheckFixtures {

inline const QHostAddress User(QStringLiteral("127.0.0.1"));
inline const QHostAddress Exit(QStringLiteral("127.0.0.2"));
inline const QHostAddress ProxyHost(QStringLiteral("127.0.0.3"));
inline const QHostAddress JudgeHost(QStringLiteral("127.0.0.5"));

// A free port on the address (bound and let go at once).
quint16 freePort(const QHostAddress &address);
// Waits (spinning the event loop) until something accepts on address:port.
bool waitListening(const QHostAddress &address, quint16 port, int ms = 5000);

// Echoes each request as CGI variables in an HTML page: REMOTE_ADDR,
// REQUEST_URI and one HTTP_* line per request header.
class Judge : public QObject {
public:
    explicit Judge(QObject *parent = nullptr);
    quint16 port() const { return m_server.serverPort(); }
    QString url() const;
    int requests() const { return m_requests; }

private:
    QTcpServer m_server;
    int m_requests = 0;
};

// A SOCKS4 and SOCKS4a server that relays from 127.0.0.2.
class Socks4Server : public QObject {
public:
    explicit Socks4Server(QObject *parent = nullptr);
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
};

// An HTTP proxy that fetches the page and puts a script into it.
class RewritingProxy : public QObject {
public:
    explicit RewritingProxy(QObject *parent = nullptr);
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
};

// Peers that are no proxies.
class BadPeer : public QObject {
public:
    enum Kind {
        Silent,         // accepts and says nothing
        OtherProtocol,  // greets with another protocol's banner, hangs up on input
        Drip,           // an HTTP answer, one byte every 100 ms, never ending
        EndlessHeaders, // header lines without end, all at once
    };
    BadPeer(Kind kind, QObject *parent = nullptr);
    quint16 port() const { return m_server.serverPort(); }
    // Connections still open from the other side.
    int openConnections() const;
    // Sockets of accepted connections this process still holds.
    int heldSockets() const { return int(m_sockets.size()); }

private:
    QTcpServer m_server;
    QList<QTcpSocket *> m_sockets;
};

// A listener whose queue is full and that never accepts: connects to it
// are never answered.
class NeverAccepts {
public:
    NeverAccepts();
    ~NeverAccepts();
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    QList<int> m_fillers;
    quint16 m_port = 0;
};

// A real proxy from the system, run for the test.
class ProxyProcess {
public:
    ~ProxyProcess();
    // tinyproxy with the given extra configuration lines.
    bool startTinyproxy(const QStringList &config, const QString &dir, const QHostAddress &listen = ProxyHost);
    // microsocks (SOCKS5).
    bool startMicrosocks(const QHostAddress &listen = ProxyHost);
    quint16 port() const { return m_port; }
    // As a list writes it: "host:port", "[IPv6]:port".
    QString address() const;

private:
    bool startAndWait(const QString &program, const QStringList &args);
    QProcess m_process;
    QHostAddress m_host;
    quint16 m_port = 0;
};

}

#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

// A small HTTP server on 127.0.0.1 that serves fixture pages by path. It also
// answers requests written the way clients talk to a proxy (an absolute URL
// as the target), so it can stand in for an HTTP proxy and show what was sent
// through it.
class HttpFixture : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        Normal,     // the whole response
        Delayed,    // the whole response after delayMs
        Silent,     // reads the request and never answers
        Stall,      // the headers and half the body, then nothing
        Cut,        // the headers and half the body, then the server hangs up
        Stream,     // streamSize bytes of generated body, written as the client reads
        Drip,       // the headers, then one byte of the body every delayMs
        Raw,        // body is the whole response, status line and headers included
    };
    struct Response {
        int status = 200;
        QByteArray reason = "OK";
        QByteArray body;
        Mode mode = Mode::Normal;
        int delayMs = 0;
        qint64 streamSize = 0;
        QByteArray location;  // for redirects
    };
    static Response page(int status, const QByteArray &reason, const QByteArray &body);
    static Response special(Mode mode, const QByteArray &body, int delayMs = 0);
    static Response stream(qint64 size);
    static Response redirect(const QByteArray &location);
    static Response drip(const QByteArray &body, int everyMs);
    static Response raw(const QByteArray &response);

    explicit HttpFixture(QObject *parent = nullptr);

    bool start();
    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>" + path
    QString url(const QString &path) const;

    void serve(const QByteArray &path, const Response &response);
    void serve(const QByteArray &path, const QByteArray &body) { serve(path, page(200, "OK", body)); }

    // Request heads as received, and the target of each request line.
    QList<QByteArray> heads;
    QList<QByteArray> targets;
    void clear() { heads.clear(); targets.clear(); }

    // Called with each request's target before it is answered.
    std::function<void(const QByteArray &target)> onRequest;

private:
    void onConnection();
    void onData(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QByteArray &target);
    void streamMore(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QByteArray, Response> m_responses;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QHash<QTcpSocket *, qint64> m_streamLeft;
};

/*
 * Answers HTTP requests on a loopback port from a table of prepared responses, among them slow,
 * cut-off and byte-for-byte ones. serve() fills the table; each new connection is wired to
 * onData(), which collects bytes until the request head is complete, records it and hands the
 * target to answer(). That finds the response and writes it as its mode asks, with streamMore()
 * feeding large bodies while the socket drains. State kept per socket is dropped on disconnection.
 * Signals drive it all, so an event loop has to run.
 */
#include "refresh/HttpFixture.h"

#include <QTcpSocket>
#include <QTimer>
#include <QUrl>


HttpFixture::HttpFixture(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &HttpFixture::onConnection);
}

// Port 0 lets the system choose a free port, so url() is of use only after this has returned true.
bool HttpFixture::start()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString HttpFixture::url(const QString &path) const
{
    // The path goes in last, so an escape such as %20 in it is not taken for a place marker.
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

HttpFixture::Response HttpFixture::page(int status, const QByteArray &reason, const QByteArray &body)
{
    Response r;
    r.status = status;
    r.reason = reason;
    r.body = body;
    return r;
}

HttpFixture::Response HttpFixture::special(Mode mode, const QByteArray &body, int delayMs)
{
    Response r;
    r.mode = mode;
    r.body = body;
    r.delayMs = delayMs;
    return r;
}

// Only the size is stored; the bytes are made up while sending.
HttpFixture::Response HttpFixture::stream(qint64 size)
{
    Response r;
    r.mode = Mode::Stream;
    r.streamSize = size;
    return r;
}

HttpFixture::Response HttpFixture::redirect(const QByteArray &location)
{
    Response r = page(302, "Found", "moved");
    r.location = location;
    return r;
}

// The delay field serves as the interval between single bytes here.
HttpFixture::Response HttpFixture::drip(const QByteArray &body, int everyMs)
{
    return special(Mode::Drip, body, everyMs);
}

HttpFixture::Response HttpFixture::raw(const QByteArray &response)
{
    return special(Mode::Raw, response);
}

// Serving a path again replaces its earlier response.
void HttpFixture::serve(const QByteArray &path, const Response &response)
{
    m_responses.insert(path, response);
}

void HttpFixture::onConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // Both tables are keyed by the socket's address, which a later socket may get again.
            // Deletion is deferred because this runs inside the socket's own signal.
            m_pending.remove(socket);
            m_streamLeft.remove(socket);
            socket->deleteLater();
        });
    }
}

void HttpFixture::onData(QTcpSocket *socket)
{
    QByteArray &buffer = m_pending[socket];
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QByteArray head = buffer.left(end);
    // Anything after the head is dropped. The reference is not used from here on, since answering
    // may end the connection and remove its entry.
    buffer.clear();
    heads.append(head);
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    const QByteArray target = requestLine.value(1);
    targets.append(target);
    if (onRequest)
        onRequest(target);
    answer(socket, target);
}

void HttpFixture::answer(QTcpSocket *socket, const QByteArray &target)
{
    // Through a proxy the target is the whole URL.
    QByteArray path = target;
    if (target.startsWith("http://"))
        path = QUrl::fromEncoded(target).path(QUrl::FullyEncoded).toLatin1();
    // A query the fixture has no page for is ignored, as plain file servers do.
    auto it = m_responses.constFind(path);
    if (it == m_responses.constEnd() && path.contains('?'))
        it = m_responses.constFind(path.left(path.indexOf('?')));
    const Response r = it != m_responses.constEnd() ? *it : page(404, "Not Found", "no such fixture");

    if (r.mode == Mode::Silent)
        return;
    // Stall and Cut announce twice what they send: for 100 bytes the client is told 200 and misses
    // the rest. Stall then keeps the connection open, Cut closes it. An empty body gives 0 and is
    // complete.
    const qint64 length = r.mode == Mode::Stream ? r.streamSize
                        : (r.mode == Mode::Stall || r.mode == Mode::Cut) ? r.body.size() * 2
                                                                            : r.body.size();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + r.reason + "\r\n";
    head += "Content-Type: text/html\r\nConnection: close\r\n";
    head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    if (!r.location.isEmpty())
        head += "Location: " + r.location + "\r\n";
    head += "\r\n";

    switch (r.mode) {
    case Mode::Normal:
        socket->write(head + r.body);
        socket->disconnectFromHost();
        break;
    case Mode::Delayed:
        // With the socket as context, the timer does nothing if the client has gone and the socket
        // is deleted.
        QTimer::singleShot(r.delayMs, socket, [socket, head, r] {
            socket->write(head + r.body);
            socket->disconnectFromHost();
        });
        break;
    case Mode::Stall:
        socket->write(head + r.body);
        break;
    case Mode::Cut:
        // An orderly end, not a reset: a reset may throw away what the
        // client has not read yet, and the network library then sends the
        // request again.
        socket->write(head + r.body);
        socket->disconnectFromHost();
        break;
    case Mode::Stream:
        socket->write(head);
        // Entered before streamMore() runs, which returns at once for a socket without an entry.
        m_streamLeft.insert(socket, r.streamSize);
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { streamMore(socket); });
        streamMore(socket);
        break;
    case Mode::Drip: {
        socket->write(head);
        auto *timer = new QTimer(socket);
        // One byte per tick, closing on the tick of the last one: 3 bytes at 50 ms take about 150
        // ms. An empty body closes on the first tick.
        connect(timer, &QTimer::timeout, socket, [socket, timer, body = r.body, sent = qsizetype(0)]() mutable {
            if (sent < body.size())
                socket->write(body.mid(sent++, 1));
            if (sent == body.size()) {
                timer->stop();
                socket->disconnectFromHost();
            }
        });
        timer->start(r.delayMs);
        break;
    }
    case Mode::Raw:
        socket->write(r.body);
        socket->disconnectFromHost();
        break;
    case Mode::Silent:
        break;
    }
}

void HttpFixture::streamMore(QTcpSocket *socket)
{
    // Keep about a megabyte in flight, so the server never holds the whole body.
    static const QByteArray chunk(1 << 20, 'x');
    auto it = m_streamLeft.find(socket);
    // Still called after the end, as the last queued bytes go out.
    if (it == m_streamLeft.end())
        return;
    // A body of 2.5 MiB goes out as 1, 1 and 0.5 MiB, each queued once less than 1 MiB is waiting.
    while (*it > 0 && socket->bytesToWrite() < chunk.size()) {
        const qint64 n = qMin<qint64>(*it, chunk.size());
        socket->write(chunk.constData(), n);
        *it -= n;
    }
    if (*it == 0) {
        // Erased before closing, so later bytesWritten signals find nothing to do; the close
        // itself waits for queued bytes.
        m_streamLeft.erase(it);
        socket->disconnectFromHost();
    }
}

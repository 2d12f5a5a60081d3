#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include <optional>

// A listed proxy as host and port text: everything before the first ":" and
// everything after it, neither trimmed; of "[IPv6]:port" the address in the
// brackets and what follows "]:". Without a colon the host is empty and the
// whole text is the port.
struct ProxyEndpoint {
    QString host;
    QString portText;

    static ProxyEndpoint fromCell(const QString &text);
};

// Times a direct TCP connection (never through a proxy) to host:port,
// closed again at once: name lookup, connect and close. One at a time.
class ResponseTime : public QObject {
    Q_OBJECT
public:
    // What the system's own connect is given before it gives up.
    static constexpr int ConnectTimeoutMs = 21000;

    explicit ResponseTime(QObject *parent = nullptr);

    bool isRunning() const { return m_running; }

    // Ignored while a measurement runs. finished() reports the end, also of a
    // connection that cannot be tried at all (after the call returns).
    void start(const QString &host, int port, int timeoutMs = ConnectTimeoutMs);
    // Ends a measurement without a report.
    void cancel();

signals:
    // The milliseconds taken, or nothing when no connection could be made.
    void finished(std::optional<qint64> ms);

private:
    void end(std::optional<qint64> ms);

    QTcpSocket m_socket;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_running = false;
};

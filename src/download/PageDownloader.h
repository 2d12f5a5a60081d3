#pragma once

#include <QByteArray>
#include <QString>

class QNetworkReply;

// Connection settings a download follows.
struct DownloadSettings {
    bool useProxy = false;
    QString proxyAddr;   // see ProxySetting
    int timeoutMs = 0;   // longest wait for the connection or the next data; 0 = none
};

// Fetches one web page and returns its body. The wait runs a local event
// loop, so the windows stay alive meanwhile. Each download has its own network
// manager: no cache, the settings' proxy (host names without a dot direct),
// TLS certificates verified. The body comes back byte for byte, whatever the
// HTTP status.
class PageDownloader {
public:
    static constexpr qint64 MaxBodySize = 64 * 1024 * 1024;
    static const QByteArray UserAgent;

    explicit PageDownloader(DownloadSettings settings) : m_settings(std::move(settings)) {}
    PageDownloader(const PageDownloader &) = delete;
    PageDownloader &operator=(const PageDownloader &) = delete;

    // Throws DownloadError when no complete body arrived.
    QByteArray fetch(const QString &url);

    // Ends every download that waits; each throws DownloadError(Aborted).
    static void abortAll();

private:
    void abort();

    DownloadSettings m_settings;
    QNetworkReply *m_reply = nullptr;
    bool m_aborted = false;
};

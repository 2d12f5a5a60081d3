#pragma once

#include "download/DownloadError.h"

#include <QByteArray>
#include <QNetworkProxy>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

struct AppSettings;
class QNetworkAccessManager;
class QNetworkReply;
class PageDownload;

// Connection settings a download follows.
struct DownloadSettings {
    bool useProxy = false;
    QString proxyAddr;   // see ProxySetting
    int timeoutMs = 0;   // longest wait for the connection or the next data; 0 = none
    int limitMs = 0;     // longest a whole download may take; 0 = none

    // What the user's settings say for the program's own downloads.
    static DownloadSettings of(const AppSettings &settings);
};

// Starts page downloads that share one network manager: no cache, the
// settings' proxy (host names without a dot direct), redirects only to
// addresses as safe, TLS certificates verified.
class PageFetcher : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 MaxBodySize = 64 * 1024 * 1024;
    static const QByteArray UserAgent;

    explicit PageFetcher(DownloadSettings settings, QObject *parent = nullptr);
    ~PageFetcher() override;

    // A download of url, owned by this fetcher until it is taken. It always
    // reports its end by finished(), never before the caller gets it back.
    PageDownload *get(const QString &url);

private:
    DownloadSettings m_settings;
    std::optional<DownloadError> m_proxyError;   // the proxy text cannot be used
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

// One page download. The body comes back byte for byte; an error says why no
// complete body arrived, or which HTTP status of 400 or more the server
// answered with (its body is no page).
class PageDownload : public QObject {
    Q_OBJECT
public:
    bool isFinished() const { return m_finished; }
    const QByteArray &body() const { return m_body; }
    const std::optional<DownloadError> &error() const { return m_error; }

    // Ends the download at once with DownloadError::Kind::Aborted.
    void abort();

signals:
    void finished();

private:
    friend class PageFetcher;
    PageDownload(QNetworkReply *reply, int limitMs, QObject *parent);
    PageDownload(const DownloadError &error, QObject *parent);

    void take();
    void end();
    void finish(std::optional<DownloadError> error);

    QNetworkReply *m_reply = nullptr;
    QByteArray m_body;
    std::optional<DownloadError> m_error;
    bool m_finished = false;
    bool m_aborted = false;
    bool m_tooLarge = false;
    int m_limitMs = 0;
    bool m_overLimit = false;
    QNetworkProxy m_proxy{QNetworkProxy::NoProxy};   // the proxy the request goes through
};

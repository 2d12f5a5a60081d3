#include "download/PageDownload.h"

#include "common/Messages.h"
#include "download/ProxySetting.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <limits>

DownloadSettings DownloadSettings::of(const AppSettings &settings)
{
    return {settings.useProxy, settings.proxyAddr, settings.timeoutMs,
            int(std::min<qint64>(qint64(settings.downloadLimitS) * 1000, std::numeric_limits<int>::max()))};
}

const QByteArray PageFetcher::UserAgent = QByteArrayLiteral("Mozilla/6.2 (compatible; MSIE 5.5; Windows NT 5.1)");

namespace {

// The library's texts sometimes end with a line break; the message must not.
QString withoutTrailingBreaks(QString text)
{
    while (!text.isEmpty() && (text.endsWith(u'\r') || text.endsWith(u'\n')))
        text.chop(1);
    return text;
}

// A status of 400 or more: the body is the server's error page, not the page.
QString statusText(int status, const QByteArray &reason)
{
    QString phrase = QString::fromLatin1(reason.left(100)).simplified();
    return QStringLiteral("サーバーがエラーを返しました（HTTP %1%2）。")
        .arg(status)
        .arg(phrase.isEmpty() ? QString() : u' ' + phrase);
}

// A body shorter than the length the server announced: the connection
// ended early, however the network library reported it.
bool cutShort(QNetworkReply *reply, const QByteArray &body)
{
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // A compressed body arrives decoded; its length says nothing here.
    if (!length.isValid() || reply->hasRawHeader("Content-Encoding"))
        return false;
    return body.size() < length.toLongLong();
}

std::optional<DownloadError> checkUrl(const QString &text, QUrl &url)
{
    if (text.trimmed().isEmpty())
        return DownloadError(DownloadError::Kind::Failed, QStringLiteral("ページのアドレスが空です。"));
    url = QUrl(text.trimmed());
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return DownloadError(DownloadError::Kind::Failed,
                             QStringLiteral("ページのアドレス「%1」は http または https の URL ではありません。").arg(text));
    return std::nullopt;
}

}

// --- PageFetcher ---------------------------------------------------------------

PageFetcher::PageFetcher(DownloadSettings settings, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)), m_manager(std::make_unique<QNetworkAccessManager>())
{
    if (m_settings.useProxy) {
        try {
            m_manager->setProxyFactory(new BypassLocalProxyFactory(ProxySetting::parse(m_settings.proxyAddr)));
        } catch (const DownloadError &e) {
            m_proxyError = e;
        }
    } else {
        m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    }
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

PageFetcher::~PageFetcher()
{
    // The downloads' replies belong to the manager: end them first.
    for (PageDownload *d : findChildren<PageDownload *>(Qt::FindDirectChildrenOnly))
        d->abort();
    qDeleteAll(findChildren<PageDownload *>(Qt::FindDirectChildrenOnly));
}

PageDownload *PageFetcher::get(const QString &urlText)
{
    QUrl url;
    if (const std::optional<DownloadError> bad = checkUrl(urlText, url))
        return new PageDownload(*bad, this);
    if (m_proxyError)
        return new PageDownload(*m_proxyError, this);

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent);
    // Always from the server: neither a local cache nor a proxy's copy.
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(qMax(0, m_settings.timeoutMs));
    // A compressed body is held to the size limit as it is decoded, however
    // small it came: no ratio check of the library's ends it earlier.
    request.setDecompressedSafetyCheckThreshold(-1);
    auto *download = new PageDownload(m_manager->get(request), qMax(0, m_settings.limitMs), this);
    if (QNetworkProxyFactory *factory = m_manager->proxyFactory()) {
        download->m_proxy = factory->queryProxy(QNetworkProxyQuery(url)).value(0);
    }
    return download;
}

// --- PageDownload --------------------------------------------------------------

PageDownload::PageDownload(QNetworkReply *reply, int limitMs, QObject *parent)
    : QObject(parent), m_reply(reply), m_limitMs(limitMs)
{
    connect(reply, &QNetworkReply::readyRead, this, &PageDownload::take);
    connect(reply, &QNetworkReply::finished, this, &PageDownload::end);
    // However the data trickles in, the whole download ends at the limit.
    if (m_limitMs > 0) {
        QTimer::singleShot(m_limitMs, this, [this] {
            if (m_finished || !m_reply)
                return;
            m_overLimit = true;
            m_reply->abort();
        });
    }
}

PageDownload::PageDownload(const DownloadError &error, QObject *parent)
    : QObject(parent)
{
    // Reported from the event loop, once the caller holds the download.
    QTimer::singleShot(0, this, [this, error] { finish(error); });
}

void PageDownload::take()
{
    if (m_tooLarge || !m_reply || !m_reply->isOpen())
        return;
    if (m_body.size() + m_reply->bytesAvailable() > PageFetcher::MaxBodySize) {
        m_tooLarge = true;
        m_reply->abort();
        return;
    }
    m_body.append(m_reply->readAll());
}

void PageDownload::abort()
{
    if (m_finished)
        return;
    m_aborted = true;
    if (m_reply)
        m_reply->abort();   // finished() follows at once
    else
        finish(DownloadError(DownloadError::Kind::Aborted, QStringLiteral("ダウンロードを中止しました。")));
}

void PageDownload::end()
{
    take();
    QNetworkReply *reply = m_reply;
    const auto cleanUp = qScopeGuard([&] {
        m_reply = nullptr;
        reply->deleteLater();
    });
    if (m_aborted)
        return finish(DownloadError(DownloadError::Kind::Aborted, QStringLiteral("ダウンロードを中止しました。")));
    if (m_tooLarge)
        return finish(DownloadError(DownloadError::Kind::TooLarge,
                                    QStringLiteral("ページが大きすぎます（%1 MB を超えています）。")
                                        .arg(PageFetcher::MaxBodySize / (1024 * 1024))));
    if (m_overLimit)
        return finish(DownloadError(DownloadError::Kind::TimedOut,
                                    QStringLiteral("タイムアウトしました: ダウンロードが制限時間の %1 秒を超えました。")
                                        .arg((m_limitMs + 999) / 1000)));
    const QNetworkReply::NetworkError error = reply->error();
    // Nobody but the transfer time-out cancels a reply.
    if (error == QNetworkReply::OperationCanceledError)
        return finish(DownloadError(DownloadError::Kind::TimedOut,
                                    QCoreApplication::translate("QAbstractSocket", "Socket operation timed out")));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400)
        return finish(DownloadError(DownloadError::Kind::Failed,
                                    statusText(status, reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray())));
    // The proxy's own failure: the user is to know it was the proxy. Through
    // a proxy, the connection refused, closed or not found is the proxy's.
    const bool proxyFailed = (error >= QNetworkReply::ProxyConnectionRefusedError && error <= QNetworkReply::UnknownProxyError)
        || error == QNetworkReply::ConnectionRefusedError || error == QNetworkReply::RemoteHostClosedError
        || error == QNetworkReply::HostNotFoundError;
    if (proxyFailed && m_proxy.type() != QNetworkProxy::NoProxy) {
        // Qt names the page's host where the proxy's was not found.
        const QString why = error == QNetworkReply::HostNotFoundError
            ? QCoreApplication::translate("QHttp", "Host %1 not found").arg(m_proxy.hostName())
            : withoutTrailingBreaks(reply->errorString());
        const QString proxy = m_proxy.hostName() + u':' + QString::number(m_proxy.port());
        return finish(DownloadError(DownloadError::Kind::Failed, Messages::downloadProxyFailed(proxy, why)));
    }
    if (error != QNetworkReply::NoError)
        return finish(DownloadError(DownloadError::Kind::Failed, withoutTrailingBreaks(reply->errorString())));
    if (cutShort(reply, m_body))
        return finish(DownloadError(DownloadError::Kind::Failed, QCoreApplication::translate("QHttp", "Connection closed")));
    finish(std::nullopt);
}

void PageDownload::finish(std::optional<DownloadError> error)
{
    if (m_finished)
        return;
    m_finished = true;
    m_error = std::move(error);
    if (m_error)
        m_body.clear();
    emit finished();
}

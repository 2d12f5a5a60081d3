#include "download/PageDownloader.h"

#include "download/DownloadError.h"
#include "download/ProxySetting.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

const QByteArray PageDownloader::UserAgent = QByteArrayLiteral("Mozilla/6.2 (compatible; MSIE 5.5; Windows NT 5.1)");

namespace {

QList<PageDownloader *> &running()
{
    static QList<PageDownloader *> list;
    return list;
}

struct Registration {
    explicit Registration(PageDownloader *d) : d(d) { running().append(d); }
    ~Registration() { running().removeOne(d); }
    PageDownloader *d;
};

// The library's texts sometimes end with a line break; the message must not.
QString withoutTrailingBreaks(QString text)
{
    while (!text.isEmpty() && (text.endsWith(u'\r') || text.endsWith(u'\n')))
        text.chop(1);
    return text;
}

// Errors that only say what HTTP status the server answered with; the body
// that came with the status is the page.
bool isStatusOnly(QNetworkReply::NetworkError e)
{
    return (e >= QNetworkReply::ContentAccessDenied && e <= QNetworkReply::UnknownContentError)
        || (e >= QNetworkReply::InternalServerError && e <= QNetworkReply::UnknownServerError)
        || e == QNetworkReply::ProtocolInvalidOperationError
        || e == QNetworkReply::ProxyAuthenticationRequiredError;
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

QUrl checkedUrl(const QString &text)
{
    if (text.trimmed().isEmpty())
        throw DownloadError(DownloadError::Kind::Failed, QStringLiteral("ページのアドレスが空です。"));
    const QUrl url(text.trimmed());
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        throw DownloadError(DownloadError::Kind::Failed,
                            QStringLiteral("ページのアドレス「%1」は http または https の URL ではありません。").arg(text));
    return url;
}

}

QByteArray PageDownloader::fetch(const QString &urlText)
{
    const QUrl url = checkedUrl(urlText);

    QNetworkAccessManager manager;
    if (m_settings.useProxy)
        manager.setProxyFactory(new BypassLocalProxyFactory(ProxySetting::parse(m_settings.proxyAddr)));
    else
        manager.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent);
    // Always from the server: neither a local cache nor a proxy's copy.
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    QByteArray body;
    bool timedOut = false;
    bool tooLarge = false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);

    QNetworkReply *reply = manager.get(request);
    m_reply = reply;
    m_aborted = false;
    const Registration registration(this);

    auto take = [&] {
        if (tooLarge || !reply->isOpen())
            return;
        const qint64 available = reply->bytesAvailable();
        if (body.size() + available > MaxBodySize) {
            tooLarge = true;
            reply->abort();
            return;
        }
        body.append(reply->readAll());
    };
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        take();
        if (m_settings.timeoutMs > 0 && reply->isRunning())
            timer.start();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    if (m_settings.timeoutMs > 0)
        timer.start(m_settings.timeoutMs);

    if (!reply->isFinished())
        loop.exec();
    timer.stop();
    // The loop also ends when the application quits; the download then ends too.
    if (!reply->isFinished()) {
        m_aborted = true;
        reply->abort();
    }
    m_reply = nullptr;
    take();

    if (m_aborted)
        throw DownloadError(DownloadError::Kind::Aborted, QStringLiteral("ダウンロードを中止しました。"));
    if (tooLarge)
        throw DownloadError(DownloadError::Kind::TooLarge,
                            QStringLiteral("ページが大きすぎます（%1 MB を超えています）。").arg(MaxBodySize / (1024 * 1024)));
    if (timedOut)
        throw DownloadError(DownloadError::Kind::TimedOut,
                            QCoreApplication::translate("QAbstractSocket", "Socket operation timed out"));

    const QNetworkReply::NetworkError error = reply->error();
    if ((error == QNetworkReply::NoError || isStatusOnly(error)) && cutShort(reply, body))
        throw DownloadError(DownloadError::Kind::Failed, QCoreApplication::translate("QHttp", "Connection closed"));
    if (error == QNetworkReply::NoError)
        return body;
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() && isStatusOnly(error))
        return body;
    throw DownloadError(DownloadError::Kind::Failed, withoutTrailingBreaks(reply->errorString()));
}

void PageDownloader::abort()
{
    m_aborted = true;
    if (m_reply)
        m_reply->abort();
}

void PageDownloader::abortAll()
{
    const QList<PageDownloader *> list = running();
    for (PageDownloader *d : list)
        d->abort();
}

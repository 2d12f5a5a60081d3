#include "download/ProxySetting.h"

#include "common/Numbers.h"
#include "download/DownloadError.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

DownloadError unreadable(const QString &text)
{
    return DownloadError(DownloadError::Kind::Failed,
                         QStringLiteral("プロキシのアドレス「%1」を読み取れません。").arg(text));
}

// "host", "host:port", "http://host:port/"; false when it is none of them.
bool parseAddress(QString entry, QNetworkProxy &out)
{
    if (entry.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive))
        entry = entry.mid(7);
    while (entry.endsWith(u'/'))
        entry.chop(1);
    if (entry.isEmpty() || entry.contains(u'/') || entry.contains(u'@'))
        return false;

    QString host = entry;
    int port = 80;
    const qsizetype colon = entry.lastIndexOf(u':');
    const bool bracketed = entry.startsWith(u'[');
    if (colon >= 0 && (!bracketed || colon > entry.indexOf(u']'))) {
        host = entry.left(colon);
        const std::optional<quint16> p = Numbers::port(QStringView(entry).sliced(colon + 1));
        if (!p)
            return false;
        port = *p;
    }
    if (bracketed) {
        if (!host.endsWith(u']'))
            return false;
        host = host.mid(1, host.size() - 2);
    }
    // A host name or an address literal; QUrl checks the characters.
    QUrl probe;
    probe.setHost(host, QUrl::StrictMode);
    if (host.isEmpty() || !probe.isValid() || probe.host().isEmpty())
        return false;
    out = QNetworkProxy(QNetworkProxy::HttpProxy, probe.host(), quint16(port));
    return true;
}

}

ProxySetting ProxySetting::parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        throw DownloadError(DownloadError::Kind::Failed, QStringLiteral("プロキシのアドレスが設定されていません。"));

    ProxySetting setting;
    bool any = false;
    static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
    for (const QString &entry : trimmed.split(separators, Qt::SkipEmptyParts)) {
        QString scheme;
        QString address = entry;
        const qsizetype eq = entry.indexOf(u'=');
        if (eq >= 0) {
            scheme = entry.left(eq).toLower();
            address = entry.mid(eq + 1);
        }
        QNetworkProxy proxy;
        if (!parseAddress(address, proxy))
            throw unreadable(text);
        if (scheme.isEmpty()) {
            setting.m_any = proxy;
            any = true;
        } else if (scheme == u"http" || scheme == u"https") {
            setting.m_byScheme.insert(scheme, proxy);
            any = true;
        }
        // Entries for other schemes (ftp, socks) serve nothing fetched here.
    }
    if (!any)
        throw unreadable(text);
    return setting;
}

QNetworkProxy ProxySetting::proxyFor(const QString &scheme) const
{
    return m_byScheme.value(scheme.toLower(), m_any);
}

QList<QNetworkProxy> BypassLocalProxyFactory::queryProxy(const QNetworkProxyQuery &query)
{
    const QString host = query.peerHostName();
    if (!host.contains(u'.'))
        return {QNetworkProxy(QNetworkProxy::NoProxy)};
    return {m_setting.proxyFor(query.url().scheme())};
}

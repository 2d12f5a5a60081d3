#pragma once

#include <QHash>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QString>

// The proxy of the connection settings, in the forms users copy from their
// desktop settings: "host:port", "http://host:port", or a list of
// "scheme=host:port" entries separated by blanks or ";". An entry without a
// scheme serves every scheme that has no entry of its own; a missing port is 80.
class ProxySetting {
public:
    // Throws DownloadError when the text is empty or names no usable proxy.
    static ProxySetting parse(const QString &text);

    // The proxy for URLs of the scheme ("http", "https"); NoProxy when none.
    QNetworkProxy proxyFor(const QString &scheme) const;

private:
    QNetworkProxy m_any{QNetworkProxy::NoProxy};
    QHash<QString, QNetworkProxy> m_byScheme;
};

// Sends host names without a dot (the local network) direct and everything
// else through the setting's proxy. Set on one network manager only.
class BypassLocalProxyFactory : public QNetworkProxyFactory {
public:
    explicit BypassLocalProxyFactory(ProxySetting setting) : m_setting(std::move(setting)) {}
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override;

private:
    ProxySetting m_setting;
};

// Page downloads over HTTPS verify the server's certificate.
#include "download/DownloadError.h"
#include "download/PageDownload.h"
#include "support/Fetch.h"

#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

// Qt Test runs the private slots in declaration order, and these tests rely on it.
// trustedCertificateIsAccepted changes the default TLS configuration of the whole process, so the
// refusal has to be tested before it.
class TestHttps : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QSslServer m_server;
    // Serves twice: as the server's own certificate and later as the CA the client trusts. That
    // works because it is self-signed, so it is its own issuer.
    QSslCertificate m_cert;

private slots:
    void initTestCase()
    {
        if (!QSslSocket::supportsSsl())
            QFAIL("no TLS backend");
        // A certificate of our own for 127.0.0.1, made for this run.
        const QString key = m_dir.filePath("key.pem"), cert = m_dir.filePath("cert.pem");
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                                  "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        // False as well when openssl could not be started, so a machine without the tool fails
        // here and not at the reading of the files.
        QVERIFY(openssl.waitForFinished(60000));
        QCOMPARE(openssl.exitCode(), 0);
        QFile k(key), c(cert);
        QVERIFY(k.open(QIODevice::ReadOnly) && c.open(QIODevice::ReadOnly));
        m_cert = QSslCertificate(&c, QSsl::Pem);
        QSslConfiguration server = QSslConfiguration::defaultConfiguration();
        server.setLocalCertificate(m_cert);
        server.setPrivateKey(QSslKey(&k, QSsl::Rsa, QSsl::Pem));
        // Concerns the server's side alone: it asks the client for no certificate. The client's
        // check of the server is untouched.
        server.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(server);
        // Emitted once a connection is ready to be taken, which for QSslServer is after the TLS
        // handshake. A client that refuses the certificate may never get this far.
        connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            QTcpSocket *s = m_server.nextPendingConnection();
            connect(s, &QIODevice::readyRead, s, [s] {
                if (!s->readAll().contains("\r\n\r\n"))
                    return;
                // Content-Length is 5 for the five bytes of "hello", the body the accepting test
                // compares.
                s->write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
                s->disconnectFromHost();
            });
            connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
        });
        // With no port given the system picks a free one; the tests read it back through
        // serverPort().
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
    }

    void untrustedCertificateIsRefused()
    {
        const QString url = QStringLiteral("https://127.0.0.1:%1/").arg(m_server.serverPort());
        QVERIFY(fetchPage({false, {}, 10000}, url).error);
    }

    void trustedCertificateIsAccepted()
    {
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.addCaCertificate(m_cert);
        // Replaces the default for sockets created from here on, which is how the certificate
        // reaches the download without being passed to fetchPage.
        QSslConfiguration::setDefaultConfiguration(conf);
        const Fetched f = fetchPage({false, {}, 10000}, QStringLiteral("https://127.0.0.1:%1/").arg(m_server.serverPort()));
        QVERIFY2(!f.error, f.error ? qPrintable(f.error->message()) : "");
        QCOMPARE(f.body, QByteArray("hello"));
    }
};

QTEST_GUILESS_MAIN(TestHttps)
#include "tst_https.moc"

#include "output/MailMessage.h"

#include "common/TextCodec.h"
#include "common/TextFile.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

MailMessage MailMessage::forwarding(const QString &sender, const QString &remailerItem,
                                    const QString &recipient, const QString &text,
                                    const QString &storedSignature)
{
    MailMessage m;
    m.fromAddress = sender;
    m.fromName = QStringLiteral("uso800");
    m.subject = QStringLiteral("uso800");
    m.localProgram = QStringLiteral("Microsoft Outlook Express Lite 1.00.000");
    m.toItem = remailerItem;

    QString signature = storedSignature;
    signature.replace(u'^', kCrLf);
    const QString whole = QStringLiteral("::") + kCrLf
                          + QStringLiteral("Request-Remailing-To: ") + recipient + kCrLf
                          + kCrLf + text + kCrLf + signature;
    m.body = TextFile::splitLines(whole);
    return m;
}

QString MailMessage::envelopeAddress(const QString &item)
{
    const qsizetype lt = item.indexOf(u'<');
    if (lt >= 0) {
        const qsizetype gt = item.indexOf(u'>', lt + 1);
        return gt < 0 ? item.mid(lt + 1) : item.mid(lt + 1, gt - lt - 1);
    }
    const qsizetype colon = item.indexOf(u':');
    if (colon >= 0) {
        const qsizetype next = item.indexOf(u':', colon + 1);
        return next < 0 ? item.mid(colon + 1) : item.mid(colon + 1, next - colon - 1);
    }
    return item;
}

QByteArray MailMessage::dataBlock() const
{
    const QStringList headers = {
        QStringLiteral("From: ") + fromName + u'<' + fromAddress + u'>',
        QStringLiteral("To: ") + toItem,
        QStringLiteral("Subject: ") + subject,
        QStringLiteral("X-Mailer: ") + localProgram,
        QStringLiteral("Mime-Version: 1.0"),
        QStringLiteral("Content-Type: text/plain; charset=us-ascii"),
    };
    QByteArray out;
    for (const QString &h : headers)
        out += cp932::encode(h) + "\r\n";
    out += "\r\n\r\n";
    for (const QString &line : body) {
        if (line.startsWith(u'.'))
            out += '.';
        out += cp932::encode(line) + "\r\n";
    }
    return out;
}

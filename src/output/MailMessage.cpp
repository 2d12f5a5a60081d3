#include "output/MailMessage.h"

#include "common/TextCodec.h"
#include "common/TextFile.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// SMTP takes at most 998 octets in a line before its CR LF.
constexpr qsizetype kMaxLine = 998;

// One body line as it goes out: a "." in front of a line that begins with
// one, and a line too long for SMTP folded into several, each within the
// limit with its "." and never between the two bytes of a character.
void appendBodyLine(QByteArray &out, const QByteArray &line)
{
    qsizetype pos = 0;
    do {
        const bool stuffed = pos < line.size() && line.at(pos) == '.';
        const qsizetype room = stuffed ? kMaxLine - 1 : kMaxLine;
        qsizetype end = pos;
        while (end < line.size()) {
            const qsizetype width = cp932::isLeadByte(line.at(end)) && end + 1 < line.size() ? 2 : 1;
            if (end + width - pos > room)
                break;
            end += width;
        }
        if (stuffed)
            out += '.';
        out += QByteArrayView(line).sliced(pos, end - pos);
        out += "\r\n";
        pos = end;
    } while (pos < line.size());
}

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
    for (const QString &line : body)
        appendBodyLine(out, cp932::encode(line));
    return out;
}

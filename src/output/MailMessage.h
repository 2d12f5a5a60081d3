#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// One message for a remailer: the envelope, the header values and the body
// lines, and the bytes that go out after DATA.
struct MailMessage {
    QString fromAddress;
    QString fromName;
    QString subject;
    QString localProgram;   // sent as X-Mailer
    QString toItem;         // the remailer entry as listed; the To header
    QStringList body;

    // The fixed values of forwarding mail. The signature is in its stored
    // form, where each "^" stands for a line break.
    static MailMessage forwarding(const QString &sender, const QString &remailerItem,
                                  const QString &recipient, const QString &text,
                                  const QString &storedSignature);

    // The address for RCPT TO, cut out of the listed entry: the text inside
    // the first "<…>", else between the first and the next ":", else all.
    static QString envelopeAddress(const QString &item);

    // Header lines, the blank line, an empty first body line, then the body
    // lines with dot-stuffing, each ended by CR LF; without the final ".".
    // A body line longer than SMTP allows goes out as several lines.
    QByteArray dataBlock() const;
};

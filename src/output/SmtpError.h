#pragma once

#include <QString>
#include <stdexcept>

// A failed SMTP step; the message is the server's reply or the client's text.
class SmtpError : public std::runtime_error {
public:
    explicit SmtpError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The wait was ended from outside (the window closed); nothing to show.
class SmtpCancelled : public SmtpError {
public:
    SmtpCancelled() : SmtpError(QStringLiteral("cancelled")) {}
};

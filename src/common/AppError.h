#pragma once

#include <QString>
#include <stdexcept>

// An error that ends the current command and reaches the standard error box.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

    // The platform's standard texts.
    static AppError notAnInteger(const QString &text);
    static AppError cannotOpen(const QString &path);
    static AppError notAFile(const QString &path);
    static AppError tooLarge(const QString &path, qint64 limitBytes);
    static AppError cannotWrite(const QString &path);

private:
    QString m_message;
};

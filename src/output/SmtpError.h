#pragma once

#include "common/AppError.h"

// A failed SMTP step; the message is the server's reply or the client's text.
class SmtpError : public AppError {
public:
    explicit SmtpError(const QString &message) : AppError(message) {}
};

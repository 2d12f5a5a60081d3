#pragma once

#include "common/AppError.h"

// A download that did not deliver the page. The message is the text shown to
// the user after the caller's own prefix.
class DownloadError : public AppError {
public:
    enum class Kind {
        Failed,    // the network library's error, or an address it cannot use
        TimedOut,  // nothing arrived within the time-out
        TooLarge,  // the body grew beyond the size limit
        Aborted,   // ended from outside, e.g. because the window closes
    };

    DownloadError(Kind kind, const QString &message) : AppError(message), m_kind(kind) {}
    Kind kind() const { return m_kind; }
    bool aborted() const { return m_kind == Kind::Aborted; }

private:
    Kind m_kind;
};

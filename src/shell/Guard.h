#pragma once

#include "common/AppError.h"
#include "shell/Prompts.h"

#include <exception>

class QWidget;

// Runs a handler; an error that escapes it goes to the application's
// standard error box, and the program goes on. Every event handler of the
// windows runs inside one.
template <typename F> void guarded(QWidget *parent, F &&handler)
{
    try {
        handler();
    } catch (const AppError &e) {
        Prompts::error(parent, e.message());
    } catch (const std::exception &e) {
        Prompts::error(parent, QString::fromLocal8Bit(e.what()));
    }
}

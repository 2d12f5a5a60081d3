#pragma once

#include "download/Splitter.h"

#include <QString>

#include <memory>

#include <optional>

class TForm1;

// Loads the splitter and creates the main window; the main window makes the
// settings dialog, the mail dialog and the about box when they are first
// wanted.
class ProgramBlock {
public:
    struct Windows {
        TForm1 *Form1 = nullptr;   // it makes the dialogs when they are first wanted
    };

    ProgramBlock();
    ~ProgramBlock();

    // The splitter library beside the running executable.
    static QString defaultSplitterPath();
    // Makes Qt's own texts Japanese whatever the environment's locale. The
    // program title is not made Qt's application display name: the window
    // system would append that to every window's title.
    static void initialiseApplication();

    // False, with the reason in error(), when the splitter cannot be loaded.
    bool start(const QString &splitterPath);
    const Windows &windows() const { return m_windows; }
    QString error() const { return m_error; }

private:
    Splitter m_splitter;
    std::unique_ptr<TForm1> m_form;
    Windows m_windows;
    QString m_error;
};

// The program: start, show the main window, run the message loop.
int runProgram();

// --help and --version, answered before any window or display is needed:
// the exit status, or nothing when the arguments ask for the program.
std::optional<int> answerWithoutWindow(int argc, char **argv);

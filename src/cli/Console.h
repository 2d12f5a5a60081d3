#pragma once

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

// The terminal side of the command line: text on standard output and
// standard error in the terminal's encoding, and a progress bar on standard
// error only when that is a terminal.
class Console {
public:
    Console();

    // Standard output: text in the terminal's encoding, or bytes as they are.
    void out(const QString &text);
    void outBytes(const QByteArray &bytes);

    // A message of the program on standard error, whatever it goes to. The
    // program's texts break lines with CR and status texts begin with a
    // blank; here each line stands on its own.
    void error(const QString &text);
    // The same, only when standard error is a terminal: what a person
    // watching wants to know, and a script run by cron does not.
    void note(const QString &text);

    // The bar: done of total, and a text after it. Nothing without a terminal.
    void progress(int done, int total, const QString &text);
    void endProgress();

private:
    QByteArray encode(const QString &text);

    QStringEncoder m_encoder;
    bool m_errorTerminal = false;
    bool m_barShown = false;
};

// A message about a file, after the file's full path.
QString aboutFile(const QString &path, const QString &message);

#include "cli/Console.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

#include <langinfo.h>
#include <unistd.h>

namespace {

// The encoding the terminal reads: the locale's character set. The C
// locale's ASCII counts as UTF-8, which every terminal of today reads.
QStringEncoder terminalEncoder()
{
    const char *codeset = nl_langinfo(CODESET);
    QStringEncoder encoder(codeset ? codeset : "UTF-8");
    if (!encoder.isValid() || qstrcmp(codeset, "ANSI_X3.4-1968") == 0)
        return QStringEncoder(QStringConverter::Utf8);
    return encoder;
}

void writeAll(FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

}

Console::Console() : m_encoder(terminalEncoder()), m_errorTerminal(isatty(STDERR_FILENO) == 1)
{
}

QByteArray Console::encode(const QString &text)
{
    return m_encoder.encode(text);
}

void Console::out(const QString &text)
{
    writeAll(stdout, encode(text));
}

void Console::outBytes(const QByteArray &bytes)
{
    writeAll(stdout, bytes);
}

void Console::error(const QString &text)
{
    endProgress();
    QStringList lines = text.split(u'\r');
    for (QString &line : lines) {
        while (line.startsWith(u' '))
            line.remove(0, 1);
    }
    writeAll(stderr, encode(lines.join(u'\n') + u'\n'));
}

void Console::note(const QString &text)
{
    if (m_errorTerminal)
        error(text);
}

void Console::progress(int done, int total, const QString &text)
{
    if (!m_errorTerminal)
        return;
    constexpr int Width = 30;
    const int filled = total > 0 ? int(qint64(Width) * qBound(0, done, total) / total) : 0;
    QString line = QStringLiteral("\r[") + QString(filled, u'#') + QString(Width - filled, u'-')
                   + QStringLiteral("] %1/%2 ").arg(done).arg(total) + text.trimmed();
    // Cleared to the end of the line: a shorter text leaves nothing behind.
    writeAll(stderr, encode(line) + "\x1b[K");
    m_barShown = true;
}

void Console::endProgress()
{
    if (!m_barShown)
        return;
    m_barShown = false;
    writeAll(stderr, "\r\x1b[K");
}

QString aboutFile(const QString &path, const QString &message)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) + QStringLiteral(": ") + message;
}

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Text files of the program: code page 932 bytes, CR LF written after every
// line, CR LF / LF / CR accepted on reading.
namespace TextFile {

// Splits bytes into lines at CR LF, LF or CR. A final line break does not
// start another line; text after the last break is the last line.
QList<QByteArray> splitLines(QByteArrayView bytes);
QStringList splitLines(QStringView text);

// Reads the whole file; throws AppError::cannotOpen when it cannot be read,
// AppError::notAFile for a folder, device or pipe (which could keep the
// reader waiting or feed it for ever), and AppError::tooLarge when it holds
// more than limit bytes (a negative limit sets none).
QByteArray readBytes(const QString &path, qint64 limit = -1);
QList<QByteArray> readRawLines(const QString &path);
QStringList readLines(const QString &path);

// Whether a write waits until the disk holds the file.
enum class Sync {
    ToDisk,   // the user's own files: settings, exports
    No,       // files fetched again at will (cache tables): replaced whole all the same
};

// Writes the file whole under a temporary name and renames it into place.
// Throws AppError::cannotWrite on failure; the old file then stays. A device
// or named pipe is written in place, and a pipe without a reader fails.
void writeBytes(const QString &path, const QByteArray &bytes, Sync sync = Sync::ToDisk);
void writeRawLines(const QString &path, const QList<QByteArray> &lines);
void writeLines(const QString &path, const QStringList &lines);

// Every line followed by CR LF, the last one included.
QByteArray joinRawLines(const QList<QByteArray> &lines);
QString joinLines(const QStringList &lines);

}

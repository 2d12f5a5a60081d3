#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A profile file of sections and "key=value" lines. Names compare without
// regard to case; a missing file, section or key gives the caller's default;
// values come back without surrounding blanks and one pair of enclosing
// quotes, at most 2047 characters. Values are set in memory and go to the
// file together with save(), which keeps every other line as its original
// bytes. The file is in code page 932, or in UTF-16 (little-endian, after a
// byte order mark) when an editor saved it as Unicode; it is written back in
// its own encoding.
class IniFile {
public:
    static constexpr int MaxValueLength = 2047;

    explicit IniFile(QString path);

    const QString &path() const { return m_path; }

    bool hasKey(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &def) const;
    // Text that is not a decimal integer gives the default.
    int readInteger(const QString &section, const QString &key, int def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;

    // A new key goes after its section's last line, a new section at the end.
    void setString(const QString &section, const QString &key, const QString &value);
    void setInteger(const QString &section, const QString &key, int value);
    void setBool(const QString &section, const QString &key, bool value);
    // Writes the whole file at once. Throws AppError::cannotWrite when the
    // file cannot be written; the old file then stays.
    void save() const;

private:
    struct Line {
        QByteArray raw;
        QString text;
    };
    Line line(const QString &text) const;
    // Index of the section's header line, or -1.
    qsizetype findSection(const QString &section) const;
    // Index of the key's line inside the section starting after header, or -1.
    qsizetype findKey(qsizetype header, const QString &key) const;
    qsizetype sectionEnd(qsizetype header) const;

    QString m_path;
    bool m_utf16 = false;
    QList<Line> m_lines;
};

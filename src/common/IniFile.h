#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A profile file of sections and "key=value" lines. Names compare without
// regard to case; a missing file, section or key gives the caller's default;
// values come back without surrounding blanks and one pair of enclosing
// quotes, at most 2047 characters. Every write goes to the file at once and
// keeps every other line as its original bytes.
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

    // Throws AppError::cannotWrite when the file cannot be written.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

private:
    struct Line {
        QByteArray raw;
        QString text;
    };
    // Index of the section's header line, or -1.
    qsizetype findSection(const QString &section) const;
    // Index of the key's line inside the section starting after header, or -1.
    qsizetype findKey(qsizetype header, const QString &key) const;
    qsizetype sectionEnd(qsizetype header) const;
    void save() const;

    QString m_path;
    QList<Line> m_lines;
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A KDE configuration file (KConfig's INI dialect in UTF-8) changed in
// place: an entry that is set is rewritten where it stands or added to the
// end of its group, and every other line keeps its bytes.
class KdeConfigFile {
public:
    // Reads the file; a missing file is an empty one. False when it exists
    // and cannot be read.
    bool load(const QString &path);
    // Writes the file whole under a temporary name and renames it into
    // place, creating its folder. False when it cannot be written.
    bool save(const QString &path) const;

    // The value as KDE reads it: the last entry of the key in the group,
    // escapes resolved. Null when there is none.
    QString value(const QString &group, const QString &key) const;
    void setValue(const QString &group, const QString &key, const QString &value);

    QByteArray bytes() const;

private:
    struct Entry {
        QByteArray key;
        QByteArray value;
    };
    static bool isGroupLine(const QByteArray &line);
    static bool isEntry(const QByteArray &line, Entry *entry);
    static bool keyIs(const QByteArray &key, const QByteArray &name);

    QList<QByteArray> m_lines;  // without their LF
};

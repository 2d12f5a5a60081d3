#include "output/KdeConfigFile.h"

#include "common/AppError.h"
#include "common/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArray groupLine(const QString &group)
{
    return '[' + group.toUtf8() + ']';
}

// A value as KDE writes it: backslash, line breaks, tabs and the blanks at
// both ends escaped.
QByteArray escaped(const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    QByteArray out;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8.at(i);
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (c == ' ' && (i == 0 || i == utf8.size() - 1))
            out += "\\s";
        else if (uchar(c) < 0x20)
            out += "\\x" + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
        else
            out += c;
    }
    return out;
}

QString unescaped(const QByteArray &value)
{
    QByteArray out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value.at(i);
        if (c != '\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const char next = value.at(++i);
        switch (next) {
        case 's': out += ' '; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        case 'x': {
            bool ok = false;
            const int byte = value.mid(i + 1, 2).toInt(&ok, 16);
            if (ok && i + 2 < value.size()) {
                out += char(byte);
                i += 2;
            } else {
                out += "\\x";
            }
            break;
        }
        default: out += '\\'; out += next; break;
        }
    }
    return QString::fromUtf8(out);
}

}

bool KdeConfigFile::load(const QString &path)
{
    m_lines.clear();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    if (file.error() != QFile::NoError)
        return false;
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (!bytes.isEmpty())
        m_lines = bytes.split('\n');
    return true;
}

bool KdeConfigFile::save(const QString &path) const
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    try {
        TextFile::writeBytes(path, bytes());
    } catch (const AppError &) {
        return false;
    }
    return true;
}

QByteArray KdeConfigFile::bytes() const
{
    QByteArray out;
    for (const QByteArray &line : m_lines)
        out += line + '\n';
    return out;
}

bool KdeConfigFile::isGroupLine(const QByteArray &line)
{
    return line.trimmed().startsWith('[');
}

bool KdeConfigFile::isEntry(const QByteArray &line, Entry *entry)
{
    const QByteArray t = line.trimmed();
    const qsizetype eq = t.indexOf('=');
    if (t.isEmpty() || t.startsWith('#') || t.startsWith('[') || eq <= 0)
        return false;
    *entry = {t.left(eq).trimmed(), t.mid(eq + 1).trimmed()};
    return true;
}

// The key itself, or the key with KDE's options ("key[$e]"); a localised
// key ("key[de]") is another entry.
bool KdeConfigFile::keyIs(const QByteArray &key, const QByteArray &name)
{
    return key == name || (key.startsWith(name + "[$"));
}

QString KdeConfigFile::value(const QString &group, const QString &key) const
{
    const QByteArray header = groupLine(group);
    const QByteArray name = key.toUtf8();
    bool inGroup = false;
    QString found;
    for (const QByteArray &line : m_lines) {
        Entry e;
        if (isGroupLine(line))
            inGroup = line.trimmed() == header;
        else if (inGroup && isEntry(line, &e) && keyIs(e.key, name))
            found = unescaped(e.value);
    }
    return found;
}

void KdeConfigFile::setValue(const QString &group, const QString &key, const QString &value)
{
    const QByteArray header = groupLine(group);
    const QByteArray name = key.toUtf8();
    const QByteArray entryLine = name + '=' + escaped(value);
    bool inGroup = false;
    bool replaced = false;
    qsizetype groupEnd = -1;  // the line after which an entry of the group goes
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        Entry e;
        if (isGroupLine(m_lines.at(i))) {
            inGroup = m_lines.at(i).trimmed() == header;
            if (inGroup)
                groupEnd = i;
        } else if (inGroup && isEntry(m_lines.at(i), &e)) {
            groupEnd = i;
            if (keyIs(e.key, name)) {
                m_lines[i] = entryLine;
                replaced = true;
            }
        }
    }
    if (replaced)
        return;
    if (groupEnd >= 0) {
        m_lines.insert(groupEnd + 1, entryLine);
        return;
    }
    if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
        m_lines.append(QByteArray());
    m_lines.append(header);
    m_lines.append(entryLine);
}

#include "common/IniFile.h"

#include "common/AppError.h"
#include "common/Numbers.h"
#include "common/TextCodec.h"
#include "common/TextFile.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const QByteArray kUtf16Mark("\xFF\xFE", 2);
const QByteArray kUtf16LineEnd("\r\0\n\0", 4);

bool sectionName(const QString &line, QStringView &name)
{
    const QStringView t = QStringView(line).trimmed();
    if (!t.startsWith(u'['))
        return false;
    qsizetype close = t.indexOf(u']');
    if (close < 0)
        close = t.size();
    name = t.sliced(1, close - 1).trimmed();
    return true;
}

bool keyOf(const QString &line, QStringView &key, QStringView &value)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    key = QStringView(line).first(eq).trimmed();
    value = QStringView(line).sliced(eq + 1).trimmed();
    return true;
}

}

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    if (bytes.startsWith(kUtf16Mark)) {
        m_utf16 = true;
        QStringDecoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
        const QString text = utf16(QByteArrayView(bytes).sliced(kUtf16Mark.size()));
        for (const QString &t : TextFile::splitLines(QStringView(text)))
            m_lines.append(line(t));
        return;
    }
    const QList<QByteArray> raw = TextFile::splitLines(QByteArrayView(bytes));
    m_lines.reserve(raw.size());
    for (const QByteArray &r : raw)
        m_lines.append({r, cp932::decode(r)});
}

IniFile::Line IniFile::line(const QString &text) const
{
    if (!m_utf16)
        return {cp932::encode(text), text};
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
    return {utf16(text), text};
}

qsizetype IniFile::findSection(const QString &section) const
{
    const QString wanted = section.trimmed();
    QStringView name;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (sectionName(m_lines[i].text, name) && name.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

qsizetype IniFile::sectionEnd(qsizetype header) const
{
    QStringView name;
    qsizetype i = header + 1;
    while (i < m_lines.size() && !sectionName(m_lines[i].text, name))
        ++i;
    return i;
}

qsizetype IniFile::findKey(qsizetype header, const QString &key) const
{
    const QString wanted = key.trimmed();
    const qsizetype end = sectionEnd(header);
    QStringView k, v;
    for (qsizetype i = header + 1; i < end; ++i) {
        if (keyOf(m_lines[i].text, k, v) && k.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    const qsizetype header = findSection(section);
    return header >= 0 && findKey(header, key) >= 0;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const qsizetype header = findSection(section);
    if (header < 0)
        return def;
    const qsizetype line = findKey(header, key);
    if (line < 0)
        return def;
    QStringView k, value;
    keyOf(m_lines[line].text, k, value);
    if (value.size() >= 2) {
        const QChar q = value.front();
        if ((q == u'"' || q == u'\'') && value.back() == q)
            value = value.sliced(1, value.size() - 2);
    }
    return (value.size() > MaxValueLength ? value.first(MaxValueLength) : value).toString();
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    return strToIntDef(readString(section, key, QString()), def);
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::setString(const QString &section, const QString &key, const QString &value)
{
    const Line entry = line(key.trimmed() + u'=' + value);
    qsizetype header = findSection(section);
    if (header < 0) {
        m_lines.append(line(u'[' + section.trimmed() + u']'));
        m_lines.append(entry);
    } else if (const qsizetype at = findKey(header, key); at >= 0) {
        m_lines[at] = entry;
    } else {
        // New keys go after the section's last non-empty line.
        qsizetype insert = sectionEnd(header);
        while (insert > header + 1 && m_lines[insert - 1].text.trimmed().isEmpty())
            --insert;
        m_lines.insert(insert, entry);
    }
}

void IniFile::setInteger(const QString &section, const QString &key, int value)
{
    setString(section, key, QString::number(value));
}

void IniFile::setBool(const QString &section, const QString &key, bool value)
{
    setString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::save() const
{
    if (m_utf16) {
        QByteArray bytes = kUtf16Mark;
        for (const Line &l : m_lines)
            bytes += l.raw + kUtf16LineEnd;
        TextFile::writeBytes(m_path, bytes);
        return;
    }
    QList<QByteArray> raw;
    raw.reserve(m_lines.size());
    for (const Line &l : m_lines)
        raw.append(l.raw);
    TextFile::writeRawLines(m_path, raw);
}

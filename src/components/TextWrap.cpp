#include "components/TextWrap.h"

#include "common/Lines.h"

#include <QStringList>

QString wrapText(const QString &text, const QFontMetrics &metrics, int width, int *lines)
{
    QString out;
    qsizetype lineStart = 0;
    int count = 1;
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        qsizetype charLength = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate())
            charLength = 2;
        const QString candidate = text.mid(lineStart, i + charLength - lineStart);
        if (metrics.horizontalAdvance(candidate) > width) {
            out += QStringView(text).mid(lineStart, i - lineStart);
            out += QLatin1String("\r\n");
            ++count;
            lineStart = i;
        }
        i += charLength;
    }
    out += QStringView(text).mid(lineStart);
    if (lines)
        *lines = count;
    return out;
}

QStringList splitDrawnLines(const QString &text)
{
    QStringList lines;
    Lines::forEach(QStringView(text), [&](QStringView line) { lines << line.toString(); });
    // A break at the end, or no text at all, leaves one more, empty line.
    if (text.isEmpty() || text.endsWith(u'\r') || text.endsWith(u'\n'))
        lines << QString();
    return lines;
}

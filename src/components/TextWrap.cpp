#include "components/TextWrap.h"

#include "common/Lines.h"

#include <QStringList>

namespace {

// Whether position i falls between the two halves of a surrogate pair.
bool insidePair(const QString &text, qsizetype i)
{
    return i > 0 && i < text.size() && text.at(i).isLowSurrogate() && text.at(i - 1).isHighSurrogate();
}

qsizetype boundaryFrom(const QString &text, qsizetype i)
{
    return insidePair(text, i) ? i + 1 : i;
}

// The end of the character that starts at i.
qsizetype nextBoundary(const QString &text, qsizetype i)
{
    return boundaryFrom(text, i + 1);
}

// The start of the character that ends at i.
qsizetype previousBoundary(const QString &text, qsizetype i)
{
    return insidePair(text, i - 1) ? i - 2 : i - 1;
}

// The first character end e after `from` whose line text[start, e) is wider
// than width, or -1 when the rest of the text fits. text[start, from) is
// known to fit. A line grows in doubling steps and is then narrowed down, so
// a long line costs a few measurements, not one per character; widths grow
// with the text, so the result is that of measuring after every character.
qsizetype firstOverflow(const QString &text, const QFontMetrics &metrics, int width,
                        qsizetype start, qsizetype from)
{
    const qsizetype size = text.size();
    const auto fits = [&](qsizetype end) {
        return metrics.horizontalAdvance(text.mid(start, end - start)) <= width;
    };
    qsizetype fitting = from;
    qsizetype over = -1;
    for (qsizetype step = 1;; step *= 2) {
        qsizetype probe = boundaryFrom(text, qMin(size, fitting + step));
        if (probe <= fitting)
            probe = nextBoundary(text, fitting);
        if (!fits(probe)) {
            over = probe;
            break;
        }
        fitting = probe;
        if (fitting >= size)
            return -1;
    }
    for (;;) {
        const qsizetype next = nextBoundary(text, fitting);
        if (next >= over)
            return over;
        qsizetype middle = boundaryFrom(text, fitting + (over - fitting) / 2);
        if (middle <= fitting || middle >= over)
            middle = next;
        if (fits(middle))
            fitting = middle;
        else
            over = middle;
    }
}

}

QString wrapText(const QString &text, const QFontMetrics &metrics, int width, int *lines,
                 int maxLines)
{
    QString out;
    int count = 1;
    const qsizetype size = text.size();
    qsizetype start = 0;
    // The first character of a later line is taken without measuring it.
    bool firstTaken = false;
    while (start < size) {
        const qsizetype from = firstTaken ? nextBoundary(text, start) : start;
        if (from >= size)
            break;
        const qsizetype over = firstOverflow(text, metrics, width, start, from);
        if (over < 0)
            break;
        const qsizetype lineEnd = previousBoundary(text, over);
        out += QStringView(text).sliced(start, lineEnd - start);
        if (count == maxLines) {
            if (lines)
                *lines = count;
            return out;
        }
        out += QLatin1String("\r\n");
        ++count;
        start = lineEnd;
        firstTaken = true;
    }
    out += QStringView(text).sliced(start);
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

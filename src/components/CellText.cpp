#include "components/CellText.h"

namespace CellText {

namespace {

constexpr qsizetype TipLength = 4000;
constexpr qsizetype TipLineLength = 100;

qsizetype cutAt(const QString &text, qsizetype length)
{
    if (length >= text.size())
        return text.size();
    // Keep a surrogate pair whole.
    return text.at(length).isLowSurrogate() ? length - 1 : length;
}

}

QString shown(const QString &text)
{
    return text.size() <= ShownLength ? text : text.left(cutAt(text, ShownLength));
}

QString tooltip(const QString &text)
{
    if (text.size() <= ShownLength)
        return QString();
    const qsizetype end = cutAt(text, TipLength);
    QString tip;
    for (qsizetype at = 0; at < end;) {
        const qsizetype next = qMin(end, at + TipLineLength);
        const qsizetype cut = next == end ? end : cutAt(text, next);
        if (at > 0)
            tip += u'\n';
        tip += QStringView(text).sliced(at, cut - at);
        at = cut;
    }
    if (end < text.size())
        tip += QStringLiteral("…");
    return tip;
}

}

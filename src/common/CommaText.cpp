#include "common/CommaText.h"

static bool isBlank(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 32;
}

QStringList splitCommaText(QStringView text)
{
    QStringList items;
    qsizetype end = text.indexOf(QChar(0));
    if (end < 0)
        end = text.size();
    qsizetype p = 0;
    auto at = [&](qsizetype i) { return i < end ? text[i] : QChar(0); };

    while (isBlank(at(p)))
        ++p;
    while (p < end) {
        QString item;
        if (at(p) == u'"') {
            ++p;
            while (p < end) {
                if (text[p] == u'"') {
                    if (at(p + 1) == u'"') {
                        item.append(u'"');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item.append(text[p]);
                ++p;
            }
        } else {
            const qsizetype start = p;
            while (p < end && !isBlank(text[p]) && text[p] != u',')
                ++p;
            item = text.sliced(start, p - start).toString();
        }
        items.append(item);
        while (isBlank(at(p)))
            ++p;
        if (at(p) == u',') {
            do
                ++p;
            while (isBlank(at(p)));
        }
    }
    return items;
}

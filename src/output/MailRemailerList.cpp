#include "output/MailRemailerList.h"

#include "common/TextFile.h"

namespace MailRemailerList {

QStringList items(const QString &path)
{
    QStringList lines = TextFile::readLines(path);
    if (lines.size() < 2)
        return {};
    lines.removeLast();
    lines.removeFirst();
    QStringList out;
    out.reserve(lines.size());
    for (const QString &line : lines) {
        const qsizetype tab = line.indexOf(u'\t');
        out.append(tab < 0 ? line : line.mid(tab + 1));
    }
    return out;
}

}

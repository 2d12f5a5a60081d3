#include "output/MailRemailerList.h"

#include "common/AppError.h"
#include "common/IniFile.h"
#include "common/TextFile.h"

#include <QFile>

namespace MailRemailerList {

QString fileName()
{
    const QString site = QStringLiteral("site.ini");
    QString value;
    if (QFile::exists(site))
        value = IniFile(site).readString(QStringLiteral("REMAILER"), QStringLiteral("SITE"),
                                         QStringLiteral("n/a"));
    return QString::asprintf("cache/%2.2d01.tmp", strToInt(value));
}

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

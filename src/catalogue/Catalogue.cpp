#include "catalogue/Catalogue.h"

#include "catalogue/PageId.h"
#include "common/AppError.h"
#include "common/Messages.h"
#include "common/Numbers.h"
#include "common/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

QString Catalogue::siteIniPath()
{
    return QDir::current().absoluteFilePath(QStringLiteral("site.ini"));
}

Catalogue::Catalogue(const QString &siteIni)
    : m_ini(siteIni), m_exists(QFileInfo::exists(siteIni))
{
}

QStringList Catalogue::siteNames(bool *cut)
{
    QStringList names = TextFile::readLines(QDir::current().absoluteFilePath(QStringLiteral("sitename.ini")));
    if (cut)
        *cut = names.size() > MaxSites;
    if (names.size() > MaxSites)
        names.resize(MaxSites);
    return names;
}

int Catalogue::updateSiteCount() const
{
    const int count = strToInt(m_ini.readString(QStringLiteral("CONFIG"), QStringLiteral("SITE"), QStringLiteral("0")));
    if (count > MaxSites)
        throw AppError(Messages::sourceCountTooLarge(count, MaxSites));
    return count;
}

int Catalogue::pageCount(int siteIndex) const
{
    const QString section = PageId::siteSectionOfIndex(siteIndex);
    const QString text = m_ini.readString(section, QStringLiteral("PAGE"), QStringLiteral("0"));
    auto sourceName = [&] { return m_ini.readString(section, QStringLiteral("NAME"), QString()); };
    int count = 0;
    try {
        count = strToInt(text);
    } catch (const AppError &) {
        throw AppError(Messages::pageCountNotInteger(sourceName(), section, text));
    }
    if (count > MaxPages)
        throw AppError(Messages::pageCountTooLarge(sourceName(), section, count, MaxPages));
    return count;
}

int Catalogue::pageCountOrZero(int siteIndex) const
{
    const int count = strToIntDef(m_ini.readString(PageId::siteSectionOfIndex(siteIndex), QStringLiteral("PAGE"), QStringLiteral("0")), 0);
    return count > MaxPages ? 0 : count;
}

int Catalogue::updatePageTotal() const
{
    int total = 0;
    for (int s = 0, sites = updateSiteCount(); s < sites; ++s)
        total += std::max(0, pageCountOrZero(s));
    return total;
}

int Catalogue::PageEntry::image() const
{
    return set ? strToInt(imageText) : -1;
}

Catalogue::PageEntry Catalogue::pageEntry(int siteIndex, int pageNumber) const
{
    const QString section = PageId::siteSectionOfIndex(siteIndex);
    const QString key = QStringLiteral("C%1").arg(pageNumber, 2, 10, QChar(u'0'));
    PageEntry entry;
    if (!m_ini.hasKey(section, key)) {
        entry.caption = QStringLiteral("未設定");
        return entry;
    }
    const QString value = m_ini.readString(section, key, QString());
    const qsizetype comma = value.indexOf(u',');
    entry.set = true;
    entry.caption = value.mid(comma + 1);
    entry.imageText = comma < 0 ? value : value.left(comma);
    return entry;
}

QString Catalogue::siteName(int pageId) const
{
    return m_ini.readString(PageId::siteSection(pageId), QStringLiteral("NAME"), QString());
}

PageAddress Catalogue::pageAddress(int pageId) const
{
    return PageAddress::parse(m_ini.readString(PageId::siteSection(pageId), PageId::pageKey(u'U', pageId), QString()));
}

int Catalogue::remailerSite(const QString &missingKey) const
{
    const QString value = m_exists ? m_ini.readString(QStringLiteral("REMAILER"), QStringLiteral("SITE"), missingKey)
                                   : QString();
    return strToInt(value);
}

QString Catalogue::remailerListFile() const
{
    return QString::asprintf("cache/%2.2d01.tmp", remailerSite(QStringLiteral("n/a")));
}

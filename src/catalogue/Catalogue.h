#pragma once

#include "catalogue/PageAddress.h"
#include "common/IniFile.h"

#include <QString>
#include <QStringList>

// The list sources: sitename.ini names them, site.ini describes their pages.
// One object reads site.ini once; make a new one for each use, so an edited
// file counts from the next use. Conversions marked strict throw
// AppError::notAnInteger with the text that is not an integer.
class Catalogue {
public:
    // site.ini of the current directory.
    static QString siteIniPath();
    explicit Catalogue(const QString &siteIni = siteIniPath());

    // A page is numbered source × 100 + page, and its files and site.ini
    // keys carry the source in two digits: sources past the hundredth have
    // no pages of their own.
    static constexpr int MaxSites = 100;
    // The lines of sitename.ini in the current directory, one source each,
    // the first MaxSites of them; cut, when given, tells whether there were
    // more. Throws AppError::cannotOpen when it cannot be read.
    static QStringList siteNames(bool *cut = nullptr);

    // Whether site.ini existed; without it every value is its default.
    bool exists() const { return m_exists; }

    // How many sources "update all" visits ("CONFIG"/"SITE"), strict, and
    // at most MaxSites.
    int updateSiteCount() const;
    // A source has at most this many pages: the page number is the last two
    // digits of every file name of the page.
    static constexpr int MaxPages = 99;
    // The number of pages of a source ("PAGE"); a value that is not an
    // integer, or more than MaxPages, refused with an AppError naming the
    // source and the key; and the same with 0 for such a value.
    int pageCount(int siteIndex) const;
    int pageCountOrZero(int siteIndex) const;
    // The pages "update all" visits, for a progress bar: a count that is not
    // an integer counts as none (the update reads each strictly).
    int updatePageTotal() const;

    // A page of the page list ("Cnn" of the source's section).
    struct PageEntry {
        bool set = false;     // the key exists
        QString caption;      // after the first comma; "未設定" when not set
        QString imageText;    // before the first comma
        // The icon number, strict; -1 when the key is not set.
        int image() const;
    };
    PageEntry pageEntry(int siteIndex, int pageNumber) const;

    // The name of a page's source and the page's address.
    QString siteName(int pageId) const;
    PageAddress pageAddress(int pageId) const;

    // The source whose pages list remailers ("REMAILER"/"SITE"), strict.
    // A missing key reads as missingKey; without site.ini the value is empty.
    int remailerSite(const QString &missingKey) const;
    // The remailer list: the table of page 1 of the remailer source,
    // relative to the current directory ("cache/%2.2d01.tmp"), strict, a
    // missing key read as "n/a".
    QString remailerListFile() const;

private:
    IniFile m_ini;
    bool m_exists = false;
};

#pragma once

#include "common/AppError.h"

#include <QRect>
#include <QString>

#include <optional>

// The user's settings, kept in config.ini between runs: the main window's
// place, the chosen source and page, the view, mail and connection settings.
// A plain value: whoever shows or edits it holds a copy.
struct AppSettings {
    QRect window;            // outer geometry, frame included
    int site = 0;            // the chosen source; -1 for none
    int pagePos = 0;         // index of the last page clicked
    bool hideIconBar = false;
    bool hideInfo = false;
    int theme = 0;           // 0 dark, 1 the desktop's colours, others leave the colours
    QString mailHost;
    QString mailUser;
    QString mailSign;        // each line break stored as "^"
    int timeoutMs = 30000;
    bool useProxy = false;
    QString proxyAddr;       // see ProxySetting
    QString countryDb;       // a MaxMind country database; empty: the program's own table
    int downloadLimitS = 300; // longest a whole download may take, seconds; 0 = none

    // Checking every proxy of a list (section "CHECK", read leniently: a
    // value that is not a number, or out of range, gives the default).
    QString judgeUrl = QStringLiteral(VELVARO_JUDGE_URL); // empty: no judge
    int checkConcurrency = 1000; // 1 to 4096
    int checkConnectMs = 3000;
    int checkTotalMs = 10000;

    // "config.ini" in the current directory, as an absolute path.
    static QString filePath();

    // The keys of config.ini in the order they are read.
    enum Key { Top, Left, Width, Height, Site, PagePosition, PagePosAgain, Icon, Info, Theme,
               MailHost, MailUser, MailSign, Timeout, UseProxy, ProxyAddr, CountryDb, DownloadLimit,
               KeyCount };

    struct Loaded;
    // Reads the file over start. The reading stops at a number setting that
    // is not an integer: the keys before it are read, the others keep start's
    // values, and error holds the conversion error.
    static Loaded load(const QString &path, const AppSettings &start);

    // Writes the settings into the file in one atomic write; other
    // sections and lines stay as they are, byte for byte. Only the first
    // `readKeys` keys of the reading order are written: a setting that was
    // never read keeps what the file holds. Throws AppError::cannotWrite
    // when the file cannot be written.
    void save(const QString &path, int readKeys = KeyCount) const;

    bool operator==(const AppSettings &) const = default;
};

struct AppSettings::Loaded {
    AppSettings settings;
    int read = 0;                   // how many keys were read, in order
    std::optional<AppError> error;  // why reading stopped early

    bool has(Key key) const { return read > key; }
};

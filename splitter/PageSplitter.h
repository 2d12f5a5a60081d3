#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Turns a page (any charset; HTML, JSON or plain text) into the bytes of its
// cache table. An empty result means nothing recognisable was found.
namespace splitter {

struct Options {
    bool partOfPage = false;    // rows without rank: the program merges parts
    bool remailerSite = false;  // the catalogue names this site as the remailer source
};

QByteArray tableOf(QByteArrayView page, const Options &options);
// The same for a NUL-terminated text.
QByteArray tableOf(const char *page, const Options &options);

// Options for a page from the catalogue file ("site.ini") in the working
// directory.
Options optionsFromCatalogue(int pageId);

}

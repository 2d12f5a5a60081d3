#pragma once

#include <QString>
#include <QStringList>

// The remailer addresses: the cached table of page 1 of the site that
// "REMAILER"/"SITE" of site.ini names.
namespace MailRemailerList {

// "cache/%2.2d01.tmp" of that site, relative to the current directory.
// The value reads "n/a" when the key is missing and empty without site.ini;
// throws AppError::notAnInteger when it is not a decimal integer.
QString fileName();

// The entries of a table file: the heading line and the closing line
// dropped, and of every other line the text after its first TAB.
QStringList items(const QString &path);

}

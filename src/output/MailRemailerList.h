#pragma once

#include <QString>
#include <QStringList>

// The remailer addresses, from the cached table that
// Catalogue::remailerListFile() names.
namespace MailRemailerList {

// The entries of a table file: the heading line and the closing line
// dropped, and of every other line the text after its first TAB.
QStringList items(const QString &path);

}

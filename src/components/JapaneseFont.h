#pragma once

#include <QFont>
#include <QStringList>

// Font families for a Japanese face: the named family first, then Japanese
// faces commonly installed on Linux desktops.
QStringList japaneseFamilies(const QString &family);

// A font of the given family list and pixel size.
QFont japaneseFont(const QString &family, int pixelSize);

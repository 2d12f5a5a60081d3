#pragma once

#include <QString>
#include <QStringList>

// A one-line proxy auto-configuration script whose FindProxyForURL answers
// with one listed proxy picked at random, followed by the whole list.
namespace PacScript {

// Builds the line (without a line end) from the proxy texts in list order.
// Empty texts are left out; the entries are numbered one after the other
// and the array length and random range count the written entries.
QString build(const QStringList &proxies);

// The text as it may stand inside a double-quoted JavaScript string.
QString escaped(const QString &text);

// Writes the line and CR LF in code page 932. Throws AppError on failure.
void save(const QString &path, const QStringList &proxies);

}

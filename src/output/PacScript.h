#pragma once

#include "output/ProxyKind.h"

#include <QByteArray>
#include <QString>

// A one-line proxy auto-configuration script whose FindProxyForURL answers
// with one listed proxy picked at random, followed by the whole list.
namespace PacScript {

// Builds the line (without a line end) from the proxies in list order.
// Empty addresses are left out; the entries are numbered one after the
// other and the array length and random range count the written entries.
// An HTTP proxy is "PROXY h:p;", a SOCKS4 proxy "SOCKS h:p;" and a SOCKS5
// proxy "SOCKS5 h:p; SOCKS h:p;" (clients that know no SOCKS5 take the
// second).
QString build(const ProxyList &proxies);

// The text as it may stand inside a double-quoted JavaScript string.
QString escaped(const QString &text);

// The file: the line and CR LF in code page 932.
QByteArray fileBytes(const ProxyList &proxies);
// Writes the file. Throws AppError on failure.
void save(const QString &path, const ProxyList &proxies);

}

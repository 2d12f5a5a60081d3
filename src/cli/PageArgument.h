#pragma once

#include <QString>

#include <optional>

// A page named on the command line: its number as the cache files name it
// ("101" or "0101": source 1, page 1), or "SOURCE/PAGE", the source's name
// in sitename.ini and the page's caption. Only pages of the catalogue count.
namespace PageArgument {

// The page's id, or nothing with the message in error. Throws AppError when
// sitename.ini cannot be read or a page count in site.ini is not a number.
std::optional<int> resolve(const QString &text, QString *error);

// False for a page of the source that lists remailers, where the commands
// for proxies (check, PAC export) do not apply, as in the window.
bool listsProxies(int pageId);

}

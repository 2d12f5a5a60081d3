#pragma once

#include <QString>
#include <QUrl>

namespace BrowserAddress {

// The address as a URL that may be handed to the browser: an http or https
// URL with a host. Anything else (a local file, another program's scheme, an
// empty or malformed text) gives an empty QUrl.
QUrl webUrl(const QString &address);

}

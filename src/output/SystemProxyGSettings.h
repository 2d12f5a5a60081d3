#pragma once

#include "output/SystemProxyDesktop.h"

namespace GnomeProxySettings {

// GNOME's proxy settings (org.gnome.system.proxy) through GSettings, or
// null when they are not present: the schemas are not installed, or
// GSettings has no store that outlives this process.
std::unique_ptr<DesktopProxySettings> openIfPresent();

}

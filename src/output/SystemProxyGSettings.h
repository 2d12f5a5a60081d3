#pragma once

#include "output/SystemProxyDesktop.h"

namespace GnomeProxySettings {

// GNOME's proxy settings (org.gnome.system.proxy) through GSettings, or
// null when they are not present: the schemas are not installed, GSettings
// has no store that outlives this process, or the module that speaks to
// GSettings is missing.
std::unique_ptr<DesktopProxySettings> openIfPresent();

// That module, beside the executable.
QString modulePath();

}

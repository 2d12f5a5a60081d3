#pragma once

#include <QFont>

// The window fonts: the named Windows family first, then installed Japanese
// fonts.
namespace Fonts {
QFont uiGothic(int pixelSize);      // "MS UI Gothic"
QFont pGothic(int pixelSize);       // "ＭＳ Ｐゴシック", the windows' default
QFont terminal(int pixelSize);      // "Terminal": a monospace face, the legend lines up with blanks
}

#pragma once

#include <QFont>

// The window fonts: the named Windows family first, then installed Japanese
// fonts.
namespace Fonts {
QFont uiGothic(int pixelSize);      // "MS UI Gothic"
QFont pGothic(int pixelSize);       // "ＭＳ Ｐゴシック", the windows' default
QFont terminal(int pixelSize);      // "Terminal": a monospace face, the legend lines up with blanks

// Start-up: the font configuration is read on a thread of its own while the
// application connects to the display (a fifth of the start's work goes
// into it); the windows wait for it before their first font.
void prepareInBackground();
void waitUntilPrepared();
}

#include "shell/Fonts.h"

#include "components/JapaneseFont.h"

#ifndef Q_OS_WIN
#include <fontconfig/fontconfig.h>
#endif

#include <thread>

namespace Fonts {

namespace {
// Joined at the latest when the program ends, also after a start that
// failed before the window wanted its fonts.
std::jthread &preparation()
{
    static std::jthread thread;
    return thread;
}
}

void prepareInBackground()
{
#ifndef Q_OS_WIN
    preparation() = std::jthread([] { FcInit(); });
#endif
}

void waitUntilPrepared()
{
    if (preparation().joinable())
        preparation().join();
}

QFont uiGothic(int pixelSize)
{
    return japaneseFont(QStringLiteral("MS UI Gothic"), pixelSize);
}

QFont pGothic(int pixelSize)
{
    return japaneseFont(QStringLiteral("ＭＳ Ｐゴシック"), pixelSize);
}

QFont terminal(int pixelSize)
{
    QFont font = japaneseFont(QStringLiteral("Terminal"), pixelSize);
    font.setStyleHint(QFont::Monospace);
    return font;
}

}

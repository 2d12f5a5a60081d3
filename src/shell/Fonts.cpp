#include "shell/Fonts.h"

#include "components/JapaneseFont.h"

#ifndef Q_OS_WIN
#include <fontconfig/fontconfig.h>
#endif

#include <thread>

namespace Fonts {

namespace {
std::thread &preparation()
{
    static std::thread thread;
    return thread;
}
}

void prepareInBackground()
{
#ifndef Q_OS_WIN
    preparation() = std::thread([] { FcInit(); });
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

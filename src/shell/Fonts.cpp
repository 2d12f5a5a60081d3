#include "shell/Fonts.h"

#include "components/JapaneseFont.h"

namespace Fonts {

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

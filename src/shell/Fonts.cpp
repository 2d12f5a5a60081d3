#include "Fonts.h"

#include "JapaneseFont.h"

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
    // Falls back like the fixed-pitch Gothic face.
    QFont font = japaneseFont(QStringLiteral("ＭＳ ゴシック"), pixelSize);
    QStringList families = font.families();
    families.prepend(QStringLiteral("Terminal"));
    font.setFamilies(families);
    font.setStyleHint(QFont::Monospace);
    return font;
}

}

#include "Fonts.h"

#include <QStringList>

namespace Fonts {

static QFont make(const QString &first, int pixelSize, bool monospace)
{
    QFont font;
    QStringList families{first};
    if (monospace)
        families << QStringLiteral("Noto Sans Mono CJK JP") << QStringLiteral("IPAGothic");
    else
        families << QStringLiteral("Noto Sans CJK JP") << QStringLiteral("IPAPGothic");
    families << QStringLiteral("IPAGothic") << QStringLiteral("VL Gothic");
    font.setFamilies(families);
    if (monospace)
        font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixelSize);
    return font;
}

QFont uiGothic(int pixelSize)
{
    return make(QStringLiteral("MS UI Gothic"), pixelSize, false);
}

QFont pGothic(int pixelSize)
{
    return make(QStringLiteral("ＭＳ Ｐゴシック"), pixelSize, false);
}

QFont terminal(int pixelSize)
{
    return make(QStringLiteral("Terminal"), pixelSize, true);
}

}

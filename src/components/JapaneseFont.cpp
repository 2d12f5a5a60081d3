#include "JapaneseFont.h"

QStringList japaneseFamilies(const QString &family)
{
    // Fixed-pitch Windows faces first fall back to the fixed-pitch IPA face,
    // the others to the proportional one.
    const bool fixedPitch = family == QStringLiteral("ＭＳ ゴシック")
        || family.compare(QLatin1String("MS Gothic"), Qt::CaseInsensitive) == 0;
    QStringList families{family};
    const char *const fallbacks[] = {fixedPitch ? "IPAGothic" : "IPAPGothic",
                                     fixedPitch ? "IPAPGothic" : "IPAGothic",
                                     "Noto Sans CJK JP", "Noto Sans JP"};
    for (const char *fallback : fallbacks)
        if (family != QLatin1String(fallback))
            families << QString::fromLatin1(fallback);
    return families;
}

QFont japaneseFont(const QString &family, int pixelSize)
{
    QFont font;
    font.setFamilies(japaneseFamilies(family));
    font.setPixelSize(pixelSize);
    return font;
}

#include "components/JapaneseFont.h"

QStringList japaneseFamilies(const QString &family)
{
    // Fixed-pitch Windows faces first fall back to the fixed-pitch IPA face,
    // the others to the proportional one.
    const bool fixedPitch = family == QStringLiteral("ＭＳ ゴシック") || family == QLatin1String("Terminal")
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
    // A Windows face that is not installed is looked up through its
    // substitutes, which spares the font database a fall-back search.
    static QStringList substituted;
    if (!substituted.contains(family)) {
        substituted << family;
        const QStringList families = japaneseFamilies(family);
        QFont::insertSubstitutions(family, families.mid(1));
    }
    QFont font;
    font.setFamilies(japaneseFamilies(family));
    font.setPixelSize(pixelSize);
    return font;
}

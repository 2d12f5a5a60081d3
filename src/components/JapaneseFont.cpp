#include "components/JapaneseFont.h"

QStringList japaneseFamilies(const QString &family)
{
    // Fixed-pitch Windows faces fall back to the fixed-pitch faces first (the
    // legend lines its columns up with blanks), the others to the
    // proportional ones.
    const bool fixedPitch = family == QStringLiteral("ＭＳ ゴシック") || family == QLatin1String("Terminal")
        || family.compare(QLatin1String("MS Gothic"), Qt::CaseInsensitive) == 0;
    static const QStringList fixed{QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP"),
                                   QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
                                   QStringLiteral("Noto Sans JP")};
    static const QStringList proportional{QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                                          QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans JP")};
    QStringList families{family};
    for (const QString &fallback : fixedPitch ? fixed : proportional)
        if (fallback != family)
            families << fallback;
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

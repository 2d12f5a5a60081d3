#include "JapaneseFont.h"

#include <QFontDatabase>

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
    // Families that are not installed cost a fall-back search each time a
    // font is resolved; leave them out (all of them only when none is there).
    static const QStringList installed = QFontDatabase::families();
    QStringList present;
    for (const QString &f : families)
        if (installed.contains(f, Qt::CaseInsensitive))
            present << f;
    return present.isEmpty() ? families : present;
}

QFont japaneseFont(const QString &family, int pixelSize)
{
    QFont font;
    font.setFamilies(japaneseFamilies(family));
    font.setPixelSize(pixelSize);
    return font;
}

#include "components/JapaneseFont.h"

#include <QFontDatabase>
#include <QHash>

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
    // Per Windows face, once: the faces that stand in for it and are
    // installed (the font database searches every installed font for a
    // family it does not have). With none installed, the face is looked up
    // through its substitutes, which spares the database a fall-back search.
    static QHash<QString, QStringList> standIns;
    auto known = standIns.constFind(family);
    if (known == standIns.constEnd()) {
        const QStringList all = japaneseFamilies(family);
        static const QStringList installed = QFontDatabase::families();
        // Under a Japanese locale the database lists a stand-in by its
        // Japanese name ("IPAゴシック"); its English name is then an alias it
        // knows. (The Windows face itself counts only when listed.)
        auto isInstalled = [&family](const QString &f) {
            return installed.contains(f, Qt::CaseInsensitive) || (f != family && QFontDatabase::hasFamily(f));
        };
        QStringList families;
        for (const QString &f : all)
            if (isInstalled(f))
                families << f;
        if (families.isEmpty()) {
            QFont::insertSubstitutions(family, all.mid(1));
            families = all;
        }
        known = standIns.insert(family, families);
    }
    QFont font;
    font.setFamilies(*known);
    font.setPixelSize(pixelSize);
#ifndef Q_OS_WIN
    // Away from Windows the named face is practically never installed, and
    // the Japanese face that stands in for it holds every character the
    // windows show: it draws them all, so no fall-back font is searched for
    // each kind of script (a search of every installed font, on first use).
    font.setStyleStrategy(QFont::NoFontMerging);
#endif
    return font;
}

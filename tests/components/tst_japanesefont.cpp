// The Japanese face that stands in for each Windows face the windows name,
// in any locale: under a Japanese one the font database lists the installed
// faces by their Japanese names.

#include "components/JapaneseFont.h"

#include <QApplication>
#include <QFontInfo>
#include <QTest>

class TestJapaneseFont : public QObject {
    Q_OBJECT
private slots:
    void standInIsTheIpaFace_data();
    void standInIsTheIpaFace();
};

void TestJapaneseFont::standInIsTheIpaFace_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QStringList>("names");   // the stand-in's English and Japanese names
    const QStringList gothic{QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック")};
    const QStringList pGothic{QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック")};
    QTest::newRow("ＭＳ ゴシック") << QStringLiteral("ＭＳ ゴシック") << gothic;
    QTest::newRow("Terminal") << QStringLiteral("Terminal") << gothic;
    QTest::newRow("ＭＳ Ｐゴシック") << QStringLiteral("ＭＳ Ｐゴシック") << pGothic;
    QTest::newRow("MS UI Gothic") << QStringLiteral("MS UI Gothic") << pGothic;
}

void TestJapaneseFont::standInIsTheIpaFace()
{
    QFETCH(QString, face);
    QFETCH(QStringList, names);
    const QFont font = japaneseFont(face, 13);
    QVERIFY2(names.contains(QFontInfo(font).family()), qPrintable(QFontInfo(font).family()));
    QCOMPARE(QFontInfo(font).pixelSize(), 13);
}

QTEST_MAIN(TestJapaneseFont)
#include "tst_japanesefont.moc"

/*
 * Checks a panel made of a picture above a caption, and the settings object behind it. The tests
 * change settings through Additions(), which reports changes by OnChange, and then read the result
 * from the panel's two labels. Pointer events are sent straight to the panel, so the hover tests
 * do not depend on where the real pointer is. The rule that runs through the tests is that a font
 * or picture changed in place is not reported, and shows only after a later reported change.
 */
#include "components/ImagePanel.h"
#include "components/JapaneseFont.h"

#include <QEnterEvent>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

// The default size is the 32 pixels that the geometry in sizes() counts on.
QPixmap filled(const QColor &color, int size = 32)
{
    QPixmap pixmap(size, size);
    pixmap.fill(color);
    return pixmap;
}

// Gives 0 for an empty picture. QColor::rgb() has full alpha, so 0 equals none of the opaque
// colours the tests compare with.
QRgb centrePixel(const QLabel *label)
{
    const QPixmap pixmap = label->pixmap();
    return pixmap.isNull() ? 0 : pixmap.toImage().pixel(pixmap.width() / 2, pixmap.height() / 2);
}

// Reads the colour from the label's palette, not from drawn pixels, where smoothed letter edges
// would give mixed colours.
QColor captionColor(const TImagePanel &panel)
{
    return panel.captionLabel()->palette().color(QPalette::WindowText);
}

// A panel set up as the icon bar's buttons are.
void setUpButton(TImagePanel &panel, const QString &caption)
{
    TAdditions *a = panel.Additions();
    a->setPicture(filled(Qt::red));
    // The normal and the leave picture are both red, so the tests tell only the enter picture,
    // blue, from the others.
    a->setLeavePicture(filled(Qt::red));
    a->setEnterPicture(filled(Qt::blue));
    a->setFont(TFont{japaneseFont(QStringLiteral("MS UI Gothic"), 13), QColor(192, 192, 192)});
    a->setCaption(caption);
    a->setEnterColor(QColor(0, 255, 0));
    a->setLeaveColor(QColor(192, 192, 192));
    a->setAutoDraw(true);
}

// sendEvent returns after the panel has handled the event, so callers can check signals and looks
// at once.
void enter(TImagePanel &panel)
{
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), panel.mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(&panel, &event);
}

void leave(TImagePanel &panel)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&panel, &event);
}

} // namespace

class TestImagePanel : public QObject {
    Q_OBJECT
private slots:
    void sizes_data();
    void sizes();
    void hoverLooks_data();
    void hoverLooks();
    void notifiedChangeRestoresNormalLook();
    void singleClicks();
    void notification_data();
    void notification();
    void inPlaceFontColourTakesEffectOnColourAssignment();
};

void TestImagePanel::sizes_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("exit") << QStringLiteral("終了") << QString() << QStringList{"終了"};
    QTest::newRow("one letter") << QStringLiteral("a") << QString() << QStringList{"a"};
    QTest::newRow("wider than picture") << QStringLiteral("すべて更新") << QString()
                                        << QStringList{"すべて更新"};
    QTest::newRow("delimiter") << QStringLiteral("Update|All") << QStringLiteral("|")
                               << QStringList{"Update", "All"};
    QTest::newRow("no delimiter") << QStringLiteral("Update|All") << QString()
                                  << QStringList{"Update|All"};
}

void TestImagePanel::sizes()
{
    QFETCH(QString, caption);
    QFETCH(QString, delimiter);
    QFETCH(QStringList, lines);

    QWidget window;
    auto *panel = new TImagePanel(&window);
    // This size has to give way to the one the panel works out from its picture and caption.
    panel->setGeometry(0, 5, 100, 100); // as stored in a window layout
    setUpButton(*panel, caption);
    panel->Additions()->setDelimiter(delimiter);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Measured with the panel's own font, so the expected sizes hold for whichever face is
    // installed.
    const QFontMetrics fm(panel->Additions()->Font().font);
    int textWidth = 0;
    for (const QString &line : lines)
        textWidth = qMax(textWidth, fm.horizontalAdvance(line));
    const int textHeight = fm.height() * int(lines.size());
    // The wider of picture and text, with 4 pixels on each side. A text 20 wide gives 40, with the
    // picture at x 4 and the caption at x 10; a text 70 wide gives 78, with the picture at 23 and
    // the caption at 4.
    const int width = qMax(32, textWidth) + 8;

    // The height is 4 above the picture, 32 for it, the text right below from y 36, and 8 under
    // the text: 44 and the text height.
    QCOMPARE(panel->size(), QSize(width, textHeight + 44));
    QCOMPARE(panel->pictureLabel()->geometry(), QRect((width - 32) / 2, 4, 32, 32));
    QCOMPARE(panel->captionLabel()->geometry(),
             QRect((width - textWidth) / 2, 36, textWidth, textHeight));
    QCOMPARE(panel->captionLabel()->text(), lines.join(u'\n'));
    QVERIFY(panel->width() >= 40);
}

void TestImagePanel::hoverLooks_data()
{
    QTest::addColumn<bool>("autoDraw");
    QTest::addColumn<bool>("emptyEnterPicture");
    QTest::newRow("auto draw") << true << false;
    QTest::newRow("auto draw, no enter picture") << true << true;
    QTest::newRow("no auto draw") << false << false;
}

void TestImagePanel::hoverLooks()
{
    QFETCH(bool, autoDraw);
    QFETCH(bool, emptyEnterPicture);

    TImagePanel panel;
    setUpButton(panel, QStringLiteral("終了"));
    panel.Additions()->setAutoDraw(autoDraw);
    if (emptyEnterPicture)
        panel.Additions()->setEnterPicture(QPixmap());
    panel.show();
    const QSize size = panel.size();
    QSignalSpy entered(&panel, &TImagePanel::OnMouseEnter);
    QSignalSpy left(&panel, &TImagePanel::OnMouseLeave);

    QCOMPARE(centrePixel(panel.pictureLabel()), QColor(Qt::red).rgb());
    QCOMPARE(captionColor(panel), QColor(192, 192, 192));

    enter(panel);
    QCOMPARE(entered.count(), 1);
    QCOMPARE(entered.first().first().value<TImagePanel *>(), &panel);
    // With auto draw off the panel still sends its signals but leaves both labels as they are.
    if (!autoDraw) {
        QCOMPARE(centrePixel(panel.pictureLabel()), QColor(Qt::red).rgb());
        QCOMPARE(captionColor(panel), QColor(192, 192, 192));
    } else {
        // An empty enter picture is shown as such: the label goes blank and does not keep the red
        // one.
        QCOMPARE(panel.pictureLabel()->pixmap().isNull(), emptyEnterPicture);
        if (!emptyEnterPicture)
            QCOMPARE(centrePixel(panel.pictureLabel()), QColor(Qt::blue).rgb());
        QCOMPARE(captionColor(panel), QColor(0, 255, 0));
    }
    // The size must not follow the shown picture, even when that is empty, or the panel would
    // shrink under the pointer.
    QCOMPARE(panel.size(), size);

    // Moving onto a child gives the panel no leave: the look stays.
    QTest::mouseMove(&panel, panel.captionLabel()->geometry().center());
    QCOMPARE(left.count(), 0);

    leave(panel);
    QCOMPARE(left.count(), 1);
    QCOMPARE(centrePixel(panel.pictureLabel()), QColor(Qt::red).rgb());
    QCOMPARE(captionColor(panel), QColor(192, 192, 192));
}

void TestImagePanel::notifiedChangeRestoresNormalLook()
{
    TImagePanel panel;
    setUpButton(panel, QStringLiteral("終了"));
    panel.Additions()->Font().color = Qt::yellow; // in place: not shown yet
    enter(panel);
    QCOMPARE(captionColor(panel), QColor(0, 255, 0));
    // A reported change draws the normal look again although no leave has come. The caption then
    // takes the font's own colour, here the yellow set in place, and not the leave colour.
    panel.Additions()->setCaption(QStringLiteral("閉じる"));
    QCOMPARE(centrePixel(panel.pictureLabel()), QColor(Qt::red).rgb());
    QCOMPARE(captionColor(panel), QColor(Qt::yellow));
}

void TestImagePanel::singleClicks()
{
    QWidget window;
    auto *panel = new TImagePanel(&window);
    setUpButton(*panel, QStringLiteral("終了"));
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicks(panel, &TImagePanel::OnClick);

    // The picture, the caption and a bare spot at the panel's lower left edge must each give
    // exactly one click.
    const QPoint places[] = {panel->pictureLabel()->geometry().center(),
                             panel->captionLabel()->geometry().center(),
                             QPoint(1, panel->height() - 2)};
    for (const QPoint &place : places) {
        clicks.clear();
        QTest::mouseClick(panel, Qt::LeftButton, {}, place);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.first().first().value<TImagePanel *>(), panel);
    }
    clicks.clear();
    QTest::mouseClick(panel, Qt::RightButton, {}, places[0]);
    QCOMPARE(clicks.count(), 0);
}

// The ways to touch a setting. "Same" sets the value it has, "InPlace" writes through the returned
// reference, "Own" assigns the object to itself, and "Copy" assigns another object.
enum Change {
    AutoDrawSame, AutoDrawOther, CaptionSame, CaptionOther, DelimiterOther,
    EnterColorSame, LeaveColorSame, FontInPlace, FontOwn, FontCopy,
    PictureInPlace, PictureOwn, PictureCopy, EnterPictureCopy
};

void TestImagePanel::notification_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("notifications");
    // The two "unchanged" rows rely on the defaults of a new TAdditions: auto draw off and an
    // empty caption.
    QTest::newRow("AutoDraw unchanged") << int(AutoDrawSame) << 0;
    QTest::newRow("AutoDraw changed") << int(AutoDrawOther) << 1;
    QTest::newRow("Caption unchanged") << int(CaptionSame) << 0;
    QTest::newRow("Caption changed") << int(CaptionOther) << 1;
    QTest::newRow("Delimiter changed") << int(DelimiterOther) << 1;
    // Colours are reported even when the value stays the same, unlike auto draw and caption. The
    // last test uses this to force a redraw.
    QTest::newRow("EnterColor same value") << int(EnterColorSame) << 1;
    QTest::newRow("LeaveColor same value") << int(LeaveColorSame) << 1;
    QTest::newRow("font in place") << int(FontInPlace) << 0;
    QTest::newRow("own font assigned") << int(FontOwn) << 0;
    // The copy has equal contents and is still reported, while the object itself, in the row
    // above, is not. So what counts is which object is assigned, not whether its value differs.
    QTest::newRow("font copied") << int(FontCopy) << 1;
    QTest::newRow("picture in place") << int(PictureInPlace) << 0;
    QTest::newRow("own picture assigned") << int(PictureOwn) << 0;
    QTest::newRow("picture copied") << int(PictureCopy) << 1;
    QTest::newRow("enter picture copied") << int(EnterPictureCopy) << 1;
}

void TestImagePanel::notification()
{
    QFETCH(int, change);
    QFETCH(int, notifications);

    // A new object for each row, so that the count covers one change made from the defaults.
    TAdditions a;
    QSignalSpy spy(&a, &TAdditions::OnChange);
    switch (Change(change)) {
    case AutoDrawSame: a.setAutoDraw(false); break;
    case AutoDrawOther: a.setAutoDraw(true); break;
    case CaptionSame: a.setCaption(QString()); break;
    case CaptionOther: a.setCaption(QStringLiteral("x")); break;
    case DelimiterOther: a.setDelimiter(QStringLiteral("|")); break;
    case EnterColorSame: a.setEnterColor(a.EnterColor()); break;
    case LeaveColorSame: a.setLeaveColor(a.LeaveColor()); break;
    case FontInPlace: a.Font().color = Qt::red; a.Font().font.setPixelSize(20); break;
    case FontOwn: a.setFont(a.Font()); break;
    case FontCopy: a.setFont(TFont(a.Font())); break;
    case PictureInPlace: a.Picture() = filled(Qt::red); break;
    case PictureOwn: a.setPicture(a.Picture()); break;
    case PictureCopy: a.setPicture(filled(Qt::red)); break;
    case EnterPictureCopy: a.setEnterPicture(filled(Qt::red)); break;
    }
    QCOMPARE(spy.count(), notifications);
    // With no notification expected there is no first signal to read.
    if (notifications)
        QCOMPARE(spy.first().first().value<TAdditions *>(), &a);
}

void TestImagePanel::inPlaceFontColourTakesEffectOnColourAssignment()
{
    TImagePanel panel;
    setUpButton(panel, QStringLiteral("終了"));
    TAdditions *a = panel.Additions();
    a->Font().color = Qt::black;
    // The write through the reference has sent nothing, so the caption keeps its old colour.
    QCOMPARE(captionColor(panel), QColor(192, 192, 192));
    // The value is the same, but the assignment is reported and the panel reads the font again.
    // The caption turns black, the font's colour, not the grey just assigned.
    a->setLeaveColor(a->LeaveColor());
    QCOMPARE(captionColor(panel), QColor(Qt::black));
}

QTEST_MAIN(TestImagePanel)
#include "tst_imagepanel.moc"

// The drop-down list whose pop-up shows TAB-separated fields as columns.
#include "components/ColumnComboBox.h"

#include <QAbstractItemView>
#include <QImage>
#include <QScreen>
#include <QTest>

namespace {

// The columns of a row in which something is drawn, left to right.
QList<int> inkColumns(const QImage &image, QRect row)
{
    row &= image.rect();
    const QRgb background = image.pixel(row.right() - 1, row.center().y());
    QList<int> ink;
    for (int x = row.left(); x <= row.right(); ++x) {
        for (int y = row.top(); y <= row.bottom(); ++y) {
            if (image.pixel(x, y) != background) {
                ink.append(x);
                break;
            }
        }
    }
    return ink;
}

}

class ColumnComboBoxTest : public QObject {
    Q_OBJECT

private slots:
    // The pop-up is as wide as the widest address and comment need, at least
    // as wide as the box and never wider than the screen; each comment stands
    // right after the addresses' column, drawn whole while there is room.
    void popupFitsItsColumns_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::newRow("short") << QStringList{"a@x.example\tfast", "b@y.example\tslow"};
        QTest::newRow("long") << QStringList{"no comment", "<remailer1@mixmaster-node1.example.net>\tlatency 12:30",
                                             "<r2@b.example>\tuptime 99.1%"};
        QTest::newRow("wider than the screen") << QStringList{"first", "a@x.example\t" + QString(600, u'w')};
    }
    void popupFitsItsColumns()
    {
        QFETCH(QStringList, items);
        ColumnComboBox box;
        box.addItems(items);
        box.resize(268, 22);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.showPopup();
        QWidget *popup = box.view()->window();
        QTRY_VERIFY(popup->isVisible());

        QCOMPARE(box.itemText(0), items.first());   // the items keep their text
        const QFontMetrics metrics(box.view()->font());
        int address = 0, comment = 0;
        for (const QString &item : items) {
            address = qMax(address, metrics.horizontalAdvance(item.section(u'\t', 0, 0)));
            comment = qMax(comment, metrics.horizontalAdvance(item.section(u'\t', 1)));
        }
        const QRect screen = box.screen()->availableGeometry();
        QVERIFY(screen.contains(popup->geometry()));
        QVERIFY(popup->width() >= box.width());
        if (popup->width() < screen.width()) {
            QVERIFY(box.view()->viewport()->width() >= address + comment);
            QVERIFY(popup->width() <= qMax(box.width(), address + comment + 100));
        }

        // Where the last item (not the current one) has its comment drawn:
        // after the first gap wider than two blanks.
        QWidget *viewport = box.view()->viewport();
        QImage image(viewport->size(), QImage::Format_RGB32);
        viewport->render(&image);
        const QString last = items.last();
        const QList<int> ink = inkColumns(image, box.view()->visualRect(box.model()->index(items.size() - 1, 0)));
        QVERIFY(!ink.isEmpty());
        const int blanks = metrics.horizontalAdvance(QStringLiteral("  "));
        qsizetype start = 1;
        while (start < ink.size() && ink.at(start) - ink.at(start - 1) <= blanks)
            ++start;
        if (!last.contains(u'\t')) {
            QCOMPARE(start, ink.size());
            return;
        }
        QVERIFY2(start < ink.size(), "no comment drawn");
        const int commentLeft = ink.at(start);
        QVERIFY2(commentLeft - ink.first() <= address + 2 * metrics.horizontalAdvance(QStringLiteral("    ")),
                 qPrintable(QStringLiteral("comment at %1").arg(commentLeft)));
        const int room = viewport->width() - commentLeft;
        QVERIFY(ink.last() - commentLeft >= qMin(metrics.horizontalAdvance(last.section(u'\t', 1)), room) - 20);
    }
};

QTEST_MAIN(ColumnComboBoxTest)
#include "tst_columncombobox.moc"

// Draws the program's pictures: the page icons of the icon file, the program
// icon, the icon-bar pictures and the menu pictures, and the program icon at
// the sizes of the desktop's icon theme.
// Usage: drawicons <pictures folder> <icon file> <theme icons folder>
#include <QDataStream>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

using Draw = std::function<void(QPainter &, int)>;

QImage picture(int size, const Draw &draw)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    draw(p, 32);
    return image;
}

void globe(QPainter &p, QColor c)
{
    p.setPen(QPen(c.darker(160), 1.5));
    p.setBrush(c);
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 170), 1.2));
    p.drawEllipse(QRectF(10, 3, 12, 26));
    p.drawLine(QPointF(3, 16), QPointF(29, 16));
    p.drawLine(QPointF(6, 9), QPointF(26, 9));
    p.drawLine(QPointF(6, 23), QPointF(26, 23));
}

void sheet(QPainter &p, QColor c)
{
    p.setPen(QPen(QColor(60, 60, 60), 1.2));
    p.setBrush(QColor(250, 250, 245));
    p.drawRect(QRectF(6, 3, 20, 26));
    p.setPen(QPen(c, 2));
    for (int y = 9; y <= 24; y += 5)
        p.drawLine(QPointF(10, y), QPointF(22, y));
}

void server(QPainter &p, QColor c)
{
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.setBrush(c.lighter(100 + i * 15));
        p.drawRoundedRect(QRectF(5, 4 + i * 8.5, 22, 7), 1.5, 1.5);
        p.setBrush(QColor(120, 255, 120));
        p.drawEllipse(QRectF(22, 6.5 + i * 8.5, 2.5, 2.5));
    }
}

void envelope(QPainter &p, QColor c)
{
    p.setPen(QPen(QColor(50, 50, 50), 1.3));
    p.setBrush(c);
    p.drawRect(QRectF(3, 8, 26, 17));
    p.drawLine(QPointF(3, 8), QPointF(16, 18));
    p.drawLine(QPointF(29, 8), QPointF(16, 18));
}

void gear(QPainter &p, QColor c)
{
    p.setPen(QPen(c.darker(170), 1.2));
    p.setBrush(c);
    QPainterPath path;
    for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8;
        const double r = (i % 2) ? 10 : 14;
        const QPointF pt(16 + r * std::cos(a), 16 + r * std::sin(a));
        i == 0 ? path.moveTo(pt) : path.lineTo(pt);
    }
    path.closeSubpath();
    p.drawPath(path);
    p.setBrush(QColor(240, 240, 240));
    p.drawEllipse(QRectF(12, 12, 8, 8));
}

void door(QPainter &p, QColor c)
{
    p.setPen(QPen(QColor(40, 40, 40), 1.3));
    p.setBrush(QColor(110, 70, 40));
    p.drawRect(QRectF(6, 3, 16, 26));
    p.setBrush(c);
    p.drawRect(QRectF(9, 6, 10, 20));
    p.setPen(QPen(QColor(220, 40, 40), 2.5));
    p.drawLine(QPointF(17, 16), QPointF(29, 16));
    p.drawLine(QPointF(25, 12), QPointF(29, 16));
    p.drawLine(QPointF(25, 20), QPointF(29, 16));
}

void arrows(QPainter &p, QColor c)
{
    p.setPen(QPen(c, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(6, 6, 20, 20), 30 * 16, 150 * 16);
    p.drawArc(QRectF(6, 6, 20, 20), 210 * 16, 150 * 16);
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({QPointF(25, 4), QPointF(29, 13), QPointF(20, 12)}));
    p.drawPolygon(QPolygonF({QPointF(7, 28), QPointF(3, 19), QPointF(12, 20)}));
}

void key(QPainter &p, QColor c)
{
    p.setPen(QPen(c.darker(150), 1.5));
    p.setBrush(c);
    p.drawEllipse(QRectF(3, 10, 12, 12));
    p.drawRect(QRectF(14, 14, 15, 4));
    p.drawRect(QRectF(24, 18, 3, 5));
}

void magnifier(QPainter &p, QColor c)
{
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(c);
    p.drawEllipse(QRectF(4, 4, 17, 17));
    p.setPen(QPen(QColor(90, 60, 30), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19, 19), QPointF(28, 28));
}

void stopwatch(QPainter &p, QColor c)
{
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    p.setBrush(c);
    p.drawEllipse(QRectF(5, 7, 22, 22));
    p.drawRect(QRectF(14, 2, 4, 4));
    p.setPen(QPen(QColor(200, 0, 0), 2));
    p.drawLine(QPointF(16, 18), QPointF(21, 12));
}

void copies(QPainter &p, QColor c)
{
    p.setPen(QPen(QColor(60, 60, 60), 1.2));
    p.setBrush(QColor(230, 230, 230));
    p.drawRect(QRectF(10, 3, 17, 20));
    p.setBrush(QColor(252, 252, 252));
    p.drawRect(QRectF(5, 9, 17, 20));
    p.setPen(QPen(c, 2));
    p.drawLine(QPointF(8, 15), QPointF(19, 15));
    p.drawLine(QPointF(8, 20), QPointF(19, 20));
}

void cross(QPainter &p, QColor c)
{
    globe(p, QColor(90, 130, 200));
    p.setPen(QPen(c, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(24, 24));
    p.drawLine(QPointF(24, 8), QPointF(8, 24));
}

bool save(const QImage &image, const QString &path)
{
    if (!image.save(path, "PNG")) {
        qWarning("cannot write %s", qPrintable(path));
        return false;
    }
    return true;
}

// An ICO container of 32 × 32 images, each stored as a 32-bit bitmap with
// its AND mask.
bool writeIcoFile(const QList<QImage> &images, const QString &path)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s << quint16(0) << quint16(1) << quint16(images.size());
    const int maskRow = 4; // 32 bits, padded to 4 bytes
    const quint32 size = 40 + 32 * 32 * 4 + maskRow * 32;
    quint32 offset = 6 + 16 * images.size();
    for (int i = 0; i < images.size(); ++i) {
        s << quint8(32) << quint8(32) << quint8(0) << quint8(0) << quint16(1) << quint16(32) << size << offset;
        offset += size;
    }
    for (const QImage &image : images) {
        const QImage img = image.convertToFormat(QImage::Format_ARGB32);
        s << quint32(40) << qint32(32) << qint32(64) << quint16(1) << quint16(32) << quint32(0)
          << quint32(32 * 32 * 4 + maskRow * 32) << qint32(0) << qint32(0) << quint32(0) << quint32(0);
        for (int y = 31; y >= 0; --y)
            for (int x = 0; x < 32; ++x)
                s << quint32(img.pixel(x, y));
        for (int y = 31; y >= 0; --y) {
            quint32 bits = 0;
            for (int x = 0; x < 32; ++x)
                if (qAlpha(img.pixel(x, y)) == 0)
                    bits |= 1u << (31 - x);
            s << quint8(bits >> 24) << quint8(bits >> 16) << quint8(bits >> 8) << quint8(bits);
        }
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        qWarning("usage: drawicons <pictures folder> <icon file> <theme icons folder>");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    auto png = [&](const QString &name, int size, const Draw &draw) { ok &= save(picture(size, draw), dir + u'/' + name); };

    // Program icon: a globe behind a server rack.
    const Draw programIcon = [](QPainter &p, int) {
        globe(p, QColor(40, 120, 200));
        p.scale(0.55, 0.55);
        p.translate(24, 24);
        server(p, QColor(90, 90, 90));
    };
    png(QStringLiteral("program.png"), 32, programIcon);
    const QString themeDir = QString::fromLocal8Bit(argv[3]);
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        ok &= save(picture(size, programIcon), themeDir + QStringLiteral("/program-%1.png").arg(size));

    // Icon-bar pictures: normal and under the mouse.
    png(QStringLiteral("exit.png"), 32, [](QPainter &p, int) { door(p, QColor(230, 210, 150)); });
    png(QStringLiteral("exit-enter.png"), 32, [](QPainter &p, int) { door(p, QColor(255, 255, 120)); });
    png(QStringLiteral("config.png"), 32, [](QPainter &p, int) { gear(p, QColor(150, 150, 160)); });
    png(QStringLiteral("config-enter.png"), 32, [](QPainter &p, int) { gear(p, QColor(120, 230, 120)); });
    png(QStringLiteral("mail.png"), 32, [](QPainter &p, int) { envelope(p, QColor(235, 235, 220)); });
    png(QStringLiteral("mail-enter.png"), 32, [](QPainter &p, int) { envelope(p, QColor(150, 255, 150)); });
    png(QStringLiteral("update.png"), 32, [](QPainter &p, int) { arrows(p, QColor(60, 150, 230)); });
    png(QStringLiteral("update-enter.png"), 32, [](QPainter &p, int) { arrows(p, QColor(90, 255, 90)); });

    // Menu pictures 0 to 10.
    const Draw menu[] = {
        [](QPainter &p, int) { globe(p, QColor(40, 150, 60)); },        // 0 set as browser proxy
        [](QPainter &p, int) { cross(p, QColor(220, 30, 30)); },        // 1 switch it off
        [](QPainter &p, int) { magnifier(p, QColor(180, 220, 255)); },  // 2 check
        [](QPainter &p, int) { sheet(p, QColor(60, 60, 200)); },        // 3 list output
        [](QPainter &p, int) { sheet(p, QColor(200, 100, 30)); },       // 4 PAC output
        [](QPainter &p, int) { copies(p, QColor(40, 140, 40)); },       // 5 copy row
        [](QPainter &p, int) { stopwatch(p, QColor(240, 240, 230)); },  // 6 measure
        [](QPainter &p, int) { copies(p, QColor(40, 40, 160)); },       // 7 copy list
        [](QPainter &p, int) { globe(p, QColor(40, 110, 210)); },       // 8 open in browser
        [](QPainter &p, int) { gear(p, QColor(150, 150, 160)); },       // 9 settings
        [](QPainter &p, int) { arrows(p, QColor(40, 140, 40)); },       // 10 refresh
    };
    for (int i = 0; i < 11; ++i)
        png(QStringLiteral("menu%1.png").arg(i), 16, menu[i]);

    // Page icons, in index order.
    const QList<QImage> pages = {
        picture(32, [](QPainter &p, int) { globe(p, QColor(40, 120, 200)); }),
        picture(32, [](QPainter &p, int) { sheet(p, QColor(40, 140, 40)); }),
        picture(32, [](QPainter &p, int) { server(p, QColor(90, 90, 110)); }),
        picture(32, [](QPainter &p, int) { envelope(p, QColor(240, 230, 200)); }),
        picture(32, [](QPainter &p, int) { key(p, QColor(230, 190, 40)); }),
        picture(32, [](QPainter &p, int) { globe(p, QColor(200, 80, 40)); }),
        picture(32, [](QPainter &p, int) { sheet(p, QColor(180, 40, 40)); }),
        picture(32, programIcon),
    };
    ok &= writeIcoFile(pages, QString::fromLocal8Bit(argv[2]));
    return ok ? 0 : 1;
}

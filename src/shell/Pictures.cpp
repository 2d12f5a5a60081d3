#include "shell/Pictures.h"

#include <QImageReader>

QPixmap picture(const QString &name)
{
    QImageReader reader(QStringLiteral(":/pictures/") + name + QStringLiteral(".png"), "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

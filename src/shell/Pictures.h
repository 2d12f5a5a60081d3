#pragma once

#include <QPixmap>
#include <QString>

// The program's own pictures, compiled in as PNG files under ":/pictures".
// Read by the PNG reader alone: finding the format out would load every
// image plug-in installed, a good part of the window's start.
QPixmap picture(const QString &name);

#pragma once

#include <QFontMetrics>
#include <QString>

// Breaks a text after any character so that every line is at most `width`
// pixels wide, inserting CR LF at the breaks. A surrogate pair is one
// character and never split. `lines` receives the number of lines (1 or more).
// With maxLines, wrapping stops after that many lines (what a cell can show).
QString wrapText(const QString &text, const QFontMetrics &metrics, int width, int *lines = nullptr,
                 int maxLines = -1);

// Splits drawn text into lines at CR LF, LF or CR.
QStringList splitDrawnLines(const QString &text);

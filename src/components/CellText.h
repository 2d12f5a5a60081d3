#pragma once

#include <QString>

// A grid cell may hold megabytes. Measuring, wrapping and painting look at
// its first ShownLength characters only, more than the widest column can
// show; the cell keeps its whole text, and its tooltip shows more of it.
namespace CellText {

constexpr qsizetype ShownLength = 2048;

// The text up to ShownLength characters; a surrogate pair is never cut.
QString shown(const QString &text);

// For a text longer than ShownLength: its first characters in lines of a
// readable length, and "…" when there is more. Empty for shorter texts.
QString tooltip(const QString &text);

}

#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;

// The set-up every open and save dialog of the program shares.
namespace FileDialog {

// Qt name filters for a filter written "name|patterns|name|patterns", each
// pattern list separated by ";". "*.*" stands for every file, with or
// without a dot in its name.
QStringList nameFilters(const QString &filter);

// Gives the dialog these filters, showing their names as written (the
// patterns are not repeated after them); Qt's texts and the file types,
// sizes and dates in Japanese whatever the environment's locale; and a size
// at which its columns can be read.
void prepare(QFileDialog &dialog, const QString &filter);

// The index of the filter selected in the dialog, -1 for none. (A dialog that
// shows the names alone also reports the name alone.)
int selectedFilter(const QFileDialog &dialog);

}

#pragma once

#include <QString>
#include <QStringList>

// Splits comma text: items are separated by a comma, by blanks or control
// characters, or by both; blanks before an item are skipped; an item that
// begins with a double quote runs to the closing quote (a doubled quote inside
// stands for one); an empty item between two commas counts; a comma at the
// very end adds nothing. A NUL character ends the text.
QStringList splitCommaText(QStringView text);

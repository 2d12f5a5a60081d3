#pragma once

// Makes the program Japanese whatever the environment's locale: the default
// locale, and Qt's own texts (network errors, file dialogs) from Qt's
// Japanese translation when it is installed.
void useJapaneseTexts();

#pragma once

#include <QString>

// The program's name with its version (the project version of the build),
// as the title bar, the task bar and the about box show it.
inline QString programTitle()
{
    return QStringLiteral("Velvaro Ver " VELVARO_VERSION);
}

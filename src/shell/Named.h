#pragma once

#include <QString>

// Gives a new control its name, which is also its Qt object name, and hands
// it back: named(new QLabel(parent), "Label1").
template <typename T> T *named(T *object, const char *name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

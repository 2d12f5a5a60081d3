#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

// Drives a window as a person does: every action and control is found by its
// objectName, and a command is only given through an action or control that
// exists and is enabled, so the signal wiring is part of every test. Message
// boxes are answered through the prompt hook (shell/Prompts.h).
namespace Drive {

// The child of window with that name; records a failure when there is none.
template <typename T = QWidget>
T *find(const QObject *window, const char *name, const char *file = __FILE__, int line = __LINE__)
{
    T *child = window->findChild<T *>(QString::fromLatin1(name));
    QTest::qVerify(child != nullptr, name, "there is no such action or control", file, line);
    return child;
}

inline bool trigger(const QObject *window, const char *name, const char *file, int line)
{
    QAction *action = find<QAction>(window, name, file, line);
    if (!action || !QTest::qVerify(action->isEnabled(), name, "the action is disabled", file, line))
        return false;
    action->trigger();
    return true;
}

// A left click in the middle of the control.
inline bool click(const QObject *window, const char *name, const char *file, int line)
{
    QWidget *control = find<QWidget>(window, name, file, line);
    if (!control || !QTest::qVerify(control->isEnabled(), name, "the control is disabled", file, line))
        return false;
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    return true;
}

// A click or double click on an item of a list, as the mouse gives it.
inline void clickItem(QListWidget *list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}
inline void doubleClickItem(QListWidget *list, int row)
{
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Gives a command and waits, as a person would, until the window raises
// the signal that says the command is dealt with; false when it never comes.
template <typename Object, typename Signal, typename Command>
bool until(const Object *window, Signal signal, Command &&command)
{
    QSignalSpy done(window, signal);
    command();
    return !done.isEmpty() || done.wait(5000);
}

// Chooses an entry of a drop-down list with the keyboard.
inline void choose(QComboBox *combo, int index)
{
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
}

// The text a label shows.
inline QString text(const QObject *window, const char *name)
{
    const QLabel *label = window->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
}

}

// In a test function: give the command, or fail the test here.
#define TRIGGER(window, name) \
    do { \
        if (!Drive::trigger(window, name, __FILE__, __LINE__)) \
            return; \
    } while (false)
#define CLICK(window, name) \
    do { \
        if (!Drive::click(window, name, __FILE__, __LINE__)) \
            return; \
    } while (false)
// The control, found by name; null (with a failure recorded) when missing.
#define CONTROL(Type, window, name) Drive::find<Type>(window, name, __FILE__, __LINE__)

/*
 * Sorts the keys of a cell editor into ending the edit, undoing, moving to another cell and
 * ordinary typing. Whatever concerns the grid goes through m_grid, which closes the editor, moves
 * the current cell and refits the row to the text.
 */
#include "components/InplaceEditEx.h"

#include "components/StringGridEx.h"

#include <QKeyEvent>

TInplaceEditEx::TInplaceEditEx(TStringGridEx *grid, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_grid(grid)
{
    setObjectName(QStringLiteral("InplaceEdit"));
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    document()->setDocumentMargin(1);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::Text, pal.color(QPalette::ToolTipText));
    setPalette(pal);
}

void TInplaceEditEx::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // The keypad flag is dropped so that Ctrl with the keypad's Enter or arrows still equals plain
    // ControlModifier.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Up
        || key == Qt::Key_Right || key == Qt::Key_Down;

    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::ControlModifier) {
        event->accept();
        m_grid->endEditing(this);
        return;
    }
    if (key == Qt::Key_Escape) {
        if (document()->isUndoAvailable())
            undo();
        event->accept();
        return;
    }
    if (arrow && mods == Qt::ControlModifier) {
        event->accept();
        // The edit ends while its cell is still the current one; only then does the current cell
        // move.
        m_grid->endEditing(this);
        m_grid->moveCurrentCell(key);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
    // Plain arrows stay in the editor even at the ends of the text.
    if (arrow && mods == Qt::NoModifier)
        event->accept();
}

void TInplaceEditEx::keyReleaseEvent(QKeyEvent *event)
{
    // By the time a key is released its press has already changed the text, so the row is measured
    // with the new character.
    m_grid->FitRowHeight(toPlainText());
    QPlainTextEdit::keyReleaseEvent(event);
}

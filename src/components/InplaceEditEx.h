#pragma once

#include <QPlainTextEdit>

class TStringGridEx;

// The grid's in-place editor: wraps after any character, grows the row to
// its text, ends on Ctrl+Enter, undoes on Esc; arrows move the caret and
// Ctrl+arrows move the current cell.
class TInplaceEditEx : public QPlainTextEdit {
    Q_OBJECT
public:
    TInplaceEditEx(TStringGridEx *grid, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    TStringGridEx *m_grid;
};

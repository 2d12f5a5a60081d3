#pragma once

#include <QListWidget>

#include <functional>

// The page list: large icons with captions, one under the other; captions
// wrap within the list's width, so it scrolls only up and down. A selection
// change can be refused by the changing callback, as the main window does
// during a refresh. Return, Enter or Space on the selected page opens it as
// a click does.
class PageListView : public QListWidget {
    Q_OBJECT
public:
    explicit PageListView(QWidget *parent = nullptr);

    std::function<void(bool &allowChange)> changing;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;
};

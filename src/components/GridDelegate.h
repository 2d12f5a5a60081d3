#pragma once

#include <QStyledItemDelegate>

class TStringGridEx;

// Draws the body cells of TStringGridEx and opens its in-place editor.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(TStringGridEx *grid);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    // Stores the editor's text and closes it.
    void finishEditing(QWidget *editor);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    TStringGridEx *m_grid;
};

#pragma once

#include <QComboBox>

class ColumnDelegate;

// A drop-down list whose items hold TAB-separated fields (an address, a
// comment). The items keep their text; the pop-up shows the fields as
// columns lined up one under the other, and is as wide as they need: at
// least as wide as the box, at most as wide as the screen.
class ColumnComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ColumnComboBox(QWidget *parent = nullptr);

    void showPopup() override;

private:
    ColumnDelegate *m_columns;
};

#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box: program name, subtitle and the home page link.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);

    QLabel *lblHome = nullptr;
    QPushButton *OKButton = nullptr;

    void lblHomeClick();
    void OKButtonClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

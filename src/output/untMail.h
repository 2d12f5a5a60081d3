#pragma once

#include <QDialog>

class TForm1;

// The forwarding-mail dialog.
class TfmMail : public QDialog {
    Q_OBJECT
public:
    TfmMail(TForm1 &form, QWidget *parent = nullptr);

private:
    TForm1 &m_form;
};
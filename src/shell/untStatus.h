#pragma once

#include <QDialog>

class TForm1;

// The settings dialog: view, mail and connection settings of the main window.
class TfmStatus : public QDialog {
    Q_OBJECT
public:
    TfmStatus(TForm1 &form, QWidget *parent = nullptr);

private:
    TForm1 &m_form;
};
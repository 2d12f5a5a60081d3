#include "untStatus.h"

#include "untMain.h"

TfmStatus::TfmStatus(TForm1 &form, QWidget *parent)
    : QDialog(parent), m_form(form)
{
    setObjectName(QStringLiteral("fmStatus"));
}

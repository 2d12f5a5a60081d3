#include "untMail.h"

#include "untMain.h"

TfmMail::TfmMail(TForm1 &form, QWidget *parent)
    : QDialog(parent), m_form(form)
{
    setObjectName(QStringLiteral("fmMail"));
}

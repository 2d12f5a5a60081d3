#include "shell/untMain.h"

#include "components/ImagePanel.h"
#include "shell/PageListView.h"
#include "shell/Panel.h"
#include "components/StringGridEx.h"

#include <QApplication>

namespace {

void colourList(QListWidget *list, const QColor &background, const QColor &text)
{
    QPalette p = list->palette();
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::WindowText, text);
    list->setPalette(p);
}

}

void TForm1::ApplyViewOptions()
{
    const int theme = m_settings.theme;
    if (theme == 0 || theme == 1) {
        const QPalette system = QApplication::palette();
        const QColor P = theme == 0 ? QColor(Qt::black) : system.color(QPalette::Button);
        const QColor T = theme == 0 ? QColor(192, 192, 192) : system.color(QPalette::WindowText);
        const QColor B = theme == 0 ? QColor(Qt::black) : system.color(QPalette::Base);
        pnlHead->setColor(P);
        pnlHead->setFontColor(T);
        colourList(lvItem, B, T);
        pnlCount->setColor(P);
        pnlCount->setFontColor(T);
        SG->setColor(B);
        SG->setFontColor(T);
        pnlButton->setColor(P);
        pnlButton->setFontColor(T);
        pnlMsg->setColor(P);
        pnlMsg->setFontColor(T);
        TImagePanel *const buttons[] = {ipAllUpd, ipMail, ipConfig, ipExit};
        // The caption colour changes in place, then LeaveColor brings it to the button.
        for (TImagePanel *b : buttons)
            b->Additions()->Font().color = T;
        for (TImagePanel *b : buttons)
            b->Additions()->setLeaveColor(T);
    }
    pnlButton->setVisible(!m_settings.hideIconBar);
    pnlMsg->setVisible(!m_settings.hideInfo);
}

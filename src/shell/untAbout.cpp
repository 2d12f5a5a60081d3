#include "shell/untAbout.h"

#include "shell/Pictures.h"
#include "common/Version.h"
#include "shell/Fonts.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    setFont(Fonts::pGothic(12));
    setFixedSize(266, 147);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(8, 8, 249, 97);

    auto *icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setPixmap(picture(QStringLiteral("program")));
    icon->setGeometry(8, 8, 32, 32);
    auto *product = new QLabel(programTitle(), panel);
    product->setObjectName(QStringLiteral("ProductName"));
    product->move(56, 9);
    auto *subtitle = new QLabel(QStringLiteral("～ Anonymous Proxy ～"), panel);
    subtitle->setObjectName(QStringLiteral("Comments"));
    subtitle->move(69, 25);

    lblHome = new QLabel(QStringLiteral(VELVARO_HOME_PAGE), panel);
    lblHome->setObjectName(QStringLiteral("lblHome"));
    lblHome->setFont(Fonts::uiGothic(12));
    QPalette p = lblHome->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lblHome->setPalette(p);
    lblHome->setCursor(Qt::PointingHandCursor);
    lblHome->move(16, 72);
    lblHome->installEventFilter(this);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(95, 116, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
}

bool TAboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblHome && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        lblHomeClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutBox::lblHomeClick()
{
    QDesktopServices::openUrl(QUrl(lblHome->text()));
}

void TAboutBox::OKButtonClick()
{
    done(QDialog::Accepted);
}

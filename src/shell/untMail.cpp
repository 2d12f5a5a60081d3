#include "shell/untMail.h"

#include "components/ColumnComboBox.h"
#include "common/Messages.h"
#include "shell/Fonts.h"
#include "catalogue/Catalogue.h"
#include "output/MailMessage.h"
#include "output/MailRemailerList.h"
#include "shell/Named.h"
#include "output/SmtpClient.h"
#include "common/Lines.h"
#include "shell/Guard.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {


QFrame *bevel(QWidget *parent, const char *name, int top, int height)
{
    auto *f = named(new QFrame(parent), name);
    f->setFrameStyle(QFrame::Panel | QFrame::Raised);
    f->setGeometry(0, top, 403, height);
    return f;
}

QLabel *label(QWidget *parent, const char *name, const QString &text)
{
    auto *l = named(new QLabel(text, parent), name);
    l->setGeometry(8, 8, 120, 16);
    return l;
}

}

TfmMail::TfmMail(const AppSettings &settings, QWidget *parent)
    : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("fmMail"));
    setWindowTitle(QStringLiteral("転送メール発射！"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFont(Fonts::pGothic(12));
    setFixedSize(403, 260);

    Panel1 = bevel(this, "Panel1", 0, 30);
    Label1 = label(Panel1, "Label1", QStringLiteral("転送メールアドレス："));
    cbTrans1 = named(new ColumnComboBox(Panel1), "cbTrans1");
    cbTrans1->setEditable(false);
    cbTrans1->setGeometry(128, 4, 268, 22);

    Panel2 = bevel(this, "Panel2", 30, 30);
    Label4 = label(Panel2, "Label4", QStringLiteral("送信メールアドレス："));
    edTo = named(new QLineEdit(Panel2), "edTo");
    edTo->setGeometry(128, 4, 268, 22);
    edTo->setToolTip(QStringLiteral("複数メールアドレスは指定しないでください"));
    edTo->setAttribute(Qt::WA_InputMethodEnabled, false);

    Panel3 = bevel(this, "Panel3", 60, 145);
    Label5 = label(Panel3, "Label5", QStringLiteral("メール本文："));
    mmBody = named(new QPlainTextEdit(Panel3), "mmBody");
    mmBody->setGeometry(8, 26, 388, 112);
    mmBody->setFont(Fonts::terminal(13));
    mmBody->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the buttons, as in every other box of the program.
    mmBody->setTabChangesFocus(true);

    Button1 = named(new QPushButton(QStringLiteral("発射"), this), "Button1");
    Button1->setGeometry(200, 216, 89, 33);
    Button1->setAutoDefault(false);
    Button2 = named(new QPushButton(QStringLiteral("キャンセル"), this), "Button2");
    Button2->setGeometry(306, 216, 89, 33);
    Button2->setAutoDefault(false);

    smtp = named(new SmtpClient(this), "smtp");
    connect(smtp, &SmtpClient::finished, this, &TfmMail::sendFinished);

    connect(Button1, &QPushButton::clicked, this, [this] { guarded(this, [this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { guarded(this, [this] { Button2Click(); }); });

    // Closing the main window ends a send that is waiting.
    if (parent)
        parent->installEventFilter(this);
}

TfmMail::~TfmMail()
{
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
}

void TfmMail::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // Over the centre of the main window.
    if (parentWidget()) {
        QRect r = frameGeometry();
        r.moveCenter(parentWidget()->frameGeometry().center());
        move(r.topLeft());
    }
    guarded(this, [this] { FormShow(); });
}

void TfmMail::FormShow()
{
    const QString file = Catalogue().remailerListFile();
    if (!QFile::exists(file))
        return;
    const QStringList items = MailRemailerList::items(file);
    cbTrans1->clear();
    cbTrans1->addItems(items);
    if (!items.isEmpty())
        cbTrans1->setCurrentIndex(0);
}

void TfmMail::Button1Click()
{
    if (m_sending)
        return;
    if (edTo->text().trimmed().isEmpty() || mmBody->toPlainText().trimmed().isEmpty()) {
        Prompts::information(this, Messages::noMailInput);
        return;
    }
    // Each of these ends up in a header or command line, where a line break
    // would start a line of its own: nothing is sent.
    const std::pair<QString, QString> oneLine[] = {
        {edTo->text(), Messages::recipientField},
        {cbTrans1->currentText(), Messages::remailerField},
        {m_settings.mailUser, Messages::mailUserSetting},
        {m_settings.mailHost, Messages::mailHostSetting},
    };
    for (const auto &[text, name] : oneLine) {
        if (Lines::hasBreak(text)) {
            Prompts::information(this, Messages::lineBreakInMail(name));
            return;
        }
    }
    m_sending = true;
    Button1->setEnabled(false);
    smtp->setTimeout(m_settings.timeoutMs);
    smtp->send(m_settings.mailHost, m_settings.mailUser, [this] {
        // Built once the server has been greeted, as the send goes on.
        if (cbTrans1->currentIndex() < 0)
            throw SmtpError(Messages::noRemailerChosen);
        return MailMessage::forwarding(QStringLiteral(VELVARO_MAIL_SENDER), cbTrans1->currentText(),
                                       edTo->text(), mmBody->toPlainText(), m_settings.mailSign);
    });
}

void TfmMail::sendFinished(const SmtpResult &result)
{
    m_sending = false;
    Button1->setEnabled(true);
    if (result.cancelled)
        return;   // the dialog or the window is closing
    if (result.error)
        Prompts::plain(this, result.error->message());
    else if (result.afterSent)
        Prompts::information(this, Messages::mailSentDespite(*result.afterSent));
    else
        Prompts::information(this, Messages::mailSent);
}

void TfmMail::Button2Click()
{
    reject();
}

void TfmMail::done(int result)
{
    smtp->cancel();
    QDialog::done(result);
}

bool TfmMail::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Close && m_sending) {
        smtp->cancel();
        reject();
    }
    return QDialog::eventFilter(watched, event);
}

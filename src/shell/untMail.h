#pragma once

#include "settings/AppSettings.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class SmtpClient;
struct SmtpResult;

// The forwarding-mail dialog: pick a remailer, type the recipient and the
// text, send. Created once; what was typed stays between showings.
class TfmMail : public QDialog {
    Q_OBJECT
public:
    // A send reads the mail and time-out settings as they stand then.
    explicit TfmMail(const AppSettings &settings, QWidget *parent = nullptr);
    ~TfmMail() override;

    void FormShow();
    void Button1Click();
    void Button2Click();

    // True while a send waits on the server.
    bool sending() const { return m_sending; }

    QFrame *Panel1 = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *cbTrans1 = nullptr;
    QFrame *Panel2 = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *edTo = nullptr;
    QFrame *Panel3 = nullptr;
    QLabel *Label5 = nullptr;
    QPlainTextEdit *mmBody = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    SmtpClient *smtp = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sendFinished(const SmtpResult &result);

    const AppSettings &m_settings;
    bool m_sending = false;
};

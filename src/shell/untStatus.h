#pragma once

#include "settings/AppSettings.h"
#include "shell/Prompts.h"

#include <QDialog>
#include <QSpinBox>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// A spin box that lets a number outside its range be typed and brings it
// into the range when the focus leaves; text that is no number becomes 0.
class TSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget *parent = nullptr);

    // The text as an integer within the range; 0 when it is no integer.
    int textValue() const;

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    int valueFromText(const QString &text) const override;
};

// The settings dialog: view, mail and connection settings. Its controls are
// filled once, when it is created; every close copies them into the
// settings it hands back.
class TfmStatus : public QDialog {
    Q_OBJECT
public:
    TfmStatus(const AppSettings &settings, QWidget *parent = nullptr);

    struct Edit {
        AppSettings settings;   // what was given, with the dialog's controls
        bool accepted = false;  // closed with "更新"
    };
    // Shows the dialog modally on a copy of settings.
    Edit edit(const AppSettings &settings);

    void FormCreate();
    void FormCloseQuery(bool &CanClose);
    void Button1Click();
    void Button2Click();
    void cbUseTransProxyClick();
    void btCountryDbClick();

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;   // 表示
    QWidget *TabSheet2 = nullptr;   // メール設定
    QWidget *TabSheet3 = nullptr;   // その他
    QWidget *TabSheet4 = nullptr;   // 国
    QGroupBox *GroupBox1 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QGroupBox *GroupBox4 = nullptr;
    QGroupBox *GroupBox5 = nullptr;
    QGroupBox *GroupBox6 = nullptr;
    QCheckBox *chIcon = nullptr;
    QCheckBox *chInfo = nullptr;
    QComboBox *cbThema = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *edHost = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *edUser = nullptr;
    QPlainTextEdit *mmSign = nullptr;
    TSpinEdit *edTimeOut = nullptr;
    QLabel *Label3 = nullptr;
    TSpinEdit *edLimit = nullptr;   // seconds a whole download may take
    QLabel *lblLimit = nullptr;
    QCheckBox *cbUseTransProxy = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *edtTranProxy = nullptr;
    // The check of every proxy of a list.
    QGroupBox *GroupBox7 = nullptr;
    QLineEdit *edJudge = nullptr;
    QSpinBox *edConcurrency = nullptr;
    QSpinBox *edConnectTimeout = nullptr;
    QSpinBox *edTotalTimeout = nullptr;
    // The country database.
    QGroupBox *GroupBox8 = nullptr;
    QLabel *lblCountryDb = nullptr;
    QLineEdit *edCountryDb = nullptr;
    QPushButton *btCountryDb = nullptr;
    QLabel *lblCountryNote = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

    // Every way of closing (both buttons, Esc, the close box) ends here.
    void done(int result) override;

private:
    void buildControls();
    QWidget *buildViewPage();
    QWidget *buildMailPage();
    QWidget *buildOtherPage();
    QWidget *buildCountryPage();

    AppSettings m_settings;   // the copy being edited
    Prompts::OpenMemory m_countryDbDialog;
};

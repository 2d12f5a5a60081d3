#include "shell/untStatus.h"

#include "common/Lines.h"
#include "common/Numbers.h"
#include "shell/Fonts.h"
#include "common/Messages.h"
#include "shell/Named.h"
#include "shell/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

constexpr int kTimeoutMax = 60000;
constexpr int kLimitMax = 86400;   // a day, in seconds

// A whole number with an optional sign; empty or a lone sign is no number.
std::optional<qint64> parseInteger(const QString &text)
{
    return Numbers::decimal(QStringView(text).trimmed());
}

// Groups stacked from the top of a page.
QVBoxLayout *stack(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    return layout;
}

// Tight margins: the groups hold one or two rows.
void tighten(QLayout *layout)
{
    layout->setContentsMargins(8, 0, 8, 2);
    layout->setSpacing(4);
}

// A group's designed height; fitGroups makes it more where its rows need it.
void designedHeight(QGroupBox *group, int height)
{
    group->setMinimumHeight(height);
}

// At the font and style the dialog has, a group may need more than its
// designed height: its rows are never squeezed, nor a caption drawn over
// them. Polished first, the controls ask for the room they take when shown.
void fitGroups(QWidget *dialog)
{
    dialog->ensurePolished();
    for (QGroupBox *group : dialog->findChildren<QGroupBox *>())
        group->setMinimumHeight(std::max(group->minimumHeight(), group->minimumSizeHint().height()));
}

}

// --- TSpinEdit ---------------------------------------------------------------

TSpinEdit::TSpinEdit(QWidget *parent)
    : QSpinBox(parent)
{
}

int TSpinEdit::textValue() const
{
    const auto n = parseInteger(cleanText());
    if (!n)
        return 0;
    return int(std::clamp<qint64>(*n, minimum(), maximum()));
}

QValidator::State TSpinEdit::validate(QString &input, int &) const
{
    static const QRegularExpression typing(QStringLiteral("^[+-]?[0-9]*$"));
    const QString t = input.trimmed();
    if (!typing.match(t).hasMatch())
        return QValidator::Invalid;
    const auto n = parseInteger(t);
    if (n && *n >= minimum() && *n <= maximum())
        return QValidator::Acceptable;
    // Out of range or unfinished: allowed while typing, mended on leaving.
    return QValidator::Intermediate;
}

void TSpinEdit::fixup(QString &input) const
{
    const auto n = parseInteger(input);
    input = QString::number(n ? std::clamp<qint64>(*n, minimum(), maximum()) : 0);
}

int TSpinEdit::valueFromText(const QString &text) const
{
    const auto n = parseInteger(text);
    if (!n)
        return 0;
    return int(std::clamp<qint64>(*n, minimum(), maximum()));
}

// --- TfmStatus ---------------------------------------------------------------

TfmStatus::TfmStatus(const AppSettings &settings, QWidget *parent)
    : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("fmStatus"));
    setWindowTitle(QStringLiteral("環境設定"));
    // A fixed frame with the close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setFont(Fonts::pGothic(12));

    buildControls();
    FormCreate();
}

void TfmStatus::buildControls()
{
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    PageControl1->addTab(buildViewPage(), QStringLiteral("表示"));
    PageControl1->addTab(buildMailPage(), QStringLiteral("メール設定"));
    PageControl1->addTab(buildOtherPage(), QStringLiteral("その他"));
    PageControl1->addTab(buildCountryPage(), QStringLiteral("国"));
    // The first showing opens on the last page; later ones keep the page left.
    PageControl1->setCurrentIndex(2);
    fitGroups(this);
    // The page control is as tall as its fullest page needs, at least its
    // designed height; the buttons and the dialog's fixed size follow.
    const int pages = std::max(229, PageControl1->minimumSizeHint().height());
    PageControl1->setGeometry(8, 8, 409, pages);
    const int buttonsTop = 8 + pages + 7;

    Button1 = named(new QPushButton(QStringLiteral("更新"), this), "Button1");
    Button1->setGeometry(224, buttonsTop, 89, 33);
    Button1->setDefault(true);
    Button2 = named(new QPushButton(QStringLiteral("キャンセル"), this), "Button2");
    Button2->setGeometry(328, buttonsTop, 89, 33);
    Button2->setAutoDefault(false);
    setFixedSize(425, buttonsTop + 33 + 9);

    connect(Button1, &QPushButton::clicked, this, &TfmStatus::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfmStatus::Button2Click);
    connect(cbUseTransProxy, &QCheckBox::toggled, this, &TfmStatus::cbUseTransProxyClick);
    connect(btCountryDb, &QPushButton::clicked, this, &TfmStatus::btCountryDbClick);
}

QWidget *TfmStatus::buildViewPage()
{
    TabSheet1 = named(new QWidget, "TabSheet1");
    auto *page = stack(TabSheet1);

    GroupBox1 = named(new QGroupBox(QStringLiteral(" アイコンバー "), TabSheet1), "GroupBox1");
    designedHeight(GroupBox1, 41);
    chIcon = named(new QCheckBox(QStringLiteral("アイコンバーを表示しない")), "chIcon");
    chInfo = named(new QCheckBox(QStringLiteral("説明を表示しない")), "chInfo");
    // Caption on the left of the box.
    chIcon->setLayoutDirection(Qt::RightToLeft);
    chInfo->setLayoutDirection(Qt::RightToLeft);
    auto *row = new QHBoxLayout(GroupBox1);
    tighten(row);
    row->addWidget(chIcon);
    row->addSpacing(24);
    row->addWidget(chInfo);
    row->addStretch();
    page->addWidget(GroupBox1);

    GroupBox2 = named(new QGroupBox(QStringLiteral(" テーマ "), TabSheet1), "GroupBox2");
    designedHeight(GroupBox2, 43);
    cbThema = named(new QComboBox, "cbThema");
    cbThema->addItems({QStringLiteral("アングラ"), QStringLiteral("Windows 標準")});
    cbThema->setFixedWidth(145);
    auto *theme = new QHBoxLayout(GroupBox2);
    tighten(theme);
    theme->addWidget(cbThema);
    theme->addStretch();
    page->addWidget(GroupBox2);
    page->addStretch();
    return TabSheet1;
}

QWidget *TfmStatus::buildMailPage()
{
    TabSheet2 = named(new QWidget, "TabSheet2");
    auto *page = stack(TabSheet2);

    GroupBox3 = named(new QGroupBox(QStringLiteral(" サーバー設定 "), TabSheet2), "GroupBox3");
    designedHeight(GroupBox3, 65);
    Label1 = named(new QLabel(QStringLiteral("SMTPサーバー：")), "Label1");
    edHost = named(new QLineEdit, "edHost");
    Label2 = named(new QLabel(QStringLiteral("ユーザ名：")), "Label2");
    edUser = named(new QLineEdit, "edUser");
    Label1->setBuddy(edHost);
    Label2->setBuddy(edUser);
    auto *grid = new QGridLayout(GroupBox3);
    tighten(grid);
    grid->setVerticalSpacing(2);
    grid->addWidget(Label1, 0, 0, Qt::AlignRight);
    grid->addWidget(edHost, 0, 1);
    grid->addWidget(Label2, 1, 0, Qt::AlignRight);
    grid->addWidget(edUser, 1, 1);
    grid->setColumnStretch(1, 1);
    page->addWidget(GroupBox3);

    GroupBox4 = named(new QGroupBox(QStringLiteral(" シグニチャ "), TabSheet2), "GroupBox4");
    mmSign = named(new QPlainTextEdit, "mmSign");
    mmSign->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmSign->setTabChangesFocus(true);
    auto *sign = new QVBoxLayout(GroupBox4);
    tighten(sign);
    sign->addWidget(mmSign);
    page->addWidget(GroupBox4, 1);
    return TabSheet2;
}

QWidget *TfmStatus::buildOtherPage()
{
    TabSheet3 = named(new QWidget, "TabSheet3");
    auto *page = stack(TabSheet3);

    GroupBox5 = named(new QGroupBox(QStringLiteral(" タイムアウト "), TabSheet3), "GroupBox5");
    designedHeight(GroupBox5, 64);
    edTimeOut = named(new TSpinEdit, "edTimeOut");
    edTimeOut->setRange(0, kTimeoutMax);
    edTimeOut->setSingleStep(100);
    edTimeOut->setFixedWidth(80);
    // At most seven characters may be typed.
    if (auto *line = edTimeOut->findChild<QLineEdit *>())
        line->setMaxLength(7);
    Label3 = named(new QLabel(QStringLiteral("ミリ秒でタイムアウトにする。(１秒は1000ミリ秒)")), "Label3");
    Label3->setBuddy(edTimeOut);
    // Under the time-out of each wait, the limit of a whole download.
    edLimit = named(new TSpinEdit, "edLimit");
    edLimit->setRange(0, kLimitMax);
    edLimit->setSingleStep(10);
    edLimit->setFixedWidth(80);
    lblLimit = named(new QLabel(QStringLiteral("秒でダウンロード全体を打ち切る。(0 は無制限)")), "lblLimit");
    lblLimit->setBuddy(edLimit);
    auto *rows = new QGridLayout(GroupBox5);
    tighten(rows);
    rows->addWidget(edTimeOut, 0, 0);
    rows->addWidget(Label3, 0, 1);
    rows->addWidget(edLimit, 1, 0);
    rows->addWidget(lblLimit, 1, 1);
    rows->setColumnStretch(2, 1);
    page->addWidget(GroupBox5);

    GroupBox6 = named(new QGroupBox(QStringLiteral(" プロクシの使用 "), TabSheet3), "GroupBox6");
    designedHeight(GroupBox6, 72);
    cbUseTransProxy = named(new QCheckBox(QStringLiteral("接続に Proxy を使用する")), "cbUseTransProxy");
    Label4 = named(new QLabel(QStringLiteral("アドレス：ポート")), "Label4");
    edtTranProxy = named(new QLineEdit, "edtTranProxy");
    Label4->setBuddy(edtTranProxy);
    auto *grid = new QGridLayout(GroupBox6);
    tighten(grid);
    grid->addWidget(cbUseTransProxy, 0, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(Label4, 1, 0);
    grid->addWidget(edtTranProxy, 1, 1);
    grid->setColumnStretch(1, 1);
    page->addWidget(GroupBox6);

    GroupBox7 = named(new QGroupBox(QStringLiteral(" 応答の計測 "), TabSheet3), "GroupBox7");
    designedHeight(GroupBox7, 66);
    edJudge = named(new QLineEdit, "edJudge");
    edJudge->setPlaceholderText(QStringLiteral("http://…（空欄なら判定しない）"));
    auto spin = [](const char *name, int low, int high, int step) {
        auto *box = named(new QSpinBox, name);
        box->setRange(low, high);
        box->setSingleStep(step);
        return box;
    };
    edConcurrency = spin("edConcurrency", 1, 4096, 100);
    edConnectTimeout = spin("edConnectTimeout", 100, 600000, 500);
    edTotalTimeout = spin("edTotalTimeout", 100, 600000, 1000);
    auto *judge = new QGridLayout(GroupBox7);
    tighten(judge);
    judge->addWidget(new QLabel(QStringLiteral("判定ページ：")), 0, 0);
    judge->addWidget(edJudge, 0, 1, 1, 5);
    judge->addWidget(new QLabel(QStringLiteral("同時：")), 1, 0);
    judge->addWidget(edConcurrency, 1, 1);
    judge->addWidget(new QLabel(QStringLiteral("接続ms：")), 1, 2);
    judge->addWidget(edConnectTimeout, 1, 3);
    judge->addWidget(new QLabel(QStringLiteral("全体ms：")), 1, 4);
    judge->addWidget(edTotalTimeout, 1, 5);
    page->addWidget(GroupBox7);
    page->addStretch();
    return TabSheet3;
}

QWidget *TfmStatus::buildCountryPage()
{
    TabSheet4 = named(new QWidget, "TabSheet4");
    auto *page = stack(TabSheet4);

    GroupBox8 = named(new QGroupBox(QStringLiteral(" 国の判定 "), TabSheet4), "GroupBox8");
    lblCountryDb = named(new QLabel(QStringLiteral("MaxMind 形式の国データベース (.mmdb)：")), "lblCountryDb");
    edCountryDb = named(new QLineEdit, "edCountryDb");
    lblCountryDb->setBuddy(edCountryDb);
    btCountryDb = named(new QPushButton(QStringLiteral("参照...")), "btCountryDb");
    btCountryDb->setAutoDefault(false);
    lblCountryNote = named(new QLabel(QStringLiteral("空欄のときは同梱の国データ (CC BY-SA 4.0) を使います。")),
                           "lblCountryNote");
    auto *grid = new QGridLayout(GroupBox8);
    tighten(grid);
    grid->addWidget(lblCountryDb, 0, 0, 1, 2);
    grid->addWidget(edCountryDb, 1, 0);
    grid->addWidget(btCountryDb, 1, 1);
    grid->addWidget(lblCountryNote, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    page->addWidget(GroupBox8);
    page->addStretch();
    return TabSheet4;
}

TfmStatus::Edit TfmStatus::edit(const AppSettings &settings)
{
    m_settings = settings;
    const bool accepted = exec() == QDialog::Accepted;
    return {m_settings, accepted};
}

void TfmStatus::FormCreate()
{
    const AppSettings &s = m_settings;
    chIcon->setChecked(s.hideIconBar);
    chInfo->setChecked(s.hideInfo);
    // A theme number without an item selects nothing.
    cbThema->setCurrentIndex(s.theme >= 0 && s.theme < cbThema->count() ? s.theme : -1);
    edHost->setText(s.mailHost);
    edUser->setText(s.mailUser);
    QString sign = s.mailSign;
    mmSign->setPlainText(sign.replace(u'^', u'\n'));
    edTimeOut->setValue(std::clamp(s.timeoutMs, 0, kTimeoutMax));
    edLimit->setValue(std::clamp(s.downloadLimitS, 0, kLimitMax));
    cbUseTransProxy->setChecked(s.useProxy);
    edtTranProxy->setText(s.proxyAddr);
    edtTranProxy->setEnabled(cbUseTransProxy->isChecked());
    edJudge->setText(s.judgeUrl);
    edConcurrency->setValue(s.checkConcurrency);
    edConnectTimeout->setValue(s.checkConnectMs);
    edTotalTimeout->setValue(s.checkTotalMs);
    edCountryDb->setText(s.countryDb);
}

void TfmStatus::FormCloseQuery(bool &CanClose)
{
    // These settings are one line each in config.ini: a line break pasted
    // into one keeps the dialog open and changes no setting.
    const std::pair<QLineEdit *, QString> oneLine[] = {
        {edHost, Messages::hostSetting},
        {edUser, Messages::userSetting},
        {edtTranProxy, Messages::proxySetting},
    };
    for (const auto &[edit, name] : oneLine) {
        if (Lines::hasBreak(edit->text())) {
            Prompts::information(this, Messages::lineBreakInSetting(name));
            for (QWidget *w = edit; w; w = w->parentWidget())
                if (PageControl1->indexOf(w) >= 0)
                    PageControl1->setCurrentWidget(w);
            edit->setFocus();
            CanClose = false;
            return;
        }
    }
    AppSettings &s = m_settings;
    s.hideIconBar = chIcon->isChecked();
    s.hideInfo = chInfo->isChecked();
    s.theme = cbThema->currentIndex();
    s.mailHost = edHost->text();
    s.mailUser = edUser->text();
    QString sign = mmSign->toPlainText();
    sign.replace(QStringLiteral("\r\n"), QStringLiteral("^"));
    sign.replace(u'\n', u'^');
    sign.replace(u'\r', u'^');
    s.mailSign = sign;
    // Closing with the focus still in the spin box: take what it shows, mended.
    const int timeout = edTimeOut->textValue();
    edTimeOut->setValue(timeout);
    s.timeoutMs = timeout;
    const int limit = edLimit->textValue();
    edLimit->setValue(limit);
    s.downloadLimitS = limit;
    s.useProxy = cbUseTransProxy->isChecked();
    s.proxyAddr = edtTranProxy->text();
    s.judgeUrl = edJudge->text().trimmed();
    s.checkConcurrency = edConcurrency->value();
    s.checkConnectMs = edConnectTimeout->value();
    s.checkTotalMs = edTotalTimeout->value();
    s.countryDb = edCountryDb->text();
    CanClose = true;
}

void TfmStatus::done(int result)
{
    bool canClose = true;
    FormCloseQuery(canClose);
    if (canClose)
        QDialog::done(result);
}

void TfmStatus::Button1Click()
{
    accept();
}

void TfmStatus::Button2Click()
{
    reject();
}

void TfmStatus::cbUseTransProxyClick()
{
    edtTranProxy->setEnabled(cbUseTransProxy->isChecked());
}

void TfmStatus::btCountryDbClick()
{
    const QString file = Prompts::openFile(this, QStringLiteral("国データベースの選択"),
                                           QStringLiteral("MaxMind 国データベース (*.mmdb)|*.mmdb|すべてのファイル (*.*)|*.*"),
                                           m_countryDbDialog);
    if (!file.isEmpty())
        edCountryDb->setText(file);
}

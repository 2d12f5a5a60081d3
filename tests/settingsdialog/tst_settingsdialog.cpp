// The settings dialog driven inside the real windows: fields in, fields out
// on every close, the settings file across a restart, and the view options
// that only "更新" applies at once.

#include "common/IniFile.h"
#include "shell/Panel.h"
#include "shell/ProgramBlock.h"
#include "shell/Prompts.h"
#include "shell/untMain.h"
#include "shell/untStatus.h"
#include "support/Drive.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

enum class Close { Update, Cancel, CloseBox, Escape };

const char *closeName(Close c)
{
    switch (c) {
    case Close::Update: return "更新";
    case Close::Cancel: return "キャンセル";
    case Close::CloseBox: return "close box";
    case Close::Escape: return "Esc";
    }
    return "";
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

}

Q_DECLARE_METATYPE(Close)

class TestSettingsDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fillsFromSettingsFile_data();
    void fillsFromSettingsFile();
    void editsReachFieldsAndFileOnEveryClose_data();
    void editsReachFieldsAndFileOnEveryClose();
    void viewOptionsOnlyAfterUpdate_data();
    void viewOptionsOnlyAfterUpdate();
    void timeOutEdit_data();
    void timeOutEdit();
    void proxyAddressFollowsTick();
    void reopensOnLastPageAndFromIconBar();
    void pagesLayOutWhole_data();
    void pagesLayOutWhole();

private:
    void start();
    void exitProgram();
    // Opens the dialog through the menu command, runs drive while it is
    // shown, then closes it the given way. Returns false if it never showed.
    bool runDialog(const std::function<void(TfmStatus &)> &drive, Close way);

    TForm1 *form() const { return m_block->windows().Form1; }
    TfmStatus *dialog() const { return form()->fmStatus(); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_oldDir;
    std::unique_ptr<ProgramBlock> m_block;
    QList<Prompts::Request> m_prompts;
};

void TestSettingsDialog::initTestCase()
{
    qRegisterMetaType<Close>();
    m_oldDir = QDir::currentPath();
    Prompts::setHook([this](const Prompts::Request &r) {
        m_prompts.append(r);
        return Prompts::Reply{r.kind == Prompts::Kind::Confirmation ? Prompts::Answer::No
                                                                    : Prompts::Answer::Ok,
                              {}};
    });
}

void TestSettingsDialog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir::setCurrent(m_dir->path()));
    m_prompts.clear();
    writeFile(QStringLiteral("sitename.ini"), "SiteA\r\n");
    writeFile(QStringLiteral("site.ini"),
              "[CONFIG]\r\nSITE=1\r\n[REMAILER]\r\nSITE=99\r\n"
              "[SITE00]\r\nNAME=SiteA\r\nPAGE=1\r\nC01=0,Page one\r\nU01=http://127.0.0.1:9/\r\n");
}

void TestSettingsDialog::cleanup()
{
    m_block.reset();
    QDir::setCurrent(m_oldDir);
    m_dir.reset();
}

void TestSettingsDialog::start()
{
    m_block = std::make_unique<ProgramBlock>();
    QVERIFY2(m_block->start(QStringLiteral(SPLITTER_LIBRARY)), qPrintable(m_block->error()));
    QVERIFY(form());
    QVERIFY(dialog());
}

void TestSettingsDialog::exitProgram()
{
    form()->close();
    m_block.reset();
}

bool TestSettingsDialog::runDialog(const std::function<void(TfmStatus &)> &drive, Close way)
{
    bool shown = false;
    TfmStatus *dlg = dialog();
    QTimer::singleShot(0, dlg, [&] {
        shown = dlg->isVisible();
        if (!shown)
            return;
        QVERIFY(QTest::qWaitForWindowActive(dlg));
        drive(*dlg);
        switch (way) {
        case Close::Update:
            QTest::mouseClick(dlg->Button1, Qt::LeftButton);
            break;
        case Close::Cancel:
            QTest::mouseClick(dlg->Button2, Qt::LeftButton);
            break;
        case Close::CloseBox:
            dlg->close();
            break;
        case Close::Escape:
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                        : static_cast<QWidget *>(dlg),
                            Qt::Key_Escape);
            break;
        }
    });
    // Whatever goes wrong inside, the modal loop must end.
    QTimer safety;
    safety.setSingleShot(true);
    connect(&safety, &QTimer::timeout, dlg, [dlg] {
        if (dlg->isVisible())
            dlg->reject();
    });
    safety.start(10000);
    Drive::trigger(form(), "miConfig", __FILE__, __LINE__);
    return shown;
}

// --- from config.ini into the controls, and back out unchanged --------------

void TestSettingsDialog::fillsFromSettingsFile_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<bool>("icon");
    QTest::addColumn<bool>("info");
    QTest::addColumn<int>("themeShown");
    QTest::addColumn<QString>("signShown");
    QTest::addColumn<int>("timeoutShown");
    QTest::addColumn<bool>("useProxy");
    QTest::addColumn<int>("themeStored");
    QTest::addColumn<QString>("signStored");
    QTest::addColumn<int>("timeoutStored");

    QTest::newRow("all set, theme 1")
        << QByteArray("[VIEW]\r\nICON=1\r\nINFO=1\r\nTHEME=1\r\n"
                      "[MAIL]\r\nHOST=smtp.example\r\nUSER=taro\r\nSIGN=first^second\r\n"
                      "[SITE]\r\nTIMEOUT=5000\r\n[TRAN]\r\nUSE=1\r\nADDR=127.0.0.1:8080\r\n")
        << true << true << 1 << "first\nsecond" << 5000 << true << 1 << "first^second" << 5000;
    QTest::newRow("theme 5 selects nothing, stores -1")
        << QByteArray("[VIEW]\r\nTHEME=5\r\n[MAIL]\r\nHOST=h\r\nUSER=u\r\nSIGN=\r\n"
                      "[TRAN]\r\nUSE=0\r\nADDR=127.0.0.1:8080\r\n")
        << false << false << -1 << "" << 30000 << false << -1 << "" << 30000;
    QTest::newRow("time-out above 60000 shows and stores 60000")
        << QByteArray("[VIEW]\r\nTHEME=0\r\n[MAIL]\r\nHOST=h\r\nUSER=u\r\nSIGN=^a^^b^\r\n"
                      "[SITE]\r\nTIMEOUT=70000\r\n")
        << false << false << 0 << "\na\n\nb\n" << 60000 << false << 0 << "^a^^b^" << 60000;
    QTest::newRow("negative time-out shows and stores 0")
        << QByteArray("[MAIL]\r\nHOST=h\r\nUSER=u\r\n[SITE]\r\nTIMEOUT=-5\r\n")
        << false << false << 0 << "" << 0 << false << 0 << "" << 0;
}

void TestSettingsDialog::fillsFromSettingsFile()
{
    QFETCH(QByteArray, config);
    QFETCH(bool, icon);
    QFETCH(bool, info);
    QFETCH(int, themeShown);
    QFETCH(QString, signShown);
    QFETCH(int, timeoutShown);
    QFETCH(bool, useProxy);
    QFETCH(int, themeStored);
    QFETCH(QString, signStored);
    QFETCH(int, timeoutStored);

    writeFile(QStringLiteral("config.ini"), config);
    start();
    const IniFile before(QStringLiteral("config.ini"));
    const QString host = before.readString(QStringLiteral("MAIL"), QStringLiteral("HOST"), QString());
    const QString addr = before.readString(QStringLiteral("TRAN"), QStringLiteral("ADDR"), QString());

    TfmStatus *d = dialog();
    QCOMPARE(d->chIcon->isChecked(), icon);
    QCOMPARE(d->chInfo->isChecked(), info);
    QCOMPARE(d->cbThema->currentIndex(), themeShown);
    QCOMPARE(d->cbThema->currentText().isEmpty(), themeShown < 0);
    QCOMPARE(d->edHost->text(), host);
    QCOMPARE(d->mmSign->toPlainText(), signShown);
    QCOMPARE(d->edTimeOut->value(), timeoutShown);
    QCOMPARE(d->edTimeOut->text(), QString::number(timeoutShown));
    QCOMPARE(d->cbUseTransProxy->isChecked(), useProxy);
    QCOMPARE(d->edtTranProxy->text(), addr);
    QCOMPARE(d->edtTranProxy->isEnabled(), useProxy);

    // Closed without touching anything: the fields take what was shown.
    QVERIFY(runDialog([](TfmStatus &) {}, Close::Cancel));
    QCOMPARE(form()->settings().theme, themeStored);
    QCOMPARE(form()->settings().timeoutMs, timeoutStored);
    exitProgram();

    const IniFile after(QStringLiteral("config.ini"));
    QCOMPARE(after.readString("VIEW", "ICON", "?"), QString(icon ? "1" : "0"));
    QCOMPARE(after.readString("VIEW", "INFO", "?"), QString(info ? "1" : "0"));
    QCOMPARE(after.readString("VIEW", "THEME", "?"), QString::number(themeStored));
    QCOMPARE(after.readString("MAIL", "HOST", "?"), host);
    QCOMPARE(after.readString("MAIL", "SIGN", "?"), signStored);
    QCOMPARE(after.readString("SITE", "TIMEOUT", "?"), QString::number(timeoutStored));
    QCOMPARE(after.readString("TRAN", "USE", "?"), QString(useProxy ? "1" : "0"));
    QCOMPARE(after.readString("TRAN", "ADDR", "?"), addr);
}

// --- edits in the dialog: fields at once, the file at exit, the dialog after a restart

void TestSettingsDialog::editsReachFieldsAndFileOnEveryClose_data()
{
    QTest::addColumn<Close>("way");
    for (Close c : {Close::Update, Close::Cancel, Close::CloseBox, Close::Escape})
        QTest::newRow(closeName(c)) << c;
}

void TestSettingsDialog::editsReachFieldsAndFileOnEveryClose()
{
    QFETCH(Close, way);
    writeFile(QStringLiteral("config.ini"),
              "[VIEW]\r\nICON=0\r\nINFO=0\r\nTHEME=0\r\n[MAIL]\r\nHOST=old\r\nUSER=old\r\n"
              "SIGN=old\r\n[SITE]\r\nTIMEOUT=30000\r\n[TRAN]\r\nUSE=0\r\nADDR=\r\n");
    start();

    const bool shown = runDialog(
        [](TfmStatus &d) {
            d.chIcon->setChecked(true);
            d.chInfo->setChecked(true);
            d.cbThema->setCurrentIndex(1);
            d.edHost->setText(QStringLiteral("smtp.例.jp"));
            d.edUser->setText(QStringLiteral(" 太郎 "));
            d.mmSign->setPlainText(QStringLiteral("first\nsecond"));
            d.edTimeOut->setValue(12300);
            QTest::mouseClick(d.cbUseTransProxy, Qt::LeftButton);
            d.edtTranProxy->setText(QStringLiteral("127.0.0.1:3128"));
        },
        way);
    QVERIFY(shown);
    QVERIFY(!dialog()->isVisible());

    TForm1 *f = form();
    QCOMPARE(f->settings().hideIconBar, true);
    QCOMPARE(f->settings().hideInfo, true);
    QCOMPARE(f->settings().theme, 1);
    QCOMPARE(f->settings().mailHost, QStringLiteral("smtp.例.jp"));
    QCOMPARE(f->settings().mailUser, QStringLiteral(" 太郎 "));
    QCOMPARE(f->settings().mailSign, QStringLiteral("first^second"));
    QCOMPARE(f->settings().timeoutMs, 12300);
    QCOMPARE(f->settings().useProxy, true);
    QCOMPARE(f->settings().proxyAddr, QStringLiteral("127.0.0.1:3128"));
    exitProgram();

    const IniFile ini(QStringLiteral("config.ini"));
    QCOMPARE(ini.readString("VIEW", "THEME", "?"), QStringLiteral("1"));
    QCOMPARE(ini.readString("MAIL", "SIGN", "?"), QStringLiteral("first^second"));
    QCOMPARE(ini.readString("SITE", "TIMEOUT", "?"), QStringLiteral("12300"));
    QCOMPARE(ini.readString("TRAN", "USE", "?"), QStringLiteral("1"));

    // The next start fills the dialog with what was left in it.
    start();
    TfmStatus *d = dialog();
    QVERIFY(d->chIcon->isChecked());
    QVERIFY(d->chInfo->isChecked());
    QCOMPARE(d->cbThema->currentIndex(), 1);
    QCOMPARE(d->edHost->text(), QStringLiteral("smtp.例.jp"));
    QCOMPARE(d->mmSign->toPlainText(), QStringLiteral("first\nsecond"));
    QCOMPARE(d->edTimeOut->value(), 12300);
    QVERIFY(d->cbUseTransProxy->isChecked());
    QVERIFY(d->edtTranProxy->isEnabled());
    QCOMPARE(d->edtTranProxy->text(), QStringLiteral("127.0.0.1:3128"));
}

// --- the view options ----------------------------------------------------------

void TestSettingsDialog::viewOptionsOnlyAfterUpdate_data()
{
    QTest::addColumn<Close>("way");
    QTest::addColumn<bool>("applied");
    QTest::newRow("更新") << Close::Update << true;
    QTest::newRow("キャンセル") << Close::Cancel << false;
    QTest::newRow("close box") << Close::CloseBox << false;
    QTest::newRow("Esc") << Close::Escape << false;
}

void TestSettingsDialog::viewOptionsOnlyAfterUpdate()
{
    QFETCH(Close, way);
    QFETCH(bool, applied);
    writeFile(QStringLiteral("config.ini"),
              "[VIEW]\r\nICON=0\r\nINFO=0\r\nTHEME=0\r\n[MAIL]\r\nHOST=h\r\nUSER=u\r\n");
    start();
    TForm1 *f = form();
    const QColor system = QApplication::palette().color(QPalette::Button);
    QCOMPARE(CONTROL(Panel, f, "pnlHead")->Color(), QColor(Qt::black));
    QVERIFY(!CONTROL(Panel, f, "pnlButton")->isHidden());
    QVERIFY(!CONTROL(Panel, f, "pnlMsg")->isHidden());

    QVERIFY(runDialog(
        [](TfmStatus &d) {
            d.PageControl1->setCurrentWidget(d.TabSheet1);
            QTest::mouseClick(d.chIcon, Qt::LeftButton);
            QTest::mouseClick(d.chInfo, Qt::LeftButton);
            d.cbThema->setCurrentIndex(1);
        },
        way));
    QCOMPARE(f->settings().theme, 1);
    QCOMPARE(f->settings().hideIconBar, true);
    QCOMPARE(CONTROL(Panel, f, "pnlHead")->Color(), applied ? system : QColor(Qt::black));
    QCOMPARE(CONTROL(Panel, f, "pnlButton")->isHidden(), applied);
    QCOMPARE(CONTROL(Panel, f, "pnlMsg")->isHidden(), applied);

    // Back to "アングラ" with "更新": black panels again; with nothing
    // selected the colours stay but the panels follow the ticks.
    QVERIFY(runDialog(
        [](TfmStatus &d) {
            d.cbThema->setCurrentIndex(0);
            QTest::mouseClick(d.chIcon, Qt::LeftButton);
        },
        Close::Update));
    QCOMPARE(CONTROL(Panel, f, "pnlHead")->Color(), QColor(Qt::black));
    QCOMPARE(CONTROL(Panel, f, "pnlButton")->isHidden(), false);
    QCOMPARE(CONTROL(Panel, f, "pnlMsg")->isHidden(), true);
    QVERIFY(runDialog([](TfmStatus &d) { d.cbThema->setCurrentIndex(-1); }, Close::Update));
    QCOMPARE(f->settings().theme, -1);
    QCOMPARE(CONTROL(Panel, f, "pnlHead")->Color(), QColor(Qt::black));
}

// --- the time-out spin edit ----------------------------------------------------

void TestSettingsDialog::timeOutEdit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("tabAway");   // move the focus before closing
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("stored");

    QTest::newRow("above range, focus moves") << "70000" << true << "60000" << 60000;
    QTest::newRow("above range, closed from the edit") << "99999" << false << "60000" << 60000;
    QTest::newRow("in range") << "1500" << true << "1500" << 1500;
    QTest::newRow("seven characters at most") << "123456789" << false << "60000" << 60000;
    QTest::newRow("letters are not taken") << "12a3" << true << "123" << 123;
    QTest::newRow("empty is 0") << "" << false << "0" << 0;
    QTest::newRow("lone sign is 0") << "-" << true << "0" << 0;
}

void TestSettingsDialog::timeOutEdit()
{
    QFETCH(QString, typed);
    QFETCH(bool, tabAway);
    QFETCH(QString, shown);
    QFETCH(int, stored);
    writeFile(QStringLiteral("config.ini"), "[MAIL]\r\nHOST=h\r\nUSER=u\r\n");
    start();

    QString seen;
    QVERIFY(runDialog(
        [&](TfmStatus &d) {
            QCOMPARE(d.PageControl1->currentWidget(), d.TabSheet3);
            d.edTimeOut->setFocus();
            QTRY_VERIFY(d.edTimeOut->hasFocus());
            d.edTimeOut->selectAll();
            QTest::keyClick(d.edTimeOut, Qt::Key_Delete);
            QTest::keyClicks(d.edTimeOut, typed);
            if (tabAway) {
                d.Button2->setFocus();
                QTRY_VERIFY(!d.edTimeOut->hasFocus());
                seen = d.edTimeOut->text();
            }
        },
        Close::Escape));
    if (tabAway)
        QCOMPARE(seen, shown);
    QCOMPARE(form()->settings().timeoutMs, stored);
    QCOMPARE(dialog()->edTimeOut->text(), shown);

    // The arrows step by 100 and stop at the ends.
    QVERIFY(runDialog(
        [&](TfmStatus &d) {
            d.edTimeOut->setValue(59950);
            d.edTimeOut->setFocus();
            QTest::keyClick(d.edTimeOut, Qt::Key_Up);
            seen = d.edTimeOut->text();
            d.edTimeOut->setValue(250);
            QTest::keyClick(d.edTimeOut, Qt::Key_Down);
        },
        Close::Update));
    QCOMPARE(seen, QStringLiteral("60000"));
    QCOMPARE(form()->settings().timeoutMs, 150);
}

// --- the proxy address and the pages ----------------------------------------------

void TestSettingsDialog::proxyAddressFollowsTick()
{
    writeFile(QStringLiteral("config.ini"),
              "[MAIL]\r\nHOST=h\r\nUSER=u\r\n[TRAN]\r\nUSE=1\r\nADDR=10.0.0.1:80\r\n");
    start();
    TfmStatus *d = dialog();
    QVERIFY(d->edtTranProxy->isEnabled());
    QVERIFY(runDialog(
        [](TfmStatus &d) {
            QTest::mouseClick(d.cbUseTransProxy, Qt::LeftButton);
            QVERIFY(!d.edtTranProxy->isEnabled());
            QCOMPARE(d.edtTranProxy->text(), QStringLiteral("10.0.0.1:80"));
        },
        Close::Update));
    QCOMPARE(form()->settings().useProxy, false);
    QCOMPARE(form()->settings().proxyAddr, QStringLiteral("10.0.0.1:80"));
    QVERIFY(!d->edtTranProxy->isEnabled());

    // Ticked with an empty address: stored empty, no complaint.
    QVERIFY(runDialog(
        [](TfmStatus &d) {
            QTest::mouseClick(d.cbUseTransProxy, Qt::LeftButton);
            QVERIFY(d.edtTranProxy->isEnabled());
            d.edtTranProxy->clear();
        },
        Close::Update));
    QCOMPARE(form()->settings().useProxy, true);
    QCOMPARE(form()->settings().proxyAddr, QString());
    QVERIFY(m_prompts.isEmpty());
}

void TestSettingsDialog::reopensOnLastPageAndFromIconBar()
{
    writeFile(QStringLiteral("config.ini"), "[MAIL]\r\nHOST=h\r\nUSER=u\r\n");
    start();
    TfmStatus *d = dialog();
    QCOMPARE(d->windowTitle(), QStringLiteral("環境設定"));
    QCOMPARE(d->width(), 425);
    QVERIFY(d->height() >= 286);
    QCOMPARE(d->minimumSize(), d->maximumSize());
    QCOMPARE(d->PageControl1->tabText(0), QStringLiteral("表示"));
    QCOMPARE(d->PageControl1->tabText(1), QStringLiteral("メール設定"));
    QCOMPARE(d->PageControl1->tabText(2), QStringLiteral("その他"));

    int firstPage = -1;
    QVERIFY(runDialog(
        [&](TfmStatus &d) {
            firstPage = d.PageControl1->currentIndex();
            d.PageControl1->setCurrentIndex(1);
        },
        Close::Cancel));
    QCOMPARE(firstPage, 2);

    // The icon bar button opens the same dialog, on the page left.
    int secondPage = -1;
    QTimer::singleShot(0, d, [&] {
        secondPage = d->isVisible() ? d->PageControl1->currentIndex() : -2;
        d->reject();
    });
    CLICK(form(), "ipConfig");
    QCOMPARE(secondPage, 1);
    QVERIFY(m_prompts.isEmpty());
}

// At the dialog's font every page shows its groups whole: no group runs into
// the next or past the page, no control is squeezed below the height it
// needs or drawn over its group's caption or border.
void TestSettingsDialog::pagesLayOutWhole_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("表示") << 0;
    QTest::newRow("メール設定") << 1;
    QTest::newRow("その他") << 2;
    QTest::newRow("国") << 3;
}

void TestSettingsDialog::pagesLayOutWhole()
{
    QFETCH(int, page);
    start();
    QVERIFY(runDialog(
        [page](TfmStatus &d) {
            d.PageControl1->setCurrentIndex(page);
            QWidget *sheet = d.PageControl1->widget(page);
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            const QList<QGroupBox *> groups = sheet->findChildren<QGroupBox *>();
            QVERIFY(!groups.isEmpty());
            for (QGroupBox *group : groups) {
                const QString name = group->objectName();
                QVERIFY2(sheet->rect().contains(group->geometry()), qPrintable(name));
                for (QGroupBox *other : groups)
                    QVERIFY2(other == group || !other->geometry().intersects(group->geometry()), qPrintable(name));
                for (QWidget *w : group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                    if (w->isHidden())
                        continue;
                    const QString control = name + u' ' + w->metaObject()->className() + u' ' + w->objectName();
                    QVERIFY2(group->contentsRect().contains(w->geometry()), qPrintable(control));
                    QVERIFY2(w->height() >= w->minimumSizeHint().height(), qPrintable(control));
                }
            }
            // The buttons below the pages.
            QVERIFY(d.Button1->y() >= d.PageControl1->geometry().bottom());
            QVERIFY(d.rect().contains(d.Button1->geometry()));
        },
        Close::Cancel));
}

QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"

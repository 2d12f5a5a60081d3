// Faults a hostile world can cause, each met as a user meets it in the real
// windows, found by object name: what the program says, what reaches the
// servers, and that the earlier table and config.ini stay byte for byte.

#include "refresh/HttpFixture.h"
#include "mail/SmtpPeer.h"
#include "support/TestFiles.h"
#include "shell/ProgramBlock.h"
#include "shell/Prompts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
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

const QByteArray kEarlier = "Rank\tHost\tanonymity\r\n1\t10.1.1.1:8080\tanonymous\r\n\r\n";
const QByteArray kRemailers = "Rank\tAddress\r\n1\t<mix@remailer.invalid>\r\n\r\n";

template <typename T> T *named(const QObject *root, const char *name)
{
    T *found = root ? root->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    if (!found)
        qWarning("no %s named %s", T::staticMetaObject.className(), name);
    return found;
}

}

class TestFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void mailHeaderInjection_data();
    void mailHeaderInjection();
    void settingsKeepLineBreaksOut_data();
    void settingsKeepLineBreaksOut();

private:
    void start();
    QWidget *mainWindow() const;
    // Runs `drive` on the modal dialog that `open` shows, then makes sure it
    // is closed; false when no dialog showed.
    bool whileModal(const std::function<void()> &open, const std::function<void(QDialog &)> &drive);
    // Closes the main window as the close box does.
    void closeProgram();
    QStringList texts() const;
    // The earlier table and the settings file are as they were.
    void verifyFilesKept();

    HttpFixture m_http;
    std::unique_ptr<SmtpPeer> m_smtp;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_oldDir;
    std::unique_ptr<ProgramBlock> m_block;
    QList<Prompts::Request> m_prompts;
    QByteArray m_config;
};

void TestFaults::initTestCase()
{
    QVERIFY(m_http.start());
    m_oldDir = QDir::currentPath();
    Prompts::setHook([this](const Prompts::Request &r) {
        m_prompts.append(r);
        return Prompts::Reply{r.kind == Prompts::Kind::Confirmation ? Prompts::Answer::No
                                                                    : Prompts::Answer::Ok,
                              {}};
    });
}

void TestFaults::init()
{
    m_smtp = std::make_unique<SmtpPeer>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir::setCurrent(m_dir->path()));
    QVERIFY(QDir().mkdir(QStringLiteral("cache")));
    writeFile(QStringLiteral("sitename.ini"), "Source A\r\nRemailers\r\n");
    writeFile(QStringLiteral("site.ini"),
              "[CONFIG]\r\nSITE=1\r\n[REMAILER]\r\nSITE=1\r\n"
              "[SITE00]\r\nNAME=Source A\r\nPAGE=1\r\nC01=0,page one\r\nU01="
                  + m_http.url(QStringLiteral("/p1")).toLatin1() + "\r\n"
              "[SITE01]\r\nNAME=Remailers\r\nPAGE=1\r\nC01=0,remailers\r\n");
    // Every key the program writes, in its order, so closing rewrites the
    // same bytes.
    m_config = "[FORM]\r\nTOP=0\r\nLEFT=0\r\nWIDTH=700\r\nHEIGHT=540\r\n"
               "[SITE]\r\nSITE=0\r\nPOS=0\r\nTIMEOUT=5000\r\nLIMIT=300\r\n"
               "[VIEW]\r\nICON=0\r\nINFO=0\r\nTHEME=0\r\n"
               "[MAIL]\r\nHOST=" + m_smtp->address().toLatin1() + "\r\nUSER=me\r\nSIGN=--^sig\r\n"
               "[TRAN]\r\nUSE=0\r\nADDR=\r\n";
    writeFile(QStringLiteral("config.ini"), m_config);
    writeFile(QStringLiteral("cache/0001.tmp"), kEarlier);
    writeFile(QStringLiteral("cache/0101.tmp"), kRemailers);
    m_http.clear();
    m_prompts.clear();
}

void TestFaults::cleanup()
{
    m_block.reset();
    m_smtp.reset();
    QDir::setCurrent(m_oldDir);
    m_dir.reset();
}

void TestFaults::start()
{
    m_block = std::make_unique<ProgramBlock>();
    QVERIFY2(m_block->start(QStringLiteral(SPLITS_LIBRARY)), qPrintable(m_block->error()));
    mainWindow()->show();
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow()));
    m_prompts.clear();
}

QWidget *TestFaults::mainWindow() const
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Form1"))
            return w;
    return nullptr;
}

bool TestFaults::whileModal(const std::function<void()> &open,
                            const std::function<void(QDialog &)> &drive)
{
    bool shown = false;
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = true;
        drive(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    open();
    return shown;
}

void TestFaults::closeProgram()
{
    mainWindow()->close();
    QVERIFY(!mainWindow()->isVisible());
}

QStringList TestFaults::texts() const
{
    QStringList out;
    for (const Prompts::Request &r : m_prompts)
        out.append(r.text);
    return out;
}

void TestFaults::verifyFilesKept()
{
    QCOMPARE(readFile(QStringLiteral("cache/0001.tmp")), kEarlier);
    QCOMPARE(readFile(QStringLiteral("config.ini")), m_config);
}

// --- a line break in a mail field never reaches a header line ---------------

void TestFaults::mailHeaderInjection_data()
{
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QString>("message");
    const QString refused = QStringLiteral("送信メールアドレスに改行が含まれているため、メールを送信できません。");
    QTest::newRow("Bcc after CR LF") << "victim@x.invalid\r\nBcc: evil@x.invalid" << refused;
    QTest::newRow("header after LF") << "victim@x.invalid\nCc: evil@x.invalid" << refused;
    QTest::newRow("lone CR") << "victim@x.invalid\rX: y" << refused;
    QTest::newRow("plain address is sent") << "victim@x.invalid" << QStringLiteral("メールを送信しました。");
}

void TestFaults::mailHeaderInjection()
{
    QFETCH(QString, recipient);
    QFETCH(QString, message);
    start();
    const bool shown = whileModal(
        [this] { QTest::mouseClick(named<QWidget>(mainWindow(), "ipMail"), Qt::LeftButton); },
        [&](QDialog &dialog) {
            named<QLineEdit>(&dialog, "edTo")->setText(recipient);
            named<QPlainTextEdit>(&dialog, "mmBody")->setPlainText(QStringLiteral("hello"));
            QTest::mouseClick(named<QPushButton>(&dialog, "Button1"), Qt::LeftButton);
            QTRY_VERIFY(!m_prompts.isEmpty());
        });
    QVERIFY(shown);
    QCOMPARE(texts(), QStringList{message});
    const bool sent = !recipient.contains(u'\r') && !recipient.contains(u'\n');
    QCOMPARE(m_smtp->received.size(), sent ? 1 : 0);
    if (sent)
        QVERIFY(m_smtp->received.first().contains("\r\nRequest-Remailing-To: victim@x.invalid\r\n\r\nhello\r\n"));
    closeProgram();
    verifyFilesKept();
}

// --- settings fields are one line each in config.ini ------------------------

void TestFaults::settingsKeepLineBreaksOut_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("SMTP user") << QByteArray("edUser") << "tester\r\nRCPT TO:<evil@x.invalid>"
                               << QStringLiteral("ユーザ名に改行を含めることはできません。");
    QTest::newRow("SMTP server") << QByteArray("edHost") << "smtp.invalid\n[TRAN]"
                                 << QStringLiteral("SMTPサーバーに改行を含めることはできません。");
    QTest::newRow("proxy address") << QByteArray("edtTranProxy") << "127.0.0.1:8080\rUSE=1"
                                   << QStringLiteral("プロクシのアドレスに改行を含めることはできません。");
}

// The dialog stays open on every way of closing while the field holds a
// line break; once the user takes it out, nothing of it was stored.
void TestFaults::settingsKeepLineBreaksOut()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    start();
    auto *menuItem = named<QAction>(mainWindow(), "miConfig");
    QVERIFY(menuItem && menuItem->isEnabled());
    const bool shown = whileModal([&] { menuItem->trigger(); }, [&](QDialog &dialog) {
        auto *edit = named<QLineEdit>(&dialog, field.constData());
        const QString before = edit->text();
        auto *useProxy = named<QCheckBox>(&dialog, "cbUseTransProxy");
        if (!edit->isEnabled())
            useProxy->click();
        QVERIFY(edit->isEnabled());
        named<QTabWidget>(&dialog, "PageControl1")->setCurrentIndex(0);
        edit->setText(text);
        QTest::mouseClick(named<QPushButton>(&dialog, "Button1"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QVERIFY(edit->isVisible());
        QTest::mouseClick(named<QPushButton>(&dialog, "Button2"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(texts(), (QStringList{message, message}));
        edit->setText(before);
        if (useProxy->isChecked() != m_config.contains("USE=1"))
            useProxy->click();
        QTest::mouseClick(named<QPushButton>(&dialog, "Button2"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    });
    QVERIFY(shown);
    closeProgram();
    verifyFilesKept();
}

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"

// The forwarding-mail command and dialog inside the real windows: the
// command's preconditions, the remailer list, and sends against a scripted
// SMTP peer with every prompt answered by the hook.

#include "shell/ProgramBlock.h"
#include "shell/Prompts.h"
#include "output/SmtpClient.h"
#include "mail/SmtpPeer.h"
#include "support/Drive.h"
#include "support/TestFiles.h"
#include "shell/untMail.h"
#include "shell/untMain.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QString kNotSetUp = QStringLiteral("メール情報が設定されていないため、この機能は利用できません。\r"
                                         "オプションのメール設定を行ってください。");
const QString kNoTable = QStringLiteral("転送メールアドレスが取得されていないため、この機能は利用できません。\r"
                                        "転送メールアドレス取得後にお使いください。");
const QString kNoInput = QStringLiteral("送信先メールアドレスか本文が入力されていません。");
const QString kSent = QStringLiteral("メールを送信しました。");
// Not a text of the program: a marker the test puts in its list when the dialog came up in place
// of a message.
const QString kOpened = QStringLiteral("(dialog shown)");

// The heading and the blank closing line are not items, so this table gives two.
const QByteArray kTable = "Rank\tAddress\tComment\r\n"
                          "1\t<mix@one.example>\tfast\r\n"
                          "2\t<relay@two.example>\tslow\r\n"
                          "\r\n";

}

// Each test runs against a fresh program in its own temporary directory. init() writes the files,
// the test may change them and then calls start() or startFor(), and cleanup() takes everything
// down. The prompt hook stores each request in m_prompts, so a test checks what the user would
// have been shown by reading that list.
class TestMailWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commandPreconditions_data();
    void commandPreconditions();
    void remailerListRebuiltOnEveryShowing();
    void sendTranscriptAndDialogKeepsText();
    void refusalShownThenNextSendQuitsOldConnection_data();
    void refusalShownThenNextSendQuitsOldConnection();
    void emptyInputOrEmptyListNotSent();
    void tabLeavesTheBody();
    void silentServerTimesOut();
    void closingWhileWaitingEndsCleanly_data();
    void closingWhileWaitingEndsCleanly();

private:
    void start(const QByteArray &config = {});
    // Starts with the mail settings of peer and the time-out.
    void startFor(const SmtpPeer &peer, int timeout = 5000);
    // Valid only between start() and cleanup(), as m_block is empty outside that span.
    TForm1 *form() const { return m_block->windows().Form1; }
    TfmMail *dialog() const { return form()->fmMail(); }
    // Shows the dialog without a modal loop and fills recipient and text.
    void openDialog();
    // Clicks "発射" and waits until the send has ended.
    void clickSend();
    QStringList texts(Prompts::Kind kind) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_oldDir;
    std::unique_ptr<ProgramBlock> m_block;
    QList<Prompts::Request> m_prompts;
};

// The hook is set once for the run and answers at once, so no prompt waits for a user.
// Confirmations get No and the other kinds Ok.
void TestMailWindow::initTestCase()
{
    m_oldDir = QDir::currentPath();
    Prompts::setHook([this](const Prompts::Request &r) {
        m_prompts.append(r);
        return Prompts::Reply{r.kind == Prompts::Kind::Confirmation ? Prompts::Answer::No
                                                                    : Prompts::Answer::Ok,
                              {}};
    });
}

// Prepares the state in which the mail command finds its table: SITE=2 leads to cache/0201.tmp.
// The files have to exist before start(), and a test that needs others overwrites them first.
void TestMailWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir::setCurrent(m_dir->path()));
    QVERIFY(QDir().mkpath(QStringLiteral("cache")));
    writeFile(QStringLiteral("sitename.ini"), "SiteA\r\nSiteB\r\nRemailers\r\n");
    writeFile(QStringLiteral("site.ini"), "[REMAILER]\r\nSITE=2\r\n");
    writeFile(QStringLiteral("cache/0201.tmp"), kTable);
}

void TestMailWindow::cleanup()
{
    // The order matters. The program goes first, while its working directory still exists; then
    // the process leaves that directory, and only then is it deleted. Clearing the prompts last
    // also drops any raised during the shutdown.
    m_block.reset();
    QDir::setCurrent(m_oldDir);
    m_dir.reset();
    m_prompts.clear();
}

// An empty config writes no config.ini, so the program starts with its defaults. A failed check in
// here ends this function, not the test that called it.
void TestMailWindow::start(const QByteArray &config)
{
    if (!config.isEmpty())
        writeFile(QStringLiteral("config.ini"), config);
    m_block = std::make_unique<ProgramBlock>();
    QVERIFY2(m_block->start(QStringLiteral(SPLITTER_LIBRARY)), qPrintable(m_block->error()));
    m_prompts.clear();   // the first-run message
}

void TestMailWindow::startFor(const SmtpPeer &peer, int timeout)
{
    // The ^ in SIGN stands for a line break: the transcript below ends with the two lines "--" and
    // "sig". The time-out is in milliseconds, and 0 means no limit.
    start("[MAIL]\r\nHOST=" + peer.address().toUtf8() + "\r\nUSER=me\r\nSIGN=--^sig\r\n[SITE]\r\nTIMEOUT="
          + QByteArray::number(timeout) + "\r\n");
}

// The send goes on in the event loop, which the waiting macro keeps running. When the dialog
// refuses the input no send begins, and the wait ends at once. The 15 seconds lie well above the
// default time-out of 5, so a send that times out still ends in here.
void TestMailWindow::clickSend()
{
    dialog()->Button1->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog()->sending(), 15000);
}

void TestMailWindow::openDialog()
{
    dialog()->show();
    dialog()->edTo->setText(QStringLiteral("friend@example.org"));
    // The second line begins with a dot so that the transcript can show it doubled on the wire.
    dialog()->mmBody->setPlainText(QStringLiteral("Hello\n.hidden dot"));
}

// The kinds tell the outcomes apart: "sent" and "no input" come as Information, refusals and
// time-outs as Plain.
QStringList TestMailWindow::texts(Prompts::Kind kind) const
{
    QStringList out;
    for (const Prompts::Request &r : m_prompts)
        if (r.kind == kind)
            out.append(r.text);
    return out;
}

// The last column holds the one thing that must appear, a message or kOpened. The settings count
// as missing only when host and user both have their default values; changing either is enough to
// open the dialog.
void TestMailWindow::commandPreconditions_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QByteArray>("siteIni");
    QTest::addColumn<bool>("table");
    QTest::addColumn<QString>("shown");

    const QByteArray site = "[REMAILER]\r\nSITE=2\r\n";
    QTest::newRow("default pair") << "127.0.0.1" << "nobody" << site << true << kNotSetUp;
    // Blanks and TABs around the values are ignored in the comparison with the defaults.
    QTest::newRow("default pair with blanks") << " 127.0.0.1 " << "\tnobody " << site << true << kNotSetUp;
    QTest::newRow("user changed alone") << "127.0.0.1" << "someone" << site << true << kOpened;
    QTest::newRow("host changed alone") << "smtp.example" << "nobody" << site << true << kOpened;
    // Empty values differ from the default pair, so the command goes ahead.
    QTest::newRow("empty pair is not the default") << "" << "" << site << true << kOpened;
    QTest::newRow("missing table") << "smtp.example" << "me" << site << false << kNoTable;
    // Host and user are the default pair here, yet the error is about SITE. So the table's file
    // name is worked out before the mail settings are judged.
    QTest::newRow("no REMAILER key") << "127.0.0.1" << "nobody" << QByteArray("[CONFIG]\r\nSITE=1\r\n")
                                     << true << "'n/a' は整数ではありません";
    QTest::newRow("SITE not a number") << "smtp.example" << "me" << QByteArray("[REMAILER]\r\nSITE=two\r\n")
                                       << true << "'two' は整数ではありません";
}

void TestMailWindow::commandPreconditions()
{
    QFETCH(QString, host);
    QFETCH(QString, user);
    QFETCH(QByteArray, siteIni);
    QFETCH(bool, table);
    QFETCH(QString, shown);

    // Replaces the file from init(). It has to be in place before the program starts.
    writeFile(QStringLiteral("site.ini"), siteIni);
    if (!table)
        QVERIFY(QFile::remove(QStringLiteral("cache/0201.tmp")));
    // Quoted, so the blanks around them stay.
    start(("[MAIL]\r\nHOST=\"" + host + "\"\r\nUSER=\"" + user + "\"\r\n").toUtf8());

    QStringList seen;
    // Queued before the command, because a dialog opened by it runs a modal loop and CLICK does
    // not return until that ends. The timer fires inside the loop, notes the dialog and closes it.
    // If the command is refused the dialog is not visible and nothing is noted.
    QTimer::singleShot(0, dialog(), [&] {
        if (dialog()->isVisible()) {
            seen << kOpened;
            dialog()->Button2->click();
        }
    });
    CLICK(form(), "ipMail");
    for (const Prompts::Request &r : m_prompts)
        seen << r.text;
    // Compares the whole list, so a message followed by the dialog, or two messages, would fail as
    // well.
    QCOMPARE(seen, QStringList{shown});
    QVERIFY(!dialog()->isVisible());
}

void TestMailWindow::remailerListRebuiltOnEveryShowing()
{
    start();
    dialog()->show();
    QCOMPARE(dialog()->cbTrans1->count(), 2);
    QCOMPARE(dialog()->cbTrans1->itemText(0), QStringLiteral("<mix@one.example>\tfast"));
    QCOMPARE(dialog()->cbTrans1->itemText(1), QStringLiteral("<relay@two.example>\tslow"));
    // Showing the dialog selects the first item.
    QCOMPARE(dialog()->cbTrans1->currentIndex(), 0);
    // Moves off the first item and fills in a recipient, to tell apart what the next showing
    // rebuilds (the list) and what it leaves alone (the recipient).
    dialog()->cbTrans1->setCurrentIndex(1);
    dialog()->edTo->setText(QStringLiteral("kept@example.org"));
    dialog()->Button2->click();
    QVERIFY(!dialog()->isVisible());

    // A table of another length and content: one row, its address without angle brackets.
    writeFile(QStringLiteral("cache/0201.tmp"), "H\r\n7\tnew@three.example\r\n\r\n");
    dialog()->show();
    QCOMPARE(dialog()->cbTrans1->count(), 1);
    QCOMPARE(dialog()->cbTrans1->currentText(), QStringLiteral("new@three.example"));
    QCOMPARE(dialog()->edTo->text(), QStringLiteral("kept@example.org"));

    // Without the file the list stays as it was.
    dialog()->hide();
    QVERIFY(QFile::remove(QStringLiteral("cache/0201.tmp")));
    dialog()->show();
    QCOMPARE(dialog()->cbTrans1->count(), 1);
    // The missing file is passed over without a message when the dialog is shown directly; the
    // message in kNoTable belongs to the command.
    QVERIFY(m_prompts.isEmpty());
}

// Tab in the mail text moves on, as in every box of the program: no TAB
// character goes into the mail.
void TestMailWindow::tabLeavesTheBody()
{
    start();
    openDialog();
    // Sent straight to the text box, where a plain text edit would by default insert the
    // character.
    QTest::keyClick(dialog()->mmBody, Qt::Key_Tab);
    QCOMPARE(dialog()->mmBody->toPlainText(), QStringLiteral("Hello\n.hidden dot"));
}

void TestMailWindow::sendTranscriptAndDialogKeepsText()
{
    SmtpPeer peer;
    startFor(peer);
    openDialog();
    // Picks the second item, so the transcript shows that the selection is used and not simply the
    // first row.
    dialog()->cbTrans1->setCurrentIndex(1);
    clickSend();

    QCOMPARE(texts(Prompts::Kind::Information), QStringList{kSent});
    // Together with the check above: the success message was the sole prompt of the whole send.
    QCOMPARE(m_prompts.size(), 1);
    // The sender is set by the build. The .invalid domain is reserved and never resolves, so no
    // real mailbox can be behind it.
    const QByteArray sender = VELVARO_MAIL_SENDER;
    QVERIFY(sender.endsWith(".invalid"));
    // RCPT carries just the address between the angle brackets, while the To header keeps the
    // whole item with its TAB and comment. Of the two blank lines before "::" the first ends the
    // headers and the second opens the body. ".hidden dot" goes out as "..hidden dot", and the
    // lone dot ends the message.
    const QByteArray expected =
        "HELO me\r\n"
        "RSET\r\n"
        "MAIL FROM:<" + sender + ">\r\n"
        "RCPT TO:<relay@two.example>\r\n"
        "DATA\r\n"
        "From: uso800<" + sender + ">\r\n"
        "To: <relay@two.example>\tslow\r\n"
        "Subject: uso800\r\n"
        "X-Mailer: Microsoft Outlook Express Lite 1.00.000\r\n"
        "Mime-Version: 1.0\r\n"
        "Content-Type: text/plain; charset=us-ascii\r\n"
        "\r\n"
        "\r\n"
        "::\r\n"
        "Request-Remailing-To: friend@example.org\r\n"
        "\r\n"
        "Hello\r\n"
        "..hidden dot\r\n"
        "--\r\n"
        "sig\r\n"
        ".\r\n"
        "QUIT\r\n";
    // The peer reads in this same event loop, so the comparison is repeated until the last bytes
    // have arrived.
    QTRY_COMPARE(peer.received.value(0), expected);
    QVERIFY(dialog()->isVisible());
    // After a successful send the dialog stays open with its input and can send again.
    QCOMPARE(dialog()->edTo->text(), QStringLiteral("friend@example.org"));
    QCOMPARE(dialog()->mmBody->toPlainText(), QStringLiteral("Hello\n.hidden dot"));
    QVERIFY(dialog()->Button1->isEnabled());
}

// Each row spoils one step of the dialogue. The server's own words are shown, except for HELO,
// where a fixed text takes their place. leftOpen tells whether the first connection is expected to
// outlive the refusal.
void TestMailWindow::refusalShownThenNextSendQuitsOldConnection_data()
{
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("leftOpen");
    QTest::newRow("HELO") << QByteArray("HELO") << QByteArray("550 who\r\n") << "Authentication failed" << true;
    QTest::newRow("RSET") << QByteArray("RSET") << QByteArray("500 no\r\n") << "500 no" << true;
    QTest::newRow("MAIL") << QByteArray("MAIL") << QByteArray("553 sender refused\r\n") << "553 sender refused" << true;
    QTest::newRow("DATA") << QByteArray("DATA") << QByteArray("554 no recipients\r\n") << "554 no recipients" << true;
    QTest::newRow("final dot") << QByteArray(".") << QByteArray("552 too big\r\n") << "552 too big" << true;
    QTest::newRow("RCPT") << QByteArray("RCPT") << QByteArray("550 no such user\r\n") << "550 no such user" << true;
}

void TestMailWindow::refusalShownThenNextSendQuitsOldConnection()
{
    QFETCH(QByteArray, verb);
    QFETCH(QByteArray, reply);
    QFETCH(QString, shown);
    QFETCH(bool, leftOpen);

    SmtpPeer peer;
    // Kept so that the second send can run against a server that accepts this step again.
    const QByteArray normal = peer.replies.value(verb);
    peer.replies[verb] = reply;
    startFor(peer);
    openDialog();
    clickSend();
    QCOMPARE(texts(Prompts::Kind::Plain), QStringList{shown});
    QCOMPARE(m_prompts.size(), 1);
    // The number of commands up to the refusal, for example 3 for MAIL: HELO, RSET, MAIL. For the
    // final dot it is 5, since message text and dot are not recorded as commands.
    const qsizetype firstCount = peer.commands.value(0).size();
    QTRY_COMPARE(peer.closed.value(0), !leftOpen);

    peer.replies[verb] = normal;
    m_prompts.clear();
    clickSend();
    QCOMPARE(texts(Prompts::Kind::Information), QStringList{kSent});
    QCOMPARE(peer.commands.size(), 2);
    if (leftOpen) {
        // The old connection gets exactly one more command, the QUIT sent by the second send. In
        // the MAIL row the count goes from 3 to 4.
        QCOMPARE(peer.commands[0].size(), firstCount + 1);
        QCOMPARE(peer.commands[0].last(), QByteArray("QUIT"));
    } else {
        QCOMPARE(peer.commands[0].size(), firstCount);
    }
    QTRY_VERIFY(peer.closed.value(0));
    // The second send begins anew with HELO on its own connection and does not carry on in the old
    // dialogue.
    QCOMPARE(peer.commands[1].first(), QByteArray("HELO me"));
}

void TestMailWindow::emptyInputOrEmptyListNotSent()
{
    SmtpPeer peer;
    startFor(peer);
    openDialog();
    // Blanks alone count as no input, for the recipient here and for the text below, where a line
    // break stands between them.
    dialog()->edTo->setText(QStringLiteral("  "));
    clickSend();
    dialog()->edTo->setText(QStringLiteral("friend@example.org"));
    dialog()->mmBody->setPlainText(QStringLiteral(" \n "));
    clickSend();
    QCOMPARE(texts(Prompts::Kind::Information), QStringList({kNoInput, kNoInput}));
    // Gives a connection opened by mistake time to reach the peer; without the wait the empty list
    // would prove little.
    QTest::qWait(50);
    QVERIFY(peer.received.isEmpty());

    // No remailer: the connection is opened, then the send stops.
    m_prompts.clear();
    // The list is rebuilt on showing, so the dialog has to be hidden and shown again for the
    // emptied table to take effect.
    dialog()->hide();
    writeFile(QStringLiteral("cache/0201.tmp"), "H\r\n\r\n");
    dialog()->show();
    QCOMPARE(dialog()->cbTrans1->count(), 0);
    dialog()->mmBody->setPlainText(QStringLiteral("text"));
    clickSend();
    QCOMPARE(texts(Prompts::Kind::Plain), QStringList{QStringLiteral("転送メールアドレスが選択されていません。")});
    // HELO was sent, but neither RSET nor MAIL followed: the missing remailer is noticed between
    // greeting the server and starting the message.
    QCOMPARE(peer.commands.value(0), QList<QByteArray>{"HELO me"});
}

void TestMailWindow::silentServerTimesOut()
{
    SmtpPeer peer;
    // An empty reply makes the peer mute from DATA on, so the client waits until its 300 ms are
    // over.
    peer.replies["DATA"].clear();
    startFor(peer, 300);
    openDialog();
    clickSend();
    QCOMPARE(texts(Prompts::Kind::Plain),
             QStringList{QStringLiteral("SMTP サーバーからの応答がタイムアウトしました。")});
    QCOMPARE(texts(Prompts::Kind::Information), QStringList());
}

// Three ways to close while a send is waiting: the dialog's button, its close box and the main
// window. All must lead to the same end.
void TestMailWindow::closingWhileWaitingEndsCleanly_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("キャンセル") << "cancel";
    QTest::newRow("close box") << "close";
    QTest::newRow("main window") << "main";
}

void TestMailWindow::closingWhileWaitingEndsCleanly()
{
    QFETCH(QString, how);
    SmtpPeer peer;
    // The peer takes HELO and RSET and then falls silent, which holds the send at MAIL.
    peer.replies["MAIL"].clear();
    startFor(peer, 0);
    openDialog();   // no time-out: only the close ends the wait
    // Queued before clickSend(), whose waiting loop lets it fire. After 200 ms the send should be
    // stuck at MAIL, which the two checks confirm before the close.
    QTimer::singleShot(200, dialog(), [&] {
        QVERIFY(dialog()->sending());
        QVERIFY(!dialog()->Button1->isEnabled());
        if (how == QLatin1String("cancel"))
            dialog()->Button2->click();
        else if (how == QLatin1String("close"))
            dialog()->close();
        else
            form()->close();
    });
    clickSend();
    QVERIFY(!dialog()->sending());
    QVERIFY(!dialog()->isVisible());
    // A send ended by the user is neither a failure nor a success, so nothing is shown.
    QCOMPARE(texts(Prompts::Kind::Plain), QStringList());
    QCOMPARE(texts(Prompts::Kind::Information), QStringList());
    // The peer answers nothing any more but still records, so the goodbye can be seen. The client
    // must not wait for a reply to it.
    QTRY_COMPARE(peer.commands.value(0).last(), QByteArray("QUIT"));
    QTRY_VERIFY(peer.closed.value(0));
    QVERIFY(!dialog()->smtp->connected());
}

// The windows need a full application object, unlike the other mail tests, which run without a
// GUI.
QTEST_MAIN(TestMailWindow)
#include "tst_mailwindow.moc"

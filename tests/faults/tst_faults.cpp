// Faults a hostile world can cause, each met as a user meets it in the real
// windows, found by object name: what the program says, what reaches the
// servers, and that the earlier table and config.ini stay byte for byte.

#include "mail/SmtpPeer.h"
#include "refresh/HttpFixture.h"
#include "shell/ProgramBlock.h"
#include "shell/Prompts.h"
#include "support/RefreshWait.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

#include <zlib.h>

#include <functional>
#include <memory>

Q_DECLARE_METATYPE(HttpFixture::Response)

namespace {

const QByteArray kEarlier = "Rank\tHost\tanonymity\r\n1\t10.1.1.1:8080\tanonymous\r\n\r\n";
const QByteArray kRemailers = "Rank\tAddress\r\n1\t<mix@remailer.invalid>\r\n\r\n";
// What a splitter would take for a list, were the body handed to it.
const QByteArray kListed = "<html><body><table><tr><td>10.9.8.7</td><td>3128</td></tr></table>"
                           "10.9.8.7:3128</body></html>\r\n";
const QString kFailed = QStringLiteral("何らかの通信エラーが発生しました。\r");
const QString kPartFailed = QStringLiteral("通信エラーが発生しました。\r");

template <typename T> T *named(const QObject *root, const char *name)
{
    T *found = root ? root->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    if (!found)
        qWarning("no %s named %s", T::staticMetaObject.className(), name);
    return found;
}

// A gzip body that decodes to `size` bytes of a page that lists a proxy.
QByteArray gzipBomb(qint64 size)
{
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    QByteArray out;
    QByteArray chunk(1 << 20, ' ');
    chunk.replace(0, kListed.size(), kListed);
    QByteArray buffer(1 << 16, '\0');
    for (qint64 done = 0; done < size; done += chunk.size()) {
        const bool last = done + chunk.size() >= size;
        z.next_in = reinterpret_cast<Bytef *>(chunk.data());
        z.avail_in = uInt(chunk.size());
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer.data());
            z.avail_out = uInt(buffer.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer.constData(), buffer.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
}

QByteArray head(const QByteArray &fields)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n" + fields + "\r\n";
}

}

class TestFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startupStoppedEarly_data();
    void startupStoppedEarly();
    void refreshFaults_data();
    void refreshFaults();
    void cancelKeepsEarlierTable_data();
    void cancelKeepsEarlierTable();
    void updateAllTellsOnce();
    void updateAllRefusesTooManyPages();
    void closingCancelsUpdateAll();
    void mailFaults_data();
    void mailFaults();
    void settingsKeepLineBreaksOut_data();
    void settingsKeepLineBreaksOut();

private:
    void writeSettings(int timeoutMs = 5000, int limitS = 300, const QByteArray &form = {});
    void start();
    QWidget *mainWindow() const;
    void openFirstPage();
    // Runs `drive` on the modal dialog that `open` shows, then makes sure it
    // is closed; false when no dialog showed.
    bool whileModal(const std::function<void()> &open, const std::function<void(QDialog &)> &drive);
    void closeProgram();
    QStringList texts() const;
    // The earlier table and the settings file are as they were, and no part
    // table or table set aside is left.
    void verifyFilesKept();

    HttpFixture m_http;
    std::unique_ptr<SmtpPeer> m_smtp;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_oldDir;
    std::unique_ptr<ProgramBlock> m_block;
    QList<Prompts::Request> m_prompts;
    QByteArray m_config;
    QTranslator m_japanese;
};

void TestFaults::initTestCase()
{
    QVERIFY(m_http.start());
    // The program loads Qt's Japanese texts at start; so does the test.
    QVERIFY(m_japanese.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&m_japanese);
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
    writeSettings();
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

// Every key the program writes, in its order, so closing rewrites the same
// bytes.
void TestFaults::writeSettings(int timeoutMs, int limitS, const QByteArray &form)
{
    m_config = (form.isEmpty() ? QByteArray("[FORM]\r\nTOP=0\r\nLEFT=0\r\nWIDTH=700\r\nHEIGHT=540\r\n") : form)
               + "[SITE]\r\nSITE=0\r\nPOS=0\r\nTIMEOUT=" + QByteArray::number(timeoutMs)
               + "\r\nLIMIT=" + QByteArray::number(limitS) + "\r\n"
               "[VIEW]\r\nICON=0\r\nINFO=0\r\nTHEME=0\r\n"
               "[MAIL]\r\nHOST=" + m_smtp->address().toLatin1() + "\r\nUSER=me\r\nSIGN=--^sig\r\n"
               "[TRAN]\r\nUSE=0\r\nADDR=\r\n"
               "[CHECK]\r\nJUDGE=" VELVARO_JUDGE_URL "\r\nCONCURRENCY=1000\r\nCONNECT=3000\r\nTOTAL=10000\r\n";
    writeFile(QStringLiteral("config.ini"), m_config);
}

void TestFaults::start()
{
    m_block = std::make_unique<ProgramBlock>();
    QVERIFY2(m_block->start(QStringLiteral(SPLITS_LIBRARY)), qPrintable(m_block->error()));
    mainWindow()->show();
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow()));
}

QWidget *TestFaults::mainWindow() const
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Form1"))
            return w;
    return nullptr;
}

void TestFaults::openFirstPage()
{
    auto *list = named<QListWidget>(mainWindow(), "lvItem");
    QVERIFY(list && list->count() > 0);
    auto *form = qobject_cast<TForm1 *>(mainWindow());
    QVERIFY(form);
    QSignalSpy shown(form, &TForm1::pageShown);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QVERIFY(list->item(0)->isSelected());
    // A page with a table is read first; the test goes on once it is shown.
    if (form->readingPage())
        QVERIFY(shown.wait());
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
    QCOMPARE(QDir(QStringLiteral("cache")).entryList(QDir::Files),
             (QStringList{QStringLiteral("0001.tmp"), QStringLiteral("0101.tmp")}));
}

// --- a start-up stopped early never writes settings it did not read ---------

void TestFaults::startupStoppedEarly_data()
{
    QTest::addColumn<QByteArray>("siteIni");
    QTest::addColumn<QByteArray>("form");
    QTest::addColumn<QString>("message");
    const QByteArray names = "[REMAILER]\r\nSITE=1\r\n[SITE00]\r\nNAME=Source A\r\n";
    QTest::newRow("icon number that is no number") << names + "PAGE=2\r\nC01=0,one\r\nC02=x,badicon\r\n"
                                                    << QByteArray() << QStringLiteral("'x' は整数ではありません");
    QTest::newRow("page count that is no number") << names + "PAGE=2x\r\n" << QByteArray()
                                                   << QStringLiteral("取得先「Source A」（SITE00）のページ数 PAGE=2x は整数ではありません。");
    QTest::newRow("window top that is no number") << names + "PAGE=1\r\nC01=0,one\r\n"
                                                   << QByteArray("[FORM]\r\nTOP=abc\r\nLEFT=0\r\nWIDTH=700\r\nHEIGHT=540\r\n")
                                                   << QStringLiteral("'abc' は整数ではありません");
}

void TestFaults::startupStoppedEarly()
{
    QFETCH(QByteArray, siteIni);
    QFETCH(QByteArray, form);
    QFETCH(QString, message);
    writeFile(QStringLiteral("site.ini"), siteIni);
    writeSettings(5000, 300, form);
    start();
    QCOMPARE(texts(), QStringList{message});
    QCOMPARE(m_prompts.first().kind, Prompts::Kind::Error);
    closeProgram();
    verifyFilesKept();
}

// --- a refresh that cannot deliver the page keeps the earlier table ---------

void TestFaults::refreshFaults_data()
{
    QTest::addColumn<QByteArray>("address");   // U01, paths on the page server
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<int>("limitS");
    QTest::addColumn<QString>("message");   // alternatives separated by "|"

    QTest::newRow("500 whose page lists an address") << QByteArray("/p1") << 5000 << 300
        << kFailed + QStringLiteral("サーバーがエラーを返しました（HTTP 500 Internal Server Error）。");
    QTest::newRow("404") << QByteArray("/missing") << 5000 << 300
        << kFailed + QStringLiteral("サーバーがエラーを返しました（HTTP 404 Not Found）。");
    QTest::newRow("503 for the second part") << QByteArray("/part/[a,503]") << 5000 << 300
        << kPartFailed + QStringLiteral("サーバーがエラーを返しました（HTTP 503 Service Unavailable）。");
    QTest::newRow("gzip whose page passes the size limit") << QByteArray("/bomb") << 5000 << 300
        << kFailed + QStringLiteral("ページが大きすぎます（64 MB を超えています）。");
    QTest::newRow("chunked body cut inside a chunk") << QByteArray("/chunk-cut") << 5000 << 300
        << kFailed + QCoreApplication::translate("QHttp", "Connection closed");
    // The network library either notices the end of the connection or
    // waits for the next chunk until the time-out: a failure either way.
    QTest::newRow("chunked body ending in garbage") << QByteArray("/chunk-garbage") << 1000 << 300
        << kFailed + QCoreApplication::translate("QAbstractSocket", "Socket operation timed out") + u'|'
               + kFailed + QCoreApplication::translate("QHttp", "Connection closed");
    QTest::newRow("one byte a second, the whole over the limit") << QByteArray("/drip") << 5000 << 2
        << kFailed + QStringLiteral("タイムアウトしました: ダウンロードが制限時間の 2 秒を超えました。");
    QTest::newRow("silent server without a time-out") << QByteArray("/silent") << 0 << 1
        << kFailed + QStringLiteral("タイムアウトしました: ダウンロードが制限時間の 1 秒を超えました。");
    QTest::newRow("second part silent without a time-out") << QByteArray("/part/[a,silent]") << 0 << 1
        << kPartFailed + QStringLiteral("タイムアウトしました: ダウンロードが制限時間の 1 秒を超えました。");
}

void TestFaults::refreshFaults()
{
    QFETCH(QByteArray, address);
    QFETCH(int, timeoutMs);
    QFETCH(int, limitS);
    QFETCH(QString, message);
    m_http.serve("/p1", HttpFixture::page(500, "Internal Server Error", kListed));
    m_http.serve("/missing", HttpFixture::page(404, "Not Found", kListed));
    m_http.serve("/part/a", kListed);
    m_http.serve("/part/503", HttpFixture::page(503, "Service Unavailable", kListed));
    m_http.serve("/part/silent", HttpFixture::special(HttpFixture::Mode::Silent, {}));
    m_http.serve("/silent", HttpFixture::special(HttpFixture::Mode::Silent, {}));
    m_http.serve("/drip", HttpFixture::drip(kListed, 1000));
    m_http.serve("/chunk-cut", HttpFixture::raw(head("Transfer-Encoding: chunked\r\n")
                                                + "1a\r\nproxy 10.9.8.7:3128 listed\n\r\n40\r\nshort"));
    m_http.serve("/chunk-garbage", HttpFixture::raw(head("Transfer-Encoding: chunked\r\n")
                                                    + "1a\r\nproxy 10.9.8.7:3128 listed\n\r\nGARBAGE here\r\n"));
    if (address == "/bomb") {
        const QByteArray bomb = gzipBomb(100LL << 20);
        m_http.serve("/bomb", HttpFixture::raw(head("Content-Encoding: gzip\r\nContent-Length: "
                                                    + QByteArray::number(bomb.size()) + "\r\n") + bomb));
    }
    writeFile(QStringLiteral("site.ini"),
              "[CONFIG]\r\nSITE=1\r\n[REMAILER]\r\nSITE=1\r\n[SITE00]\r\nNAME=Source A\r\nPAGE=1\r\nC01=0,page one\r\nU01="
                  + m_http.url(QString::fromLatin1(address)).toLatin1() + "\r\n");
    writeSettings(timeoutMs, limitS);
    start();
    openFirstPage();
    m_prompts.clear();

    auto *update = named<QAction>(mainWindow(), "miUpdate");
    QVERIFY(update && update->isEnabled());
    runRefresh(mainWindow(), [&] { update->trigger(); });
    QCOMPARE(texts().size(), 1);
    QVERIFY2(message.split(u'|').contains(texts().first()), qPrintable(texts().first()));
    QCOMPARE(named<QLabel>(mainWindow(), "SBPanel0")->text(), QStringLiteral(" 完了"));
    closeProgram();
    verifyFilesKept();
}

// --- the user can always stop a refresh -------------------------------------

void TestFaults::cancelKeepsEarlierTable_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<bool>("escape");
    QTest::newRow("Esc, single page") << QByteArray("/silent") << true;
    QTest::newRow("cancel button, single page") << QByteArray("/drip") << false;
    QTest::newRow("Esc, second part") << QByteArray("/part/[a,silent]") << true;
}

void TestFaults::cancelKeepsEarlierTable()
{
    QFETCH(QByteArray, address);
    QFETCH(bool, escape);
    m_http.serve("/silent", HttpFixture::special(HttpFixture::Mode::Silent, {}));
    m_http.serve("/drip", HttpFixture::drip(kListed, 1000));
    m_http.serve("/part/a", kListed);
    m_http.serve("/part/silent", HttpFixture::special(HttpFixture::Mode::Silent, {}));
    writeFile(QStringLiteral("site.ini"),
              "[SITE00]\r\nNAME=Source A\r\nPAGE=1\r\nC01=0,page one\r\nU01="
                  + m_http.url(QString::fromLatin1(address)).toLatin1() + "\r\n[REMAILER]\r\nSITE=1\r\n");
    writeSettings(0, 0);   // neither limit would ever end these downloads
    start();
    openFirstPage();
    m_prompts.clear();
    auto *button = named<QToolButton>(mainWindow(), "btCancel");
    QVERIFY(button && !button->isVisible());

    // The user stops it as soon as the last request has reached the server.
    const QByteArray last = address.contains("part") ? "/part/silent" : address;
    m_http.onRequest = [&](const QByteArray &target) {
        if (!target.endsWith(last))
            return;
        QTimer::singleShot(50, this, [&] {
            QVERIFY(button->isVisible());
            if (escape)
                QTest::keyClick(mainWindow(), Qt::Key_Escape);
            else
                QTest::mouseClick(button, Qt::LeftButton);
        });
    };
    runRefresh(mainWindow(), [&] { named<QAction>(mainWindow(), "miUpdate")->trigger(); });
    m_http.onRequest = nullptr;
    QVERIFY(m_http.targets.endsWith(last));
    QCOMPARE(texts(), QStringList());
    QVERIFY(!button->isVisible());
    QCOMPARE(named<QLabel>(mainWindow(), "SBPanel0")->text(), QStringLiteral(" 取得を中止しました"));
    closeProgram();
    verifyFilesKept();
}

// --- update of all pages: one box at the end, and it can be left ------------

void TestFaults::updateAllTellsOnce()
{
    // A page the server refuses, and fifty-nine pages without an address.
    const QByteArray site = "[CONFIG]\r\nSITE=2\r\n[REMAILER]\r\nSITE=1\r\n[SITE00]\r\nNAME=Source A\r\nPAGE=1\r\n"
                            "C01=0,page one\r\nU01=" + m_http.url(QStringLiteral("/missing")).toLatin1() + "\r\n"
                            "[SITE01]\r\nNAME=Empty\r\nPAGE=59\r\n";
    m_http.serve("/missing", HttpFixture::page(404, "Not Found", kListed));
    writeFile(QStringLiteral("site.ini"), site);
    start();
    m_prompts.clear();
    runRefresh(mainWindow(), [&] { QTest::mouseClick(named<QWidget>(mainWindow(), "ipAllUpd"), Qt::LeftButton); });
    QCOMPARE(texts(), QStringList{QStringLiteral("いずれかの情報取得に失敗しました。")});
    const QStringList items = m_prompts.first().items;
    QCOMPARE(items.size(), 60);
    QCOMPARE(items.first(), QStringLiteral("0001 Source A「page one」: サーバーがエラーを返しました（HTTP 404 Not Found）。"));
    QCOMPARE(items.at(1), QStringLiteral("0101 Empty「未設定」: ページのアドレスが空です。"));
    QVERIFY(items.last().startsWith(QStringLiteral("0159 ")));
    closeProgram();
    verifyFilesKept();
}

void TestFaults::updateAllRefusesTooManyPages()
{
    writeFile(QStringLiteral("site.ini"), "[CONFIG]\r\nSITE=1\r\n[REMAILER]\r\nSITE=1\r\n"
                                          "[SITE00]\r\nNAME=Source A\r\nPAGE=999999\r\n");
    const QString refused = QStringLiteral("取得先「Source A」（SITE00）のページ数 PAGE=999999 は多すぎます。"
                                           "ページは 1 つの取得先に 99 まで登録できます。");
    start();
    // The page list is not built from it, at start or later.
    QCOMPARE(texts(), QStringList{refused});
    QCOMPARE(named<QListWidget>(mainWindow(), "lvItem")->count(), 0);
    m_prompts.clear();
    runRefresh(mainWindow(), [&] { QTest::mouseClick(named<QWidget>(mainWindow(), "ipAllUpd"), Qt::LeftButton); });
    QCOMPARE(texts(), QStringList{refused});
    QCOMPARE(m_prompts.first().kind, Prompts::Kind::Error);
    QCOMPARE(m_http.targets.size(), 0);
    closeProgram();
    verifyFilesKept();
}

void TestFaults::closingCancelsUpdateAll()
{
    writeFile(QStringLiteral("site.ini"), "[CONFIG]\r\nSITE=1\r\n[REMAILER]\r\nSITE=1\r\n[SITE00]\r\nNAME=Source A\r\nPAGE=1\r\n"
                                          "C01=0,page one\r\nU01=" + m_http.url(QStringLiteral("/silent")).toLatin1() + "\r\n");
    m_http.serve("/silent", HttpFixture::special(HttpFixture::Mode::Silent, {}));
    writeSettings(0, 0);
    start();
    m_prompts.clear();
    m_http.onRequest = [&](const QByteArray &) { QTimer::singleShot(50, this, [&] { mainWindow()->close(); }); };
    runRefresh(mainWindow(), [&] { QTest::mouseClick(named<QWidget>(mainWindow(), "ipAllUpd"), Qt::LeftButton); });
    m_http.onRequest = nullptr;
    QVERIFY(!mainWindow()->isVisible());
    QCOMPARE(texts(), QStringList());
    verifyFilesKept();
}

// --- mail: line breaks never reach a header line; outcomes told right -------

void TestFaults::mailFaults_data()
{
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QByteArray>("verb");      // the peer answers it with reply
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("dataSent");
    const QString refused = QStringLiteral("送信メールアドレスに改行が含まれているため、メールを送信できません。");
    const QString sentDespite = QStringLiteral(
        "メールを送信しました。\r（サーバーはメールを受け付けましたが、その後の切断でエラーがありました: %1）\r"
        "同じメールをもう一度送る必要はありません。");
    QTest::newRow("Bcc after CR LF") << "victim@x.invalid\r\nBcc: evil@x.invalid" << QByteArray() << QByteArray()
                                     << refused << false;
    QTest::newRow("header after LF") << "victim@x.invalid\nCc: evil@x.invalid" << QByteArray() << QByteArray()
                                     << refused << false;
    QTest::newRow("lone CR") << "victim@x.invalid\rX: y" << QByteArray() << QByteArray() << refused << false;
    QTest::newRow("plain address is sent") << "victim@x.invalid" << QByteArray() << QByteArray()
                                           << QStringLiteral("メールを送信しました。") << true;
    QTest::newRow("recipient refused with 550") << "victim@x.invalid" << QByteArray("RCPT")
                                                << QByteArray("550 no such user\r\n")
                                                << QStringLiteral("550 no such user") << false;
    QTest::newRow("QUIT refused after the message was taken") << "victim@x.invalid" << QByteArray("QUIT")
                                                              << QByteArray("421 shutting down\r\n")
                                                              << sentDespite.arg(QStringLiteral("421 shutting down")) << true;
    QTest::newRow("closed instead of answering QUIT") << "victim@x.invalid" << QByteArray("QUIT") << QByteArray("<close>")
        << sentDespite.arg(QCoreApplication::translate("QNativeSocketEngine", "The remote host closed the connection")) << true;
}

void TestFaults::mailFaults()
{
    QFETCH(QString, recipient);
    QFETCH(QByteArray, verb);
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    QFETCH(bool, dataSent);
    if (!verb.isEmpty())
        m_smtp->replies[verb] = reply;
    start();
    m_prompts.clear();
    const bool shown = whileModal(
        [this] { QTest::mouseClick(named<QWidget>(mainWindow(), "ipMail"), Qt::LeftButton); },
        [&](QDialog &dialog) {
            named<QLineEdit>(&dialog, "edTo")->setText(recipient);
            named<QPlainTextEdit>(&dialog, "mmBody")->setPlainText(QStringLiteral("hello"));
            QTest::mouseClick(named<QPushButton>(&dialog, "Button1"), Qt::LeftButton);
            QTRY_VERIFY(!m_prompts.isEmpty());
        });
    QVERIFY(shown);
    QVERIFY2(texts() == QStringList{message}, qPrintable(texts().join(u'|')));
    const bool lineBreak = recipient.contains(u'\r') || recipient.contains(u'\n');
    // A refused field stops the send before anything is sent.
    QCOMPARE(m_smtp->received.size(), lineBreak ? 0 : 1);
    QCOMPARE(m_smtp->commands.value(0).contains("DATA"), dataSent);
    if (dataSent)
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
    m_prompts.clear();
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

// The commands on a shown proxy list, driven in the real windows: response
// time against loopback ports, the desktop proxy setting read back with the
// gsettings tool, PAC and list export, the clipboard, and browser hand-off.

#include "shell/PageListView.h"
#include "shell/ProgramBlock.h"
#include "shell/Prompts.h"
#include "components/StringGridEx.h"
#include "support/Drive.h"
#include "support/TestFiles.h"
#include "common/TextCodec.h"
#include "shell/untMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Runs a tool to its end and returns its trimmed standard output. A failure comes back as text
// such as "<gsettings failed>", so the comparison that fails shows which tool was at fault and
// does not take it for an empty setting.
QString output(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // waitForFinished() is false both when the tool cannot be started and when 30 seconds pass.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed>").arg(program);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Strings come back in the quotes gsettings prints around them, numbers bare: 'manual' but 3128.
// The expected values below are written in that form.
QString gsettings(const QString &schema, const QString &key)
{
    return output(QStringLiteral("gsettings"), {QStringLiteral("get"), schema, key});
}

// Values come back without quotes here, and a key that is not set reads as an empty string.
QString kioslaverc(const QString &key)
{
    return output(QStringLiteral("kreadconfig5"), {QStringLiteral("--file"), QStringLiteral("kioslaverc"),
                                                   QStringLiteral("--group"), QStringLiteral("Proxy Settings"),
                                                   QStringLiteral("--key"), key});
}

// One prompt together with the state of the main window at that moment. The hook runs in the
// middle of a command, so this tells whether status and cursor were put back before the prompt or
// after it.
struct Shown {
    Prompts::Request request;
    QString status;      // status panel 0 while the prompt was up
    bool waitCursor;
};

}

// Takes the URLs that would go to the browser.
class UrlSink : public QObject {
    Q_OBJECT
public:
    // In the order received, repeats kept, so a test can compare the whole list.
    QList<QUrl> urls;
public slots:
    // Has to stay a slot of this name: QDesktopServices calls it by the string "open" and passes
    // one QUrl.
    void open(const QUrl &url) { urls.append(url); }
};

// All tests drive one running ProgramBlock. Only the records of prompts and URLs, the save answer
// and the status text are reset between tests; grid, clipboard and desktop proxy settings carry
// over, so each test sets up what it depends on.
class TestProxyCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void responseTime_data();
    void responseTime();
    void systemProxy();
    void systemProxyRefused_data();
    void systemProxyRefused();
    void socksRow();
    void pacExport();
    void listExportAndClipboard();
    void emptyGrid();
    void browserHandOff();

private:
    // Dereferences m_block, so it may only be called once that is set; the prompt hook tests
    // m_block first for this reason.
    TForm1 *form() const { return m_block->windows().Form1; }
    TStringGridEx *grid() const { return CONTROL(TStringGridEx, form(), "SG"); }
    QListWidget *pageList() const { return CONTROL(QListWidget, form(), "lvItem"); }
    // Rows of the proxies with "匿名" or the given type texts in column 2.
    void fill(const QStringList &proxies, int currentRow, const QStringList &types = {});
    // The texts of the prompts shown so far.
    QStringList texts() const;

    QString m_oldDir;
    // The working directory during the tests, holding the catalogue and the exported files.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ProgramBlock> m_block;
    QList<Shown> m_shown;
    // File name given to the next save dialogs. Left empty, it stands for a cancelled dialog.
    QString m_saveAnswer;
    // Registered by address as the URL handler, so it has to be unregistered before this object
    // goes away.
    UrlSink m_sink;
};

void TestProxyCommands::initTestCase()
{
    m_oldDir = QDir::currentPath();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir::setCurrent(m_dir->path()));
    // The program reads its catalogue from the working directory, so both files have to exist
    // before the block starts. The second site has five pages whose addresses are the cases of
    // browserHandOff().
    writeFile(QStringLiteral("sitename.ini"), "Remailers\r\nProxies\r\n");
    writeFile(QStringLiteral("site.ini"),
              "[CONFIG]\r\nSITE=2\r\n[REMAILER]\r\nSITE=0\r\n"
              "[SITE00]\r\nNAME=Remailers\r\nPAGE=1\r\nC01=0,remailers\r\nU01=http://127.0.0.1:9/r\r\n"
              "[SITE01]\r\nNAME=Proxies\r\nPAGE=5\r\n"
              "C01=0,parts\r\nU01=http://127.0.0.1:9/list?p=[a,b]\r\n"
              "C02=0,plain\r\nU02=https://127.0.0.1:9/plain.html\r\n"
              "C03=0,file\r\nU03=file:///etc/passwd\r\n"
              "C04=0,program\r\nU04=/bin/sh\r\n"
              "C05=0,empty list\r\nU05=http://127.0.0.1:9/base[]\r\n");
    // Answers every prompt at once, so no test waits for a user. It is installed before the block
    // is made; a prompt raised during construction finds m_block still null and is recorded with
    // an empty status.
    Prompts::setHook([this](const Prompts::Request &r) {
        const QCursor *c = QApplication::overrideCursor();
        m_shown.append({r, m_block && form() ? Drive::text(form(), "SBPanel0") : QString(), c && c->shape() == Qt::WaitCursor});
        Prompts::Reply reply;
        if (r.kind == Prompts::Kind::SaveFile)
            reply.fileName = m_saveAnswer;
        return reply;
    });
    m_block = std::make_unique<ProgramBlock>();
    QVERIFY2(m_block->start(QStringLiteral(SPLITTER_LIBRARY)), qPrintable(m_block->error()));
    QVERIFY(form());
    // A proxy source, so the proxy-only commands are enabled.
    Drive::choose(CONTROL(QComboBox, form(), "cbSite"), 1);
    QVERIFY(CONTROL(QAction, form(), "miSpeed")->isEnabled());

    // "file" is taken over as well, so a file address handed on by mistake would show up in the
    // sink and not open on the desktop.
    for (const char *scheme : {"http", "https", "file"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_sink, "open");
}

// Qt Test calls this before each test function and, where there is a data table, before each of
// its rows.
void TestProxyCommands::init()
{
    m_shown.clear();
    m_sink.urls.clear();
    m_saveAnswer.clear();
    // A text that is not empty, so that finding the panel empty later proves the command cleared
    // it.
    CONTROL(QLabel, form(), "SBPanel0")->setText(QStringLiteral(" 完了"));
}

// The hook captures this object and the handlers point to m_sink, so both are taken out first. The
// block is destroyed while its directory is still the current one.
void TestProxyCommands::cleanupTestCase()
{
    Prompts::setHook({});
    for (const char *scheme : {"http", "https", "file"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    m_block.reset();
    QDir::setCurrent(m_oldDir);
}

// Row 0 is the heading, so a current row of 1 means the first proxy, and an empty list leaves the
// heading alone. types is either empty or as long as proxies, since it is read with the same
// index.
void TestProxyCommands::fill(const QStringList &proxies, int currentRow, const QStringList &types)
{
    grid()->setColCount(3);
    grid()->setRowCount(int(proxies.size()) + 1);
    grid()->clearCells();
    for (int r = 1; r <= proxies.size(); ++r) {
        grid()->setCells(0, r, QString::number(r));
        grid()->setCells(1, r, proxies.at(r - 1));
        grid()->setCells(2, r, types.isEmpty() ? QStringLiteral("匿名") : types.at(r - 1));
    }
    grid()->setRow(currentRow);
}

// In the order shown, save dialogs included. Tests that pass through a dialog therefore look at
// last() or at the count.
QStringList TestProxyCommands::texts() const
{
    QStringList out;
    for (const Shown &s : m_shown)
        out.append(s.request.text);
    return out;
}

// %LISTEN% and %CLOSED% stand for ports known only at run time; responseTime() puts them in. The
// text after the colon has to be a whole number, otherwise the error box quotes it; a number that
// leads to no connection gives the ordinary failure text.
void TestProxyCommands::responseTime_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("expected");   // a pattern of the one prompt shown
    QTest::addColumn<bool>("errorBox");
    const QString failed = QStringLiteral("測定できませんでした。選択されたプロキシは使用できない可能性があります。");
    QTest::newRow("listening port") << "127.0.0.1:%LISTEN%" << "^\\d+ ミリ秒かかりました$" << false;
    QTest::newRow("closed port") << "127.0.0.1:%CLOSED%" << "^" + failed + "$" << false;
    // Without a colon the whole cell counts as the port. Digits pass as a number but leave no
    // usable host, so this is a failed measurement, while "localhost" below is quoted as no
    // number.
    QTest::newRow("no colon, all digits") << "%LISTEN%" << "^" + failed + "$" << false;
    QTest::newRow("blank inside host") << "127.0 .0.1:%LISTEN%" << "^" + failed + "$" << false;
    QTest::newRow("trailing colon") << "127.0.0.1:" << "^'' は整数ではありません$" << true;
    QTest::newRow("port not a number") << "127.0.0.1:http" << "^'http' は整数ではありません$" << true;
    QTest::newRow("no colon, not a number") << "localhost" << "^'localhost' は整数ではありません$" << true;
}

void TestProxyCommands::responseTime()
{
    QFETCH(QString, cell);
    QFETCH(QString, expected);
    QFETCH(bool, errorBox);
    QTcpServer listening;
    QVERIFY(listening.listen(QHostAddress::LocalHost));
    // A port that was free a moment ago: the inner server takes one from the system and gives it
    // up at the end of its scope. The outer server is still listening then, so the two ports
    // differ.
    quint16 closed;
    {
        QTcpServer s;
        QVERIFY(s.listen(QHostAddress::LocalHost));
        closed = s.serverPort();
    }
    cell.replace(QStringLiteral("%LISTEN%"), QString::number(listening.serverPort()));
    cell.replace(QStringLiteral("%CLOSED%"), QString::number(closed));
    // The cell under test is the middle row, so measuring the first or last row by mistake could
    // not give the expected success.
    fill({QStringLiteral("192.0.2.1:1"), cell, QStringLiteral("192.0.2.3:3")}, 2);

    TRIGGER(form(), "miSpeed");

    // The answer comes when the connection is made or has failed.
    QTRY_COMPARE_WITH_TIMEOUT(m_shown.size(), 1, 30000);
    // The information prompt is recorded with the wait cursor still up, so its removal is awaited
    // separately.
    QTRY_VERIFY(!QApplication::overrideCursor());
    const Shown &s = m_shown.first();
    QVERIFY2(QRegularExpression(expected).match(s.request.text).hasMatch(), qPrintable(s.request.text));
    if (errorBox) {
        // Status and cursor were restored before the error box.
        QCOMPARE(s.request.kind, Prompts::Kind::Error);
        QCOMPARE(s.status, QString());
        QVERIFY(!s.waitCursor);
    } else {
        // Unlike the error box, the result is announced while the measurement still shows in the
        // status panel and cursor.
        QCOMPARE(s.request.kind, Prompts::Kind::Information);
        QCOMPARE(s.request.title, QStringLiteral("情報"));
        QCOMPARE(s.request.buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(s.status, QStringLiteral(" レスポンスを測定しています...."));
        QVERIFY(s.waitCursor);
    }
    QCOMPARE(Drive::text(form(), "SBPanel0"), QString());
    QVERIFY(!QApplication::overrideCursor());
}

// Three steps that build on each other: set a proxy, switch it off, set another. Each is read back
// from both the GNOME and the KDE settings.
void TestProxyCommands::systemProxy()
{
    const QString root = QStringLiteral("org.gnome.system.proxy");
    const QString http = QStringLiteral("org.gnome.system.proxy.http");
    const QString https = QStringLiteral("org.gnome.system.proxy.https");

    // Set through the pop-up item; the item that carries the logic is hidden.
    fill({QStringLiteral("127.0.0.1:8080"), QStringLiteral(" 127.0.0.2:3128\t")}, 2);
    QVERIFY(!CONTROL(QAction, form(), "IEProxyE1")->isVisible());
    TRIGGER(form(), "IEProxyE2");
    QCOMPARE(texts(), QStringList{QStringLiteral("プロキシに設定しました！(*^_^*)")});
    QCOMPARE(m_shown.first().request.buttons, QStringList{QStringLiteral("OK")});
    QCOMPARE(gsettings(root, QStringLiteral("mode")), QStringLiteral("'manual'"));
    // The blank before the host and the tab after the port in the cell are gone from the stored
    // values.
    QCOMPARE(gsettings(http, QStringLiteral("host")), QStringLiteral("'127.0.0.2'"));
    QCOMPARE(gsettings(https, QStringLiteral("port")), QStringLiteral("3128"));
    QCOMPARE(kioslaverc(QStringLiteral("ProxyType")), QStringLiteral("1"));
    // KDE's file separates address and port by a blank, not by a colon.
    QCOMPARE(kioslaverc(QStringLiteral("httpProxy")), QStringLiteral("http://127.0.0.2 3128"));

    // Switching off works with an empty grid and keeps the address.
    fill({}, 0);
    TRIGGER(form(), "IEProxyD1");
    QCOMPARE(texts().last(), QStringLiteral("プロキシの設定を解除しました！(*^_^*)"));
    QCOMPARE(gsettings(root, QStringLiteral("mode")), QStringLiteral("'none'"));
    // Only the mode changes on switching off; the host from the first step is still stored.
    QCOMPARE(gsettings(http, QStringLiteral("host")), QStringLiteral("'127.0.0.2'"));
    QCOMPARE(kioslaverc(QStringLiteral("ProxyType")), QStringLiteral("0"));
    QCOMPARE(kioslaverc(QStringLiteral("httpProxy")), QStringLiteral("http://127.0.0.2 3128"));

    // Another row.
    fill({QStringLiteral("127.0.0.1:8080"), QStringLiteral("127.0.0.2:3128")}, 1);
    TRIGGER(form(), "IEProxyE2");
    QCOMPARE(texts().last(), QStringLiteral("プロキシに設定しました！(*^_^*)"));
    QCOMPARE(gsettings(root, QStringLiteral("mode")), QStringLiteral("'manual'"));
    QCOMPARE(gsettings(http, QStringLiteral("host")), QStringLiteral("'127.0.0.1'"));
    QCOMPARE(gsettings(http, QStringLiteral("port")), QStringLiteral("8080"));
}

// Only a cell with no characters at all counts as missing information; one of blanks is a failed
// attempt.
void TestProxyCommands::systemProxyRefused_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty row") << "" << "設定する情報がありません。";
    QTest::newRow("no port") << "8080" << "失敗しました！(>_<)";
    QTest::newRow("only blanks") << "   " << "失敗しました！(>_<)";
    // 1019 letters and the 5 characters of ":8080" make 1024.
    QTest::newRow("too long") << QString(1019, u'a') + ":8080" << "失敗しました！(>_<)";
}

// A good proxy is set first, so there is a known host that a refused row must leave in place.
void TestProxyCommands::systemProxyRefused()
{
    QFETCH(QString, cell);
    QFETCH(QString, expected);
    fill({QStringLiteral("127.0.0.9:9999")}, 1);
    TRIGGER(form(), "IEProxyE2");
    const QString before = gsettings(QStringLiteral("org.gnome.system.proxy.http"), QStringLiteral("host"));
    // Checked against the literal value because two failed gsettings calls would return equal
    // texts and pass the last comparison.
    QCOMPARE(before, QStringLiteral("'127.0.0.9'"));

    // Row 1 is valid and has another host, so using it in place of the refused row would change
    // the setting.
    fill({QStringLiteral("127.0.0.1:1"), cell}, 2);
    // Drops the success prompt of the set-up, leaving the refusal as the one text.
    m_shown.clear();
    TRIGGER(form(), "IEProxyE2");
    QCOMPARE(texts(), QStringList{expected});
    QCOMPARE(gsettings(QStringLiteral("org.gnome.system.proxy.http"), QStringLiteral("host")), before);
}

// A row whose type column says SOCKS5 is set and exported as a SOCKS proxy.
void TestProxyCommands::socksRow()
{
    fill({QStringLiteral("127.0.0.1:8080"), QStringLiteral("127.0.0.1:1080")}, 2,
         {QStringLiteral("匿名"), QStringLiteral("Socks5")});
    TRIGGER(form(), "IEProxyE2");
    QCOMPARE(texts(), QStringList{QStringLiteral("プロキシに設定しました！(*^_^*)")});
    QCOMPARE(gsettings(QStringLiteral("org.gnome.system.proxy"), QStringLiteral("mode")), QStringLiteral("'manual'"));
    QCOMPARE(gsettings(QStringLiteral("org.gnome.system.proxy.socks"), QStringLiteral("host")),
             QStringLiteral("'127.0.0.1'"));
    QCOMPARE(gsettings(QStringLiteral("org.gnome.system.proxy.socks"), QStringLiteral("port")), QStringLiteral("1080"));
    // An HTTP host set earlier must not stay beside the SOCKS one; both desktops are checked for
    // that.
    QCOMPARE(gsettings(QStringLiteral("org.gnome.system.proxy.http"), QStringLiteral("host")), QStringLiteral("''"));
    QCOMPARE(kioslaverc(QStringLiteral("socksProxy")), QStringLiteral("socks://127.0.0.1 1080"));
    QCOMPARE(kioslaverc(QStringLiteral("httpProxy")), QString());

    // Exported: a PAC engine answers with the SOCKS5 proxy and its SOCKS
    // fall-back whenever it picks that row.
    const QString path = QDir::current().filePath(QStringLiteral("socks.pac"));
    m_saveAnswer = path;
    TRIGGER(form(), "miSavePac");
    QCOMPARE(texts().last(), path + QStringLiteral(" を出力しました。"));
    // The script runs the exported file 200 times and prints the answers as a JSON array. If it
    // fails, the text from output() is not JSON, the array is empty and the size check catches it.
    const QJsonArray answers = QJsonDocument::fromJson(
        output(QStringLiteral("/usr/bin/python3"), {QStringLiteral(VELVARO_PAC_EVAL), path, QStringLiteral("200")})
            .toUtf8()).array();
    QCOMPARE(answers.size(), 200);
    const QString socks = QStringLiteral("SOCKS5 127.0.0.1:1080; SOCKS 127.0.0.1:1080;");
    const QString http = QStringLiteral("PROXY 127.0.0.1:8080;");
    QSet<QString> seen;
    for (const QJsonValue &a : answers)
        seen.insert(a.toString());
    // Each answer is a randomly picked row followed by the full list in grid order, so two rows
    // give two possible answers. The chance that 200 even draws miss one of them is 2 in 2^200.
    QCOMPARE(seen, (QSet<QString>{socks + http + socks, http + http + socks}));
}

// The empty middle row is skipped, so three rows give an array of two.
void TestProxyCommands::pacExport()
{
    fill({QStringLiteral("192.0.2.10:8080"), QString(), QStringLiteral("198.51.100.7:3128")}, 1);
    const QString path = QDir::current().filePath(QStringLiteral("out.pac"));
    // Longer than the PAC text, so the exact comparison below would show old bytes left at the
    // end.
    writeFile(path, QByteArray(5000, 'x'));

    // Cancelled: nothing written, nothing said.
    TRIGGER(form(), "miSavePac");
    QCOMPARE(m_shown.size(), 1);
    // Refers into m_shown, so it is not used after the next TRIGGER, which appends there and may
    // move the elements.
    const Prompts::Request &dialog = m_shown.first().request;
    QCOMPARE(dialog.kind, Prompts::Kind::SaveFile);
    QCOMPARE(dialog.title, QStringLiteral("PAC のファイル出力"));
    QCOMPARE(dialog.filter, QStringLiteral("PAC ファイル (*.pac)|*.pac|すべてのファイル (*.*)|*.*"));
    QCOMPARE(dialog.defaultExt, QStringLiteral("pac"));
    QCOMPARE(dialog.directory, QDir::currentPath());
    QVERIFY(!dialog.confirmOverwrite);
    QCOMPARE(readFile(path).size(), 5000);

    // The existing file is replaced without a question.
    m_saveAnswer = path;
    TRIGGER(form(), "miSavePac");
    QCOMPARE(texts().last(), path + QStringLiteral(" を出力しました。"));
    // The cancelled dialog, the second dialog and the completion text.
    QCOMPARE(m_shown.size(), 3);
    QCOMPARE(readFile(path),
             QByteArray("function FindProxyForURL(url,host){proxy=new Array(2);proxy[0]=\"PROXY 192.0.2.10:8080;\";"
                        "proxy[1]=\"PROXY 198.51.100.7:3128;\";num=Math.floor(Math.random()*2);return proxy[num]+"
                        "\"PROXY 192.0.2.10:8080;PROXY 198.51.100.7:3128;\";}\r\n"));

    // A file that cannot be written reaches the error box; no completion text.
    m_shown.clear();
    m_saveAnswer = QDir::current().filePath(QStringLiteral("no-such-folder/out.pac"));
    TRIGGER(form(), "miSavePac");
    // The dialog, then the error box; a completion text would make it three.
    QCOMPARE(m_shown.size(), 2);
    QCOMPARE(m_shown.last().request.kind, Prompts::Kind::Error);
    QCOMPARE(m_shown.last().request.text, m_saveAnswer + QStringLiteral(" に書き込めません"));
}

// Copies one row, then the whole list, then saves the list, and checks that file and clipboard
// agree.
void TestProxyCommands::listExportAndClipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    fill({QStringLiteral("127.0.0.1:8080"), QString(), QStringLiteral("日本.example:3128"),
          QStringLiteral(" 127.0.0.3:80 ")}, 3);

    TRIGGER(form(), "N7");
    QCOMPARE(texts().last(), QStringLiteral("クリップボードにコピーしました。"));
    QCOMPARE(clipboard->text(), QStringLiteral("日本.example:3128"));

    TRIGGER(form(), "L1");
    QCOMPARE(texts().last(), QStringLiteral("クリップボードに一覧をコピーしました。"));
    // The empty row is left out and every entry, the last too, ends in CRLF. The blanks around the
    // last proxy stay, though setting a system proxy trims them.
    const QString list = QStringLiteral("127.0.0.1:8080\r\n日本.example:3128\r\n 127.0.0.3:80 \r\n");
    QCOMPARE(clipboard->text(), list);

    const QString path = QDir::current().filePath(QStringLiteral("list.txt"));
    writeFile(path, QByteArray(5000, 'x'));
    m_saveAnswer = path;
    m_shown.clear();
    TRIGGER(form(), "miListSave");
    QCOMPARE(m_shown.size(), 2);
    const Prompts::Request &dialog = m_shown.first().request;
    QCOMPARE(dialog.title, QStringLiteral("リストのファイル出力"));
    QCOMPARE(dialog.filter, QStringLiteral("テキストファイル (*.txt)|*.txt|すべてのファイル (*.*)|*.*"));
    QCOMPARE(dialog.defaultExt, QStringLiteral("txt"));
    QCOMPARE(dialog.directory, QDir::currentPath());
    QVERIFY(!dialog.confirmOverwrite);
    QCOMPARE(m_shown.last().request.text, path + QStringLiteral(" を出力しました。"));
    // The file holds the clipboard's text in code page 932.
    QCOMPARE(readFile(path), cp932::encode(list));
    QCOMPARE(readFile(path).mid(16, 4), QByteArray("\x93\xfa\x96\x7b"));
}

void TestProxyCommands::emptyGrid()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("untouched"));
    // Whatever row is current, an empty first row means no list.
    fill({QString(), QStringLiteral("127.0.0.1:80")}, 2);
    TRIGGER(form(), "miSpeed");
    TRIGGER(form(), "L1");
    TRIGGER(form(), "miListSave");
    TRIGGER(form(), "miSavePac");
    // N7 goes by the current row and not the first one, so here the first row is filled and the
    // current one empty.
    fill({QStringLiteral("127.0.0.1:80"), QString()}, 2);
    TRIGGER(form(), "N7");
    // One text per command in the order triggered. A save dialog would appear in this list too, so
    // none was opened.
    QCOMPARE(texts(), (QStringList{QStringLiteral("プロキシが選択されていません。"),
                                   QStringLiteral("コピーする情報がありません。"),
                                   QStringLiteral("出力する情報がありません。"),
                                   QStringLiteral("出力する情報がありません。"),
                                   QStringLiteral("コピーする情報がありません。")}));
    for (const Shown &s : m_shown) {
        QCOMPARE(s.request.kind, Prompts::Kind::Information);
        QCOMPARE(s.request.buttons, QStringList{QStringLiteral("OK")});
    }
    QCOMPARE(clipboard->text(), QStringLiteral("untouched"));
}

// The sink stands in for the browser and keeps the order of the calls.
void TestProxyCommands::browserHandOff()
{
    TRIGGER(form(), "miKakunin_kun");
    TRIGGER(form(), "miShindan_kun");
    QCOMPARE(m_sink.urls, (QList<QUrl>{QUrl(QStringLiteral(VELVARO_CHECKER_URL_1)),
                                       QUrl(QStringLiteral(VELVARO_CHECKER_URL_2))}));

    QCOMPARE(pageList()->count(), 5);

    // No page selected: nothing.
    m_sink.urls.clear();
    // This leaves the list's current row as it is, so the command has to go by the selection.
    pageList()->clearSelection();
    TRIGGER(form(), "miCallPage");
    QVERIFY(m_sink.urls.isEmpty());

    // Pages 1 to 5: first part, plain address, two addresses that are not
    // web pages and are never handed on, the base of an empty part list.
    for (int i = 0; i < 5; ++i) {
        pageList()->setCurrentRow(i);
        TRIGGER(form(), "miCallPage");
    }
    // Five calls, three addresses: "p=[a,b]" became "p=a", and "base[]" lost its brackets. The
    // file address and the program path are missing.
    QCOMPARE(m_sink.urls, (QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:9/list?p=a")),
                                       QUrl(QStringLiteral("https://127.0.0.1:9/plain.html")),
                                       QUrl(QStringLiteral("http://127.0.0.1:9/base"))}));
    // The two refused addresses were passed over without a prompt.
    QVERIFY(m_shown.isEmpty());
}

// Written out because the environment has to be set before QApplication exists and before the
// program touches the settings. Destruction runs backwards: test with its windows, application,
// then the settings folder.
int main(int argc, char **argv)
{
    // The desktop proxy settings go to a private keyfile, which the
    // gsettings tool started by the tests reads through the same variables.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("GSETTINGS_BACKEND", "keyfile");
    QApplication app(argc, argv);
    TestProxyCommands test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_proxycommands.moc"

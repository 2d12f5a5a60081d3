// The main window built in-process as the program builds it, driven by name.
#include "components/ImagePanel.h"
#include "shell/PageListView.h"
#include "shell/Panel.h"
#include "shell/ProgramBlock.h"
#include "components/StringGridEx.h"
#include "common/TextCodec.h"
#include "shell/untAbout.h"
#include "shell/untMain.h"
#include "shell/untStatus.h"
#include "support/Drive.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QTimer>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWindow>
#include <QTest>

#include <algorithm>

namespace {

// Writes the text as cp932, replacing the file. It is opened without text mode, so the line breaks
// spelled out in the tests reach the disk unchanged. A failed QVERIFY returns from this function
// alone; the calling test goes on.
void put(const QString &name, const QString &text)
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(cp932::encode(text));
}

// Gives an empty string when the file cannot be opened, so a missing file fails a later contains()
// check instead of stopping here.
QString read(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? cp932::decode(f.readAll()) : QString();
}

const QString kFirstRun = QStringLiteral("Velvaroのご利用ありがとうございます。\rこのメッセージは初回起動時に表示されます。\r"
                                         "プロキシ情報を最初に取得してください。");
// Two proxies and a closing empty line. The display drops the last line of a file, so without the
// empty one the second proxy would not show.
const QString kTable = QStringLiteral("Rank\tHost\tanonymity\r\n1\t10.0.0.1:8080\tanonymous\r\n"
                                      "2\t10.0.0.2:3128\ttransparent\r\n\r\n");

}

// Stands in for the browser: QDesktopServices calls open() by its name, so it has to stay a slot
// that takes a QUrl.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls.append(url); }
};

// Each test runs in a new temporary directory that is also the current one, because the program
// finds its files by relative names. The usual order is to write the files, call start(), drive
// the window by its controls' names, then compare the controls, the recorded prompts and the
// files.
class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Owns the program's windows, so a pointer from form() or a control found through it is good
    // until the block is reset or replaced.
    std::unique_ptr<ProgramBlock> m_block;
    // Every prompt since init() or the last clear(), in order. Tests clear it after start-up when
    // they care about later messages alone, since a start without config.ini puts the first-run
    // notice here.
    QList<Prompts::Request> m_prompts;
    // The reply the hook gives to whatever is asked; a test may change it between two actions.
    Prompts::Answer m_answer = Prompts::Answer::Yes;

    // Reads through m_block, so it may be called only after start().
    TForm1 *form() const { return m_block->windows().Form1; }

    // Builds the program and starts it with the files now in the directory, so settings, site
    // names and catalogue must be written before this call. A block that cannot start ends the
    // whole run through qFatal, as no later step would have a window to work on.
    TForm1 *start()
    {
        m_block = std::make_unique<ProgramBlock>();
        if (!m_block->start(QStringLiteral(SPLITS_LIBRARY_PATH)))
            qFatal("%s", qPrintable(m_block->error()));
        return form();
    }

    // The prompts' texts alone, so that one comparison checks their number, order and wording.
    QStringList texts() const
    {
        QStringList out;
        for (const auto &r : m_prompts)
            out << r.text;
        return out;
    }

    // The main window's controls, found by name as a person sees them.
    QListWidget *pages() const { return CONTROL(QListWidget, form(), "lvItem"); }
    QComboBox *sites() const { return CONTROL(QComboBox, form(), "cbSite"); }
    TStringGridEx *grid() const { return CONTROL(TStringGridEx, form(), "SG"); }
    Panel *panel(const char *name) const { return CONTROL(Panel, form(), name); }
    TImagePanel *button(const char *name) const { return CONTROL(TImagePanel, form(), name); }
    QAction *action(const char *name) const { return CONTROL(QAction, form(), name); }
    QString title() const { return Drive::text(form(), "lblTitle"); }
    QString status() const { return Drive::text(form(), "SBPanel0"); }
    // With nothing selected value(0) gives a null item instead of reading past the end of the
    // list.
    int selectedRow() const { return pages()->row(pages()->selectedItems().value(0)); }
    QListWidgetItem *page(int i) const { return pages()->item(i); }
    // Returns without waiting for the table, unlike showPage(). Use it to look at the state while
    // a page is still being read, or where no table is going to be shown.
    void clickPage(int i) { Drive::clickItem(pages(), i); }
    // Clicks a page with a cached table and waits until it is shown.
    bool showPage(int i) { return Drive::until(form(), &TForm1::pageShown, [&] { clickPage(i); }); }
    void chooseSite(int i) { Drive::choose(sites(), i); }
    // Page icons shown: those of the items that have one.
    int iconsShown() const
    {
        // A page beyond the catalogue's entries has a null icon and adds nothing.
        int n = 0;
        for (int i = 0; i < pages()->count(); ++i)
            n += page(i)->icon().isNull() ? 0 : 1;
        return n;
    }

private slots:
    void init()
    {
        // The directory has to be current before any file is written, since the names that follow
        // are relative to it.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir::setCurrent(m_dir->path()));
        QVERIFY(QDir().mkdir("cache"));
        QFile::copy(QStringLiteral(ICON_FILE_PATH), QStringLiteral("irsc.dll"));
        // Three sites, of which C has no section in site.ini. The second one announces three pages
        // but describes two, which leaves a page without a caption.
        put("sitename.ini", "A\r\nB\r\nC\r\n");
        // An entry is a number and a caption parted at the first comma, so the caption "two, with
        // comma" keeps its own.
        put("site.ini", QStringLiteral("[SITE00]\r\nPAGE=2\r\nC01=0,zero one\r\nC02=1,zero two\r\n"
                                       "[SITE01]\r\nPAGE=3\r\nC01=0,page one\r\nC02=1,two, with comma\r\n"));
        m_prompts.clear();
        m_answer = Prompts::Answer::Yes;
        // Prompts are recorded and answered at once, so no test waits for a person. The hook holds
        // this object and is removed in cleanup().
        Prompts::setHook([this](const Prompts::Request &r) {
            m_prompts.append(r);
            return Prompts::Reply{m_answer, {}};
        });
    }

    void cleanup()
    {
        // The windows go first, while the hook can still answer a prompt raised as they close. The
        // current directory is then moved away before the temporary one is deleted, since some
        // systems refuse to remove a directory in use.
        m_block.reset();
        Prompts::setHook({});
        QDir::setCurrent(QDir::tempPath());
        m_dir.reset();
    }

    void firstStartWithoutSettings()
    {
        TForm1 *f = start();
        // Without config.ini the notice is the one prompt, which also shows that no step of
        // start-up reported an error.
        QCOMPARE(texts(), QStringList{kFirstRun});
        QCOMPARE(m_prompts.first().title, QStringLiteral("情報"));
        QCOMPARE(m_prompts.first().buttons, QStringList{QStringLiteral("はい(&Y)")});
        // Left 403, top 450, width 573 and height 513: the same numbers must come back in the
        // settings file when the window closes.
        QCOMPARE(f->frameGeometry(), QRect(403, 450, 573, 513));
        QCOMPARE(sites()->currentIndex(), 0);
        QVERIFY(pages()->selectedItems().isEmpty());
        QCOMPARE(f->settings().timeoutMs, 30000);
        QCOMPARE(panel("pnlHead")->Color(), QColor(Qt::black));
        QCOMPARE(grid()->Cells(1, 0), QStringLiteral("Host"));
        QVERIFY(!panel("pnlButton")->isHidden());
        QVERIFY(Drive::text(f, "lblInfomation").startsWith(QStringLiteral("  匿名＋＋  ：")));
        // Counts the two entries of the first site, which is chosen at start although no page is
        // selected.
        QCOMPARE(iconsShown(), 2);   // both pages of source 0 have an icon from the file
        // Every control and menu item is there by name.
        for (const char *name : {"Panel1", "pnlHead", "Label1", "cbSite", "Panel2", "lvItem", "Panel3", "pnlCount",
                                 "lblTitle", "SG", "pnlMsg", "lblInfomation", "pnlButton", "SB", "ipExit", "ipConfig",
                                 "ipMail", "ipAllUpd"})
            QVERIFY2(f->findChild<QWidget *>(name), name);
        for (const char *name : {"miListSave", "miSavePac", "Exit1", "IEProxyE1", "IEProxyD1", "miProxyCheck",
                                 "miKakunin_kun", "miShindan_kun", "miConfig", "miAbout", "N7", "L1", "miSpeed",
                                 "IEProxyE2", "miUpdate", "miCallPage", "auth_s"})
            QVERIFY2(f->findChild<QAction *>(name), name);
        // The loop above finds hidden actions as well, so visibility needs a check of its own.
        QVERIFY(!action("IEProxyE1")->isVisible());

        // Closing writes every setting; the empty fields of a first run stay empty.
        f->close();
        // A name followed directly by \r proves an empty value; "HOST=" alone would also match a
        // line with a host in it.
        const QString ini = read("config.ini");
        for (const char *line : {"TOP=450", "LEFT=403", "WIDTH=573", "HEIGHT=513", "SITE=0", "POS=0", "ICON=0",
                                 "INFO=0", "THEME=0", "HOST=\r", "USER=\r", "SIGN=\r", "TIMEOUT=30000", "USE=0", "ADDR=\r"})
            QVERIFY2(ini.contains(QString::fromLatin1(line)), line);
    }

    void settingsAreRestored()
    {
        // Mixes good values with broken and absent ones. TIMEOUT=abc falls back to 30000 and
        // INFO=x counts as off, both without a prompt. HOST and USER are absent from an existing
        // file and get their defaults, whereas a start with no file at all leaves them empty.
        put("config.ini", "[FORM]\r\nTOP=20\r\nLEFT=30\r\nWIDTH=640\r\nHEIGHT=480\r\n[SITE]\r\nSITE=1\r\nPOS=1\r\n"
                          "TIMEOUT=abc\r\n[VIEW]\r\nICON=1\r\nINFO=x\r\nTHEME=1\r\n[MAIL]\r\nSIGN=first^second\r\n"
                          "[TRAN]\r\nUSE=1\r\nADDR=10.0.0.9:8080\r\n[KEEP]\r\nme=1\r\n");
        TForm1 *f = start();
        QVERIFY(m_prompts.isEmpty());
        // QRect takes left before top, the reverse of the order in the file: LEFT=30 and TOP=20
        // give (30, 20).
        QCOMPARE(f->frameGeometry(), QRect(30, 20, 640, 480));
        QCOMPARE(sites()->currentIndex(), 1);
        QCOMPARE(selectedRow(), 1);
        QCOMPARE(f->settings().pagePos, 1);
        QCOMPARE(grid()->Cells(1, 1), QString());      // the page is only selected
        // ICON=1 hides the icon bar, so a set value means hidden, not shown.
        QVERIFY(f->settings().hideIconBar);
        QVERIFY(!f->settings().hideInfo);
        QVERIFY(panel("pnlButton")->isHidden());
        QCOMPARE(f->settings().theme, 1);
        QCOMPARE(f->settings().mailHost, QStringLiteral("127.0.0.1"));
        QCOMPARE(f->settings().mailUser, QStringLiteral("nobody"));
        // The caret stays in the setting as it was written.
        QCOMPARE(f->settings().mailSign, QStringLiteral("first^second"));
        QCOMPARE(f->settings().timeoutMs, 30000);
        QVERIFY(f->settings().useProxy);
        QCOMPARE(f->settings().proxyAddr, QStringLiteral("10.0.0.9:8080"));
        f->close();
        const QString ini = read("config.ini");
        QVERIFY(ini.contains("TOP=20\r\nLEFT=30\r\nWIDTH=640\r\nHEIGHT=480"));
        // A section the program does not use, here KEEP, must survive the rewriting of the file.
        QVERIFY(ini.contains("HOST=127.0.0.1") && ini.contains("THEME=1") && ini.contains("[KEEP]\r\nme=1"));
    }

    void badNumberEndsStartUpAtItsKey()
    {
        // LEFT=ten is refused with a prompt, unlike the TIMEOUT=abc of the test above. The keys
        // after it are not read, so THEME=1 has no effect, and the later steps of start-up are
        // left out, yet the window stays usable.
        put("config.ini", "[FORM]\r\nTOP=10\r\nLEFT=ten\r\n[VIEW]\r\nTHEME=1\r\n");
        TForm1 *f = start();
        QCOMPARE(texts(), QStringList{QStringLiteral("'ten' は整数ではありません")});
        QCOMPARE(m_prompts.first().kind, Prompts::Kind::Error);
        QCOMPARE(f->settings().theme, 0);                       // not read
        QVERIFY(Drive::text(f, "lblInfomation").isEmpty());  // later steps skipped
        QCOMPARE(iconsShown(), 0);
        QVERIFY(f->isEnabled());
    }

    void missingSiteNamesIsReported()
    {
        // The message must name the file by its absolute path, although the program opens it by a
        // relative one. Just the first prompt is compared, so others may follow it.
        QFile::remove("sitename.ini");
        start();
        QCOMPARE(texts().value(0), QStringLiteral("ファイル %1 は開けません").arg(QDir::current().absoluteFilePath("sitename.ini")));
        QCOMPARE(sites()->count(), 0);
    }

    void catalogueBuildsThePageList()
    {
        start();
        chooseSite(1);
        // PAGE=3 decides the length of the list, not the two entries. The third page gets the
        // caption 未設定 and no icon.
        QCOMPARE(pages()->count(), 3);
        QCOMPARE(page(0)->text(), QStringLiteral("page one"));
        QCOMPARE(page(1)->text(), QStringLiteral("two, with comma"));
        QCOMPARE(page(2)->text(), QStringLiteral("未設定"));
        QVERIFY(!page(1)->icon().isNull());
        QVERIFY(page(2)->icon().isNull());
        // Without a remailer entry site 0 lists remailers: the commands and
        // exports that take the rows for proxies are off there.
        const char *const proxyOnly[] = {"miSavePac", "miSpeed", "IEProxyE2", "miProxyCheck", "miListSaveFast",
                                         "miSavePacFast"};
        for (const char *name : proxyOnly)
            QVERIFY2(action(name)->isEnabled(), name);
        // The other site was chosen first, so the actions are seen enabled before this choice has
        // to turn them off. Saving the plain list stays possible.
        chooseSite(0);
        for (const char *name : proxyOnly)
            QVERIFY2(!action(name)->isEnabled(), name);
        QVERIFY(action("miListSave")->isEnabled());
        // A site without a section has no pages.
        chooseSite(2);
        QCOMPARE(pages()->count(), 0);
    }

    void badCatalogueEntryStopsTheList()
    {
        // The second entry's number cannot be read. Its item still counts, the third page is not
        // added, and the list stays at two.
        put("site.ini", "[SITE00]\r\nPAGE=3\r\nC01=0,one\r\nC02=x,two\r\nC03=0,three\r\n");
        start();
        // The error ends start-up at the page list.
        QCOMPARE(texts(), QStringList{QStringLiteral("'x' は整数ではありません")});
        QCOMPARE(pages()->count(), 2);
    }

    void cachedTableIsShownAndFitted()
    {
        // A cache file is named by site and page, two digits each, with sites counted from 00 and
        // pages from 01. So 0102 is page index 1 of site index 1.
        put("cache/0102.tmp", kTable);
        put("cache/0103.tmp", kTable);
        TForm1 *f = start();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        chooseSite(1);
        QVERIFY(showPage(1));
        TStringGridEx *sg = grid();
        QCOMPARE(sg->RowCount(), 3);
        QCOMPARE(sg->ColCount(), 3);
        // Ranks are padded to five characters, so "1" becomes four spaces and a 1.
        QCOMPARE(sg->Cells(0, 1), QStringLiteral("    1"));
        QCOMPARE(sg->Cells(1, 2), QStringLiteral("10.0.0.2:3128"));
        QCOMPARE(sg->FixedRows(), 1);
        QCOMPARE(sg->Row(), 1);
        QCOMPARE(title(), QStringLiteral("two, with comma -- 2 件"));
        QCOMPARE(f->settings().pagePos, 1);
        // The last of three columns is as wide as its widest text, heading included, plus 4
        // pixels.
        const int w2 = std::max({sg->TextWidth("anonymity"), sg->TextWidth("anonymous"), sg->TextWidth("transparent")}) + 4;
        QCOMPARE(sg->ColWidths(2), w2);
        // The host column takes what is left. In a grid 400 pixels wide with a last column of 80,
        // that is 400 - 36 - 80 - 23 = 261.
        QCOMPARE(sg->ColWidths(1), sg->width() - 36 - w2 - 23);

        QVERIFY(showPage(2));   // page 103 narrows the host column
        QCOMPARE(sg->ColWidths(1), sg->TextWidth("anonymous") + 4);
        // Here the roles are swapped: the host column gets a width taken from the word
        // "anonymous", and the last column takes the rest, with 26 set aside instead of 23.
        QCOMPARE(sg->ColWidths(2), sg->width() - 36 - sg->ColWidths(1) - 26);
    }

    void tableShapes()
    {
        // A table of two columns comes first, so that the wider one after it has to add columns to
        // the grid.
        put("cache/0001.tmp", "A\tB\r\n1\tx\r\n\r\n");
        // Its last data row has two fields out of five, to show that absent fields clear their
        // cells.
        put("cache/0002.tmp", "A\tB\tC\tD\tE\r\n1\ta\tb\tccccccccccccccccccccccccccc\td\r\n\r\n2\tz\r\n\r\n");
        start();
        TStringGridEx *sg = grid();
        QVERIFY(showPage(0));
        // Site 0 lists remailers here: nothing to check.
        QVERIFY(!action("miCheckAll")->isEnabled());
        QCOMPARE(sg->ColCount(), 2);
        // With two columns the second fills the grid beside the rank column, less 22 pixels.
        QCOMPARE(sg->ColWidths(1), sg->width() - sg->ColWidths(0) - 22);
        // Read before the wide table is shown, because a column keeps its earlier width if that is
        // larger.
        const int before = sg->ColWidths(3);
        QVERIFY(showPage(1));
        QCOMPARE(sg->ColCount(), 5);
        // The heading, the row of rank 1, the empty line and the row of rank 2 make four; the
        // empty line that ends the file is not a row.
        QCOMPARE(sg->RowCount(), 4);                  // the empty line between rows counts
        QCOMPARE(sg->Cells(1, 2), QString());
        QCOMPARE(sg->Cells(1, 3), QStringLiteral("z"));
        QCOMPARE(sg->Cells(2, 3), QString());         // no cell of the earlier table lingers
        QCOMPARE(sg->ColWidths(3), qMax(before, sg->TextWidth("ccccccccccccccccccccccccccc") + 4));
        // New columns start at the default width and only grow; headings are not measured.
        QCOMPARE(sg->ColWidths(2), qMax(64, sg->TextWidth("b") + 4));
        QCOMPARE(sg->ColWidths(4), 64);
    }

    // Odd files as a page's cache: the grid shows what the file holds, cell
    // by cell, after a table of 3 rows and 3 columns.
    void cachedTableEdgeCases_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("rows");     // cells of each row, joined by "|"
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<QStringList>("messages");
        const QString table = QStringLiteral("zero two -- %1 件");
        // The file has five lines of which the last, empty one is dropped. That leaves the heading
        // and three rows, and the title counts all three, the empty ones too. An empty row of two
        // columns joins to "|".
        QTest::newRow("empty lines") << QByteArray("A\tB\r\n\r\n1\tx\r\n\r\n\r\n")
                                     << QStringList{"A|B", "|", "    1|x", "|"} << table.arg(3) << QStringList();
        // The heading sets the number of columns: a shorter row is filled up with empty cells.
        QTest::newRow("fewer fields than headings") << QByteArray("A\tB\tC\r\n1\tx\r\n\r\n")
                                                    << QStringList{"A|B|C", "    1|x|"} << table.arg(1) << QStringList();
        // Fields beyond the heading's columns are not shown.
        QTest::newRow("more fields than headings") << QByteArray("A\tB\r\n1\tx\ty\tz\r\n\r\n")
                                                   << QStringList{"A|B", "    1|x"} << table.arg(1) << QStringList();
        // An empty heading still makes one column, so of "1\tx" the rank alone is shown.
        QTest::newRow("empty heading line") << QByteArray("\r\n1\tx\r\n\r\n") << QStringList{"", "    1"}
                                            << table.arg(1) << QStringList();
        // Line breaks of LF alone, and of CR alone in the next case, part the lines just as CR LF
        // does.
        QTest::newRow("LF") << QByteArray("A\tB\n1\tx\n2\ty\n\n") << QStringList{"A|B", "    1|x", "    2|y"}
                            << table.arg(2) << QStringList();
        QTest::newRow("CR") << QByteArray("A\tB\r1\tx\r\r") << QStringList{"A|B", "    1|x"} << table.arg(1)
                            << QStringList();
        // The last line is dropped even when it holds a row, so rank 2 is missing and the title
        // counts 1.
        QTest::newRow("last line without line break") << QByteArray("A\tB\r\n1\tx\r\n2\ty")
                                                      << QStringList{"A|B", "    1|x"} << table.arg(1) << QStringList();
        // Ranks are read as numbers and written anew: " 7" and "+4" lose their space and sign and
        // are padded to five characters. 123456 is longer than that and stays whole.
        QTest::newRow("ranks with spaces and signs") << QByteArray("A\tB\r\n 7\tx\r\n-3\ty\r\n+4\tz\r\n123456\tw\r\n\r\n")
                                                     << QStringList{"A|B", "    7|x", "   -3|y", "    4|z", "123456|w"}
                                                     << table.arg(4) << QStringList();
        // The second byte of 表 in cp932 has the value of a backslash, and a real backslash follows
        // it; both must come through.
        QTest::newRow("shift_jis text") << cp932::encode(u"順位\tホスト\r\n1\t表\\示\r\n\r\n")
                                        << QStringList{u"順位|ホスト"_qs, u"    1|表\\示"_qs} << table.arg(1)
                                        << QStringList();
        // A bad rank stops the display: the rows before it show in the
        // earlier table's shape, and the title is not counted.
        const QStringList stopped{"A|B|", "    1|x|", "||"};
        // A rank that is no number is quoted in the message just as it stands in the file.
        const QString bad = QStringLiteral("'%1' は整数ではありません");
        QTest::newRow("bad rank in the middle") << QByteArray("A\tB\r\n1\tx\r\nbad\ty\r\n3\tz\r\n\r\n") << stopped
                                                << QStringLiteral("zero two") << QStringList{bad.arg("bad")};
        // The last line is not shown, yet its rank is still converted. A lone tab has an empty
        // rank, so the message quotes nothing between its marks.
        QTest::newRow("bad rank on the last line") << QByteArray("A\tB\r\n1\tx\r\n\t") << stopped
                                                   << QStringLiteral("zero two") << QStringList{bad.arg("")};
        // The grid keeps its three columns, so the fourth heading and its cells do not appear.
        QTest::newRow("bad rank in a wider table") << QByteArray("A\tB\tC\tD\r\n1\tx\ty\tz\r\nbad\r\n\r\n")
                                                   << QStringList{"A|B|C", "    1|x|y", "||"}
                                                   << QStringLiteral("zero two") << QStringList{bad.arg("bad")};
        // A file with no line after its heading counts as no cache at all, and the earlier table
        // stays in the grid untouched.
        QTest::newRow("one line") << QByteArray("A\tB\r\n") << QStringList{"Rank|Host|anonymity", "    1|10.0.0.1:8080|anonymous", "    2|10.0.0.2:3128|transparent"}
                                  << QStringLiteral("zero two")
                                  << QStringList{QStringLiteral("キャッシュが無いため一覧を表示できませんでした。")};
    }
    void cachedTableEdgeCases()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, rows);
        QFETCH(QString, shownTitle);
        QFETCH(QStringList, messages);
        // Shown first to give the grid a known shape and known texts, against which anything left
        // over from it can be told.
        put("cache/0001.tmp", kTable);
        // Written byte for byte, since put() takes text and encodes it.
        QFile f("cache/0002.tmp");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();
        start()->show();
        QVERIFY(QTest::qWaitForWindowExposed(form()));
        QVERIFY(showPage(0));
        // Drops the prompts of start-up so that those of the tested page remain.
        m_prompts.clear();
        QVERIFY(showPage(1));
        QCOMPARE(texts(), messages);
        QStringList shown;
        // Reads the whole grid by its own counts, so a surplus row or column fails the comparison
        // too.
        for (int r = 0; r < grid()->RowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid()->ColCount(); ++c)
                cells << grid()->Cells(c, r);
            shown << cells.join(u'|');
        }
        QCOMPARE(shown, rows);
        QCOMPARE(title(), shownTitle);
    }

    // A page clicked while another is being read: the last click wins, and
    // the page read first is never shown.
    void lastClickedPageIsShown()
    {
        // Twenty thousand rows keep the first page in reading while the second one is clicked.
        QString big = QStringLiteral("Rank\tHost\tanonymity\r\n");
        for (int i = 1; i <= 20000; ++i)
            big += QStringLiteral("%1\t10.1.%2.%3:80\tx\r\n").arg(i).arg(i / 256).arg(i % 256);
        put("cache/0101.tmp", big + QStringLiteral("\r\n"));
        put("cache/0102.tmp", kTable);
        start()->show();
        QVERIFY(QTest::qWaitForWindowExposed(form()));
        chooseSite(1);
        // Set up before the first click, so it would also record the big page if that were ever
        // shown.
        QSignalSpy shown(form(), &TForm1::pageShown);
        clickPage(0);
        QVERIFY(!action("miCheckAll")->isEnabled());   // the grid is not the page's yet
        QVERIFY(showPage(1));
        // Lets events that are already waiting run, so that a late signal of the first page would
        // still be counted.
        QTest::qWait(0);
        QCOMPARE(shown.size(), 1);
        // The signal carries the site index times 100 plus the page number: site 1, second page,
        // gives 102.
        QCOMPARE(shown.first().first().toInt(), 102);
        QCOMPARE(grid()->RowCount(), 3);
        QCOMPARE(grid()->Cells(1, 1), QStringLiteral("10.0.0.1:8080"));
        QCOMPARE(title(), QStringLiteral("two, with comma -- 2 件"));
        QCOMPARE(form()->settings().pagePos, 1);
        QVERIFY(action("miCheckAll")->isEnabled());
    }

    // Ranks of five digits and more fit the rank column; a page of smaller
    // ranks keeps the column as designed.
    void rankColumnFitsTheWidestRank()
    {
        // The wide rank stands in the second row, so measuring the first row alone would not do.
        put("cache/0001.tmp", "Rank\tHost\tanonymity\r\n9\t10.0.0.9:80\tx\r\n99999\t10.0.0.1:80\tx\r\n\r\n");
        put("cache/0002.tmp", kTable);
        start()->show();
        QVERIFY(QTest::qWaitForWindowExposed(form()));
        TStringGridEx *sg = grid();
        // Taken before any table is shown; the column has to return to this width afterwards.
        const int designed = sg->ColWidths(0);
        QVERIFY(showPage(0));
        QCOMPARE(sg->Cells(0, 2), QStringLiteral("99999"));
        // Four pixels of the column are not available to the text, so they come off before
        // comparing.
        QVERIFY2(sg->ColWidths(0) - 4 >= sg->TextWidth(sg->Cells(0, 2)),
                 qPrintable(QStringLiteral("%1 px for %2 px").arg(sg->ColWidths(0)).arg(sg->TextWidth("99999"))));
        // WrapCellText gives back the text unchanged when it fits on one line, which makes
        // equality the test for fitting.
        QCOMPARE(sg->WrapCellText(sg->Cells(0, 2), 0), QStringLiteral("99999"));
        QCOMPARE(sg->ColWidths(1), sg->width() - sg->ColWidths(0) - sg->ColWidths(2) - 23);
        QVERIFY(showPage(1));
        // Unlike the columns after the proxy, the rank column shrinks again when the next page has
        // small ranks.
        QCOMPARE(sg->ColWidths(0), designed);
        QCOMPARE(sg->WrapCellText(sg->Cells(0, 2), 0), QStringLiteral("    2"));
    }

    // A table of four columns keeps the proxy column's width unless a proxy
    // needs more, though never more than the grid has, and so does the
    // column beside the check's columns. After a checked page the column
    // starts narrower.
    // The columns after the proxy fit their widest text as the grid's font
    // measures it, though the texts are measured away from the window.
    void columnsFitTheirTexts_data()
    {
        QTest::addColumn<QString>("table");
        // Three hundred rows, nearly all with texts of their own in the last-seen and note
        // columns. The note has i % 50 letters, so its widest holds 49 of them and stands at row
        // 49 first.
        QString unique = QStringLiteral("Rank\tProxy\t最終確認\tNote\tType\r\n");
        for (int i = 1; i <= 300; ++i)
            unique += QStringLiteral("%1\t10.0.%2.%3:80\t%4 秒前\t%5\tHTTP\r\n").arg(i).arg(i / 256).arg(i % 256).arg(i * 7)
                          .arg(QString(i % 50, u'W'));
        QTest::newRow("texts differing on each row") << unique + QStringLiteral("\r\n");
        QTest::newRow("three columns, Japanese texts")
            << QStringLiteral("Rank\tHost\t匿名度\r\n1\t10.0.0.1:1\t匿名＋＋\r\n2\t10.0.0.2:2\t漏れ串\r\n3\t10.0.0.3:3\tx\r\n\r\n");
        // In a table of three columns the heading counts towards the width, and here it is the
        // widest text.
        QTest::newRow("three columns, heading widest")
            << QStringLiteral("Rank\tHost\tanonymity level\r\n1\t10.0.0.1:1\ti\r\n\r\n");
        // Of the 5000 letters the first 2048 are measured. The same row lacks its last field,
        // which must count as an empty text.
        QTest::newRow("a cell longer than a cell shows, fewer fields")
            << QStringLiteral("Rank\tHost\tA\tB\r\n1\t10.0.0.1:1\t%1\r\n2\t10.0.0.2:2\tshort\tb\r\n\r\n")
                   .arg(QString(5000, u'm'));
    }
    void columnsFitTheirTexts()
    {
        QFETCH(QString, table);
        put("cache/0101.tmp", table);
        start()->show();
        QVERIFY(QTest::qWaitForWindowExposed(form()));
        chooseSite(1);
        TStringGridEx *sg = grid();
        // Columns only grow; those the grid lacks come at the default width.
        QList<int> before;
        // Must be read before the page is shown. Columns the grid does not have yet are expected
        // to start at 64.
        for (int c = 0; c < 8; ++c)
            before.append(c < sg->ColCount() ? sg->ColWidths(c) : 64);
        QVERIFY(showPage(0));
        const QFontMetrics metrics = sg->fontMetrics();
        // Works out the rows from the text itself, not from the grid, leaving out the heading and
        // the empty lines.
        const QList<QStringList> rows = [&] {
            QList<QStringList> out;
            for (const QString &line : table.split(QStringLiteral("\r\n")).mid(1))
                if (!line.isEmpty())
                    out.append(line.split(u'\t'));
            return out;
        }();
        // One column more than there are tabs in the heading line.
        const int cols = int(table.left(table.indexOf(u'\r')).count(u'\t')) + 1;
        // Starts at 2 because the rank and proxy columns follow rules of their own.
        for (int c = 2; c < cols; ++c) {
            const QString heading = sg->Cells(c, 0);
            // With three columns the heading is measured and the earlier width is forgotten. With
            // more, the earlier width is the least and the heading is ignored: from 64, a text of
            // 70 pixels gives 74, and one of 30 leaves 64.
            int want = cols == 3 ? metrics.horizontalAdvance(heading) + 4 : before.at(c);
            // value(c) gives an empty text for a row that is too short, which asks for 4 pixels.
            for (const QStringList &cells : rows)
                want = qMax(want, metrics.horizontalAdvance(cells.value(c).left(2048)) + 4);
            QVERIFY2(sg->ColWidths(c) == want, qPrintable(QStringLiteral("column %1: %2 px, not %3 px")
                                                          .arg(c).arg(sg->ColWidths(c)).arg(want)));
        }
    }

    void proxyColumnFitsItsProxies_data()
    {
        QTest::addColumn<QString>("proxy");
        QTest::addColumn<bool>("afterChecked");
        QTest::addColumn<bool>("whole");   // the proxy shows on one line
        // IPv4 and IPv6 proxies are tried on a fresh grid and after a page with check results,
        // since the column starts from a different width then. The last proxy cannot fit and has
        // to wrap.
        QTest::newRow("IPv4") << "10.0.0.1:8080" << false << true;
        QTest::newRow("IPv4 after a checked page") << "10.0.0.1:8080" << true << true;
        QTest::newRow("IPv6") << "[2001:0db8:85a3:0000:0000:8a2e:0370:7334]:65535" << false << true;
        QTest::newRow("IPv6 after a checked page") << "[2001:db8:85a3::8a2e:370]:8080" << true << true;
        QTest::newRow("wider than the grid") << QString(200, u'w') + ":80" << false << false;
    }
    void proxyColumnFitsItsProxies()
    {
        QFETCH(QString, proxy);
        QFETCH(bool, afterChecked);
        QFETCH(bool, whole);
        // The rest of a line of saved results after its proxy, with the last two fields empty, and
        // the empty line that ends the file.
        const QString result = QStringLiteral("\tHTTP\tworking\t12\t345\t\t\r\n\r\n");
        put("cache/0101.tmp", kTable);
        // Results lie beside the table under the same name with .chk, and their first field names
        // the proxy they belong to.
        put("cache/0101.chk", "proxy\tprotocol\tstatus\tconnect\ttotal\tanonymity\texit\r\n10.0.0.1:8080" + result);
        put("cache/0102.tmp", "Rank\tProxy\tType\tCountry\r\n1\t" + proxy + "\tHTTP\tJP\r\n2\t10.0.0.2:80\tHTTP\tUS\r\n\r\n");
        start()->show();
        QVERIFY(QTest::qWaitForWindowExposed(form()));
        chooseSite(1);
        TStringGridEx *sg = grid();
        // Showing a page with results narrows the proxy column, so the next page starts from
        // there. The heading in column 3 proves that the check's columns were really added after
        // the table's three.
        if (afterChecked) {
            QVERIFY(showPage(0));
            QCOMPARE(sg->Cells(3, 0), QStringLiteral("プロトコル"));
        }
        const int before = sg->ColWidths(1);
        QVERIFY(showPage(1));
        // What the proxy asks for, up to the room beside the rank column. With a text of 90 in a
        // grid of 400 and a rank column of 36 it is min(94, 342) = 94.
        const int fit = qMin(sg->TextWidth(proxy) + 4, sg->width() - sg->ColWidths(0) - 22);
        // A column already wider than that keeps its width.
        QCOMPARE(sg->ColWidths(1), qMax(before, fit));
        QCOMPARE(sg->WrapCellText(proxy, 1) == proxy, whole);

        // Beside the check's columns: no wider than any IPv4 proxy needs,
        // unless a proxy needs more.
        put("cache/0102.chk", "proxy\tprotocol\tstatus\tconnect\ttotal\tanonymity\texit\r\n" + proxy + result);
        // Clicking the page that is already shown reads its files again, which brings in the
        // results written just now.
        QVERIFY(showPage(1));
        QCOMPARE(sg->Cells(4, 0), QStringLiteral("プロトコル"));
        // The widest proxy an IPv4 address and port can make, plus 8 pixels.
        const int ipv4 = sg->TextWidth(QStringLiteral("000.000.000.000:00000")) + 8;
        // From the inside out: grow to fit, cut to the IPv4 width, but never below the proxy's own
        // need. With before 200, fit 94 and a cut at 130 the result is 130; an IPv6 proxy with fit
        // 300 gets 300.
        QCOMPARE(sg->ColWidths(1), qMax(qMin(qMax(before, fit), ipv4), fit));
        QCOMPARE(sg->WrapCellText(proxy, 1) == proxy, whole);
    }

    // On page 103 the anonymity column fills the grid; beside the check's
    // columns it narrows to its texts, so the results sit next to them.
    void fillingColumnNarrowsBesideTheChecks()
    {
        // The same page without results is covered by cachedTableIsShownAndFitted, where the last
        // column takes all the room left.
        put("cache/0103.tmp", kTable);
        put("cache/0103.chk", "proxy\tprotocol\tstatus\tconnect\ttotal\tanonymity\texit\r\n"
                              "10.0.0.1:8080\tHTTP\tworking\t12\t345\t\t\r\n\r\n");
        start()->show();
        QVERIFY(QTest::qWaitForWindowExposed(form()));
        chooseSite(1);
        QVERIFY(showPage(2));
        TStringGridEx *sg = grid();
        QCOMPARE(sg->Cells(3, 0), QStringLiteral("プロトコル"));
        QCOMPARE(sg->Cells(3, 1), QStringLiteral("HTTP"));
        // The host column keeps the narrow width this page gives it; the results change the column
        // after it.
        QCOMPARE(sg->ColWidths(1), sg->TextWidth("anonymous") + 4);
        QCOMPARE(sg->ColWidths(2), std::max({sg->TextWidth("anonymity"), sg->TextWidth("anonymous"),
                                             sg->TextWidth("transparent")}) + 4);
    }

    // The check's bar comes with the saved results and the window widens to
    // make room for it, which shows the page again: the title says the count
    // once.
    void titleCountedOnceWhenTheWindowWidens()
    {
        put("cache/0001.tmp", kTable);
        put("cache/0001.chk", "proxy\tprotocol\tstatus\tconnect\ttotal\tanonymity\texit\r\n"
                              "10.0.0.1:8080\tHTTP\tworking\t12\t345\t\t\r\n\r\n");
        TForm1 *f = start();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        // Asks for less than the window allows and then reads the width it really took, which is
        // the narrowest one without the bar.
        f->resize(100, f->height());
        const int narrowest = f->width();
        QSignalSpy shown(f, &TForm1::pageShown);
        clickPage(0);
        // Shown, and shown again at the new width.
        QTRY_COMPARE(shown.count(), 2);
        // Proves that the second showing came from the window growing, without which the title
        // would not be put to the test.
        QVERIFY(f->width() > narrowest);
        QCOMPARE(title(), QStringLiteral("zero one -- 2 件"));
    }

    void badTablesKeepTheGrid()
    {
        // Four pages in one site: a good table, a file with a heading alone, a bad rank, and a
        // good table whose file is later removed.
        put("site.ini", "[SITE00]\r\nPAGE=4\r\nC01=0,one\r\nC02=0,two\r\nC03=0,three\r\nC04=0,four\r\n");
        put("cache/0001.tmp", kTable);
        put("cache/0002.tmp", "only one line\r\n");
        put("cache/0003.tmp", "A\tB\r\n1\tx\r\nbad\ty\r\n\r\n");
        put("cache/0004.tmp", kTable);
        TForm1 *f = start();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QVERIFY(showPage(0));
        m_prompts.clear();
        QVERIFY(showPage(1));
        QCOMPARE(texts(), QStringList{QStringLiteral("キャッシュが無いため一覧を表示できませんでした。")});
        // The second proxy of the first page is still there, since the failed page changed no
        // cell.
        QCOMPARE(grid()->Cells(1, 2), QStringLiteral("10.0.0.2:3128"));
        // The title names the clicked page but carries no count, as no table of that page was
        // shown.
        QCOMPARE(title(), QStringLiteral("two"));   // left as it was set
        m_prompts.clear();
        QVERIFY(showPage(2));
        QCOMPARE(texts(), QStringList{QStringLiteral("'bad' は整数ではありません")});
        QCOMPARE(grid()->RowCount(), 3);               // counts not updated
        // The file goes while its page is shown: a resize shows the count
        // of the table still in the grid.
        QVERIFY(showPage(3));
        QFile::remove("cache/0004.tmp");
        m_prompts.clear();
        // A resize reads the selected page's file again, so its absence is reported even though
        // nobody clicked.
        QVERIFY(Drive::until(f, &TForm1::pageShown, [f] { f->resize(f->width() + 40, f->height()); }));
        QCOMPARE(texts(), QStringList{QStringLiteral("キャッシュが無いため一覧を表示できませんでした。")});
        QCOMPARE(title(), QStringLiteral("four -- 2 件"));
    }

    void unfetchedPageAsksFirst()
    {
        start();
        m_prompts.clear();
        // Set after start(), so that it applies to the question about fetching. Yes would begin a
        // download; No leads straight to the second message.
        m_answer = Prompts::Answer::No;
        clickPage(0);
        QCOMPARE(texts(), (QStringList{QStringLiteral("選択されたプロキシ情報は、過去に取得されていません。\r\r今すぐ取得しますか？"),
                                       QStringLiteral("プロキシ情報が表示出来ませんでした。")}));
        QCOMPARE(m_prompts.first().title, QStringLiteral("確認"));
    }

    void layoutFollowsTheWidth()
    {
        TForm1 *f = start();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QCOMPARE(f->frameGeometry().width(), 573);
        // The buttons keep their distance from the right edge of the outer width: 573 - 64 = 509,
        // and likewise 129, 204 and 284 for the other three. The status text is 120 narrower than
        // the window.
        QCOMPARE(button("ipExit")->x(), 509);
        QCOMPARE(button("ipConfig")->x(), 444);
        QCOMPARE(button("ipMail")->x(), 369);
        QCOMPARE(button("ipAllUpd")->x(), 289);
        QCOMPARE(CONTROL(QLabel, f, "SBPanel0")->width(), 453);
        QCOMPARE(sites()->width(), panel("pnlHead")->width() - 105);

        // A resize with a page selected reloads its table.
        put("cache/0001.tmp", kTable);
        // Selects the page without a click, so nothing is loaded until the resize below, which is
        // what the test is after.
        pages()->setCurrentRow(0);
        f->resize(700, 500);
        QTRY_COMPARE(grid()->Cells(1, 1), QStringLiteral("10.0.0.1:8080"));
        QCOMPARE(button("ipExit")->x(), f->frameGeometry().width() - 64);   // W is the outer width
    }

    // At the designed width the legend's five lines fit its panel, with the
    // full-width colons one under the other.
    void legendFitsAtTheDesignedWidth()
    {
        TForm1 *f = start();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QCOMPARE(f->frameGeometry().width(), 573);
        const auto *legend = f->findChild<QLabel *>(QStringLiteral("lblInfomation"));
        const QRect room = f->findChild<QFrame *>(QStringLiteral("pnlMsg"))->contentsRect();
        const QFontMetrics metrics(legend->font());
        const QStringList lines = legend->text().split(u'\n');
        QCOMPARE(lines.size(), 5);
        // QRect's bottom() and right() name the last pixel inside, hence the + 1 when comparing
        // with a sum of positions and sizes.
        QVERIFY(legend->y() + lines.size() * metrics.lineSpacing() <= room.bottom() + 1);
        // Whole, as the label lays its lines out, whatever the face's spacing.
        QVERIFY2(legend->sizeHint().height() <= legend->height(), qPrintable(QFontInfo(legend->font()).family()));
        QVERIFY(legend->geometry().bottom() <= room.bottom());
        // The pixels before the first line's colon are the measure for the other lines.
        const int colon = metrics.horizontalAdvance(lines.first().left(lines.first().indexOf(u'：')));
        for (const QString &line : lines) {
            QVERIFY2(legend->x() + metrics.horizontalAdvance(line) <= room.right() + 1, qPrintable(line));
            QCOMPARE(metrics.horizontalAdvance(line.left(line.indexOf(u'：'))), colon);
        }
    }

    // Saved bounds that lie off the screen, or are larger than it, are
    // brought onto it when the window shows; bounds that fit stay as saved.
    void restoredBoundsComeOnScreen_data()
    {
        QTest::addColumn<QRect>("saved");
        // The cases are laid out from the real screen, whatever its size and the position of its
        // panels.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::newRow("fits") << QRect(screen.topLeft() + QPoint(30, 20), QSize(600, 450));
        QTest::newRow("far off") << QRect(9000, -5000, 573, 513);
        // The top edge is on the screen, but about 400 of the 513 pixels of height hang below it.
        QTest::newRow("below the bottom") << QRect(screen.left() + 10, screen.bottom() - 100, 573, 513);
        QTest::newRow("wider than the screen") << QRect(screen.left() + 50, screen.top() + 10, 100000, 400);
    }
    void restoredBoundsComeOnScreen()
    {
        QFETCH(QRect, saved);
        put("config.ini", QStringLiteral("[FORM]\r\nTOP=%1\r\nLEFT=%2\r\nWIDTH=%3\r\nHEIGHT=%4\r\n")
                              .arg(saved.top()).arg(saved.left()).arg(saved.width()).arg(saved.height()));
        TForm1 *f = start();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        const QRect screen = f->screen()->availableGeometry();
        // The window system may move and resize the window some time after it is exposed, so the
        // check is repeated until it holds.
        QTRY_VERIFY2(screen.contains(f->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                     .arg(f->frameGeometry().x()).arg(f->frameGeometry().y())
                     .arg(f->frameGeometry().width()).arg(f->frameGeometry().height())));
        // Bounds that had to be corrected are compared by size alone, leaving the position open. A
        // saved 100000 by 400 on a screen of 1920 by 1080 must become 1920 by 400.
        if (screen.contains(saved))
            QCOMPARE(f->frameGeometry(), saved);
        else
            QCOMPARE(f->frameGeometry().size(), saved.size().boundedTo(screen.size()));
    }

    // The window system resizes the window and then gives it back the size it
    // had when first shown: the columns follow both times.
    void resizeThereAndBackRefits_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wider") << 700;
        QTest::newRow("narrower") << 500;
    }
    void resizeThereAndBackRefits()
    {
        QFETCH(int, width);
        put("cache/0001.tmp", kTable);
        TForm1 *f = start();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QVERIFY(showPage(0));
        TStringGridEx *sg = grid();
        // The rule for the host column of a three-column table, computed afresh at each call
        // because the grid's width changes.
        const auto hostColumnFits = [sg] { return sg->ColWidths(1) == sg->width() - 36 - sg->ColWidths(2) - 23; };
        QVERIFY(hostColumnFits());
        const QSize first = f->size();
        // First the new size, then the one of the first showing. The native window is resized, not
        // the widget, so the change arrives from outside as it would from the window system.
        for (const QSize size : {QSize(width, first.height()), first}) {
            // The new size shows the page again.
            QVERIFY(Drive::until(f, &TForm1::pageShown, [&] { f->windowHandle()->resize(size); }));
            QCOMPARE(f->size(), size);
            QVERIFY2(hostColumnFits(), qPrintable(QStringLiteral("%1 px").arg(size.width())));
        }
    }

    // Many pages scroll up and down only: the captions wrap within the list.
    void manyPagesScrollOnlyUpAndDown()
    {
        QString site = QStringLiteral("[SITE00]\r\nPAGE=14\r\n");
        // The entry numbers are padded to two digits, C01 to C14, as the catalogue has them.
        for (int i = 1; i <= 14; ++i)
            site += QStringLiteral("C%1=0,a long caption of page %2\r\n").arg(i, 2, 10, QChar(u'0')).arg(i);
        put("site.ini", site);
        TForm1 *f = start();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        auto *list = f->findChild<QListWidget *>(QStringLiteral("lvItem"));
        QCOMPARE(list->count(), 14);
        // The scroll bar appears once the list has been laid out, hence the wait; after that a
        // horizontal one must not be there.
        QTRY_VERIFY(list->verticalScrollBar()->isVisible());
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        // The items' own rectangles are checked too, since a hidden scroll bar alone would not
        // show that a caption is cut off.
        for (int i = 0; i < list->count(); ++i)
            QVERIFY(list->visualItemRect(list->item(i)).right() < list->viewport()->width());
    }

    void busyKeepsThePageList()
    {
        // A server that takes the request and never answers: the refresh
        // waits until the time-out.
        QTcpServer silent;
        // The system completes connections to a listening socket by itself, so the client gets
        // connected although this test never accepts or answers.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        put("site.ini", QStringLiteral("[SITE00]\r\nPAGE=2\r\nC01=0,zero one\r\nC02=1,zero two\r\nU01=http://127.0.0.1:%1/\r\n")
                            .arg(silent.serverPort()));
        // 700 ms keeps the wait short, but is long enough to try a click during the refresh.
        put("config.ini", "[SITE]\r\nTIMEOUT=700\r\n");
        TForm1 *f = start();
        // Selects the page without clicking it, so no question about fetching comes up before the
        // refresh.
        pages()->setCurrentRow(0);
        TRIGGER(f, "miUpdate");
        // The pending connection shows that the refresh is under way; a click before that would
        // prove nothing.
        QTRY_VERIFY(silent.hasPendingConnections());
        clickPage(1);
        QCOMPARE(selectedRow(), 0);
        // After the time-out the list moves again.
        QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral(" 完了"), 10000);
        // Gives the second page a cached table, so the click selects it without asking to fetch.
        put("cache/0002.tmp", kTable);
        clickPage(1);
        QCOMPARE(selectedRow(), 1);
    }

    void rightClickSelectsTheRow()
    {
        put("cache/0001.tmp", "Rank\tHost\r\n1\ta\r\n2\tb\r\n3\tc\r\n\r\n");
        TForm1 *f = start();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QVERIFY(showPage(0));
        TStringGridEx *sg = grid();
        sg->setRow(1);
        QPoint third, heading;
        int col, row;
        // Finds the rows by asking the grid pixel by pixel, so the test does not depend on row
        // heights. Of each row the first matching y is kept.
        for (int y = 0; y < sg->height(); ++y) {
            if (sg->MouseToCell(20, y, col, row) && row == 3 && third.isNull())
                third = QPoint(20, y);
            if (sg->MouseToCell(20, y, col, row) && row == 0 && heading.isNull())
                heading = QPoint(20, y);
        }
        QVERIFY(!third.isNull() && !heading.isNull());
        // Cell positions are in the grid's coordinates, but mouse events go to its viewport, so
        // the point is converted.
        const auto press = [sg](Qt::MouseButton button, QPoint at) {
            QTest::mousePress(sg->viewport(), button, {}, sg->viewport()->mapFrom(sg, at));
            QTest::mouseRelease(sg->viewport(), button, {}, sg->viewport()->mapFrom(sg, at));
        };
        sg->setRow(1);
        press(Qt::RightButton, heading);
        QCOMPARE(sg->Row(), 1);                       // the heading row is fixed
        press(Qt::RightButton, third);
        QCOMPARE(sg->Row(), 3);
    }

    void badFilesNeverChange_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QByteArray binary;
        // Bytes that look random but are the same in every run. 7919 is odd, so any 256 in a row
        // hold each byte value once, NUL and line breaks included.
        for (int i = 0; i < 4096; ++i)
            binary.append(char((i * 7919) & 0xff));
        // One caption of 3 << 20 = 3145728 letters.
        const QByteArray longLine = "[SITE00]\r\nPAGE=1\r\nC01=0," + QByteArray(3 << 20, 'x') + "\r\n";
        QTest::newRow("binary sitename") << "sitename.ini" << binary;
        QTest::newRow("binary site") << "site.ini" << binary;
        QTest::newRow("long site line") << "site.ini" << longLine;
        // Valid text in an encoding other than the cp932 the program reads.
        QTest::newRow("utf-8 site") << "site.ini" << QStringLiteral("[SITE00]\r\nPAGE=1\r\nC01=0,日本語\r\n").toUtf8();
        QTest::newRow("binary settings") << "config.ini" << binary;
        // Ends in the middle of a section, without a line break.
        QTest::newRow("truncated settings") << "config.ini" << QByteArray("[FORM]\r\nTOP=1");
        QTest::newRow("binary table") << "cache/0001.tmp" << binary;
        QTest::newRow("long table line") << "cache/0001.tmp" << "Rank\tHost\r\n1\t" + QByteArray(3 << 20, 'y') + "\r\n\r\n";
        QTest::newRow("empty table") << "cache/0001.tmp" << QByteArray();
    }
    void badFilesNeverChange()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        {
            // The inner block closes the file, so all bytes are on disk before start() reads it.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        TForm1 *f = start();
        // showPage() waits for the signal, so a broken table too has to end in pageShown. For the
        // other files a click is enough, and a catalogue that gives no pages leaves nothing to
        // click.
        if (file.startsWith(QLatin1String("cache/")))
            QVERIFY(showPage(0));
        else if (pages()->count() > 0)
            clickPage(0);
        // config.ini is left out because closing writes the settings into it; in those cases the
        // test is that starting and clicking work.
        if (file != QLatin1String("config.ini")) {
            f->close();
            QFile check(file);
            QVERIFY(check.open(QIODevice::ReadOnly));
            QCOMPARE(check.readAll(), bytes);
        }
    }

    void bothExitCommandsSaveTheSettings_data()
    {
        QTest::addColumn<bool>("menu");
        QTest::newRow("icon bar") << false;
        QTest::newRow("menu") << true;
    }
    void bothExitCommandsSaveTheSettings()
    {
        QFETCH(bool, menu);
        TForm1 *f = start();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        // A width other than the starting 573, so the file must show the new one and not the
        // default.
        f->resize(612, 498);
        QTRY_COMPARE(f->width(), 612);
        // The settings hold the outer width, frame included, so it is taken from frameGeometry().
        const QByteArray width = "WIDTH=" + QByteArray::number(f->frameGeometry().width()) + "\r\n";
        if (menu)
            TRIGGER(f, "Exit1");
        else
            CLICK(f, "ipExit");
        QVERIFY(!f->isVisible());
        QVERIFY(read("config.ini").contains(QString::fromLatin1(width)));
    }

    void aboutBoxOpensTheHomePage()
    {
        TForm1 *f = start();
        TAboutBox *about = f->AboutBox();
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        bool shown = false;
        // TRIGGER does not return until the dialog is closed, so the clicks are queued beforehand
        // and run inside the dialog's own event loop.
        QTimer::singleShot(0, about, [&] {
            // Kept in a variable and checked later, since a failed QVERIFY in here would leave
            // just the lambda, with the dialog still open.
            shown = about->isVisible();
            Drive::click(about, "lblHome", __FILE__, __LINE__);
            QTest::keyClick(about, Qt::Key_Return);
        });
        TRIGGER(f, "miAbout");
        // Taken back before the checks: a failed one returns at once, and the catcher is a local
        // object.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QVERIFY(shown);
        QVERIFY(!about->isVisible());
        QCOMPARE(about->result(), int(QDialog::Accepted));
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl(QStringLiteral(VELVARO_HOME_PAGE))});
        QCOMPARE(about->windowTitle(), QStringLiteral("バージョン情報"));
    }

    void themes_data()
    {
        QTest::addColumn<int>("theme");
        QTest::newRow("dark") << 0;
        QTest::newRow("desktop") << 1;
        // No entry chosen in the dialog's list. The expected colours are those of the desktop
        // theme, as anything but 0 takes the palette.
        QTest::newRow("none") << -1;
    }
    void themes()
    {
        QFETCH(int, theme);
        // From the desktop theme at start to the one chosen in the dialog,
        // with both panels hidden, through "更新".
        put("config.ini", "[VIEW]\r\nTHEME=1\r\n");
        TForm1 *f = start();
        TfmStatus *dialog = f->fmStatus();
        // Queued for the same reason as in the about box: the command below runs the dialog until
        // its button closes it.
        QTimer::singleShot(0, dialog, [&] {
            dialog->cbThema->setCurrentIndex(theme);
            dialog->chIcon->setChecked(true);
            dialog->chInfo->setChecked(true);
            dialog->Button1->click();
        });
        TRIGGER(f, "miConfig");
        const QPalette system = QApplication::palette();
        // The dark theme has fixed colours; the others are compared with the palette of the
        // running desktop, so no colour of one machine is written down here.
        const QColor P = theme == 0 ? QColor(Qt::black) : system.color(QPalette::Button);
        const QColor T = theme == 0 ? QColor(192, 192, 192) : system.color(QPalette::WindowText);
        const QColor B = theme == 0 ? QColor(Qt::black) : system.color(QPalette::Base);
        for (Panel *p : {panel("pnlHead"), panel("pnlCount"), panel("pnlButton"), panel("pnlMsg")}) {
            QCOMPARE(p->Color(), P);
            QCOMPARE(p->FontColor(), T);
        }
        QCOMPARE(grid()->Color(), B);
        QCOMPARE(grid()->FontColor(), T);
        QCOMPARE(pages()->palette().color(QPalette::Base), B);
        QCOMPARE(button("ipExit")->Additions()->LeaveColor(), T);
        // The highlight of the buttons and the grid's heading colour are the same in all three
        // cases.
        QCOMPARE(button("ipExit")->Additions()->EnterColor(), QColor(0, 255, 0));
        QCOMPARE(grid()->FixedColor(), QColor(0, 128, 0));
        QVERIFY(panel("pnlButton")->isHidden());
        QVERIFY(panel("pnlMsg")->isHidden());
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"

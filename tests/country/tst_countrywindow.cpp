// The column 国 and the country filter in the real main window: the codes
// and their hints, the filter's choices, the exports that follow it, a
// missing or damaged country table, and a MaxMind database named in the
// settings dialog.

#include "components/ElidedLabel.h"
#include "components/StringGridEx.h"
#include "components/StringGridModel.h"
#include "common/TextCodec.h"
#include "evaluation/CheckResultTable.h"
#include "geo/CountryTableBuilder.h"
#include "geo/GeoFixtures.h"
#include "shell/PageListView.h"
#include "shell/ProgramBlock.h"
#include "shell/Prompts.h"
#include "shell/untMain.h"
#include "support/Drive.h"
#include "shell/untStatus.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The list of the page: column 1 the proxies, column 2 their type.
const QStringList kProxies{"1.0.5.1:80",   "proxy.example.com:8080", "1.0.0.1:3128", "[2001:200::1]:80",
                           "1.0.6.1:8080", "1.0.1.1:80",             "1.0.0.2:80",   "1.0.4.0:1"};
// Runs parallel to kProxies: entry i is the country of proxy i, which stands in grid row i + 1
// because row 0 holds the headings. The empty entry belongs to the one proxy given by host name;
// the filter counts it under 不明. A change to either list also changes the counts and row numbers
// written out in the tests below.
const QStringList kCountries{"JP", "", "AU", "JP", "JP", "CN", "AU", "JP"};

// Packs the fixture's IPv4 and IPv6 ranges into the bytes that init() writes as geoip/country.dat.
// A rejected range ends the run through qFatal, because QVERIFY returns without a value and so
// cannot stand in a function that returns one.
QByteArray countryTable()
{
    CountryTableBuilder builder;
    if (!builder.addV4Ranges(kV4Ranges) || !builder.addV6Ranges(kV6Ranges))
        qFatal("fixture ranges rejected");
    return builder.build();
}

// The proxies of the rows whose country is code ("*": every row).
QStringList proxiesOf(const QString &code)
{
    QStringList out;
    for (int i = 0; i < kProxies.size(); ++i)
        if (code == u'*' || kCountries.at(i) == code)
            out.append(kProxies.at(i));
    return out;
}

}

// Each test gets a fresh temporary folder as the current directory, filled by init(). The program
// itself is not started there: a test calls start() when its files are ready, so it can first
// replace or remove the list, the saved results or the country table.
class TestCountryWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void columnAndHints();
    void filterFollowedByExports_data();
    void filterFollowedByExports();
    void workingExportsFollowTheFilter();
    void filterKeptWhenThePageIsShownAgain();
    void savedResultsAfterTheCountries();
    void titleGivesWayToTheFilter_data();
    void titleGivesWayToTheFilter();
    void noTableChangesNothing();
    void damagedTableIsToldOnce();
    void maxMindDatabaseFromTheSettings();

private:
    TForm1 *form() const { return m_block->windows().Form1; }
    // Finds a control of the main window by its object name and type. A missing name or a wrong
    // type ends the run, so callers use the pointer without a null check.
    template <typename T> T *control(const char *name) const
    {
        T *c = form()->findChild<T *>(QString::fromLatin1(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }
    TStringGridEx *grid() const { return control<TStringGridEx>("SG"); }
    QComboBox *countries() const { return control<QComboBox>("cbCountry"); }
    void start();
    // Clicks the page, as a user does.
    void openPage();
    // Picks a country with the keyboard, as a user does.
    void chooseCountry(int index);
    void trigger(const char *action);
    QStringList comboItems() const;
    QStringList texts() const;

    // The directory that was current before the test; cleanup() returns to it before the temporary
    // folder is removed.
    QString m_oldDir;
    std::unique_ptr<QTemporaryDir> m_dir;
    // The running program. It is null until start(), and again once a test has reset it itself, so
    // form() and the accessors built on it are valid only in between.
    std::unique_ptr<ProgramBlock> m_block;
    // The prompts raised since the last clear, in order, file dialogs included. start() empties it
    // once the window is up, so the tests see only what their own steps caused.
    QList<Prompts::Request> m_shown;
    // The file name the hook gives to a save dialog; a test sets it before it triggers an export.
    QString m_saveAnswer;
};

// If a check in here fails, QtTest skips the test function but still runs cleanup(), which
// therefore has to cope with a half-prepared state.
void TestCountryWindow::init()
{
    m_oldDir = QDir::currentPath();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // From here on the relative paths below lead into the temporary folder, so this has to come
    // before the first file is written.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    QVERIFY(QDir().mkpath(QStringLiteral("cache")));
    QVERIFY(QDir().mkpath(QStringLiteral("geoip")));
    writeFile(QStringLiteral("sitename.ini"), "Proxies\r\n");
    // Describes one site, Proxies, with a single page captioned world. That is why openPage()
    // expects exactly one entry in the page list.
    writeFile(QStringLiteral("site.ini"), "[CONFIG]\r\nSITE=1\r\n[REMAILER]\r\nSITE=9\r\n"
                                          "[SITE00]\r\nNAME=Proxies\r\nPAGE=1\r\nC01=0,world\r\nU01=http://127.0.0.1:9/\r\n");
    // Three headings, so the grid has three columns of its own before 国 is added. Fields are split
    // by tabs, and the blank line added when the file is written ends the table.
    QString table = QStringLiteral("Rank\tHost\ttype\r\n");
    for (int i = 0; i < kProxies.size(); ++i)
        table += QStringLiteral("%1\t%2\t匿名\r\n").arg(i + 1).arg(kProxies.at(i));
    // The page's list is taken from this file. The text is encoded as cp932 because it contains
    // Japanese; tests that need another list overwrite the same file.
    writeFile(QStringLiteral("cache/0001.tmp"), cp932::encode(table + QStringLiteral("\r\n")));
    writeFile(QStringLiteral("geoip/country.dat"), countryTable());
    m_shown.clear();
    m_saveAnswer.clear();
    // Stands in for the boxes and file dialogs, so that no test waits for a person. Each request
    // is recorded; only a save dialog gets a file name, the others get a default reply. The hook
    // captures this, so cleanup() has to take it out again.
    Prompts::setHook([this](const Prompts::Request &r) {
        m_shown.append(r);
        Prompts::Reply reply;
        if (r.kind == Prompts::Kind::SaveFile)
            reply.fileName = m_saveAnswer;
        return reply;
    });
}

void TestCountryWindow::cleanup()
{
    // A test that failed before start(), or that has already shut the program down to read its
    // config.ini, leaves no block here, and form() must not be called then.
    if (m_block)
        form()->close();
    // The program goes first, while the hook and its files still exist. The current directory is
    // restored before m_dir is reset, so that the folder is not removed while it is still the
    // current one.
    m_block.reset();
    Prompts::setHook({});
    QDir::setCurrent(m_oldDir);
    m_dir.reset();
}

void TestCountryWindow::start()
{
    m_block = std::make_unique<ProgramBlock>();
    QVERIFY2(m_block->start(QStringLiteral(SPLITTER_LIBRARY)), qPrintable(m_block->error()));
    // A fixed size makes the later resizes real changes: filterKeptWhenThePageIsShownAgain() goes
    // to 760 x 580 and back to 700 x 540, and counts on both to show the page again.
    form()->resize(700, 540);
    form()->show();
    QVERIFY(QTest::qWaitForWindowExposed(form()));
    // Drops whatever was said during startup, so that texts() can be compared with exact lists.
    m_shown.clear();
}

void TestCountryWindow::openPage()
{
    // Clicks the only entry and waits for pageShown, because the grid is not filled until then.
    // The click goes to the viewport, since visualItemRect() gives viewport coordinates. The first
    // row is checked so that a test does not go on with an empty or different list.
    auto *list = control<PageListView>("lvItem");
    QCOMPARE(list->count(), 1);
    const QRect r = list->visualItemRect(list->item(0));
    QVERIFY(Drive::until(form(), &TForm1::pageShown,
                         [&] { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center()); }));
    QCOMPARE(grid()->Cells(1, 1), kProxies.first());
}

void TestCountryWindow::chooseCountry(int index)
{
    // The index is a position in the box: 0 is すべて, followed by the countries in the order
    // columnAndHints() checks. One key is pressed for each step, so the choices in between are
    // selected on the way. If the index is already current, no key is pressed and nothing changes.
    QComboBox *combo = countries();
    QVERIFY(combo->isVisible() && combo->isEnabled());
    combo->setFocus();
    while (combo->currentIndex() > index)
        QTest::keyClick(combo, Qt::Key_Up);
    while (combo->currentIndex() < index)
        QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentIndex(), index);
}

void TestCountryWindow::trigger(const char *name)
{
    auto *action = control<QAction>(name);
    // A disabled command is one a user could not choose, so the test fails here instead of later
    // at a missing file.
    QVERIFY(action->isEnabled());
    action->trigger();
}

QStringList TestCountryWindow::comboItems() const
{
    QStringList out;
    for (int i = 0; i < countries()->count(); ++i)
        out.append(countries()->itemText(i));
    return out;
}

QStringList TestCountryWindow::texts() const
{
    QStringList out;
    for (const Prompts::Request &r : m_shown)
        out.append(r.text);
    return out;
}

void TestCountryWindow::columnAndHints()
{
    start();
    openPage();
    QCOMPARE(texts(), QStringList());
    TStringGridEx *sg = grid();
    // The three columns of the table plus 国, which comes last as column 3.
    QCOMPARE(sg->ColCount(), 4);
    // Eight proxies and the heading row.
    QCOMPARE(sg->RowCount(), 9);
    QCOMPARE(sg->Cells(3, 0), QStringLiteral("国"));
    StringGridModel *model = sg->gridModel();
    for (int r = 1; r <= kProxies.size(); ++r) {
        QCOMPARE(sg->Cells(3, r), kCountries.at(r - 1));
        QVERIFY(sg->isRowShown(r));
    }
    // The model counts rows as the grid does, with the heading as row 0, so index (1, 3) is the
    // country of the first proxy. The cell shows the code JP and the hint gives the name.
    QCOMPARE(model->data(model->index(1, 3), Qt::ToolTipRole).toString(), QStringLiteral("日本"));
    QCOMPARE(model->data(model->index(3, 3), Qt::ToolTipRole).toString(), QStringLiteral("オーストラリア"));
    // Neither a row without a country nor a cell outside the column 国 has a hint.
    QVERIFY(!model->data(model->index(2, 3), Qt::ToolTipRole).isValid());
    QVERIFY(!model->data(model->index(1, 1), Qt::ToolTipRole).isValid());
    // The label counts the table's rows; the table's own columns fill the
    // grid less the column 国.
    QVERIFY(control<QLabel>("lblTitle")->text().endsWith(QStringLiteral("world -- 8 件")));
    // Column 1 takes the width the others leave. noTableChangesNothing() checks the same sum
    // without the last term, so the room for 国 comes out of column 1 alone.
    QCOMPARE(sg->ColWidths(1), sg->width() - sg->ColWidths(0) - sg->ColWidths(2) - 23 - (sg->ColWidths(3) + 1));
    QVERIFY(sg->ColWidths(3) >= sg->TextWidth(QStringLiteral("WW")));
    // The larger counts come first, and 不明 is last even though it ties with CN. The counts add up
    // to the eight rows: 4 + 2 + 1 + 1.
    QCOMPARE(comboItems(), QStringList({"すべて (8)", "JP 日本 (4)", "AU オーストラリア (2)", "CN 中国 (1)", "不明 (1)"}));
}

void TestCountryWindow::filterFollowedByExports_data()
{
    // The choice is the position in the list that columnAndHints() compares, so the two have to
    // change together.
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("code");  // "*": every row
    QTest::newRow("すべて") << 0 << "*";
    QTest::newRow("JP") << 1 << "JP";
    QTest::newRow("AU") << 2 << "AU";
    QTest::newRow("CN") << 3 << "CN";
    QTest::newRow("不明") << 4 << "";
}

void TestCountryWindow::filterFollowedByExports()
{
    QFETCH(int, choice);
    QFETCH(QString, code);
    start();
    openPage();
    // Away from the first choice and back, so "すべて" is chosen too.
    chooseCountry(choice == 0 ? 2 : 0);
    // The box now stands on another entry, so this is a real change for each of the five choices.
    chooseCountry(choice);
    const QStringList wanted = proxiesOf(code);

    TStringGridEx *sg = grid();
    QStringList shown;
    // The filter hides rows without removing them: RowCount() stays at 9 and isRowShown() tells
    // which rows are in view.
    for (int r = 1; r < sg->RowCount(); ++r)
        if (sg->isRowShown(r))
            shown.append(sg->Cells(1, r));
    QCOMPARE(shown, wanted);
    // The current row must not stay on a hidden one. With CN chosen, for example, only row 6 may
    // be current.
    QVERIFY(sg->isRowShown(sg->Row()));

    m_saveAnswer = m_dir->filePath(QStringLiteral("list.txt"));
    trigger("miListSave");
    QCOMPARE(readFile(m_saveAnswer), (wanted.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());

    m_saveAnswer = m_dir->filePath(QStringLiteral("list.pac"));
    trigger("miSavePac");
    const QByteArray pac = readFile(m_saveAnswer);
    // The size of the array has to follow the filter as well: 8 for すべて, 4 for JP, 1 for 不明.
    QVERIFY2(pac.contains(QStringLiteral("proxy=new Array(%1);").arg(wanted.size()).toLatin1()), pac.constData());
    // Checks both ways, that the shown proxies are in and the hidden ones are not. The leading
    // PROXY and the closing semicolon frame the address, so that it cannot match as a part of a
    // longer one.
    for (const QString &p : kProxies)
        QCOMPARE(pac.contains(("PROXY " + p + ";").toLatin1()), wanted.contains(p));

    // Emptied first, so that the text compared below can only come from the copy command.
    QGuiApplication::clipboard()->clear();
    trigger("L1");
    QCOMPARE(QGuiApplication::clipboard()->text(), wanted.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    QStringList said;
    // The save dialogs are recorded in m_shown too; only the information boxes are compared here.
    for (const Prompts::Request &r : m_shown)
        if (r.kind == Prompts::Kind::Information)
            said.append(r.text);
    QCOMPARE(said, QStringList({m_dir->filePath(QStringLiteral("list.txt")) + QStringLiteral(" を出力しました。"),
                                m_dir->filePath(QStringLiteral("list.pac")) + QStringLiteral(" を出力しました。"),
                                QStringLiteral("クリップボードに一覧をコピーしました。")}));

    // The predicate the commands on the whole list share.
    const std::function<bool(int)> inView = form()->rowsInView();
    // The predicate takes grid rows, which start at 1, hence r - 1 for the list.
    for (int r = 1; r <= kProxies.size(); ++r)
        QCOMPARE(inView(r), wanted.contains(kProxies.at(r - 1)));
}

// The working-only exports take the working proxies among the rows the
// filter shows, fastest first.
void TestCountryWindow::workingExportsFollowTheFilter()
{
    // Every proxy worked; the later in the list, the faster.
    CheckResultTable saved;
    for (int i = 0; i < kProxies.size(); ++i) {
        CheckResult r;
        r.status = CheckStatus::Working;
        r.protocol = ProxyProtocol::Http;
        r.connectMs = 100 - i;
        r.totalMs = 1000 - i;
        saved.set(kProxies.at(i), r);
    }
    // Written before start(), so the results are already there when the page is opened.
    saved.write(CheckResultTable::fileOf(1));
    start();
    openPage();
    chooseCountry(2);  // AU

    m_saveAnswer = m_dir->filePath(QStringLiteral("fast.txt"));
    trigger("miListSaveFast");
    QCOMPARE(readFile(m_saveAnswer), QByteArray("1.0.0.2:80\r\n1.0.0.1:3128\r\n"));
    m_saveAnswer = m_dir->filePath(QStringLiteral("fast.pac"));
    trigger("miSavePacFast");
    const QByteArray pac = readFile(m_saveAnswer);
    // The same order inside the script: index 0 is the faster proxy.
    QVERIFY2(pac.contains("proxy=new Array(2);proxy[0]=\"PROXY 1.0.0.2:80;\";proxy[1]=\"PROXY 1.0.0.1:3128;\";"),
             pac.constData());
}

void TestCountryWindow::filterKeptWhenThePageIsShownAgain()
{
    start();
    openPage();
    chooseCountry(2);
    const QStringList au = proxiesOf(QStringLiteral("AU"));
    // Asks for the grid and its row count on each call, because the number of rows changes when
    // the shorter list is read.
    auto shownRows = [this] {
        QStringList shown;
        for (int r = 1; r < grid()->RowCount(); ++r)
            if (grid()->isRowShown(r))
                shown.append(grid()->Cells(1, r));
        return shown;
    };
    QCOMPARE(shownRows(), au);

    // Resizing shows the page again; the choice and the rows it keeps stay.
    QVERIFY(Drive::until(form(), &TForm1::pageShown, [&] { form()->resize(760, 580); }));
    // The text is compared, not just the index, since the choices may be filled anew when the page
    // is shown.
    QCOMPARE(countries()->currentText(), QStringLiteral("AU オーストラリア (2)"));
    QCOMPARE(shownRows(), au);
    // Row 1 is a JP proxy, so the commands on the whole list must still leave it out.
    QCOMPARE(form()->rowsInView()(1), false);

    // A list that no longer has the country shows every row again.
    QString table = QStringLiteral("Rank\tHost\ttype\r\n1\t1.0.5.1:80\t匿名\r\n\r\n");
    // The new list holds a single JP proxy. With no AU row left, the choice has to fall back to
    // すべて; kept as it was, it would hide the only row.
    writeFile(QStringLiteral("cache/0001.tmp"), cp932::encode(table));
    QVERIFY(Drive::until(form(), &TForm1::pageShown, [&] { form()->resize(700, 540); }));
    QCOMPARE(countries()->currentIndex(), 0);
    QCOMPARE(shownRows(), QStringList{QStringLiteral("1.0.5.1:80")});
}

// A page's saved check results come after the column 国, each in its own
// row; a stray field past the table's headings shows nowhere. The
// working-only view and the country filter read the right columns.
void TestCountryWindow::savedResultsAfterTheCountries()
{
    // Row 3 (i = 2) gets a fourth field under three headings. If it were kept, it would land in
    // the column that belongs to 国.
    QString table = QStringLiteral("Rank\tHost\ttype\r\n");
    for (int i = 0; i < kProxies.size(); ++i)
        table += QStringLiteral("%1\t%2\t匿名%3\r\n").arg(i + 1).arg(kProxies.at(i), i == 2 ? "\tstray" : "");
    writeFile(QStringLiteral("cache/0001.tmp"), cp932::encode(table + QStringLiteral("\r\n")));
    const QString elite = QStringLiteral("\tSOCKS5\tworking\t12\t345\t匿名＋＋\t192.0.2.7\r\n");
    // The results are matched by proxy, not by position. Four of the five lines name a listed
    // proxy, the fifth must not add a row, and the listed proxies without a line keep empty cells.
    writeFile(QStringLiteral("cache/0001.chk"),
              cp932::encode(QStringLiteral("proxy\tprotocol\tstatus\tconnect\ttotal\tanonymity\texit\r\n")
                            + QStringLiteral("1.0.5.1:80") + elite                         // JP
                            + QStringLiteral("1.0.0.1:3128\t\trefused\t\t\t\t\r\n")     // AU, the stray field's row
                            + QStringLiteral("[2001:200::1]:80") + elite                   // JP
                            + QStringLiteral("1.0.0.2:80") + elite                         // AU
                            + QStringLiteral("192.0.2.99:80") + elite                      // not listed
                            + QStringLiteral("\r\n")));
    start();
    openPage();

    TStringGridEx *sg = grid();
    // Three columns of the table, 国, and six of results.
    QCOMPARE(sg->ColCount(), 10);
    QStringList headings;
    for (int c = 3; c < sg->ColCount(); ++c)
        headings.append(sg->Cells(c, 0));
    // The grid does not keep the order of the file: the status is the third field there but the
    // last column here.
    QCOMPARE(headings, QStringList({"国", "プロトコル", "接続ms", "応答ms", "匿名度", "出口アドレス", "状態"}));
    // What each listed row shows from its type on.
    const QStringList working{"SOCKS5", "12", "345", "匿名＋＋", "192.0.2.7", "稼働"};
    const QHash<QString, QStringList> results{{"1.0.5.1:80", working},
                                              {"1.0.0.1:3128", {"", "", "", "", "", "拒否"}},
                                              {"[2001:200::1]:80", working},
                                              {"1.0.0.2:80", working}};
    for (int r = 1; r <= kProxies.size(); ++r) {
        QCOMPARE(sg->Cells(1, r), kProxies.at(r - 1));
        QStringList cells;
        for (int c = 2; c < sg->ColCount(); ++c)
            cells.append(sg->Cells(c, r));
        // Eight cells from column 2 on: type, country and six results. A proxy with no saved
        // result falls back to six empty strings. Row 3 expects AU in column 3, where the stray
        // field would otherwise show.
        QCOMPARE(cells, QStringList({"匿名", kCountries.at(r - 1)}) + results.value(kProxies.at(r - 1), QStringList(6)));
    }

    auto shownRows = [sg] {
        QStringList shown;
        for (int r = 1; r < sg->RowCount(); ++r)
            if (sg->isRowShown(r))
                shown.append(sg->Cells(1, r));
        return shown;
    };
    control<QCheckBox>("chWorkingOnly")->click();
    // Only working rows are left; the refused one goes, and so do those never checked.
    QCOMPARE(shownRows(), QStringList({"1.0.5.1:80", "[2001:200::1]:80", "1.0.0.2:80"}));
    chooseCountry(2);
    // Both conditions apply together. AU has rows 3 and 7, but row 3 was refused, so row 7 alone
    // remains.
    QCOMPARE(shownRows(), QStringList{"1.0.0.2:80"});
    control<QCheckBox>("chWorkingOnly")->click();
    // With the box unchecked again, the country filter still holds and the refused AU row is back.
    QCOMPARE(shownRows(), proxiesOf(QStringLiteral("AU")));
}

// The page's title ends short of the country filter at any width of the
// window, cut with "…", and then shows whole in its tooltip.
void TestCountryWindow::titleGivesWayToTheFilter_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("cut");
    const QString longCaption = QStringLiteral("とても長い見出しのページ名がここに入りますがそれでも続きます").repeated(2);
    QTest::newRow("long, first start's size") << longCaption << 573 << true;
    QTest::newRow("long, narrow") << longCaption << 380 << true;
    QTest::newRow("short, first start's size") << QStringLiteral("world") << 573 << false;
}

void TestCountryWindow::titleGivesWayToTheFilter()
{
    QFETCH(QString, caption);
    QFETCH(int, width);
    QFETCH(bool, cut);
    // Replaces the file from init() to change the caption. It has to happen before start(), and in
    // cp932, because the long caption is Japanese.
    writeFile(QStringLiteral("site.ini"),
              cp932::encode(QStringLiteral("[CONFIG]\r\nSITE=1\r\n[REMAILER]\r\nSITE=9\r\n[SITE00]\r\nNAME=Proxies\r\n"
                                           "PAGE=1\r\nC01=0,%1\r\nU01=http://127.0.0.1:9/\r\n")
                                .arg(caption)));
    start();
    // Resized before the page is opened, so the title is laid out at the width under test.
    form()->resize(width, 513);
    openPage();
    auto *title = control<ElidedLabel>("lblTitle");
    const QString full = caption + QStringLiteral(" -- 8 件");
    // text() keeps the whole title even when it is cut; only shownText() is shortened.
    QCOMPARE(title->text(), full);
    QVERIFY(control<QLabel>("lblCountry")->isVisible());
    QVERIFY2(title->geometry().right() < control<QLabel>("lblCountry")->geometry().left(),
             qPrintable(QStringLiteral("title to %1, 国 from %2")
                            .arg(title->geometry().right())
                            .arg(control<QLabel>("lblCountry")->geometry().left())));
    const QString shown = title->shownText();
    // The text as drawn has to fit inside the label, not merely end in an ellipsis.
    QVERIFY(title->fontMetrics().horizontalAdvance(shown) <= title->contentsRect().width());
    QCOMPARE(shown.endsWith(u'…'), cut);
    QCOMPARE(shown == full, !cut);

    // The pointer rests on the title.
    const QPoint at = title->rect().center();
    // Sent straight to the label, so the test depends neither on a real pointer nor on the tooltip
    // delay. sendEvent() returns after the event is handled, and the tooltip can be read at once.
    QHelpEvent rest(QEvent::ToolTip, at, title->mapToGlobal(at));
    QApplication::sendEvent(title, &rest);
    // A title that fits has no tooltip, since it would only repeat what is on screen.
    QCOMPARE(title->toolTip(), cut ? full : QString());
}

void TestCountryWindow::noTableChangesNothing()
{
    // Has to happen before start(). Without the table the window is as it would be with no country
    // feature: three columns, no filter, no message, and exports of the whole list.
    QVERIFY(QFile::remove(QStringLiteral("geoip/country.dat")));
    start();
    openPage();
    QCOMPARE(texts(), QStringList());
    TStringGridEx *sg = grid();
    QCOMPARE(sg->ColCount(), 3);
    QCOMPARE(sg->ColWidths(1), sg->width() - sg->ColWidths(0) - sg->ColWidths(2) - 23);
    QVERIFY(!countries()->isVisible());
    QVERIFY(!control<QLabel>("lblCountry")->isVisible());
    m_saveAnswer = m_dir->filePath(QStringLiteral("list.txt"));
    trigger("miListSave");
    QCOMPARE(readFile(m_saveAnswer), (kProxies.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
}

void TestCountryWindow::damagedTableIsToldOnce()
{
    // The message names the file by its absolute path, so the expected text is built with the
    // same.
    const QString table = QDir::current().absoluteFilePath(QStringLiteral("geoip/country.dat"));
    const QByteArray good = readFile(table);
    // Only the first half is kept. The message is expected to give both sizes, that of the half on
    // disk and that of the whole table.
    writeFile(table, good.left(good.size() / 2));
    start();
    openPage();
    QCOMPARE(texts(), QStringList({QStringLiteral("国データベース %1 は途中で切れているため、国を表示できません。\r(%2 of %3 bytes)")
                                       .arg(table)
                                       .arg(good.size() / 2)
                                       .arg(good.size())}));
    // After the message the list is shown as if there were no table at all.
    QCOMPARE(grid()->ColCount(), 3);
    QVERIFY(!countries()->isVisible());
    // Showing the list again says nothing more.
    openPage();
    QCOMPARE(texts().size(), 1);
    QCOMPARE(grid()->ColCount(), 3);
}

void TestCountryWindow::maxMindDatabaseFromTheSettings()
{
    const QString mmdb = m_dir->filePath(QStringLiteral("countries.mmdb"));
    QProcess perl;
    // The script writes the database to the path it is given. The exit code is checked as well,
    // because a script that fails also counts as finished.
    perl.start(QStringLiteral("/usr/bin/perl"), {QStringLiteral(MAKE_MMDB), mmdb});
    QVERIFY(perl.waitForFinished(60000));
    QCOMPARE(perl.exitCode(), 0);
    start();
    openPage();
    // At first the program's own table is in use, which knows the JP addresses; this is the state
    // the new database has to replace.
    QCOMPARE(countries()->itemText(1), QStringLiteral("JP 日本 (4)"));

    // Name the database on the page 国 of the settings dialog; the shown
    // list takes its countries at once.
    TfmStatus *dialog = form()->fmStatus();
    bool driven = false;
    // Queued before the command is triggered, because the dialog is worked while miConfig is still
    // running.
    QTimer::singleShot(0, dialog, [&] {
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("edCountryDb"));
        auto *update = dialog->findChild<QPushButton *>(QStringLiteral("Button1"));
        if (!dialog->isVisible() || !edit || !update) {
            // Closes the dialog so that the command can return; driven then stays false and the
            // check below reports it.
            dialog->reject();
            return;
        }
        edit->setText(mmdb);
        QTest::mouseClick(update, Qt::LeftButton);
        driven = true;
    });
    QVERIFY(Drive::until(form(), &TForm1::pageShown, [&] { trigger("miConfig"); }));
    QVERIFY(driven);
    // This database gives no country for the four JP addresses, so they join the host name under
    // 不明: 4 + 1 = 5.
    QCOMPARE(comboItems(), QStringList({"すべて (8)", "AU オーストラリア (2)", "CN 中国 (1)", "不明 (5)"}));
    QCOMPARE(grid()->ColCount(), 4);
    // Row 1 was JP under the former table and is now empty, while rows 3 and 6 keep AU and CN.
    QCOMPARE(grid()->Cells(3, 1), QString());
    QCOMPARE(grid()->Cells(3, 3), QStringLiteral("AU"));
    QCOMPARE(grid()->Cells(3, 6), QStringLiteral("CN"));

    // It is kept in config.ini.
    form()->close();
    // The program is shut down before config.ini is read. cleanup() then finds no block and leaves
    // the form alone.
    m_block.reset();
    QVERIFY(readFile(QStringLiteral("config.ini")).contains(("[COUNTRY]\r\nMMDB=" + mmdb + "\r\n").toLocal8Bit()));
}

// Provides main() with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(TestCountryWindow)
#include "tst_countrywindow.moc"

// The program's real boxes and dialogs, opened by the commands a person uses,
// on an X display of the test's own (Xvfb): the titles the window system
// reads from them, and what the file dialogs list and remember.
#include "components/ImagePanel.h"
#include "shell/PageListView.h"
#include "shell/ProgramBlock.h"
#include "shell/untMain.h"
#include "support/TestFiles.h"
#include "support/VirtualDisplay.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QMimeDatabase>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <cstdio>
#include <functional>

namespace {

// WM_NAME and _NET_WM_NAME of a window, as the X server holds them.
QStringList xTitles(WId window)
{
    // Asks the X server through xprop instead of calling windowTitle(), because Qt's own copy of a
    // title need not be what the window system received.
    QProcess xprop;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));   // compound text decoded
    xprop.setProcessEnvironment(env);
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QStringLiteral("WM_NAME"),
                                          QStringLiteral("_NET_WM_NAME")});
    // One entry can never equal the pair a caller expects, so a failed xprop shows up in the
    // comparison with its reason.
    if (!xprop.waitForFinished(10000))
        return {QStringLiteral("<xprop failed>")};
    // Stays in place if the window lacks the property, so that a missing title can be told from an
    // empty one.
    QString wmName = QStringLiteral("<none>");
    QString netWmName = QStringLiteral("<none>");
    // Matches a line such as _NET_WM_NAME(UTF8_STRING) = "情報": the property, its type in brackets,
    // and the quoted value. A line saying that the property was not found does not match.
    static const QRegularExpression line(QStringLiteral("^(WM_NAME|_NET_WM_NAME)\\(\\w+\\) = \"(.*)\"$"));
    for (const QString &text : QString::fromUtf8(xprop.readAllStandardOutput()).split(u'\n')) {
        const QRegularExpressionMatch m = line.match(text);
        // The conditional chooses which of the two strings is assigned, so the order of the lines
        // in the output does not matter.
        if (m.hasMatch())
            (m.captured(1) == QLatin1String("WM_NAME") ? wmName : netWmName) = m.captured(2);
    }
    return {wmName, netWmName};
}

// What the file dialog lists in the folder it shows.
QStringList listed(QFileDialog *dialog)
{
    // The name Qt gives the detail view inside its own file dialog. If there is no such child, the
    // result is an empty list instead of a crash.
    auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    QStringList names;
    for (int r = 0; view && r < view->model()->rowCount(view->rootIndex()); ++r)
        names << view->model()->index(r, 0, view->rootIndex()).data().toString();
    return names;
}

QStringList filterNames(QFileDialog *dialog)
{
    // Also a child of Qt's own dialog, with one entry per filter; a dialog without it gives an
    // empty list.
    auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    QStringList names;
    for (int i = 0; combo && i < combo->count(); ++i)
        names << combo->itemText(i);
    return names;
}

const QByteArray kTable = "Rank\tHost\tanonymity\r\n1\t10.0.0.1:8080\tanonymous\r\n\r\n";
const QString kTitle = QStringLiteral("Velvaro Ver 1.1.4");

}

// A command that opens a modal box does not return until the box is closed. So a test first queues
// what to do with each window, then runs its steps; meanwhile m_watch looks for the open window
// every 20 ms and hands it to the next answer.
class DialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ProgramBlock> m_block;
    QTimer m_watch;
    // Each box or dialog that opens goes to the next answer; one that finds
    // none is closed.
    QList<std::function<void(QWidget *)>> m_answers;

    TForm1 *form() const { return m_block->windows().Form1; }

    // Handles at most one window per tick. Boxes that open one after another use up the answers in
    // that order.
    void answerOpenWindows()
    {
        QWidget *w = QApplication::activeModalWidget();
        // An answer may itself run the event loop, as the waits in fileDialogFilters() do, and the
        // timer then fires again. The property keeps the same window from taking a second answer
        // in the meantime.
        if (!w || !w->isVisible() || w->property("answering").toBool())
            return;
        w->setProperty("answering", true);
        // The answer may close the dialog, and it may be deleted before the answer returns, so it
        // is followed through a guarded pointer.
        const QPointer<QWidget> alive(w);
        // The answer is taken off the list before it runs, so a box opened from within it gets the
        // next one.
        if (!m_answers.isEmpty())
            m_answers.takeFirst()(w);
        if (alive) {
            // An answer that only looks at the window leaves it open. It is rejected here, or the
            // command that opened it would never return.
            if (alive->isVisible())
                qobject_cast<QDialog *>(alive.data())->reject();
            // The same dialog object may be shown again, and has to be answered then too.
            alive->setProperty("answering", false);
        }
    }

    // Runs a step as a person does: a menu command or icon-bar button by its
    // name, or a click on page N (1-based) of the page list.
    void run(const QString &step)
    {
        // The page number starts at 1 and the items at 0: "page 3" gives item 2.
        if (step.startsWith(QLatin1String("page "))) {
            QListWidget *list = form()->findChild<PageListView *>(QStringLiteral("lvItem"));
            const QRect r = list->visualItemRect(list->item(step.mid(5).toInt() - 1));
            // Watching starts before the click, but wait() only notices a signal that comes after
            // it is called. That is why readingPage() is asked first: a page that is already done
            // would otherwise time out.
            QSignalSpy shown(form(), &TForm1::pageShown);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
            // A page with a table is read first; the next step waits for it.
            if (form()->readingPage())
                QVERIFY(shown.wait());
        } else if (auto *action = form()->findChild<QAction *>(step)) {
            // A disabled command fails with its name, since a person could not have chosen it.
            QVERIFY2(action->isEnabled(), qPrintable(step));
            action->trigger();
        } else if (auto *button = form()->findChild<TImagePanel *>(step)) {
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
        } else {
            QFAIL(qPrintable(QStringLiteral("no control ") + step));
        }
    }

    void answerFileDialog(const std::function<void(QFileDialog *)> &answer)
    {
        // If the next window is not a file dialog, the answer is used up without being run. The
        // variables it should have filled stay empty, and the test's comparisons show it.
        m_answers.append([answer](QWidget *w) {
            if (auto *dialog = qobject_cast<QFileDialog *>(w))
                answer(dialog);
        });
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir::setCurrent(m_dir->path()));
        QVERIFY(QDir().mkdir(QStringLiteral("cache")));
        writeFile(QStringLiteral("sitename.ini"), "Proxies\r\nRemailers\r\n");
        // The first site has four pages, the second is the remailer site with one. The cache files
        // are numbered by site and page, so 0101 belongs to the second site.
        writeFile(QStringLiteral("site.ini"), "[REMAILER]\r\nSITE=01\r\n"
                                              "[SITE00]\r\nPAGE=4\r\nC01=0,one\r\nC02=0,two\r\nC03=0,three\r\nC04=0,four\r\n"
                                              "[SITE01]\r\nPAGE=1\r\nC01=0,remailers\r\n");
        writeFile(QStringLiteral("config.ini"), "[MAIL]\r\nHOST=smtp.example.net\r\nUSER=me\r\n");
        // Pages 1 and 2 have a usable list and page 4 a malformed one. Page 3 has no cache file at
        // all, and titles_data() uses it for the confirmation box.
        writeFile(QStringLiteral("cache/0001.tmp"), kTable);
        writeFile(QStringLiteral("cache/0002.tmp"), kTable);
        writeFile(QStringLiteral("cache/0004.tmp"), "Rank\tHost\r\nbad\tx\r\n\r\n");
        writeFile(QStringLiteral("cache/0101.tmp"), "No\tAddress\tComment\r\n1\tr1@example.net\tfast\r\n\r\n");
        // Names for the filter tests: the extension in both cases, a name without a dot, and a
        // different extension.
        for (const char *name : {"list.txt", "UPPER.TXT", "README", "notes.csv"})
            writeFile(QString::fromLatin1(name), "10.0.0.9:3128\r\n");

        // A test may leave answers unused, as the main window row of titles() does; they must not
        // reach the next test's windows.
        m_answers.clear();
        m_block = std::make_unique<ProgramBlock>();
        QVERIFY2(m_block->start(QStringLiteral(SPLITS_LIBRARY_PATH)), qPrintable(m_block->error()));
        form()->show();
        QVERIFY(QTest::qWaitForWindowExposed(form()));
        // init() runs before each test with the same timer and receiver. Without UniqueConnection
        // every test would add one more call per tick.
        connect(&m_watch, &QTimer::timeout, this, &DialogsTest::answerOpenWindows, Qt::UniqueConnection);
        m_watch.start(20);
    }

    void cleanup()
    {
        // The timer is stopped first, so that it does not look for windows while the program is
        // being taken down. The current directory is moved away before the temporary folder is
        // removed.
        m_watch.stop();
        m_block.reset();
        QDir::setCurrent(QDir::tempPath());
        m_dir.reset();
    }

    // The title alone, never followed by the application's name.
    void titles_data()
    {
        // Steps are run in order, and one title is expected for each window they open. The same
        // auth_s opens a plain box on page 1 and the open dialog on page 2.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("main window") << QStringList() << QStringList{kTitle};
        QTest::newRow("information box") << QStringList{"N7"} << QStringList{"情報"};
        // Two windows from one click: once the confirmation has been rejected, an information box
        // follows.
        QTest::newRow("confirmation box") << QStringList{"page 3"} << QStringList{"確認", "情報"};
        QTest::newRow("error box") << QStringList{"page 4"} << QStringList{kTitle};
        QTest::newRow("plain box") << QStringList{"page 1", "auth_s"} << QStringList{kTitle};
        QTest::newRow("about box") << QStringList{"miAbout"} << QStringList{"バージョン情報"};
        QTest::newRow("settings dialog") << QStringList{"miConfig"} << QStringList{"環境設定"};
        QTest::newRow("mail dialog") << QStringList{"ipMail"} << QStringList{"転送メール発射！"};
        QTest::newRow("open dialog") << QStringList{"page 2", "auth_s"} << QStringList{"読み込むファイルの選択"};
        QTest::newRow("list save dialog") << QStringList{"page 1", "miListSave"} << QStringList{"リストのファイル出力"};
        QTest::newRow("PAC save dialog") << QStringList{"page 1", "miSavePac"} << QStringList{"PAC のファイル出力"};
    }
    void titles()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, titles);
        QList<QStringList> seen;
        // The main window is not modal, so the watcher never passes it on and its title is read
        // directly.
        if (steps.isEmpty())
            seen << xTitles(form()->winId());
        // One answer per expected title. Each only reads; answerOpenWindows() then closes the
        // window, which lets the step go on.
        for (int i = 0; i < titles.size(); ++i)
            m_answers.append([&seen](QWidget *w) { seen << xTitles(w->winId()); });
        for (const QString &step : steps)
            run(step);
        QList<QStringList> expected;
        for (const QString &t : titles)
            expected << QStringList{t, t};   // WM_NAME, _NET_WM_NAME
        // A window that did not open leaves the list short, so it fails here as well as a wrong
        // title does.
        QCOMPARE(seen, expected);
    }

    // Each filter shows its name as written; the last, "*.*", lists every
    // file, also one without a dot in its name.
    void fileDialogFilters_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<QStringList>("firstListed");
        // UPPER.TXT is expected under *.txt, so the filter must ignore case. It stands before
        // list.txt because the test sorts by character code, where capitals come first.
        QTest::newRow("open") << QStringList{"page 2", "auth_s"}
                              << QStringList{"テキストファイル (*.txt)", "すべて (*.*)"}
                              << QStringList{"UPPER.TXT", "list.txt"};
        QTest::newRow("list save") << QStringList{"page 1", "miListSave"}
                                   << QStringList{"テキストファイル (*.txt)", "すべてのファイル (*.*)"}
                                   << QStringList{"UPPER.TXT", "list.txt"};
        QTest::newRow("PAC save") << QStringList{"page 1", "miSavePac"}
                                  << QStringList{"PAC ファイル (*.pac)", "すべてのファイル (*.*)"} << QStringList();
    }
    void fileDialogFilters()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, filters);
        QFETCH(QStringList, firstListed);
        QStringList shown, first, every;
        // The answer fills these locals while run() is still under way, so they are ready to
        // compare once the steps are done.
        answerFileDialog([&](QFileDialog *dialog) {
            dialog->setDirectory(QDir::current());
            shown = filterNames(dialog);
            auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            // Home selects the first filter and End, further down, the last one, whatever the
            // dialog started with.
            QTest::keyClick(types, Qt::Key_Home);
            // The folder is read and filtered in the background.
            if (QTest::qWaitFor([&] {
                    // Two signs are needed: cache in the list shows that the folder has been read,
                    // and README gone from it shows that the filter has been applied. Either alone
                    // could be true too early.
                    const QStringList names = listed(dialog);
                    return names.contains(QStringLiteral("cache")) && !names.contains(QStringLiteral("README"));
                }, 5000))
                first = listed(dialog);
            QTest::keyClick(types, Qt::Key_End);
            if (QTest::qWaitFor([&] { return listed(dialog).contains(QStringLiteral("README")); }, 5000))
                every = listed(dialog);
        });
        for (const QString &step : steps)
            run(step);
        QCOMPARE(shown, filters);
        // Folders are listed under each filter, so cache is taken out before the files are
        // compared.
        first.removeAll(QStringLiteral("cache"));
        first.sort();
        QCOMPARE(first, firstListed);
        for (const char *name : {"README", "UPPER.TXT", "list.txt", "notes.csv", "site.ini"})
            QVERIFY2(every.contains(QString::fromLatin1(name)), name);
    }

    // A file's type comes from its name: the dialog never reads a file to
    // guess it (a file in /proc can keep a reader waiting for good).
    void fileTypesByName()
    {
        QFile picture(QStringLiteral("picture"));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        // A PNG signature in a file whose name has no extension. Reading the content would give an
        // image type; going by the name leaves only the general binary type, which is what the
        // test expects.
        picture.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, '\0'));
        picture.close();
        QString unnamed, text;
        answerFileDialog([&](QFileDialog *dialog) {
            unnamed = dialog->iconProvider()->type(QFileInfo(picture.fileName()));
            text = dialog->iconProvider()->type(QFileInfo(QStringLiteral("list.txt")));
        });
        run(QStringLiteral("page 1"));
        run(QStringLiteral("miSavePac"));
        const QMimeDatabase mimes;
        // The expected text comes from the same MIME database, so the test does not depend on the
        // language of the descriptions.
        QCOMPARE(unnamed, mimes.mimeTypeForName(QStringLiteral("application/octet-stream")).comment());
        QCOMPARE(text, mimes.mimeTypeForName(QStringLiteral("text/plain")).comment());
    }

    // The open dialog opens again on the file and the filter chosen last.
    void openDialogRemembers()
    {
        QString name, filter;
        // The first dialog takes the last filter, since README has no .txt ending, and Return
        // accepts the typed path.
        answerFileDialog([](QFileDialog *dialog) {
            QTest::keyClick(dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")), Qt::Key_End);
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            edit->setText(QDir::current().absoluteFilePath(QStringLiteral("README")));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        // The box that follows the choice of a file needs no action; this empty answer keeps it
        // from taking the one meant for the second dialog.
        m_answers.append([](QWidget *) {});   // "ファイルのダイアログ表示"
        answerFileDialog([&](QFileDialog *dialog) {
            name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
            filter = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))->currentText();
        });
        run(QStringLiteral("page 2"));
        run(QStringLiteral("auth_s"));
        // Three answers were queued. The dialog and the box after it used two, so the third is
        // left for the second opening.
        QVERIFY(m_answers.size() == 1);   // the file was chosen and handed over
        run(QStringLiteral("auth_s"));
        QVERIFY(m_answers.isEmpty());
        // The field shows the bare file name, although an absolute path was typed.
        QCOMPARE(name, QStringLiteral("README"));
        QCOMPARE(filter, QStringLiteral("すべて (*.*)"));
    }
};

// Written out instead of QTEST_MAIN because the display and the environment have to be ready
// before QApplication is built. The display is declared first and so is destroyed last, after the
// application that uses it.
int main(int argc, char *argv[])
{
    VirtualDisplay display;
    const QByteArray name = display.start();
    // No test can run without a display, so the program ends here with an error code.
    if (name.isEmpty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    qputenv("DISPLAY", name);
    // Qt keeps the file dialogs' history under the configuration folder.
    QTemporaryDir config;
    // An empty folder of its own keeps a user's file dialog history out of the tests, and the
    // tests' history out of the user's settings.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // Set unconditionally, so a platform such as offscreen in the caller's environment is
    // overridden; xprop needs real X windows.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    ProgramBlock::initialiseApplication();
    DialogsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dialogs.moc"

// The built program started and closed again and again on an X display of
// the test's own, with a real window manager (openbox) and without one: the
// frame on the screen and the bounds in config.ini stay the same from run to
// run, also after a close while maximised. The page shown has a table, so a
// new size shows it again and asks nothing.
#include "support/TestFiles.h"
#include "support/VirtualDisplay.h"

#include <QDir>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

Q_DECLARE_METATYPE(QRect)

namespace {

// What the test asks of the X server, as a window manager or a pager would.
class XServer {
public:
    explicit XServer(const QByteArray &display)
    {
        m_c = xcb_connect(display.constData(), nullptr);
        if (!xcb_connection_has_error(m_c))
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
    }
    ~XServer() { xcb_disconnect(m_c); }
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    bool connected() const { return m_root != 0; }

    xcb_atom_t atom(const char *name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> r(
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(strlen(name)), name), nullptr), &free);
        return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // A window manager runs: it has named its check window on the root.
    bool managed()
    {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> r(
            xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, m_root, atom("_NET_SUPPORTING_WM_CHECK"),
                                                         XCB_ATOM_WINDOW, 0, 1), nullptr), &free);
        return r && xcb_get_property_value_length(r.get()) == 4;
    }

    // The window's outermost ancestor below the root, borders included: the
    // frame when a window manager framed it, else the window itself.
    QRect outer(xcb_window_t window)
    {
        for (;;) {
            std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
                xcb_query_tree_reply(m_c, xcb_query_tree(m_c, window), nullptr), &free);
            if (!tree)
                return {};
            if (tree->parent == tree->root)
                break;
            window = tree->parent;
        }
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> g(
            xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr), &free);
        if (!g)
            return {};
        const int b = g->border_width;
        return QRect(g->x, g->y, g->width + 2 * b, g->height + 2 * b);
    }

    // As the maximise button of the title bar asks the window manager.
    void maximise(xcb_window_t window)
    {
        send(m_root, window, atom("_NET_WM_STATE"),
             {1, atom("_NET_WM_STATE_MAXIMIZED_VERT"), atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 1, 0});
    }

    // As the close box asks the program, through the window manager or not.
    void askToClose(xcb_window_t window)
    {
        send(window, window, atom("WM_PROTOCOLS"), {atom("WM_DELETE_WINDOW"), XCB_CURRENT_TIME, 0, 0, 0});
    }

private:
    void send(xcb_window_t to, xcb_window_t window, xcb_atom_t type, std::initializer_list<uint32_t> data)
    {
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = type;
        std::copy(data.begin(), data.end(), event.data.data32);
        const uint32_t mask = to == m_root ? XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY
                                           : XCB_EVENT_MASK_NO_EVENT;
        xcb_send_event(m_c, 0, to, mask, reinterpret_cast<const char *>(&event));
        xcb_flush(m_c);
    }

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = 0;
};

// The program's shown main window, or 0 while there is none.
xcb_window_t mainWindow(const QProcess &program)
{
    QProcess p;
    p.setProcessEnvironment(program.processEnvironment());
    p.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                        QString::number(program.processId()), QStringLiteral("--name"),
                                        QStringLiteral("^Velvaro Ver")});
    p.waitForFinished(10000);
    return QString::fromLatin1(p.readAllStandardOutput()).section(u'\n', 0, 0).toUInt();
}

QRect savedBounds()
{
    const QByteArray ini = readFile(QStringLiteral("config.ini"));
    auto value = [&ini](const char *key) {
        const QByteArray k = QByteArray("\n") + key + "=";
        const qsizetype at = ini.indexOf(k);
        return at < 0 ? -99999 : ini.mid(at + k.size(), ini.indexOf('\r', at + k.size()) - at - k.size()).toInt();
    };
    return QRect(value("LEFT"), value("TOP"), value("WIDTH"), value("HEIGHT"));
}

void saveBounds(const QRect &r)
{
    writeFile(QStringLiteral("config.ini"), QStringLiteral("[FORM]\r\nTOP=%1\r\nLEFT=%2\r\nWIDTH=%3\r\nHEIGHT=%4\r\n")
                                                .arg(r.top()).arg(r.left()).arg(r.width()).arg(r.height())
                                                .toLatin1());
}

}

class TestPlacement : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        for (const char *tool : {"Xvfb", "openbox", "xdotool"})
            QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir::setCurrent(m_dir.path()));
        QVERIFY(QFile::copy(QStringLiteral(ICON_FILE_PATH), QStringLiteral("irsc.dll")));
        writeFile(QStringLiteral("sitename.ini"), "Source A\r\n");
        writeFile(QStringLiteral("site.ini"), "[SITE00]\r\nNAME=Source A\r\nPAGE=1\r\nC01=0,one\r\nU01=http://127.0.0.1:9/\r\n");
        QVERIFY(QDir().mkdir(QStringLiteral("cache")));
        writeFile(QStringLiteral("cache/0001.tmp"), "Rank\tHost\tanonymity\r\n1\t10.0.0.1:8080\tanonymous\r\n\r\n");
    }

    void sameFrameEveryRun_data()
    {
        QTest::addColumn<bool>("windowManager");
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<bool>("maximiseFirst");
        QTest::addColumn<QRect>("shown");   // the frame of every run, and the bounds saved

        const QRect byHand(99, 80, 802, 625);
        QTest::newRow("openbox") << true << byHand << false << byHand;
        QTest::newRow("openbox, closed maximised") << true << byHand << true << byHand;
        // Bounds an earlier build saved while maximised: the whole frame,
        // title bar included, comes onto the screen.
        QTest::newRow("openbox, maximised bounds saved") << true << QRect(-1, -1, 1282, 1030) << false
                                                         << QRect(0, 0, 1280, 1024);
        QTest::newRow("no window manager") << false << byHand << false << byHand;
    }

    void sameFrameEveryRun()
    {
        QFETCH(bool, windowManager);
        QFETCH(QRect, saved);
        QFETCH(bool, maximiseFirst);
        QFETCH(QRect, shown);

        VirtualDisplay display;
        const QByteArray name = display.start();
        QVERIFY2(!name.isEmpty(), "Xvfb did not start");
        XServer x(name);
        QVERIFY(x.connected());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(name));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        QTemporaryDir home;   // openbox with its default settings
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        QProcess wm;
        if (windowManager) {
            wm.setProcessEnvironment(env);
            wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
            QVERIFY(wm.waitForStarted(10000));
            QTRY_VERIFY_WITH_TIMEOUT(x.managed(), 10000);
        }
        saveBounds(saved);

        for (int runNo = 1; runNo <= 3; ++runNo) {
            const QByteArray runName = "run " + QByteArray::number(runNo);
            QProcess program;
            program.setProcessEnvironment(env);
            program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            program.start(QStringLiteral(VELVARO_EXECUTABLE), {QStringLiteral("--data"), m_dir.path()});
            QVERIFY(program.waitForStarted(10000));
            xcb_window_t window = 0;
            QTRY_VERIFY_WITH_TIMEOUT((window = mainWindow(program)) != 0, 20000);
            // Placed once the window manager's frame is known, in a moment.
            QTRY_COMPARE_WITH_TIMEOUT(x.outer(window), shown, 5000);
            QTest::qWait(300);
            QVERIFY2(x.outer(window) == shown, runName);
            if (maximiseFirst && runNo == 1) {
                x.maximise(window);
                QTRY_COMPARE_WITH_TIMEOUT(x.outer(window), QRect(0, 0, 1280, 1024), 5000);
            }
            x.askToClose(window);
            QVERIFY2(program.waitForFinished(10000), runName);
            QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0, runName);
            QCOMPARE(savedBounds(), shown);
        }
        wm.terminate();
        wm.waitForFinished(10000);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestPlacement)
#include "tst_placement.moc"

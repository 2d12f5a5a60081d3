// Text files, comma text, profile files, page identifiers and cache tables.
#include "common/AppError.h"
#include "catalogue/CacheTable.h"
#include "common/CommaText.h"
#include "common/IniFile.h"
#include "common/Lines.h"
#include "common/Numbers.h"
#include "catalogue/PageAddress.h"
#include "catalogue/PageId.h"
#include "common/TextCodec.h"
#include "common/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QStringEncoder>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

class CoreTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    static QByteArray sjis(const QString &text) { return cp932::encode(text); }
    static void put(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray get(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void lineSplitting_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QList<QByteArray>{"a", "b"};
        QTest::newRow("lf and cr") << QByteArray("a\nb\rc") << QList<QByteArray>{"a", "b", "c"};
        QTest::newRow("empty lines") << QByteArray("a\r\n\r\n") << QList<QByteArray>{"a", ""};
        QTest::newRow("lf cr is two breaks") << QByteArray("a\n\rb") << QList<QByteArray>{"a", "", "b"};
        QTest::newRow("empty") << QByteArray() << QList<QByteArray>{};
        // 0x5C is the trail byte of 表; line splitting must not care.
        QTest::newRow("sjis trail bytes") << QByteArray("\x95\x5c\r\n\x83\x5c") << QList<QByteArray>{"\x95\x5c", "\x83\x5c"};
    }
    void lineSplitting()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QByteArray>, lines);
        QCOMPARE(TextFile::splitLines(QByteArrayView(bytes)), lines);
        // The same lines from text and from the splitter's byte views.
        QStringList text;
        for (const QByteArray &l : lines)
            text.append(QString::fromLatin1(l));
        QCOMPARE(TextFile::splitLines(QStringView(QString::fromLatin1(bytes))), text);
        QList<QByteArray> views;
        Lines::forEach(std::string_view(bytes.constData(), size_t(bytes.size())),
                       [&](std::string_view l) { views.append(QByteArray(l.data(), qsizetype(l.size()))); });
        QCOMPARE(views, lines);
    }

    void textFilesRoundTripByteExact()
    {
        const QStringList lines{QStringLiteral("匿名＋＋\t①髙"), QString(), QStringLiteral("last")};
        TextFile::writeLines(path("t.txt"), lines);
        QCOMPARE(get(path("t.txt")), sjis(lines.join(QStringLiteral("\r\n"))) + "\r\n");
        QCOMPARE(TextFile::readLines(path("t.txt")), lines);
        // A character the code page cannot hold becomes "?".
        QCOMPARE(cp932::encode(u"a\U0001F600b\u00E9c表"), QByteArray("a?b?c\x95\x5c"));
    }

    void missingFileRaisesTheOpenError()
    {
        try {
            TextFile::readLines(path("none.txt"));
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("ファイル %1 は開けません").arg(path("none.txt")));
        }
        try {
            TextFile::writeLines(path("no/such/dir/x.txt"), {QStringLiteral("x")});
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("%1 に書き込めません").arg(path("no/such/dir/x.txt")));
        }
    }

    void failedWriteKeepsTheOldFile()
    {
        // A write cut short (here by a file-size limit) must leave the old file.
        TextFile::writeLines(path("keep.txt"), {QStringLiteral("old")});
        struct rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        struct rlimit small = old;
        small.rlim_cur = 4096;
        signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        bool raised = false;
        try {
            TextFile::writeBytes(path("keep.txt"), QByteArray(10000, 'x'));
        } catch (const AppError &) {
            raised = true;
        }
        setrlimit(RLIMIT_FSIZE, &old);
        QVERIFY(raised);
        QCOMPARE(get(path("keep.txt")), QByteArray("old\r\n"));
    }

    // Replacing a file keeps its permission bits and owner; a file without
    // its owner's write bit is refused, whoever runs the program.
    void writerKeepsModeAndOwner_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("foreignOwner");
        QTest::addColumn<bool>("writable");
        QTest::newRow("644") << 0644 << false << true;
        QTest::newRow("600 private") << 0600 << false << true;
        QTest::newRow("664 group") << 0664 << false << true;
        QTest::newRow("755") << 0755 << false << true;
        QTest::newRow("200 write only") << 0200 << false << true;
        QTest::newRow("444 read-only") << 0444 << false << false;
        QTest::newRow("400 read-only") << 0400 << false << false;
        QTest::newRow("066 others may write") << 0066 << false << false;
        QTest::newRow("another user's 640") << 0640 << true << true;
        QTest::newRow("another user's 444") << 0444 << true << false;
    }
    void writerKeepsModeAndOwner()
    {
        QFETCH(int, mode);
        QFETCH(bool, foreignOwner);
        QFETCH(bool, writable);
        const QByteArray file = QFile::encodeName(path("mode.ini"));
        QFile::remove(path("mode.ini"));
        put(path("mode.ini"), "old\r\n");
        // nobody/nogroup: only root can hand a file to them.
        const uid_t uid = foreignOwner ? 65534 : ::getuid();
        const gid_t gid = foreignOwner ? 65534 : ::getgid();
        if (foreignOwner && ::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        QCOMPARE(::chown(file.constData(), uid, gid), 0);
        QCOMPARE(::chmod(file.constData(), mode_t(mode)), 0);

        bool refused = false;
        try {
            IniFile ini(path("mode.ini"));
            ini.setString("SITE", "POS", "1");
            ini.save();
        } catch (const AppError &e) {
            refused = true;
            QCOMPARE(e.message(), QStringLiteral("%1 に書き込めません").arg(path("mode.ini")));
        }
        QCOMPARE(refused, !writable);
        struct stat st {};
        QCOMPARE(::stat(file.constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), mode);
        QCOMPARE(st.st_uid, uid);
        QCOMPARE(st.st_gid, gid);
        ::chmod(file.constData(), 0600);
        QCOMPARE(get(path("mode.ini")), writable ? QByteArray("old\r\n[SITE]\r\nPOS=1\r\n") : QByteArray("old\r\n"));
    }

    // A named pipe (as a device would) stays what it is: its reader gets the
    // bytes; with no reader the write fails at once instead of waiting.
    void pipesAreWrittenInPlace()
    {
        const QString fifo = path("export.pipe");
        QFile::remove(fifo);
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // A reader that holds the pipe open; the few bytes wait in the pipe.
        const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        TextFile::writeLines(fifo, {QStringLiteral("1.2.3.4:80")});
        char buffer[64];
        const ssize_t n = ::read(reader, buffer, sizeof buffer);
        ::close(reader);
        const QByteArray got(buffer, qsizetype(std::max<ssize_t>(n, 0)));
        QCOMPARE(got, QByteArray("1.2.3.4:80\r\n"));

        bool refused = false;
        try {
            TextFile::writeBytes(fifo, "x");
        } catch (const AppError &e) {
            refused = true;
            QCOMPARE(e.message(), QStringLiteral("%1 に書き込めません").arg(fifo));
        }
        QVERIFY(refused);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(fifo).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("export.pipe.*")}, QDir::AllEntries | QDir::System), QStringList());

        // A socket (as a disk would) is refused and stays.
        const QByteArray socketName = QFile::encodeName(path("export.sock"));
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, socketName.constData(), sizeof address.sun_path);
        QCOMPARE(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        QVERIFY_THROWS_EXCEPTION(AppError, TextFile::writeBytes(path("export.sock"), "x"));
        ::close(listener);
        QCOMPARE(::stat(socketName.constData(), &st), 0);
        QVERIFY(S_ISSOCK(st.st_mode));
    }

    void newFileGetsTheUsualMode()
    {
        QFile::remove(path("new.txt"));
        const mode_t mask = ::umask(022);
        TextFile::writeBytes(path("new.txt"), "x");
        ::umask(mask);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path("new.txt")).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0644);
    }

    void integers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "42" << true << 42;
        QTest::newRow("signs") << "-7" << true << -7;
        QTest::newRow("leading blanks") << "  5" << true << 5;
        QTest::newRow("trailing blank") << "5 " << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("text") << "abc" << false << 0;
        QTest::newRow("max") << "2147483647" << true << 2147483647;
        QTest::newRow("min") << "-2147483648" << true << int(-2147483648LL);
        QTest::newRow("overflow") << "2147483648" << false << 0;
        QTest::newRow("huge") << "99999999999999999999" << false << 0;
        QTest::newRow("leading zeros") << "0000000000000000000000012" << true << 12;
        QTest::newRow("lone sign") << "-" << false << 0;
    }
    void ports_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("port");   // 0: not a port
        QTest::newRow("plain") << "8080" << 8080;
        QTest::newRow("lowest") << "1" << 1;
        QTest::newRow("highest") << "65535" << 65535;
        QTest::newRow("leading zeros") << "00080" << 80;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("too big") << "65536" << 0;
        QTest::newRow("six digits") << "000080" << 0;
        QTest::newRow("sign") << "+80" << 0;
        QTest::newRow("blank") << " 80" << 0;
        QTest::newRow("trailing text") << "80a" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void ports()
    {
        QFETCH(QString, text);
        QFETCH(int, port);
        QCOMPARE(int(Numbers::port(QStringView(text)).value_or(0)), port);
        const QByteArray bytes = text.toLatin1();
        QCOMPARE(int(Numbers::port(std::string_view(bytes.constData(), size_t(bytes.size()))).value_or(0)), port);
    }

    void integers()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        QCOMPARE(strToIntDef(text, -99), ok ? value : -99);
        if (!ok) {
            try {
                strToInt(text);
                QFAIL("no error");
            } catch (const AppError &e) {
                QCOMPARE(e.message(), QStringLiteral("'%1' は整数ではありません").arg(text));
            }
        }
    }

    void commaText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("commas") << "1,2,3" << QStringList{"1", "2", "3"};
        QTest::newRow("blank separates") << "a b" << QStringList{"a", "b"};
        QTest::newRow("blanks around") << "  a ,  b  " << QStringList{"a", "b"};
        QTest::newRow("empty item") << "a,,b" << QStringList{"a", "", "b"};
        QTest::newRow("trailing comma") << "a," << QStringList{"a"};
        QTest::newRow("quoted") << "\"x, y\",z" << QStringList{"x, y", "z"};
        QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\"" << QStringList{"say \"hi\""};
        QTest::newRow("unclosed quote") << "\"abc" << QStringList{"abc"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("only blanks") << "   " << QStringList{};
        QTest::newRow("leading comma") << ",a" << QStringList{"", "a"};
        QTest::newRow("nul ends") << QString::fromUtf16(u"a\0b", 3) << QStringList{"a"};
        QTest::newRow("japanese") << "匿名,偽装" << QStringList{"匿名", "偽装"};
    }
    void commaText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QCOMPARE(splitCommaText(text), items);
    }

    void iniReading()
    {
        put(path("r.ini"), sjis(QStringLiteral(
                               "; comment\r\n[Form]\r\n top = 12 \r\nQuoted=\"  spaced  \"\r\nSingle='x'\r\n"
                               "Bad=abc\r\nJp=匿名＋＋\r\n[SITE01]\nC01=0,page one\rC02=1,two, with comma\r\n"
                               "[form]\r\nTOP=99\r\n")));
        const IniFile ini(path("r.ini"));
        QCOMPARE(ini.readString("FORM", "TOP", "d"), QString("12"));      // names without case, first section wins
        QCOMPARE(ini.readString("FORM", "quoted", "d"), QString("  spaced  "));
        QCOMPARE(ini.readString("FORM", "single", "d"), QString("x"));
        QCOMPARE(ini.readString("FORM", "Jp", "d"), QStringLiteral("匿名＋＋"));
        QCOMPARE(ini.readString("FORM", "missing", "d"), QString("d"));
        QCOMPARE(ini.readString("NOSECTION", "TOP", "d"), QString("d"));
        QCOMPARE(ini.readString("site01", "c02", "d"), QString("1,two, with comma"));
        QCOMPARE(ini.readInteger("FORM", "TOP", 0), 12);
        QCOMPARE(ini.readInteger("FORM", "Bad", 7), 7);
        QCOMPARE(ini.readBool("FORM", "Bad", false), false);
        QVERIFY(ini.hasKey("form", "bad"));
        QVERIFY(!ini.hasKey("form", "nothing"));
        const IniFile none(path("none.ini"));
        QCOMPARE(none.readString("A", "B", "def"), QString("def"));
    }

    void iniValueLengthIsCapped()
    {
        put(path("long.ini"), "[A]\r\nK=" + QByteArray(5000, 'x') + "\r\n");
        QCOMPARE(IniFile(path("long.ini")).readString("A", "K", "").size(), IniFile::MaxValueLength);
    }

    void iniWritingKeepsOtherLines()
    {
        // Bytes that do not survive a decode/encode round trip (NEC duplicate 0xED40)
        // must come back unchanged when another key is written.
        const QByteArray original = "[MAIL]\r\nHOST=smtp\r\nX=\xed\x40\r\n\r\n[OTHER]\r\nkeep = me \r\n";
        put(path("w.ini"), original);
        IniFile ini(path("w.ini"));
        ini.setString("mail", "host", "new.example");   // replaced in place, name as given
        ini.setString("MAIL", "USER", QStringLiteral("名前")); // appended to its section
        ini.setInteger("FORM", "TOP", -1);               // new section at the end
        ini.setBool("OTHER", "USE", true);
        ini.save();
        QCOMPARE(get(path("w.ini")),
                 "[MAIL]\r\nhost=new.example\r\nX=\xed\x40\r\n" + sjis(QStringLiteral("USER=名前")) + "\r\n\r\n"
                 "[OTHER]\r\nkeep = me \r\nUSE=1\r\n[FORM]\r\nTOP=-1\r\n");
        QCOMPARE(IniFile(path("w.ini")).readString("MAIL", "USER", ""), QStringLiteral("名前"));
    }

    // A file an editor saved as Unicode is read, and written back, as UTF-16.
    void iniInUtf16()
    {
        QStringEncoder utf16(QStringConverter::Utf16LE);
        const QByteArray original = QByteArray("\xFF\xFE", 2)
            + utf16(QStringLiteral("[MAIL]\r\nHOST=上野.example\r\n[OTHER]\r\nkeep = 𠮷 \r\n"));
        put(path("u.ini"), original);
        IniFile ini(path("u.ini"));
        QCOMPARE(ini.readString("MAIL", "HOST", "d"), QStringLiteral("上野.example"));
        ini.setString("MAIL", "USER", QStringLiteral("名前"));
        ini.setInteger("FORM", "TOP", 3);
        ini.save();
        QCOMPARE(get(path("u.ini")),
                 QByteArray("\xFF\xFE", 2)
                     + utf16(QStringLiteral("[MAIL]\r\nHOST=上野.example\r\nUSER=名前\r\n[OTHER]\r\nkeep = 𠮷 \r\n"
                                            "[FORM]\r\nTOP=3\r\n")));
        QCOMPARE(IniFile(path("u.ini")).readString("other", "KEEP", ""), QStringLiteral("𠮷"));
    }

    void iniWriteFailureRaisesTheWriteError()
    {
        IniFile ini(path("nodir/x.ini"));
        try {
            ini.setString("A", "B", "C");
            ini.save();
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("%1 に書き込めません").arg(path("nodir/x.ini")));
        }
    }

    void pageIds_data()
    {
        QTest::addColumn<int>("site");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("cache");
        QTest::newRow("site 0 page 1") << 0 << 0 << "0001" << "SITE00" << "U01" << "cache/0001.tmp";
        QTest::newRow("site 1 page 2") << 1 << 1 << "0102" << "SITE01" << "U02" << "cache/0102.tmp";
        QTest::newRow("site 1 page 3") << 1 << 2 << "0103" << "SITE01" << "U03" << "cache/0103.tmp";
        QTest::newRow("site 99 page 99") << 99 << 98 << "9999" << "SITE99" << "U99" << "cache/9999.tmp";
        QTest::newRow("page 100 falls into the next site") << 0 << 99 << "0100" << "SITE01" << "U00" << "cache/0100.tmp";
    }
    void pageIds()
    {
        QFETCH(int, site);
        QFETCH(int, page);
        QFETCH(QString, text);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, cache);
        const int id = PageId::of(site, page);
        QCOMPARE(PageId::text(id), text);
        QCOMPARE(PageId::siteSection(id), section);
        QCOMPARE(PageId::pageKey(u'U', id), key);
        QCOMPARE(PageId::cacheFile(id), cache);
        QCOMPARE(PageId::partFile(id, 2), cache.chopped(4) + "2.tmp");
        QCOMPARE(PageId::siteSectionOfIndex(site), QStringLiteral("SITE%1").arg(site, 2, 10, QChar(u'0')));
        QVERIFY(PageId::of(-1, 0) <= 0);
    }

    void pageAddresses_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<bool>("multi");
        QTest::newRow("plain") << "http://h/list" << QStringList{"http://h/list"} << false;
        QTest::newRow("parts") << "base/list?p=[1,2,3]" << QStringList{"base/list?p=1", "base/list?p=2", "base/list?p=3"} << true;
        QTest::newRow("blank separated") << "base[a b]" << QStringList{"basea", "baseb"} << true;
        QTest::newRow("blanks around") << "b[ a , c ]" << QStringList{"ba", "bc"} << true;
        QTest::newRow("quoted comma") << "b[\"x,y\",z]" << QStringList{"bx,y", "bz"} << true;
        QTest::newRow("empty list is one page") << "base[]" << QStringList{"base"} << false;
        QTest::newRow("no closing bracket") << "base[a,b" << QStringList{"basea"} << true;
        QTest::newRow("only bracket") << "base[" << QStringList{"base"} << false;
        QTest::newRow("empty") << "" << QStringList{""} << false;
    }
    void pageAddresses()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, urls);
        QFETCH(bool, multi);
        const PageAddress a = PageAddress::parse(value);
        QCOMPARE(a.urls(), urls);
        QCOMPARE(a.isMultiPart(), multi);
        QCOMPARE(a.firstUrl(), urls.first());
    }

    void cacheTables_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QStringList>("line1");
        QTest::newRow("table") << QByteArray("Rank\tHost\tanonymity\r\n1\t10.0.0.1:8080\tanonymous\r\n\r\n") << 3
                               << QStringList{"1", "10.0.0.1:8080", "anonymous"};
        QTest::newRow("double tab and trailing tab") << QByteArray("H\r\n1\t\tx\t\r\n") << 2 << QStringList{"1", "", "x", ""};
        QTest::newRow("no tab is one field") << QByteArray("H\nabc\n") << 2 << QStringList{"abc"};
        QTest::newRow("empty line has no fields") << QByteArray("H\r\n\r\n2\tb\r\n") << 3 << QStringList{};
        QTest::newRow("sjis") << sjis(QStringLiteral("H\r\n1\t匿名＋＋\r\n")) << 2 << QStringList{"1", QStringLiteral("匿名＋＋")};
    }
    void cacheTables()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, lines);
        QFETCH(QStringList, line1);
        const CacheTable t = CacheTable::parse(bytes);
        QCOMPARE(int(t.lineCount()), lines);
        QCOMPARE(t.fields(1), line1);
        QCOMPARE(t.isEmptyLine(1), line1.isEmpty());
    }
};

QTEST_GUILESS_MAIN(CoreTest)
#include "tst_core.moc"

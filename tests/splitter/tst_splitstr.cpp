/*
 * Feeds small made-up pages to the library and compares the table it writes, line by line or byte
 * by byte, with the one expected. Each test function and each of its data rows starts in an empty
 * temporary directory with a cache folder, so no table or site.ini carries over. The tests go
 * through split(), which calls both exports on the same page and checks them against each other,
 * and most then read the file back with tableRows(). Further tests cover what happens to an old
 * table when nothing is found or the new one cannot be written, and how long very large or broken
 * pages take.
 */
#include "splitter/SplitStr.h"
#include "common/TextCodec.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/resource.h>
#endif

using namespace Qt::StringLiterals;

// SplitStr of the built library, loaded by absolute path and called in a
// fresh working directory, as the program does. Every split also asks
// SplitTable first, which must hand over the very table SplitStr then
// writes, and write nothing itself.
class TestSplitStr : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pages_data();
    void pages();
    void readAsShown_data();
    void readAsShown();
    void blanksAroundColon_data();
    void blanksAroundColon();
    void tableBytes();
    void ipv6Proxies_data();
    void ipv6Proxies();
    void nothingRecognisable_data();
    void nothingRecognisable();
    void cannotWrite_data();
    void cannotWrite();
    void oldTableStaysWhenWriteFails();
    void catalogue_data();
    void catalogue();
    void remailerRowsFitMailDialog();
    void hostileInput_data();
    void hostileInput();

private:
    int split(const QByteArray &page, int pageId = 1);
    static QByteArray fixture(const char *name);
    // The table's lines, decoded; fails the test if the frame is wrong.
    static QStringList tableRows(int pageId = 1);
    void writeFile(const QString &path, const QByteArray &bytes);

    QLibrary m_library;
    SplitStrFunction m_split = nullptr;
    SplitTableFunction m_splitTable = nullptr;
    // Made by init() and deleted by cleanup(), so it is valid just while a test function runs.
    QTemporaryDir *m_dir = nullptr;
    QString m_startDir;
};

void TestSplitStr::initTestCase()
{
    m_library.setFileName(QStringLiteral(SPLITS_LIBRARY_PATH));
    // The tests change the working directory, and a bare name would leave the choice of library to
    // the system's search path.
    QVERIFY2(QDir::isAbsolutePath(m_library.fileName()), qPrintable(m_library.fileName()));
    QVERIFY2(m_library.load(), qPrintable(m_library.errorString()));
    m_split = reinterpret_cast<SplitStrFunction>(m_library.resolve("SplitStr"));
    QVERIFY(m_split);
    m_splitTable = reinterpret_cast<SplitTableFunction>(m_library.resolve("SplitTable"));
    QVERIFY(m_splitTable);
    m_startDir = QDir::currentPath();
}

void TestSplitStr::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir::setCurrent(m_dir->path()));
    // split() lists this folder before its first call, and some tests put an old table into it.
    QVERIFY(QDir().mkdir(u"cache"_s));
}

void TestSplitStr::cleanup()
{
    // The directory is left before it is deleted; some systems refuse to remove the current
    // directory of a running process.
    QDir::setCurrent(m_startDir);
    delete m_dir;
    m_dir = nullptr;
}

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    // The marker tells a missing file from an empty one, so split() also notices when SplitTable
    // creates an empty table. A directory under the table's name reads as the marker too.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// Callback for SplitTable; the first argument is the QByteArray that split() passed along.
// Appending copies the bytes, so they need to last no longer than the call, and a table handed
// over in several pieces still comes out whole.
void SPLITS_CALL keepTable(void *table, const char *bytes, int64_t size)
{
    static_cast<QByteArray *>(table)->append(bytes, qsizetype(size));
}

}

// Returns SplitStr's result after checking it against SplitTable's. The order matters: the cache
// is noted first, then SplitTable runs, and SplitStr comes last because it may change the cache.
// qFail() marks the test as failed but does not leave the function, so the later checks still run
// and the caller still gets a result.
int TestSplitStr::split(const QByteArray &page, int pageId)
{
    // The id is padded to four digits: 1 gives cache/0001.tmp and 103 gives cache/0103.tmp.
    const QString table = QStringLiteral("cache/%1.tmp").arg(pageId, 4, 10, QLatin1Char('0'));
    const QStringList filesBefore = QDir(u"cache"_s).entryList(QDir::Files);
    const QByteArray tableBefore = bytesOf(table);
    QByteArray handed;
    const int rows = m_splitTable(page.constData(), pageId, keepTable, &handed);
    if (QDir(u"cache"_s).entryList(QDir::Files) != filesBefore || bytesOf(table) != tableBefore)
        QTest::qFail("SplitTable changed the cache", __FILE__, __LINE__);
    // Fails when both sides are equal: 3 rows with nothing handed over is true == true, 0 rows
    // with a table is false == false.
    if ((rows > 0) == handed.isEmpty())
        QTest::qFail("SplitTable handed a table without rows, or rows without a table", __FILE__, __LINE__);

    const int written = m_split(page.constData(), pageId);
    // Only a table that cannot be written sets the two apart.
    if (written != rows && !(written == -1 && rows > 0))
        QTest::qFail(qPrintable(u"SplitTable gave %1 rows, SplitStr %2"_s.arg(rows).arg(written)), __FILE__, __LINE__);
    // After a result of 0 or -1 the file is not compared, since it may be an older table that had
    // to stay.
    if (written > 0 && bytesOf(table) != handed)
        QTest::qFail("SplitStr wrote another table than SplitTable handed over", __FILE__, __LINE__);
    return written;
}

QByteArray TestSplitStr::fixture(const char *name)
{
    QFile f(QStringLiteral(SPLITS_FIXTURES "/") + QLatin1StringView(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return f.readAll();
}

QStringList TestSplitStr::tableRows(int pageId)
{
    QFile f(QStringLiteral("cache/%1.tmp").arg(pageId, 4, 10, QLatin1Char('0')));
    // The markers are one line long. A caller that compares the whole table sees the reason in the
    // failure message; one that takes mid(1) gets an empty list, which differs from the rows it
    // expects.
    if (!f.open(QIODevice::ReadOnly))
        return {u"<no table>"_s};
    const QByteArray bytes = f.readAll();
    // Equal counts mean that no LF stands without its CR.
    if (!bytes.endsWith("\r\n\r\n") || bytes.count('\n') != bytes.count("\r\n"))
        return {u"<bad line ends>"_s};
    // A heading and one row, "H CR LF R CR LF CR LF", split into H, R and two empty strings; the
    // two lines below take those off.
    QStringList lines = cp932::decode(bytes).split(u"\r\n"_s);
    lines.removeLast(); // after the last CR LF
    lines.removeLast(); // the closing empty line
    return lines;
}

// A failed check here leaves just this function. The test is marked as failed, yet the calling
// test goes on to its next line.
void TestSplitStr::writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

void TestSplitStr::pages_data()
{
    QTest::addColumn<QByteArray>("page");
    // Also decides the file name, so ids above 99 show that the table is looked for under the
    // right one.
    QTest::addColumn<int>("pageId");
    // Written as the decoded file reads: TABs between the columns, and a TAB at the end of a row
    // whose last column is empty.
    QTest::addColumn<QStringList>("table"); // heading line, then the rows

    const QString proxyHeading = u"Rank\tHost\tanonymity"_s;
    // Separate IP and port columns: duplicates, ports out of range, rows whose
    // port only a script writes, decoys hidden by style, leading zeros.
    QTest::newRow("IP and port columns") << fixture("ip_port_columns.html") << 1
        << QStringList{proxyHeading, u"1\t203.0.113.10:8080\t匿名＋＋"_s, u"2\t198.51.100.7:3128\t匿名"_s,
                       u"3\t192.0.2.33:80\t漏れ串"_s, u"4\t100.64.1.2:8888\t匿名＋＋"_s, u"5\t45.67.1.2:1080\t"_s};
    // host:port cells, type and level columns, SOCKS, host names, a web link
    // that is no proxy, a row without end tags, two proxies in one cell.
    QTest::newRow("host:port cells") << fixture("host_port_cells.html") << 103
        << QStringList{proxyHeading, u"1\t203.0.113.50:8000\t匿名＋＋"_s, u"2\tproxy.example.net:3128\t漏れ串"_s,
                       u"3\t198.51.100.61:1080\tSocks4"_s, u"4\t198.51.100.62:9050\tSocks5"_s,
                       u"5\t192.0.2.70:1081\tSocks5"_s, u"6\t192.0.2.71:8081\t匿名"_s,
                       u"7\t192.0.2.72:8082\t匿名＋＋"_s, u"8\t192.0.2.73:8083\t匿名＋＋"_s};
    QTest::newRow("plain text list") << fixture("plain_list.txt") << 2
        << QStringList{proxyHeading, u"1\t203.0.113.20:8080\t"_s, u"2\t198.51.100.21:3128\t匿名＋＋"_s,
                       u"3\t198.51.100.22:1080\tSocks5"_s, u"4\t192.0.2.23:1080\tSocks4"_s,
                       u"5\tmirror.example.org:8000\t漏れ串"_s, u"6\t192.0.2.24:8118\t匿名"_s};
    // The last row has neither type nor level and still keeps its third column, empty.
    QTest::newRow("JSON list") << fixture("proxies.json") << 1
        << QStringList{proxyHeading, u"1\t203.0.113.30:8080\t匿名＋＋"_s, u"2\t198.51.100.31:1080\tSocks5"_s,
                       u"3\tproxy2.example.org:3128\t漏れ串"_s, u"4\t192.0.2.32:4145\t匿名"_s,
                       u"5\t192.0.2.34:8888\t"_s};
    // Japanese headings; a code page 932 extension character (①) early on
    // must not end the page; full-width host and port.
    QTest::newRow("Shift_JIS page") << fixture("sjis_page.html") << 1
        << QStringList{proxyHeading, u"1\t203.0.113.40:8080\t匿名＋＋"_s, u"2\t198.51.100.41:3128\t匿名"_s,
                       u"3\t192.0.2.42:80\t漏れ串"_s, u"4\t192.0.2.43:8000\t偽装"_s,
                       u"5\tproxy.example.jp:8080\t匿名"_s};
    // No charset label: found by sniffing.
    QTest::newRow("EUC-JP page") << fixture("eucjp_page.html") << 1
        << QStringList{proxyHeading, u"1\t203.0.113.60:8080\t匿名"_s, u"2\t198.51.100.61:1080\tSocks5"_s,
                       u"3\t192.0.2.62:3128\t漏れ串"_s};
    // A text file as the program hands it over: rank and comment columns,
    // CR LF after every line.
    QTest::newRow("text file with ranks") << cp932::encode(u"1\t192.0.2.5:8080\tfast\r\n2\t192.0.2.6:3128\t匿名\r\n3\t192.0.2.5:8080\r\n"_s) << 2
        << QStringList{proxyHeading, u"1\t192.0.2.5:8080\t"_s, u"2\t192.0.2.6:3128\t匿名"_s};
    // Remailers get a heading of their own, which is how these tables differ from proxy tables in
    // their first line.
    const QString remailerHeading = u"Rank\tAddress\tComment"_s;
    // Options from the $remailer lines and statistics from the table below
    // them end up in one comment; the questions address is no remailer.
    QTest::newRow("remailer list") << fixture("remailer_list.txt") << 1
        << QStringList{remailerHeading,
                       u"1\t<mixmaster@remailer.example.at>\taustria cpunk max mix pgp pgponly repgp remix latent hash cut test ekx inflt50 rhop5 reord post klen1024 ******++++** 1:05:02 99.98%"_s,
                       u"2\t<remailer@dizum.example.com>\tdizum cpunk max mix pgp repgp remix latent hash cut test ek ekx esub inflt50 rhop5 reord post klen64 ++++++++++++ 12:34 100.00%"_s,
                       u"3\t<remailer@frell.example.nl>\tfrell cpunk max mix pgp pgponly repgp remix latent hash cut test ekx inflt50 rhop5 reord klen1024 ************ 5:29 99.51%"_s};
    // A plain table of addresses; "ü" has no code page 932 form.
    QTest::newRow("remailer table") << fixture("remailer_table.html") << 1
        << QStringList{remailerHeading, u"1\t<remail@kuehl.example.de>\tk?hl pgp post 98.5%"_s,
                       u"2\t<anon@nowhere.example.net>\tnowhere latent 91.0%"_s};
}

void TestSplitStr::pages()
{
    QFETCH(QByteArray, page);
    QFETCH(int, pageId);
    QFETCH(QStringList, table);
    // The result counts rows, so the heading is taken off.
    QCOMPARE(split(page, pageId), int(table.size() - 1));
    QCOMPARE(tableRows(pageId), table);
}

// Pages read as a browser shows them: hidden elements of every kind drop
// out and the text around them joins up, the page's own style rules count,
// data literals in scripts are read (never run), a table escaped inside an
// answer is read once unescaped, and nothing is taken that the page does not
// show as a proxy.
void TestSplitStr::readAsShown_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("rows");
    // Builds a table with headings and one row. The tests vary what stands in the address cell, so
    // a wrong result points to how that cell was read.
    const auto cells = [](const char *address, const char *port = "8080") {
        return QByteArray("<table><tr><th>IP</th><th>Port</th></tr><tr><td>") + address + "</td><td>" + port
            + "</td></tr></table>";
    };
    const QStringList one{u"1\t192.0.2.10:8080\t"_s};
    // With the hidden text left in, the cell would read 192.020..2.10. The block must not break
    // the line either, or the address would fall into two halves.
    QTest::newRow("hidden block in an address") << cells("192.0<div style=\"display: none;\">20.</div>.2.10") << one;
    // Kept, the hidden part would make five groups, 192.0.7.2.10.
    QTest::newRow("hidden inline element") << cells("192.0<span style=\"display:none\">.7</span>.2.10") << one;
    // Property names are matched without regard to case, and blanks around the colon and the
    // semicolon do not count.
    QTest::newRow("blanks in the declaration") << cells("192.0.2.<b style=\" DISPLAY : none ; \">9</b>10") << one;
    // A browser keeps the room of such an element empty; here the digits on both sides have to
    // join up, giving 10 and not 910.
    QTest::newRow("visibility hidden") << cells("192.0.2.<i style=\"visibility:hidden\">9</i>10") << one;
    QTest::newRow("hidden attribute") << cells("192.0.2.<p hidden>9</p>10") << one;
    // The same joining outside a table, with a label in front of the pair in the line.
    QTest::newRow("hidden element in a line") << QByteArray("<div>Proxy: 192.0.<div hidden>7.</div>2.10:8080</div>") << one;
    QTest::newRow("class hides, class shows")
        << ("<style>.x1{display:none} .y2 { display : inline }</style>" + cells("192.0.2.<span class=\"x1\">9</span><span class=\"y2\">10</span>"))
        << one;
    // The rule comes after the cell it hides, so a page cannot be judged in one pass from top to
    // bottom without knowing its later rules.
    QTest::newRow("rule after the element") << (cells("192.0.2.<span class=\"q\">9</span>10") + "<style>.q{display:none}</style>") << one;
    // The order counts across style elements: .a ends hidden and .b ends shown, which leaves 10.
    // If the first rules won, the cell would read 192.0.2.9.
    QTest::newRow("last rule wins")
        << ("<style>.a{display:inline}.b{display:none}</style><style>.a{display:none}.b{display:inline}</style>"
            + cells("192.0.2.<span class=\"a\">9</span><span class=\"b\">10</span>"))
        << one;
    QTest::newRow("inline style beats rules")
        << ("<style>.h{display:none}</style>" + cells("192.0.2.<span class=\"h\" style=\"display:inline\">10</span>"))
        << one;
    // A more specific rule beats a later one. #d hides the 7; span.z hides the 8 although .z comes
    // after it; the b element matches .z alone and shows its 10. Going by order alone would let
    // the 8 through and give 192.0.2.810.
    QTest::newRow("id and element.class rules")
        << ("<style>#d{display:none} span.z{display:none} .z{display:inline}</style>"
            + cells("192.0.2.<span id=\"d\">7</span><span class=\"w z\">8</span><b class=\"z\">10</b>"))
        << one;
    // None of the three rules applies to the cell: one is for print, one needs the pointer over
    // the element, one needs a div around it. Reading any of them as a plain class rule would hide
    // the address and leave no row.
    QTest::newRow("rules for other media and selectors")
        << ("<style>@media print { .m{display:none} } .n:hover{display:none} div .m{display:none}</style>"
            + cells("<span class=\"m n\">192.0.2.10</span>"))
        << one;
    QTest::newRow("rules for the screen") << ("<style>@media screen { .s{display:none} }</style>" + cells("192.0.2.<i class=\"s\">9</i>10")) << one;
    QTest::newRow("hidden cells take no place")
        << QByteArray("<style>.d{display:none}</style><table><tr><th>IP</th><th>Port</th><th>Type</th></tr>"
                      "<tr><td>192.0.2.10</td><td class=\"d\">3128</td><td>8080</td><td>HTTP</td></tr>"
                      "<tr><td style=\"display:none\">192.0.2.99</td><td>192.0.2.11</td><td>8081</td><td>HTTP</td></tr></table>")
        << QStringList{u"1\t192.0.2.10:8080\t"_s, u"2\t192.0.2.11:8081\t"_s};
    // Taken are objects with an address and a port, with quoted or bare keys and with the port as
    // text or number, and host:port strings in an array. The statistics server, the array in a
    // comment and the argument of document.write give no rows.
    QTest::newRow("data literals in a script")
        << QByteArray("<html><body><p>Loading...</p><script>\n"
                      "var proxies = [{\"ip\":\"192.0.2.10\",\"port\":\"8080\"}, {ip: '192.0.2.11', port: 3128}];\n"
                      "var more = ['192.0.2.12:8000'];\n"
                      "var stats = {server: 'stats.example.com', port: 443};\n"
                      "// var old = ['192.0.2.13:80'];\n"
                      "document.write('192.0.2.14:80');\n"
                      "</script></body></html>")
        << QStringList{u"1\t192.0.2.10:8080\t"_s, u"2\t192.0.2.11:3128\t"_s, u"3\t192.0.2.12:8000\t"_s};
    // The first reading yields text that is itself markup; read a second time, it becomes a table
    // with headings.
    QTest::newRow("table escaped in XML")
        << QByteArray("<?xml version=\"1.0\"?><root><quote>&lt;table&gt;&lt;tr&gt;&lt;th&gt;IP&lt;/th&gt;&lt;th&gt;Port&lt;/th&gt;&lt;/tr&gt;"
                      "&lt;tr&gt;&lt;td&gt;192.0.2.10&lt;/td&gt;&lt;td&gt;8080&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;</quote></root>")
        << one;
    // The strings hold rows without a table around them. Three layers of quoting come off in turn,
    // C++, JSON and HTML, and the hidden 9 must still drop out of the second address.
    QTest::newRow("rows in a JSON string")
        << QByteArray("{\"table\":\"<tr><td>192.0.2.10</td><td>8080</td></tr><tr><td>192.0.2.<span style=\\\"display:none\\\">9</span>11</td>"
                      "<td>3128</td></tr>\",\"count\":2}")
        << QStringList{u"1\t192.0.2.10:8080\t"_s, u"2\t192.0.2.11:3128\t"_s};
    // Just the outer object's host and port make a row. The array, the nested object and the
    // sentence all hold something shaped like a proxy and are passed over.
    QTest::newRow("arrays about something else")
        << QByteArray("[{\"host\":\"192.0.2.10\",\"port\":8080,\"export_address\":[\"10.1.2.3:4\"],"
                      "\"geolocation\":{\"ip\":\"192.0.2.99\",\"port\":\"9999\"},\"note\":\"via 192.0.2.98:80\"}]")
        << one;
    QTest::newRow("port cell holds only a script")
        << QByteArray("<table><tr><td>192.0.2.10</td><td>8080</td><td>HTTP</td></tr>"
                      "<tr><td>192.0.2.20</td><td><script>document.write(a^b)</script></td><td>5</td></tr></table>")
        << one;
}

void TestSplitStr::readAsShown()
{
    QFETCH(QByteArray, page);
    QFETCH(QStringList, rows);
    QCOMPARE(split(page), int(rows.size()));
    // The heading is dropped here; pages() compares it.
    QCOMPARE(tableRows().mid(1), rows);
}

// Blanks of any kind on either side of the colon, ASCII or full-width, read
// as "host:port" does: the same rows in the same order with the same types.
// A host name takes them only where its pair stands alone in a cell or line.
void TestSplitStr::blanksAroundColon_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("rows");
    const QStringList four{u"1\t192.0.2.1:8081\t"_s, u"2\t192.0.2.2:8082\t"_s, u"3\t192.0.2.3:8083\t"_s,
                           u"4\t192.0.2.4:8084\t"_s};
    QTest::newRow("proxy column")
        << QByteArray("<table><tr><th>Proxy</th><th>Country</th></tr>"
                      "<tr><td>192.0.2.1 : 8081</td><td>JP</td></tr><tr><td>192.0.2.2&nbsp;:&nbsp;8082</td><td>JP</td></tr>"
                      "<tr><td>192.0.2.3: 8083</td><td>JP</td></tr><tr><td>192.0.2.4:8084</td><td>JP</td></tr></table>")
        << four;
    // The second line has no colon at all, and the third has TABs around it although a TAB can
    // also part columns.
    QTest::newRow("text list") << QByteArray("192.0.2.1 : 8081\n192.0.2.2 8082\n192.0.2.3\t:\t8083\n192.0.2.4:8084\n") << four;
    // Paragraphs and the lines inside pre each count as a line of their own, so a pair is not
    // joined with its neighbour.
    QTest::newRow("lines of a page")
        << QByteArray("<p>192.0.2.1&nbsp;:&nbsp;8081</p><p>192.0.2.2 :8082</p><pre>192.0.2.3 :  8083\n192.0.2.4:8084</pre>")
        << four;
    // Without headings the second column is known by its words alone; a dash says nothing and
    // leaves the type empty.
    QTest::newRow("full-width colon and spaces, no headings")
        << QByteArray("<meta charset=\"utf-8\"><table>"
                      "<tr><td>192.0.2.1\u3000\uff1a\u30008081</td><td>elite</td></tr>"
                      "<tr><td>192.0.2.2 \uff1a8082</td><td>anonymous</td></tr>"
                      "<tr><td>192.0.2.3&nbsp;: 8083</td><td>transparent</td></tr>"
                      "<tr><td>192.0.2.4\uff1a8084</td><td>-</td></tr></table>")
        << QStringList{u"1\t192.0.2.1:8081\t匿名＋＋"_s, u"2\t192.0.2.2:8082\t匿名"_s, u"3\t192.0.2.3:8083\t漏れ串"_s,
                       u"4\t192.0.2.4:8084\t"_s};
    // In the last row the Type cell is a dash, so Socks5 can come just from the scheme before the
    // address.
    QTest::newRow("host names, IPv6, schemes")
        << QByteArray("<table><tr><th>Proxy</th><th>Type</th></tr>"
                      "<tr><td> proxy.example.net : 3128 </td><td>HTTP</td></tr>"
                      "<tr><td>[2001:db8::1] : 8080</td><td>HTTP</td></tr>"
                      "<tr><td>socks5://192.0.2.9 : 1080</td><td>-</td></tr></table>")
        << QStringList{u"1\tproxy.example.net:3128\t"_s, u"2\t[2001:db8::1]:8080\t"_s, u"3\t192.0.2.9:1080\tSocks5"_s};
    // A text file as the program hands it over, in code page 932.
    QTest::newRow("text file with ranks")
        << cp932::encode(u"1\t192.0.2.5 ： 8080\tfast\r\n2\tproxy.example.org : 3128\t匿名\r\n3\t192.0.2.7\u3000:\u30001080 socks5\r\n"_s)
        << QStringList{u"1\t192.0.2.5:8080\t"_s, u"2\tproxy.example.org:3128\t匿名"_s, u"3\t192.0.2.7:1080\tSocks5"_s};
}

void TestSplitStr::blanksAroundColon()
{
    QFETCH(QByteArray, page);
    QFETCH(QStringList, rows);
    QCOMPARE(split(page), int(rows.size()));
    QCOMPARE(tableRows().mid(1), rows);
}

// IPv6 proxies are written one way: in brackets, lower case, compressed,
// with the port after a colon; spellings of one address are one proxy. A
// bare IPv6 address takes only a port written apart from it.
void TestSplitStr::ipv6Proxies_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("rows");
    // The third line has no brackets; the blank sets its port apart, and the table adds the
    // brackets.
    QTest::newRow("text list") << QByteArray("[2001:db8::1]:8080\n[::1]:3128\n2a00:1450:4001::1 80\n")
        << QStringList{u"1\t[2001:db8::1]:8080\t"_s, u"2\t[::1]:3128\t"_s, u"3\t[2a00:1450:4001::1]:80\t"_s};
    // A text that opens with a bracket is no JSON array for that.
    QTest::newRow("text list, IPv4 too") << QByteArray("[::1]:3128\n192.0.2.5:8080\n[2001:db8::5]:80 socks5\n")
        << QStringList{u"1\t[::1]:3128\t"_s, u"2\t192.0.2.5:8080\t"_s, u"3\t[2001:db8::5]:80\tSocks5"_s};
    // The first three lines are one proxy and give one row. In 2001:db8:0:1:0:0:0:1 the run of
    // three zero groups is shortened and the single zero stays; in 2001:db8:0:0:1:0:0:1 two runs
    // are equally long and the first is shortened.
    QTest::newRow("one address, many spellings")
        << QByteArray("[2001:DB8:0:0:0:0:0:1]:8080\n[2001:0db8::0001]:8080\n2001:db8::1, 8080\n"
                      "[2001:db8:0:1:0:0:0:1]:81\n[2001:db8:0:0:1:0:0:1]:82\n")
        << QStringList{u"1\t[2001:db8::1]:8080\t"_s, u"2\t[2001:db8:0:1::1]:81\t"_s, u"3\t[2001:db8::1:0:0:1]:82\t"_s};
    // Cells with and without brackets end up in the same form, and IPv4 rows mix freely with them
    // in one column.
    QTest::newRow("address and port columns")
        << QByteArray("<table><tr><th>IP</th><th>Port</th><th>Type</th></tr>"
                      "<tr><td>2001:db8::10</td><td>8080</td><td>HTTP</td></tr>"
                      "<tr><td>[2001:db8::11]</td><td>1080</td><td>Socks5</td></tr>"
                      "<tr><td>192.0.2.12</td><td>3128</td><td>HTTP</td></tr></table>")
        << QStringList{u"1\t[2001:db8::10]:8080\t"_s, u"2\t[2001:db8::11]:1080\tSocks5"_s, u"3\t192.0.2.12:3128\t"_s};
    // The link-local address with a zone gives no row, and the ranks close the gap: the third
    // table row becomes number 2. The IPv4 address mapped into IPv6 is written as plain IPv4.
    QTest::newRow("proxy cells and schemes")
        << QByteArray("<table><tr><th>Proxy</th><th>Anonymity</th></tr>"
                      "<tr><td>socks5://[2001:db8::20]:1080</td><td>-</td></tr>"
                      "<tr><td>http://[fe80::1%eth0]:8080</td><td>elite</td></tr>"
                      "<tr><td>[::ffff:192.0.2.21]:3128</td><td>elite</td></tr></table>")
        << QStringList{u"1\t[2001:db8::20]:1080\tSocks5"_s, u"2\t192.0.2.21:3128\t匿名＋＋"_s};
    QTest::newRow("JSON") << QByteArray("[{\"ip\":\"2001:db8::30\",\"port\":8080},{\"proxy\":\"[2001:db8::31]:3128\"}]")
        << QStringList{u"1\t[2001:db8::30]:8080\t"_s, u"2\t[2001:db8::31]:3128\t"_s};
    // The last group of a bare address is no port; neither is a time.
    QTest::newRow("no port guessed")
        << QByteArray("2001:db8::1:8080\n[::]:80\n12:30:45 80\n2001:db8::2\n8081\n")
        << QStringList{u"1\t[2001:db8::2]:8081\t"_s};
}

void TestSplitStr::ipv6Proxies()
{
    QFETCH(QByteArray, page);
    QFETCH(QStringList, rows);
    QCOMPARE(split(page), int(rows.size()));
    QCOMPARE(tableRows().mid(1), rows);
}

void TestSplitStr::tableBytes()
{
    QCOMPARE(split("<table><tr><td>192.0.2.1</td><td>80</td><td>High anonymous</td></tr>"
                   "<tr><td>192.0.2.2</td><td>81</td><td>-</td></tr></table>"), 2);
    QFile f(u"cache/0001.tmp"_s);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Compares raw bytes, whereas tableRows() goes through cp932::decode; a change in the encoding
    // or the line ends shows up here without the help of the codec. The row without a level ends
    // in TAB and CR LF, and the empty line closes the table.
    QCOMPARE(f.readAll(), QByteArray("Rank\tHost\tanonymity\r\n1\t192.0.2.1:80\t\x93\xbd\x96\xbc\x81\x7b\x81\x7b\r\n"
                                     "2\t192.0.2.2:81\t\r\n\r\n"));
    // No second file, such as a half-written copy, may remain beside the table.
    QCOMPARE(QDir(u"cache"_s).entryList(QDir::Files), QStringList{u"0001.tmp"_s});
}

void TestSplitStr::nothingRecognisable_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("page without proxies") << fixture("no_proxies.html");
    // Even the readable end of this text gives nothing, as 99999 is above the highest port, 65535.
    QTest::newRow("binary junk") << QByteArray("\x89PNG\r\n\x1a\n\xff\xfe\x80\x81\x82 1.2.3.4: 99999");
    // The third line must not be saved by cutting its number down to 12345.
    QTest::newRow("ports outside 1-65535") << QByteArray("192.0.2.1:0\n192.0.2.2:65536\n192.0.2.3:123456\n");
    QTest::newRow("contact address only") << QByteArray("<p>Write to us: info@example.com</p>");
    // Colons with blanks around them that are no proxy's.
    QTest::newRow("times and figures after colons")
        << QByteArray("Time 12 : 30\nUptime: 80%\nIP : 192.0.2.1\nPort : 8080\nVisitors from example.com: 25 today\n"
                      "Checked at 192.0.2.5 : 12:30\n");
    // An address and a port that each have their own label and cell are not put together, a clock
    // time is no pair, and a host name in running text does not take the 3 that follows its colon.
    QTest::newRow("address and port in cells of their own")
        << QByteArray("<table><tr><td>IP : 192.0.2.1</td><td>Port : 8080</td></tr><tr><td>Updated</td><td>12 : 30</td></tr></table>"
                      "<p>Mirror at proxy.example.net : 3 days old</p>");
}

void TestSplitStr::nothingRecognisable()
{
    QFETCH(QByteArray, page);
    // A valid table from an earlier page. Finding nothing must return 0 and leave it as it is,
    // byte for byte.
    const QByteArray old = "Rank\tHost\tanonymity\r\n1\t192.0.2.9:80\t\r\n\r\n";
    writeFile(u"cache/0001.tmp"_s, old);
    QCOMPARE(split(page), 0);
    QFile f(u"cache/0001.tmp"_s);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), old);
    QCOMPARE(QDir(u"cache"_s).entryList(QDir::Files), QStringList{u"0001.tmp"_s});
}

void TestSplitStr::cannotWrite_data()
{
    QTest::addColumn<QString>("blocker"); // a directory made where a file must go
    QTest::addColumn<bool>("cacheIsFile");
    QTest::newRow("cache is a file") << QString() << true;
    QTest::newRow("table name is a directory") << u"cache/0001.tmp"_s << false;
}

void TestSplitStr::cannotWrite()
{
    QFETCH(QString, blocker);
    QFETCH(bool, cacheIsFile);
    if (cacheIsFile) {
        // init() has already made the folder, and a file of that name can take its place just when
        // it is gone.
        QVERIFY(QDir(u"cache"_s).removeRecursively());
        writeFile(u"cache"_s, "not a directory");
    } else {
        QVERIFY(QDir().mkpath(blocker));
    }
    // SplitTable still finds one row, so split() accepts the -1 as a failed write. A result of 0
    // would wrongly say that the page holds no proxies.
    QCOMPARE(split("192.0.2.1:8080\n"), -1);
}

void TestSplitStr::oldTableStaysWhenWriteFails()
{
#ifdef Q_OS_UNIX
    const QByteArray old = "Rank\tHost\tanonymity\r\n1\t192.0.2.9:80\t\r\n\r\n";
    writeFile(u"cache/0001.tmp"_s, old);
    // A file size limit makes the new table fail halfway through.
    QByteArray page;
    // Each row of the table takes at least 19 bytes, so 200 rows run to several thousand, far
    // beyond the limit of 256 set below.
    for (int i = 1; i <= 200; ++i)
        page += "192.0.2." + QByteArray::number(i) + ":8080\n";
    struct rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The default action of this signal ends the process. Ignored, it lets the write fail with an
    // error that the library can report.
    const auto oldSignal = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Just the soft limit goes down. With the hard limit untouched, the process may raise it again
    // afterwards.
    small.rlim_cur = 256;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = split(page);
    // Limit and signal are put back before the first check, because a failing QCOMPARE returns at
    // once and would leave them in force for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldSignal);
    QCOMPARE(result, -1);
    QFile f(u"cache/0001.tmp"_s);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Holds as long as the new table does not overwrite the old one in place before it is
    // complete.
    QCOMPARE(f.readAll(), old);
    QCOMPARE(QDir(u"cache"_s).entryList(QDir::Files), QStringList{u"0001.tmp"_s});
#else
    QSKIP("needs a file size limit");
#endif
}

void TestSplitStr::catalogue_data()
{
    QTest::addColumn<QByteArray>("siteIni");
    QTest::addColumn<int>("pageId");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("table");

    // Ids 1 to 3 stand for U01 to U03 of the first site: one address with a list of parts, one
    // with empty brackets and one plain. Id 101 is U01 of the second site, which [REMAILER] names.
    const QByteArray ini = "[CONFIG]\r\nSITE=2\r\n[REMAILER]\r\nSITE=01\r\n"
                           "[SITE00]\r\nNAME=lists\r\nPAGE=3\r\n"
                           "U01=http://127.0.0.1/list?p=[1, 2,\"3\"]\r\n"
                           "U02=http://127.0.0.1/list[]\r\n"
                           "U03=http://127.0.0.1/single\r\n"
                           "[SITE01]\r\nNAME=mail\r\nPAGE=1\r\nU01=http://127.0.0.1/remailers\r\n";
    const QByteArray proxies = "192.0.2.1:8080 anonymous\n192.0.2.2:3128\n";
    // These rows carry none of the usual remailer words, so it is the site alone that decides
    // whether they count.
    const QByteArray addresses = "<table><tr><td>alpha</td><td>alpha@mail.example.org</td><td>99%</td></tr>"
                                 "<tr><td>beta</td><td>beta@mail.example.org</td><td>97%</td></tr></table>";
    const QString proxyHeading = u"Rank\tHost\tanonymity"_s;
    // Parts of a multi-part page come without rank: the merge adds it.
    QTest::newRow("part of a multi-part page") << ini << 1 << proxies
        << QStringList{proxyHeading, u"192.0.2.1:8080\t匿名"_s, u"192.0.2.2:3128\t"_s};
    QTest::newRow("empty part list is a single page") << ini << 2 << proxies
        << QStringList{proxyHeading, u"1\t192.0.2.1:8080\t匿名"_s, u"2\t192.0.2.2:3128\t"_s};
    QTest::newRow("single page") << ini << 3 << proxies
        << QStringList{proxyHeading, u"1\t192.0.2.1:8080\t匿名"_s, u"2\t192.0.2.2:3128\t"_s};
    // The page and id of the first case again. Without site.ini nothing marks it as a part, so the
    // ranks are there.
    QTest::newRow("no catalogue") << QByteArray() << 1 << proxies
        << QStringList{proxyHeading, u"1\t192.0.2.1:8080\t匿名"_s, u"2\t192.0.2.2:3128\t"_s};
    // On the catalogue's remailer site any listed address is a remailer.
    QTest::newRow("remailer site") << ini << 101 << addresses
        << QStringList{u"Rank\tAddress\tComment"_s, u"1\t<alpha@mail.example.org>\talpha 99%"_s,
                       u"2\t<beta@mail.example.org>\tbeta 97%"_s};
    // An empty list stands for no table at all, not even a heading.
    QTest::newRow("addresses elsewhere") << ini << 3 << addresses << QStringList();
}

void TestSplitStr::catalogue()
{
    QFETCH(QByteArray, siteIni);
    QFETCH(int, pageId);
    QFETCH(QByteArray, page);
    QFETCH(QStringList, table);
    // The case without a catalogue must find no file, which is not the same as an empty one.
    if (!siteIni.isEmpty())
        writeFile(u"site.ini"_s, siteIni);
    // Without the lower bound an empty list would ask for -1 rows, the value for a failed write.
    QCOMPARE(split(page, pageId), int(std::max<qsizetype>(table.size() - 1, 0)));
    if (table.isEmpty())
        QVERIFY(QDir(u"cache"_s).isEmpty());
    else
        QCOMPARE(tableRows(pageId), table);
}

// The forwarding-mail dialog takes what follows the first TAB of a row and
// sends to the text between "<" and ">" in it.
void TestSplitStr::remailerRowsFitMailDialog()
{
    QCOMPARE(split(fixture("remailer_list.txt"), 701), 3);
    const QStringList rows = tableRows(701).mid(1);
    QCOMPARE(rows.size(), 3);
    const QStringList expected{u"mixmaster@remailer.example.at"_s, u"remailer@dizum.example.com"_s,
                               u"remailer@frell.example.nl"_s};
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Takes the row apart as the dialog does: with "1 TAB <a@b> TAB note" the item is "<a@b>
        // TAB note", lt is 0, ">" is at 4, and mid(1, 3) gives "a@b".
        const QString item = rows[i].mid(rows[i].indexOf(u'\t') + 1);
        const qsizetype lt = item.indexOf(u'<');
        QCOMPARE(item.mid(lt + 1, item.indexOf(u'>', lt) - lt - 1), expected[i]);
        // The address must open the item, with no name before it.
        QVERIFY(item.startsWith(u'<'));
    }
}

void TestSplitStr::hostileInput_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("rows");
    // Put after most of the oversized parts, this table shows that reading went on to the end of
    // the page and did not stop at the bulk before it.
    const QByteArray table = "<table><tr><td>192.0.2.1</td><td>8080</td></tr><tr><td>192.0.2.2</td><td>8081</td></tr></table>";
    const QStringList found{u"1\t192.0.2.1:8080\t"_s, u"2\t192.0.2.2:8081\t"_s};
    // libxml2 searches its stack of open elements for every end tag.
    QTest::newRow("deep nesting, stray end tags") << (QByteArray("<span>").repeated(300000) + QByteArray("</b>").repeated(300000) + table) << found;
    // Depth alone must not cost a page its rows; the table itself sits 5000 elements deep here.
    QTest::newRow("deep nesting around the table") << (QByteArray("<font size=2>").repeated(5000) + table + QByteArray("</font>").repeated(5000)) << found;
    // libxml2 compares every attribute of a tag with every other one.
    QByteArray attributes = "<a";
    // The names all differ, so none can be dropped as a repeat; comparing each pair would take
    // about 45 billion steps.
    for (int i = 0; i < 300000; ++i)
        attributes += " a" + QByteArray::number(i);
    QTest::newRow("tag with many attributes") << (attributes + ">" + table) << found;
    // The table comes first here, because whatever follows an open comment may be swallowed by it.
    QTest::newRow("unterminated comment") << (table + "<!-- " + QByteArray("x<td>1.2.3.4</td>").repeated(100000)) << found;
    // The proxy repeated inside the attribute's value is not shown on the page and must not become
    // a third row.
    QTest::newRow("unterminated attribute value") << (table + "<a href=\"" + QByteArray("192.0.2.3:80 ").repeated(100000)) << found;
    // Remailer words and a mass of mail addresses do not turn the page into a remailer list while
    // it holds proxies.
    QTest::newRow("remailer words in a huge line") << (table + "<p>mix@mail.example.org cpunk mix " + QByteArray("x@y.example.org ").repeated(200000) + "</p>") << found;
    // Pages read inside pages, style rules and scripts stay linear.
    QTest::newRow("many escaped tables") << (table + QByteArray("<b>&lt;td&gt;x</b>").repeated(200000)) << found;
    QByteArray rules = "<style>";
    // Two selectors a rule, 400000 in all. Trying each rule on each of the 20000 elements below
    // would take 4 billion comparisons, so the time limit calls for a lookup by name.
    for (int i = 0; i < 200000; ++i)
        rules += ".c" + QByteArray::number(i) + ",#i" + QByteArray::number(i) + "{display:none}";
    QTest::newRow("many style rules") << (rules + "</style>" + QByteArray("<span class=\"c1 c2 c3\" id=\"i4\">x</span>").repeated(20000) + table) << found;
    // Half a million class names on one element, none of them the one that the rule hides.
    QTest::newRow("many classes on an element") << ("<style>.a{display:none}</style><span class=\"" + QByteArray("b ").repeated(500000) + "\">x</span>" + table) << found;
    // Each object has an address, but "x" is no port, so the literal adds no rows to those of the
    // table.
    QTest::newRow("big script literal") << ("<script>var a = [" + QByteArray("{\"ip\":\"10.0.0.1\",\"port\":\"x\"},").repeated(100000) + "];</script>" + table) << found;
    QTest::newRow("JSON with many pages in strings")
        << ("[" + QByteArray("\"<td>x</td>\",").repeated(200000) + "\"192.0.2.1:8080\",\"192.0.2.2:8081\"]") << found;
    // An IPv6 address is looked for only as far as the longest one reaches.
    QTest::newRow("port after a bracket, no opening one") << (table + "<p>" + QByteArray("]:1 ").repeated(300000) + "</p>") << found;
    QTest::newRow("opening brackets, no closing one") << (table + "<p>:" + QByteArray(" [").repeated(300000) + "</p>") << found;
    QTest::newRow("huge cell") << ("<table><tr><td>192.0.2.1:8080" + QByteArray(" word").repeated(400000) + "</td></tr>" + table.mid(7)) << QStringList{u"1\t192.0.2.1:8080\t"_s, u"2\t192.0.2.2:8081\t"_s};
}

void TestSplitStr::hostileInput()
{
    QFETCH(QByteArray, page);
    QFETCH(QStringList, rows);
    QElapsedTimer timer;
    // The time covers both calls that split() makes, SplitTable and SplitStr, so the page is
    // worked through twice within the limit.
    timer.start();
    QCOMPARE(split(page), int(rows.size()));
    QVERIFY2(timer.elapsed() < 20000, qPrintable(u"took %1 ms"_s.arg(timer.elapsed())));
    QCOMPARE(tableRows().mid(1), rows);
}

QTEST_GUILESS_MAIN(TestSplitStr)
#include "tst_splitstr.moc"

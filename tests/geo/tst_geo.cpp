// Countries of addresses: address texts, the compact country table and its
// builder, damaged tables, MaxMind databases, and the real Debian data.
#include "GeoFixtures.h"
#include "support/TestFiles.h"

#include "geo/CountryColumn.h"
#include "geo/CountryLookup.h"
#include "geo/CountryNames.h"
#include "geo/CountryTable.h"
#include "geo/CountryTableBuilder.h"
#include "geo/IpAddress.h"
#include "geo/MaxMindCountryDb.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <set>

using Kind = GeoProblem::Kind;
// Lets GeoProblem::Kind travel through QVariant, which addColumn and QFETCH need in the two damage
// tests. It has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(GeoProblem::Kind)

namespace {

QString code(CountryCode c)
{
    return c.toString();
}

// Builds the table of both fixture texts in memory, anew at each call. converterTool compares its
// bytes with the converter's output, so equal ranges must give equal bytes. It returns a value, so
// QVERIFY, which leaves with a bare return, cannot be used here; qFatal ends the run instead.
QByteArray builtTable()
{
    CountryTableBuilder builder;
    // The second call is skipped when the first fails, so error() tells of the text that was
    // refused first.
    if (!builder.addV4Ranges(kV4Ranges) || !builder.addV6Ranges(kV6Ranges))
        qFatal("fixture ranges rejected: %s", qPrintable(builder.error()));
    return builder.build();
}

// Recomputes the checksum after a deliberate change, so only the structural
// checks can notice it.
void resum(QByteArray &table)
{
    // The header is copied out and back with memcpy because the bytes of a QByteArray are no
    // Header object and need not be aligned as one.
    CountryTableFormat::Header h;
    std::memcpy(&h, table.constData(), sizeof h);
    // The sum begins behind the header, so the header's own fields are not covered. That is why
    // the rows that change a header byte get by without resum, while a changed body byte is seen
    // as a checksum error first.
    h.checksum = CountryTableFormat::checksum(reinterpret_cast<const unsigned char *>(table.constData()) + sizeof h,
                                              std::size_t(table.size()) - sizeof h);
    std::memcpy(table.data(), &h, sizeof h);
}

// Gives the offsets of the table's sections, worked out from the counts in its own header. The
// result is dereferenced unchecked, so pass only a table the builder made, with its header
// unchanged.
CountryTableFormat::Layout layoutOf(const QByteArray &table)
{
    CountryTableFormat::Header h;
    std::memcpy(&h, table.constData(), sizeof h);
    return *CountryTableFormat::layout(h.codeCount, h.v4Count, h.v6Count);
}

}

class GeoTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the good fixture table. It is written once in initTestCase and only read afterwards;
    // tests that need a damaged or late table write one under another name.
    QString m_table;
    // Path of the MaxMind database that the Perl script makes, also only read by the tests.
    QString m_mmdb;

    // Only joins the name to the temporary folder; no file is made, so the path of a missing file
    // can be had this way too.
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // Qt Test runs this once before the other functions, the _data ones included, so
    // damagedMaxMindDatabases_data can already read m_mmdb. When a check fails here, none of the
    // tests run.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_table = path(QStringLiteral("country.dat"));
        writeFile(m_table, builtTable());
        m_mmdb = path(QStringLiteral("test.mmdb"));
        QProcess perl;
        // The script's path is joined at compile time from GEO_TEST_DIR; its one argument is the
        // file to write.
        perl.start(QStringLiteral("/usr/bin/perl"), {QStringLiteral(GEO_TEST_DIR "/make_mmdb.pl"), m_mmdb});
        QVERIFY(perl.waitForFinished(60000));
        // The script's own error output becomes the failure message.
        QVERIFY2(perl.exitCode() == 0, perl.readAllStandardError().constData());
    }

    void hostTexts_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("expected");  // "v4 n", "v6 hex" or "none"
        QTest::newRow("host:port") << "192.0.2.1:8080" << "v4 3221225985";
        QTest::newRow("blanks around") << "  10.0.0.1:80 " << "v4 167772161";
        QTest::newRow("bare ipv4") << "1.0.0.0" << "v4 16777216";
        // Octets with leading zeros count as decimal. Read as octal, 010 would be 8 and the result
        // 134217729 instead of 167772161.
        QTest::newRow("leading zeros") << "010.000.000.001:80" << "v4 167772161";
        QTest::newRow("bracketed ipv6") << "[2001:db8::1]:3128" << "v6 20010db8000000000000000000000001";
        // Without brackets the last colon must not be taken for the one before a port, or ":1"
        // would be cut off.
        QTest::newRow("bare ipv6") << "2001:db8::1" << "v6 20010db8000000000000000000000001";
        QTest::newRow("mapped ipv6") << "::ffff:192.0.2.1" << "v4 3221225985";
        // The same address as in the row before, with its last 32 bits in hex: c000:201 is c0 00
        // 02 01, that is 192.0.2.1.
        QTest::newRow("mapped bracketed") << "[::ffff:c000:201]:80" << "v4 3221225985";
        // Only the ::ffff: prefix turns an IPv6 text into an IPv4 address; with zeros in its place
        // the address stays IPv6, with c0000201 as its last four bytes.
        QTest::newRow("compatible is not mapped") << "::192.0.2.1" << "v6 000000000000000000000000c0000201";
        QTest::newRow("host name") << "proxy.example.com:8080" << "none";
        // "cafe" consists of hex digits and is followed by a colon, yet one group and a port do
        // not make an IPv6 address.
        QTest::newRow("hex-looking name") << "cafe:80" << "none";
        QTest::newRow("octet over 255") << "256.1.1.1:80" << "none";
        QTest::newRow("three parts") << "1.2.3:80" << "none";
        QTest::newRow("five parts") << "1.2.3.4.5:80" << "none";
        QTest::newRow("trailing dot") << "1.2.3.4.:80" << "none";
        QTest::newRow("scope id") << "fe80::1%eth0" << "none";
        QTest::newRow("unclosed bracket") << "[2001:db8::1:80" << "none";
        QTest::newRow("empty") << "" << "none";
    }
    // Puts kind and value into one string, so that a single comparison covers both and a failure
    // shows which of the two differs.
    void hostTexts()
    {
        QFETCH(QString, cell);
        QFETCH(QString, expected);
        const IpAddress a = IpAddress::fromHostPort(cell);
        QString got = QStringLiteral("none");
        if (a.kind == IpAddress::Kind::V4)
            got = QStringLiteral("v4 %1").arg(a.v4);
        else if (a.kind == IpAddress::Kind::V6)
            got = QStringLiteral("v6 ") + QByteArray(reinterpret_cast<const char *>(a.v6.data()), 16).toHex();
        QCOMPARE(got, expected);
    }

    // The same answers from the table file and from the fixture's ranges.
    void tableLookups_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("country");
        QTest::newRow("first address of the space") << "0.0.0.0" << "";
        QTest::newRow("gap before the first range") << "0.255.255.255" << "";
        QTest::newRow("first range, first address") << "1.0.0.0" << "AU";
        QTest::newRow("first range, last address") << "1.0.0.255" << "AU";
        QTest::newRow("next range starts at once") << "1.0.1.0" << "CN";
        QTest::newRow("end of that range") << "1.0.3.255" << "CN";
        QTest::newRow("single-address range") << "1.0.4.0" << "JP";
        QTest::newRow("?? range after it") << "1.0.4.1" << "";
        QTest::newRow("end of the ?? range") << "1.0.4.255" << "";
        QTest::newRow("range after the ?? range") << "1.0.5.0" << "JP";
        QTest::newRow("gap between ranges") << "1.0.7.0" << "";
        QTest::newRow("last before a prefix boundary") << "1.0.255.255" << "KR";
        QTest::newRow("first after a prefix boundary") << "1.1.0.0" << "KR";
        QTest::newRow("end of the range across prefixes") << "1.1.1.255" << "KR";
        QTest::newRow("after it") << "1.1.2.0" << "";
        QTest::newRow("just before the last range") << "255.255.254.255" << "";
        QTest::newRow("last range") << "255.255.255.0" << "ZZ";
        QTest::newRow("last address of the space") << "255.255.255.255" << "ZZ";
        QTest::newRow("ipv4-mapped ipv6") << "::ffff:1.0.0.1" << "AU";
        QTest::newRow("ipv4-mapped, hex") << "::ffff:100:1" << "AU";
        QTest::newRow("ipv6 before the first range") << "::1" << "";
        QTest::newRow("ipv6 first range start") << "2001:200::" << "JP";
        QTest::newRow("ipv6 first range end") << "2001:200:ffff:ffff:ffff:ffff:ffff:ffff" << "JP";
        QTest::newRow("ipv6 gap") << "2001:201::" << "";
        QTest::newRow("ipv6 second range") << "2001:208::1" << "SG";
        // The last address of 2001:4860:0:0::/64. The next one, 2001:4860:0:1::, already belongs
        // to DE, so a mistake of one at this border would show.
        QTest::newRow("ipv6 end of a /64") << "2001:4860::ffff:ffff:ffff:ffff" << "US";
        QTest::newRow("ipv6 sub-/64 range start") << "2001:4860:0:1::" << "DE";
        QTest::newRow("ipv6 sub-/64 range end") << "2001:4860:0:1::ff" << "DE";
        // One past the end of the DE range, ::ff, and with the same upper 64 bits: the lower half
        // of the address has to be compared too.
        QTest::newRow("ipv6 after the sub-/64 range") << "2001:4860:0:1::100" << "";
        QTest::newRow("ipv6 before the last range") << "ffff:ffff:ffff:fffe:ffff:ffff:ffff:ffff" << "";
        QTest::newRow("ipv6 last address") << "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff" << "EU";
    }
    void tableLookups()
    {
        QFETCH(QString, address);
        QFETCH(QString, country);
        const IpAddress a = IpAddress::parse(address);
        // An address that could not be read might also give an empty country and so pass the rows
        // that expect none.
        QVERIFY(!a.isNull());
        GeoProblem problem;
        const auto table = CountryTable::open(m_table, problem);
        QVERIFY2(table, qPrintable(problem.detail));
        QCOMPARE(code(table->country(a)), country);
    }

    void builderRejectsBadLines_data()
    {
        QTest::addColumn<bool>("v6");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("two fields") << false << QByteArray("1,2,US\n3,4\n") << "line 2: not three fields";
        QTest::newRow("four fields") << false << QByteArray("1,2,US,x\n") << "line 1: not three fields";
        // The comment line counts: the bad line is the second of the text, though the first with a
        // range.
        QTest::newRow("not a number") << false << QByteArray("#\n1a,2,US\n") << "line 2: not an address";
        QTest::newRow("negative") << false << QByteArray("-1,2,US\n") << "line 1: not an address";
        // 4294967296 is 2^32, one more than the largest IPv4 address.
        QTest::newRow("above 32 bits") << false << QByteArray("1,4294967296,US\n") << "line 1: not an address";
        QTest::newRow("reversed") << false << QByteArray("5,4,US\n") << "line 1: range ends before it starts";
        // Both ends belong to a range, so 10 would be in both of them.
        QTest::newRow("overlap") << false << QByteArray("1,10,US\n10,20,JP\n") << "line 2: range overlaps";
        // Ranges must come in rising order. A start of 1 after an end of 200 is reported with the
        // same message as an overlap.
        QTest::newRow("out of order") << false << QByteArray("100,200,US\n1,2,JP\n") << "line 2: range overlaps";
        QTest::newRow("lower-case code") << false << QByteArray("1,2,us\n") << "line 1: not a country code";
        QTest::newRow("digit in code") << false << QByteArray("1,2,A1\n") << "line 1: not a country code";
        QTest::newRow("ipv4 in the ipv6 file") << true << QByteArray("16777216,16777471,AU\n") << "line 1: not an address";
        QTest::newRow("mapped in the ipv6 file") << true << QByteArray("::ffff:1.0.0.0,::ffff:1.0.0.255,AU\n")
                                                 << "line 1: not an address";
        // A text cut in the middle of its last line leaves two fields and no line end; it must not
        // pass as a shorter but complete file.
        QTest::newRow("cut-off last line") << true << QByteArray("2001:200::,2001:200:ffff:ffff:ff") << "line 1: not three fields";
    }
    void builderRejectsBadLines()
    {
        QFETCH(bool, v6);
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        CountryTableBuilder builder;
        // Only the method of the row's address family is called, as an IPv4 line is good in one
        // file and an error in the other.
        QVERIFY(!(v6 ? builder.addV6Ranges(text) : builder.addV4Ranges(text)));
        QVERIFY2(builder.error().startsWith(error), qPrintable(builder.error()));
    }

    // Merging neighbours of one country keeps the table small and the
    // answers the same.
    void neighboursOfOneCountryMerge()
    {
        CountryTableBuilder builder;
        QVERIFY(builder.addV4Ranges("0,9,US\n10,19,US\n20,29,JP\n"));
        // A text without ranges is accepted; the table then has no IPv6 countries.
        QVERIFY(builder.addV6Ranges(""));
        writeFile(path(QStringLiteral("merged.dat")), builder.build());
        GeoProblem problem;
        const auto table = CountryTable::open(path(QStringLiteral("merged.dat")), problem);
        QVERIFY(table);
        QCOMPARE(table->v4RangeCount(), 3u);  // US 0-19, JP 20-29, none after
        // Even without a range there is one entry: the address space without a country.
        QCOMPARE(table->v6RangeCount(), 1u);
        QCOMPARE(code(table->country(IpAddress::fromV4(19))), QStringLiteral("US"));
        QCOMPARE(code(table->country(IpAddress::fromV4(20))), QStringLiteral("JP"));
        QCOMPARE(code(table->country(IpAddress::fromV4(30))), QString());
    }

    // A damaged table is refused whole, with the reason, and never crashes a
    // lookup. Structural damage hides behind a recomputed checksum.
    void damagedTables_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<GeoProblem::Kind>("kind");
        QTest::addColumn<QString>("detail");
        // Each row starts from a copy of this table. Writing to v detaches it from good, so the
        // damage of one row does not reach the next.
        const QByteArray good = builtTable();
        const CountryTableFormat::Layout l = layoutOf(good);
        QTest::newRow("empty file") << QByteArray() << Kind::Truncated << "0 bytes";
        QTest::newRow("part of the header") << good.left(40) << Kind::Truncated << "40 bytes";
        // The detail names the bytes found before the bytes expected, hence "64 of".
        QTest::newRow("header only") << good.left(64) << Kind::Truncated << "64 of";
        QTest::newRow("cut in the middle") << good.left(good.size() / 2) << Kind::Truncated << "of";
        QTest::newRow("last byte missing") << good.chopped(1) << Kind::Truncated << "of";
        QTest::newRow("a byte too many") << good + 'x' << Kind::Garbled << "sizes";
        QTest::newRow("text file") << kV4Ranges << Kind::Garbled << "not a country table";
        QByteArray v = good;
        v[6] = 'X';
        QTest::newRow("wrong magic") << v << Kind::Garbled << "not a country table";
        v = good;
        v[8] = 2;
        QTest::newRow("other version") << v << Kind::Garbled << "not a country table";
        v = good;
        // The header now promises one more IPv6 range than the file has room for. The size check
        // comes before the checksum, so this is reported as a matter of sizes.
        v[16] = char(v[16] + 1);  // v6 count
        QTest::newRow("counts do not match the size") << v << Kind::Garbled << "sizes";
        v = good;
        // Flips one bit in the body and leaves the checksum as it was, which makes the checksum
        // the check that notices.
        v[int(l.v4Codes)] = char(v[int(l.v4Codes)] ^ 4);
        QTest::newRow("one flipped bit") << v << Kind::Garbled << "checksum";
        v = good;
        // Starts take four bytes each, so this is entry 3, counted from 0. Its new value lies
        // above the start that follows, and a search needs rising starts.
        v[int(l.v4Starts) + 4 * 3] = char(0xff);
        resum(v);
        QTest::newRow("ranges out of order") << v << Kind::Garbled << "IPv4 range";
        v = good;
        // Code indexes take two bytes each, so byte 3 belongs to entry 1, the range named in the
        // expected message. The index becomes far larger than the number of codes.
        v[int(l.v6Codes) + 3] = char(0x7f);
        resum(v);
        QTest::newRow("code index past the codes") << v << Kind::Garbled << "IPv6 range 1";
        v = good;
        // Buckets take four bytes each, so this is entry 256. It now points at range 127 or
        // beyond, while the fixture makes only about ten.
        v[int(l.v4Buckets) + 4 * 256] = char(0x7f);
        resum(v);
        QTest::newRow("bucket past the ranges") << v << Kind::Garbled << "bucket";
        v = good;
        v[int(l.codes) + 2] = 'a';
        resum(v);
        QTest::newRow("bad country code") << v << Kind::Garbled << "bad country code";
    }
    void damagedTables()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(GeoProblem::Kind, kind);
        QFETCH(QString, detail);
        const QString file = path(QStringLiteral("damaged.dat"));
        writeFile(file, bytes);
        GeoProblem problem;
        // Opening gives no table at all rather than one with the sound part of the data.
        QVERIFY(!CountryTable::open(file, problem));
        QCOMPARE(problem.kind, kind);
        QCOMPARE(problem.path, file);
        QVERIFY2(problem.detail.contains(detail), qPrintable(problem.detail));

        // Through the lookup: every answer empty, the problem told once.
        CountryLookup lookup(file);
        QCOMPARE(code(lookup.countryOfHost(u"1.0.0.1:80")), QString());
        QCOMPARE(code(lookup.countryOfHost(u"[2001:200::1]:80")), QString());
        QCOMPARE(lookup.takeProblem().kind, kind);
        // takeProblem clears what it returns, so a caller can ask after each lookup and still show
        // the message once.
        QCOMPARE(lookup.takeProblem().kind, Kind::None);
        // A later lookup stays empty and must not report the same damage again.
        QCOMPARE(code(lookup.countryOfHost(u"1.0.0.1:80")), QString());
        QCOMPARE(lookup.takeProblem().kind, Kind::None);
    }

    void missingTableIsNoProblem()
    {
        CountryLookup lookup(path(QStringLiteral("none.dat")));
        QCOMPARE(code(lookup.countryOfHost(u"1.0.0.1:80")), QString());
        QVERIFY(!lookup.isAvailable());
        // The program's own table may be absent without a message. A missing database named by the
        // user is a problem instead, see damagedMaxMindDatabases.
        QCOMPARE(lookup.takeProblem().kind, Kind::None);
    }

    // The table is opened by the first lookup, not before: a table that
    // appears after the lookup was made is still found.
    void tableOpensOnFirstUse()
    {
        const QString late = path(QStringLiteral("late.dat"));
        // The lookup is made while its file does not exist yet; the order of this line and the
        // next is the point of the test.
        CountryLookup lookup(late);
        writeFile(late, builtTable());
        QCOMPARE(code(lookup.countryOfHost(u"1.0.0.1:80")), QStringLiteral("AU"));
        QCOMPARE(code(lookup.countryOfHost(u"proxy.example.com:80")), QString());
    }

    void maxMindLookups_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("country");
        QTest::newRow("ipv4") << "1.0.0.1:8080" << "AU";
        QTest::newRow("ipv4 next network") << "1.0.1.255:8080" << "CN";
        QTest::newRow("ipv4-mapped ipv6") << "[::ffff:1.0.1.7]:80" << "CN";
        QTest::newRow("ipv4 not in the database") << "1.0.2.0:80" << "";
        QTest::newRow("record without a country") << "203.0.113.5:80" << "";
        QTest::newRow("ipv6") << "[2001:db8:1::5]:3128" << "JP";
        QTest::newRow("ipv6 smaller network") << "2001:db9:0:ffff::1" << "DE";
        QTest::newRow("ipv6 not in the database") << "2001:dba::1" << "";
        QTest::newRow("host name") << "localhost:80" << "";
    }
    void maxMindLookups()
    {
        QFETCH(QString, cell);
        QFETCH(QString, country);
        // The database named in the settings wins over the program's table.
        CountryLookup lookup(m_table, m_mmdb);
        QCOMPARE(code(lookup.countryOfHost(cell)), country);
        QCOMPARE(lookup.takeProblem().kind, Kind::None);
    }

    void damagedMaxMindDatabases_data()
    {
        QTest::addColumn<QByteArray>("bytes");  // "<none>": no file at all
        QTest::addColumn<GeoProblem::Kind>("kind");
        QTest::newRow("missing") << QByteArray("<none>") << Kind::Missing;
        QTest::newRow("empty") << QByteArray() << Kind::Garbled;
        // A sound file in the wrong format, to show that the content is judged and not only the
        // presence of a file.
        QTest::newRow("our own table") << builtTable() << Kind::Garbled;
        QByteArray db = readFile(m_mmdb);
        // A MaxMind database has its metadata at the end, so the cut takes away what a reader has
        // to find first.
        QTest::newRow("truncated") << db.left(db.size() - 200) << Kind::Garbled;
    }
    void damagedMaxMindDatabases()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(GeoProblem::Kind, kind);
        const QString file = path(QStringLiteral("damaged.mmdb"));
        // The rows share one file name; without this the missing row could find the file of
        // another row.
        QFile::remove(file);
        if (bytes != "<none>")
            writeFile(file, bytes);
        // A database the user named and that cannot be used is a problem even
        // where the program's table would answer; the table is not used.
        CountryLookup lookup(m_table, file);
        // m_table would answer AU here.
        QCOMPARE(code(lookup.countryOfHost(u"1.0.0.1:80")), QString());
        const GeoProblem problem = lookup.takeProblem();
        QCOMPARE(problem.kind, kind);
        QCOMPARE(problem.path, file);
        QCOMPARE(lookup.takeProblem().kind, Kind::None);
    }

    // Changing the sources closes the old one; the next lookup opens anew.
    void sourcesCanChange()
    {
        CountryLookup lookup(m_table, m_mmdb);
        // Only the database knows this address; the table has no range around it. That makes the
        // empty answer below proof that the database is no longer used.
        QCOMPARE(code(lookup.countryOfHost(u"2001:db8::1")), QStringLiteral("JP"));
        // An empty database path means that none is named, so the program's table answers again.
        lookup.setSources(m_table, QString());
        QCOMPARE(code(lookup.countryOfHost(u"2001:db8::1")), QString());
        QCOMPARE(code(lookup.countryOfHost(u"2001:208::1")), QStringLiteral("SG"));
    }

    // The converter as the build runs it: a table and the licence notice, or
    // on bad input a message naming file and line and no table at all.
    void converterTool()
    {
        const QString v4 = path(QStringLiteral("geoip")), v6 = path(QStringLiteral("geoip6"));
        const QString out = path(QStringLiteral("tool.dat")), notice = path(QStringLiteral("NOTICE"));
        writeFile(v4, kV4Ranges);
        writeFile(v6, kV6Ranges);
        QProcess tool;
        tool.start(QStringLiteral(GEOTABLE_EXE), {v4, v6, out, notice});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        // Compares bytes, not answers: the tool and the builder called here must agree on the
        // whole format.
        QCOMPARE(readFile(out), builtTable());
        QVERIFY(readFile(notice).contains("# License:   CC BY-SA 4.0\n"));

        // Removes the first run's table, so that a file found at the end could only come from the
        // failed run.
        QFile::remove(out);
        writeFile(v6, kV6Ranges + "2001:0:ffff::,2001::,US\n");
        tool.start(QStringLiteral(GEOTABLE_EXE), {v4, v6, out, notice});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 1);
        const QString err = QString::fromLocal8Bit(tool.readAllStandardError());
        QVERIFY2(err.contains(v6 + QStringLiteral(", line 7: range ends before it starts")), qPrintable(err));
        QVERIFY(!QFile::exists(out));
    }

    // The countries of a list: counted most rows first, the rows without a
    // country last; a filter keeps one country's rows, or those without one.
    void countryColumnAndFilter()
    {
        // Rows 1, 4, 5 and 8 are JP, rows 3 and 7 AU, row 6 CN, and row 2 is a host name without a
        // country. IPv4 and IPv6 rows of one country count together.
        CountryLookup lookup(m_table);
        const QStringList proxies{"1.0.5.1:80",  "proxy.example.com:8080", "1.0.0.1:3128", "[2001:200::1]:80",
                                  "1.0.6.1:8080", "1.0.1.1:80",            "1.0.0.2:80",   "1.0.4.0:1"};
        const CountryColumn column = CountryColumn::of(proxies, lookup);
        QCOMPARE(column.rowCount(), 8);
        QCOMPARE(code(column.code(1)), QStringLiteral("JP"));
        QCOMPARE(code(column.code(2)), QString());
        // Rows are counted from 1, so 0 and 9 lie outside the eight rows and give an empty code.
        QCOMPARE(code(column.code(0)), QString());
        QCOMPARE(code(column.code(9)), QString());
        QStringList counts;
        for (const CountryColumn::Count &c : column.counts())
            counts << QStringLiteral("%1=%2").arg(code(c.code)).arg(c.rows);
        // CN and the rows without a country both count 1; the empty code comes last whatever its
        // count.
        QCOMPARE(counts, QStringList({"JP=4", "AU=2", "CN=1", "=1"}));

        // A filter made without a code keeps everything, which is not the same as one made with an
        // empty code, as below.
        const CountryFilter all;
        QVERIFY(all.isAll() && all.keeps(CountryCode()) && all.keeps(CountryCode('J', 'P')));
        const CountryFilter au(CountryCode('A', 'U'));
        QVERIFY(au.keeps(column.code(3)) && !au.keeps(column.code(1)) && !au.keeps(column.code(2)));
        // The braces matter: with round brackets this would declare a function. The empty code
        // keeps just the rows without a country.
        const CountryFilter none{CountryCode()};
        QVERIFY(none.keeps(column.code(2)) && !none.keeps(column.code(3)));
    }

    void japaneseNames_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("JP") << "JP" << "日本";
        QTest::newRow("first") << "AB" << "アブハジア";
        QTest::newRow("last") << "ZW" << "ジンバブエ";
        QTest::newRow("GB") << "GB" << "イギリス";
        // UK is not the ISO code of the country, GB is, but both must give the same name.
        QTest::newRow("UK, the registries' alias") << "UK" << "イギリス";
        QTest::newRow("EU") << "EU" << "欧州連合";
        QTest::newRow("unassigned") << "QQ" << "";
        QTest::newRow("empty") << "" << "";
    }
    void japaneseNames()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        // The fetched variable code hides the helper function of that name here. The temporary
        // from toLatin1() lives until the whole expression is done, so the view into it holds
        // during the call.
        QCOMPARE(CountryNames::japanese(CountryCode::fromText(QLatin1StringView(code.toLatin1()))), name);
    }

    // The table the build made from Debian's files answers, for the first,
    // middle and last address of every range of those files, what the file
    // says; the address after a range that no range follows has no country;
    // every code has a Japanese name.
    void realTableMatchesTheRangeFiles()
    {
        // The build may define this as an empty string; the test is then skipped, not failed.
        const QString table = QStringLiteral(GEOIP_TABLE);
        if (table.isEmpty() || !QFile::exists(table))
            QSKIP("the build found no tor-geoipdb files (scripts/deps.sh fetches them)");
        GeoProblem problem;
        const auto db = CountryTable::open(table, problem);
        QVERIFY2(db, qPrintable(problem.detail));
        QVERIFY(db->size() < 30u * 1024 * 1024);
        std::set<QString> codes;
        int ranges = 0;
        QString firstWrong;
        // Keeps only the first wrong answer, to be checked after the loops: QVERIFY in a lambda
        // would leave just the lambda, and a message for each wrong address could swamp the
        // output.
        auto check = [&](const IpAddress &a, const QString &expected, const QByteArray &line) {
            const QString got = code(db->country(a));
            if (got != expected && firstWrong.isEmpty())
                firstWrong = QStringLiteral("%1 gives '%2'").arg(QString::fromLatin1(line), got);
        };
        for (const char *name : {"geoip", "geoip6"}) {
            const bool v6 = std::strcmp(name, "geoip6") == 0;
            const QByteArray text = readFile(QStringLiteral(GEOIP_PACKAGE "/usr/share/tor/") + QLatin1String(name));
            // Starts as null for each file, so no gap is looked for before the first range. IPv6
            // lines do not set it.
            IpAddress previousEnd;
            for (const QByteArray &line : text.split('\n')) {
                if (line.isEmpty() || line.startsWith('#'))
                    continue;
                const QList<QByteArray> f = line.split(',');
                QCOMPARE(f.size(), 3);
                const QString expected = f[2] == "??" ? QString() : QString::fromLatin1(f[2]);
                if (!expected.isEmpty())
                    codes.insert(expected);
                if (v6) {
                    const IpAddress first = IpAddress::parse(QString::fromLatin1(f[0]));
                    const IpAddress last = IpAddress::parse(QString::fromLatin1(f[1]));
                    check(first, expected, line);
                    check(last, expected, line);
                } else {
                    const quint32 first = f[0].toUInt(), last = f[1].toUInt();
                    check(IpAddress::fromV4(first), expected, line);
                    // Half the distance is added to the start because first + last can exceed 32
                    // bits, as in 4294967040 + 4294967295.
                    check(IpAddress::fromV4(first + (last - first) / 2), expected, line);
                    check(IpAddress::fromV4(last), expected, line);
                    if (!previousEnd.isNull() && previousEnd.v4 + 1 < first)
                        check(IpAddress::fromV4(previousEnd.v4 + 1), QString(), line);
                    previousEnd = IpAddress::fromV4(last);
                }
                ++ranges;
            }
        }
        QVERIFY2(firstWrong.isEmpty(), qPrintable(firstWrong));
        // Without a lower limit, empty or cut-off range files would pass, as nothing in them could
        // be wrong.
        QVERIFY(ranges > 100000);
        for (const QString &c : codes)
            QVERIFY2(!CountryNames::japanese(CountryCode::fromText(QLatin1StringView(c.toLatin1()))).isEmpty(),
                     qPrintable(c));
    }
};

// Runs with a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(GeoTest)
#include "tst_geo.moc"

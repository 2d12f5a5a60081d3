/*
 * Scores SplitStr of the built library against a folder of saved pages. initTestCase() loads the
 * library and reads the pages with their expected rows into m_pages once; init() and cleanup()
 * then put each test function into a temporary working directory of its own, because the table
 * lands at cache/0001.tmp below the current directory. split() makes one call, checks the frame of
 * the table and hands back its rows. One test adds these up into shares of rows found and rows too
 * many, the other feeds beginnings of the same pages and checks the frame and the time.
 */
#include "splitter/SplitStr.h"
#include "common/TextCodec.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLibrary>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// SplitStr over saved list pages of real sites (MANIFEST.tsv in the corpus
// folder says where each came from). NAME.rows beside a page holds the
// proxies a person reads off the rendered page, some with the type the page
// gives them after a TAB; the test compares the table the library writes
// with them, page by page and over all pages.
class TestCorpus : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rowsAsPeopleReadThem();
    void pagesCutShort();

private:
    struct Page {
        QString file;
        QString site;
        // Rows left out of expected because a script computes them; reported at the end and kept
        // out of both shares.
        int scriptRows = 0;
        QByteArray bytes;
        QSet<QString> expected;
        QHash<QString, QString> types; // of the rows that name one
    };
    // SplitStr's result and the proxies of the table it wrote, with the type
    // column of each.
    int split(const QByteArray &text, QHash<QString, QString> *written);

    QLibrary m_library;
    SplitStrFunction m_split = nullptr;
    QList<Page> m_pages;
    QTemporaryDir *m_dir = nullptr;
    QString m_startDir;
};

static QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A function that returns a value cannot use QVERIFY, so a page or .rows file that cannot be
    // read ends the whole run here.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

void TestCorpus::initTestCase()
{
    m_library.setFileName(QStringLiteral(SPLITS_LIBRARY_PATH));
    QVERIFY2(m_library.load(), qPrintable(m_library.errorString()));
    m_split = reinterpret_cast<SplitStrFunction>(m_library.resolve("SplitStr"));
    QVERIFY(m_split);
    m_startDir = QDir::currentPath();

    const QDir corpus(QStringLiteral(SPLITS_FIXTURES "/corpus"));
    QStringList listed;
    for (const QByteArray &line : readAll(corpus.filePath(u"MANIFEST.tsv"_s)).split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split('\t');
        QCOMPARE(fields.size(), 7);
        Page page;
        page.file = QString::fromUtf8(fields[0]);
        page.site = QString::fromUtf8(fields[1]);
        page.scriptRows = fields[5].toInt();
        page.bytes = readAll(corpus.filePath(page.file));
        const QString rows = corpus.filePath(QFileInfo(page.file).completeBaseName() + u".rows"_s);
        for (const QByteArray &row : readAll(rows).split('\n')) {
            // Trimming before the split takes off a CR and also a TAB at the end, so a row without
            // a type leaves one field. split() gives at least one field, which makes first() valid
            // on a blank line.
            const QList<QByteArray> fields = row.trimmed().split('\t');
            if (fields.first().isEmpty())
                continue;
            const QString proxy = QString::fromLatin1(fields.first());
            page.expected.insert(proxy);
            if (fields.size() > 1)
                page.types.insert(proxy, QString::fromUtf8(fields.at(1)));
        }
        listed << page.file;
        m_pages << page;
    }
    // Every page in the folder is in the manifest.
    QStringList files = corpus.entryList(QDir::Files);
    files.removeIf([](const QString &f) { return f.endsWith(u".rows"_s) || f == u"MANIFEST.tsv"_s; });
    // Both lists are sorted the same way, as the manifest may come in any order; a page listed
    // twice also makes them differ.
    listed.sort();
    files.sort();
    QCOMPARE(listed, files);
}

void TestCorpus::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestCorpus::cleanup()
{
    QDir::setCurrent(m_startDir);
    delete m_dir;
    m_dir = nullptr;
}

int TestCorpus::split(const QByteArray &text, QHash<QString, QString> *written)
{
    // Without this a table left by the page before could pass for the new one.
    QFile::remove(u"cache/0001.tmp"_s);
    // Just a pointer goes over, no length; QByteArray keeps a NUL behind its data for the library
    // to stop at.
    const int result = m_split(text.constData(), 1);
    if (result <= 0)
        return result;
    const QByteArray table = readAll(u"cache/0001.tmp"_s);
    if (!table.endsWith("\r\n\r\n"))
        return -2;
    const QList<QByteArray> lines = table.split('\n');
    // The heading, the rows, the closing empty line and what follows its CR LF.
    if (lines.size() != result + 3)
        return -3;
    for (qsizetype i = 1; written && i <= result; ++i) {
        // Field 0 is the rank. trimmed() takes the TAB off a row with an empty type, and value(2)
        // then gives an empty array instead of reading past the end.
        const QList<QByteArray> fields = lines[i].trimmed().split('\t');
        written->insert(QString::fromLatin1(fields.value(1)), cp932::decode(fields.value(2)));
    }
    return result;
}

void TestCorpus::rowsAsPeopleReadThem()
{
    qint64 expectedAll = 0, foundAll = 0, writtenAll = 0, extraAll = 0;
    int scriptRows = 0;
    double recallSum = 0, extraRateSum = 0;
    QSet<QString> sites;
    QStringList faults, typeFaults;
    qInfo("%-28s %8s %6s %7s %6s", "page", "expected", "found", "missing", "extra");
    for (const Page &page : std::as_const(m_pages)) {
        QHash<QString, QString> writtenTypes;
        const int result = split(page.bytes, &writtenTypes);
        const QSet<QString> written(writtenTypes.keyBegin(), writtenTypes.keyEnd());
        QVERIFY2(result >= 0, qPrintable(page.file + u": SplitStr gave "_s + QString::number(result)));
        const QSet<QString> found = written & page.expected;
        const QSet<QString> missing = page.expected - written;
        const QSet<QString> extra = written - page.expected;
        qInfo("%-28s %8lld %6lld %7lld %6lld", qPrintable(page.file), qint64(page.expected.size()), qint64(found.size()),
              qint64(missing.size()), qint64(extra.size()));
        if (!missing.isEmpty())
            faults << page.file + u" misses "_s + QStringList(missing.values()).join(u' ');
        if (!extra.isEmpty())
            faults << page.file + u" writes "_s + QStringList(extra.values()).join(u' ');
        // Types are compared just for proxies that were written; a missing one already counts
        // against the share found.
        for (auto it = page.types.cbegin(); it != page.types.cend(); ++it)
            if (written.contains(it.key()) && writtenTypes.value(it.key()) != it.value())
                typeFaults << page.file + u": "_s + it.key() + u" typed \""_s + writtenTypes.value(it.key())
                        + u"\", the page says "_s + it.value();
        expectedAll += page.expected.size();
        foundAll += found.size();
        writtenAll += written.size();
        extraAll += extra.size();
        // A page that expects nothing counts as fully found, which avoids 0 / 0 and leaves its
        // surplus rows to the other share.
        recallSum += page.expected.isEmpty() ? 1.0 : double(found.size()) / double(page.expected.size());
        extraRateSum += written.isEmpty() ? 0.0 : double(extra.size()) / double(written.size());
        scriptRows += page.scriptRows;
        sites.insert(page.site);
    }
    const double pages = double(m_pages.size());
    const double recallPooled = expectedAll ? double(foundAll) / double(expectedAll) : 1.0;
    const double extraPooled = writtenAll ? double(extraAll) / double(writtenAll) : 0.0;
    qInfo("%lld pages from %lld sites; rows expected %lld, found %lld, written %lld, not on the page %lld",
          qint64(m_pages.size()), qint64(sites.size()), expectedAll, foundAll, writtenAll, extraAll);
    qInfo("found: %.2f%% pooled, %.2f%% per page on average; not on the page: %.2f%% pooled, %.2f%% per page on average",
          100 * recallPooled, 100 * recallSum / pages, 100 * extraPooled, 100 * extraRateSum / pages);
    qInfo("rows whose address or port only a script computes (left out): %d", scriptRows);
    for (const QString &f : std::as_const(faults))
        qInfo("%s", qPrintable(f));
    // Both measures must hold because the pooled one hides small pages. With 1000 of 1000 rows
    // found on one page and 0 of 10 on another it is 99.0 %, while the average per page is 50 %.
    // An empty m_pages makes the average NaN, which fails the comparison as well.
    QVERIFY2(recallPooled >= 0.98 && recallSum / pages >= 0.98, "too few rows found");
    QVERIFY2(extraPooled <= 0.005 && extraRateSum / pages <= 0.005, "too many rows that are not on the page");
    // A type the page states is what the exports and the desktop setting go by.
    QVERIFY2(typeFaults.isEmpty(), qPrintable(typeFaults.join(u'\n')));
}

// A download that stops anywhere: never a crash, a hang or a broken table.
void TestCorpus::pagesCutShort()
{
    // A fixed seed gives the same cuts in each run, so a failing one can be repeated.
    QRandomGenerator random(20240611);
    for (const Page &page : std::as_const(m_pages)) {
        for (int i = 0; i < 24; ++i) {
            // bounded() leaves out its upper end; with the 1 added, a page of 10 bytes is cut at 0
            // to 10, from empty text to the whole page.
            const qsizetype cut = qsizetype(random.bounded(quint32(page.bytes.size() + 1)));
            QElapsedTimer timer;
            timer.start();
            const int result = split(page.bytes.left(cut), nullptr);
            QVERIFY2(result >= 0, qPrintable(u"%1 cut at %2: %3"_s.arg(page.file).arg(cut).arg(result)));
            QVERIFY2(timer.elapsed() < 10000, qPrintable(u"%1 cut at %2 took %3 ms"_s.arg(page.file).arg(cut).arg(timer.elapsed())));
        }
    }
}

QTEST_GUILESS_MAIN(TestCorpus)
#include "tst_corpus.moc"

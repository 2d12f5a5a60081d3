// End to end with the real splitter library: a proxy table page fetched from
// loopback becomes the page's table; the parts of a multi-part page are
// merged and numbered.
#include "refresh/HttpFixture.h"
#include "shell/PageListView.h"
#include "shell/ProgramBlock.h"
#include "shell/Prompts.h"
#include "components/StringGridEx.h"
#include "common/TextCodec.h"
#include "common/TextFile.h"
#include "shell/untMain.h"
#include "support/Drive.h"
#include "support/RefreshWait.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray tablePage(const QList<QByteArray> &proxies)
{
    QByteArray out = "<html><head><meta charset=\"utf-8\"><title>list</title></head><body>\n"
                     "<table><thead><tr><th>IP Address</th><th>Port</th><th>Anonymity</th></tr></thead><tbody>\n";
    for (const QByteArray &p : proxies) {
        const QList<QByteArray> hp = p.split(':');
        out += "<tr><td>" + hp.at(0) + "</td><td>" + hp.at(1) + "</td><td>anonymous</td></tr>\n";
    }
    return out + "</tbody></table></body></html>\n";
}

}

class TestRefreshSplits : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void singlePage();
    void multiPart();

private:
    void start(const QString &address);
    TForm1 *form() const { return m_block->windows().Form1; }

    HttpFixture m_server;
    QTemporaryDir m_dir;
    std::unique_ptr<ProgramBlock> m_block;
    QStringList m_prompts;
};

void TestRefreshSplits::initTestCase()
{
    ProgramBlock::initialiseApplication();
    QVERIFY(m_server.start());
    m_server.serve("/one", tablePage({"10.1.0.1:8080", "10.1.0.2:3128", "10.1.0.3:80"}));
    m_server.serve("/part/a", tablePage({"10.2.0.1:8080", "10.2.0.2:3128"}));
    m_server.serve("/part/b", tablePage({"10.2.0.3:80"}));
    QVERIFY(QDir::setCurrent(m_dir.path()));
    Prompts::setHook([this](const Prompts::Request &r) {
        m_prompts.append(r.text);
        return Prompts::Reply{Prompts::Answer::Yes, {}};
    });
}

void TestRefreshSplits::cleanup()
{
    m_block.reset();
    m_prompts.clear();
}

void TestRefreshSplits::start(const QString &address)
{
    QFile names(QStringLiteral("sitename.ini"));
    QVERIFY(names.open(QIODevice::WriteOnly | QIODevice::Truncate));
    names.write("site\r\n");
    names.close();
    TextFile::writeBytes(QStringLiteral("site.ini"),
                         cp932::encode(QStringLiteral("[SITE00]\r\nNAME=n\r\nPAGE=1\r\nC01=0,p\r\nU01=%1\r\n").arg(address)));
    QDir().mkpath(QStringLiteral("cache"));
    QFile::remove(QStringLiteral("cache/0001.tmp"));
    m_block = std::make_unique<ProgramBlock>();
    QVERIFY2(m_block->start(QStringLiteral(SPLITS_LIBRARY)), qPrintable(m_block->error()));
    m_prompts.clear();
    CONTROL(QListWidget, form(), "lvItem")->setCurrentRow(0);
}

void TestRefreshSplits::singlePage()
{
    start(m_server.url(QStringLiteral("/one")));
    runRefresh(form(), [this] { TRIGGER(form(), "miUpdate"); });
    QVERIFY2(m_prompts.isEmpty(), qPrintable(m_prompts.join(u'|')));
    QCOMPARE(CONTROL(TStringGridEx, form(), "SG")->RowCount(), 4);
    QCOMPARE(CONTROL(TStringGridEx, form(), "SG")->Cells(1, 1), QStringLiteral("10.1.0.1:8080"));
    QCOMPARE(CONTROL(TStringGridEx, form(), "SG")->Cells(1, 3), QStringLiteral("10.1.0.3:80"));
}

void TestRefreshSplits::multiPart()
{
    start(m_server.url(QStringLiteral("/part/[a,b]")));
    runRefresh(form(), [this] { TRIGGER(form(), "miUpdate"); });
    QVERIFY2(m_prompts.isEmpty(), qPrintable(m_prompts.join(u'|')));
    const QList<QByteArray> lines = TextFile::readRawLines(QStringLiteral("cache/0001.tmp"));
    QCOMPARE(lines.size(), 5);  // heading, three rows, closing line
    for (int i = 1; i <= 3; ++i)
        QVERIFY2(lines.at(i).startsWith(QByteArray::number(i) + '\t'), lines.at(i));
    QVERIFY(lines.at(3).contains("10.2.0.3"));
    QVERIFY(lines.at(4).isEmpty());
    QCOMPARE(CONTROL(TStringGridEx, form(), "SG")->RowCount(), 4);
}

QTEST_MAIN(TestRefreshSplits)
#include "tst_refreshsplits.moc"

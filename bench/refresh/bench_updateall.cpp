// Update of all pages over pages served from loopback, side by side with curl
// fetching the same URLs in parallel (at most 8 at once) and one after another.
//
//   bench_updateall <splitter library> [pages] [rows] [runs]
//   bench_updateall serve <folder>      (the page server, started by the above)
//
// The pages are proxy tables in HTML for the real splitter, or lines
// "proxy host:port note" for the tests' splitter (any library whose name does
// not start with "libsplits").
#include "refresh/HttpFixture.h"
#include "download/RefreshJob.h"
#include "shell/ProgramBlock.h"
#include "shell/Prompts.h"
#include "common/TextCodec.h"
#include "shell/untMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

QByteArray page(int index, int rows, bool html)
{
    QRandomGenerator rnd(quint32(1000 + index));
    QByteArray out;
    if (html)
        out += "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Proxy list</title></head><body>\n"
               "<table id=\"proxylisttable\"><thead><tr><th>IP Address</th><th>Port</th><th>Code</th>"
               "<th>Anonymity</th><th>Https</th><th>Last Checked</th></tr></thead>\n<tbody>\n";
    for (int r = 0; r < rows; ++r) {
        const QByteArray ip = QByteArray::number(rnd.bounded(1, 224)) + '.' + QByteArray::number(rnd.bounded(256)) + '.'
                            + QByteArray::number(rnd.bounded(256)) + '.' + QByteArray::number(rnd.bounded(1, 255));
        const QByteArray port = QByteArray::number(rnd.bounded(1024, 65536));
        const char *anon = rnd.bounded(2) ? "anonymous" : "elite proxy";
        if (html)
            out += "<tr><td>" + ip + "</td><td>" + port + "</td><td>JP</td><td>" + anon
                 + "</td><td>no</td><td>" + QByteArray::number(rnd.bounded(1, 60)) + " secs ago</td></tr>\n";
        else
            out += "proxy " + ip + ':' + port + ' ' + anon + '\n';
    }
    if (html)
        out += "</tbody></table></body></html>\n";
    return out;
}

int serve(const QString &folder)
{
    HttpFixture server;
    if (!server.start())
        return 1;
    for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files)) {
        QFile file(f.filePath());
        if (file.open(QIODevice::ReadOnly))
            server.serve('/' + f.fileName().toLatin1(), file.readAll());
    }
    std::printf("%d\n", server.port());
    std::fflush(stdout);
    return QCoreApplication::exec();
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args.at(1) == u"serve")
        return serve(args.at(2));
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_updateall <splitter library> [pages] [rows] [runs]\n");
        return 2;
    }
    const QString splitter = QFileInfo(args.at(1)).absoluteFilePath();
    const int pages = args.value(2, QStringLiteral("50")).toInt();
    const int rows = args.value(3, QStringLiteral("200")).toInt();
    const int runs = args.value(4, QStringLiteral("5")).toInt();
    const bool html = QFileInfo(splitter).fileName().startsWith(u"libsplits");
    // For profiles: only the update of all pages.
    const bool updateOnly = qEnvironmentVariableIsSet("BENCH_UPDATE_ONLY");

    QTemporaryDir work;
    QDir(work.path()).mkpath(QStringLiteral("pages"));
    QDir(work.path()).mkpath(QStringLiteral("data/cache"));
    qint64 bytes = 0;
    for (int i = 1; i <= pages; ++i) {
        QFile f(work.filePath(QStringLiteral("pages/p%1.html").arg(i)));
        f.open(QIODevice::WriteOnly);
        const QByteArray body = page(i, rows, html);
        bytes += body.size();
        f.write(body);
    }

    QProcess server;
    server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("serve"), work.filePath(QStringLiteral("pages"))});
    if (!server.waitForReadyRead(5000))
        return 1;
    const int port = server.readLine().trimmed().toInt();
    auto url = [port](int i) { return QStringLiteral("http://127.0.0.1:%1/p%2.html").arg(port).arg(i); };

    // 10 pages a source.
    const int sites = (pages + 9) / 10;
    QString ini = QStringLiteral("[CONFIG]\r\nSITE=%1\r\n").arg(sites);
    for (int s = 0; s < sites; ++s) {
        const int n = std::min(10, pages - s * 10);
        ini += QStringLiteral("[SITE%1]\r\nNAME=bench\r\nPAGE=%2\r\n").arg(s, 2, 10, QChar(u'0')).arg(n);
        for (int p = 1; p <= n; ++p)
            ini += QStringLiteral("C%1=0,p\r\nU%1=%2\r\n").arg(p, 2, 10, QChar(u'0')).arg(url(s * 10 + p));
    }
    QDir::setCurrent(work.filePath(QStringLiteral("data")));
    QFile siteIni(QStringLiteral("site.ini"));
    siteIni.open(QIODevice::WriteOnly);
    siteIni.write(cp932::encode(ini));
    siteIni.close();
    QFile names(QStringLiteral("sitename.ini"));
    names.open(QIODevice::WriteOnly);
    for (int s = 0; s < sites; ++s)
        names.write("bench\r\n");
    names.close();

    QStringList shown;
    Prompts::setHook([&](const Prompts::Request &r) {
        shown.append(r.text);
        return Prompts::Reply{Prompts::Answer::Yes, {}};
    });
    ProgramBlock block;
    if (!block.start(splitter)) {
        std::fprintf(stderr, "%s\n", qPrintable(block.error()));
        return 1;
    }
    TForm1 *form = block.windows().Form1;

    auto *job = form->findChild<RefreshJob *>(QStringLiteral("refreshJob"));
    QWidget *button = form->findChild<QWidget *>(QStringLiteral("ipAllUpd"));
    const auto curl = [&](bool parallel) {
        QStringList args{QStringLiteral("-s")};
        if (parallel)
            args << QStringLiteral("--parallel") << QStringLiteral("--parallel-max") << QStringLiteral("8");
        for (int i = 1; i <= pages; ++i)
            args << QStringLiteral("-o") << QStringLiteral("/dev/null") << url(i);
        QElapsedTimer clock;
        clock.start();
        QProcess::execute(QStringLiteral("curl"), args);
        return clock.nsecsElapsed() / 1e6;
    };
    // Alternating runs: curl in parallel, curl one URL after another, then
    // the update of all pages from the click to its closing message.
    QList<double> curlParallel, curlInTurn, updateAll;
    for (int run = 0; run < runs; ++run) {
        if (!updateOnly) {
            curlParallel.append(curl(true));
            curlInTurn.append(curl(false));
        }
        shown.clear();
        QSignalSpy ended(job, &RefreshJob::finished);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        if (ended.isEmpty())
            ended.wait(600000);
        updateAll.append(clock.nsecsElapsed() / 1e6);
        if (shown != QStringList{QStringLiteral("サイト情報を更新しました。")}) {
            std::fprintf(stderr, "update of all pages did not succeed: %s\n", qPrintable(shown.join(u'|')));
            return 1;
        }
    }
    server.kill();
    server.waitForFinished();
    Prompts::setHook({});

    QFile table(QStringLiteral("cache/0001.tmp"));
    table.open(QIODevice::ReadOnly);
    const int tableLines = int(table.readAll().count('\n'));
    std::printf("%d pages x %d proxies (%lld bytes), splitter %s, %d runs, median wall time:\n", pages, rows,
                bytes, qPrintable(QFileInfo(splitter).fileName()), runs);
    std::printf("  curl --parallel --parallel-max 8              : %8.1f ms\n", median(curlParallel));
    std::printf("  curl, one URL after another                    : %8.1f ms\n", median(curlInTurn));
    std::printf("  update of all pages (fetch, split, write)      : %8.1f ms\n", median(updateAll));
    if (!updateOnly)
        std::printf("  ratio to curl in parallel: %.2f, to curl in turn: %.2f\n",
                    median(updateAll) / median(curlParallel), median(updateAll) / median(curlInTurn));
    std::printf("  (page 0001 table: %d lines)\n", tableLines);
    return 0;
}

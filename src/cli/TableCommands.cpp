#include "cli/TableCommands.h"

#include "catalogue/Catalogue.h"
#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/PageArgument.h"
#include "cli/ShownTable.h"
#include "common/Messages.h"
#include "common/TextFile.h"
#include "evaluation/CheckResultTable.h"
#include "output/ListExport.h"
#include "output/PacScript.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace TableCommands {

bool open(int pageId, bool proxiesOnly, ShownTable &table, Console &console)
{
    if (proxiesOnly && !PageArgument::listsProxies(pageId)) {
        console.error(Messages::cliOfPage(pageId, Messages::notOnThisPage));
        return false;
    }
    QString error;
    if (!table.load(pageId, &error)) {
        console.error(error);
        return false;
    }
    return true;
}

int show(const CliRequest &request, int pageId, Console &console)
{
    ShownTable table;
    if (!open(pageId, false, table, console))
        return ExitFailed;
    if (!request.json) {
        QString text = table.headings().join(u'\t') + u'\n';
        for (const QStringList &row : table.rows())
            text += row.join(u'\t') + u'\n';
        console.out(text);
        return ExitSuccess;
    }
    QJsonArray rows;
    for (const QStringList &row : table.rows()) {
        QJsonArray cells;
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c == 0 && !row.at(0).isEmpty())
                cells.append(row.at(0).toInt());
            else
                cells.append(row.at(c));
        }
        rows.append(cells);
    }
    const Catalogue catalogue;
    const QJsonObject page{
        {QStringLiteral("page"), pageId},
        {QStringLiteral("source"), Catalogue::siteNames().value(pageId / 100)},
        {QStringLiteral("caption"), catalogue.pageEntry(pageId / 100, pageId % 100).caption},
        {QStringLiteral("headings"), QJsonArray::fromStringList(table.headings())},
        {QStringLiteral("rows"), rows},
    };
    console.outBytes(QJsonDocument(page).toJson(QJsonDocument::Indented));
    return ExitSuccess;
}

int exportList(const CliRequest &request, int pageId, Console &console)
{
    // The PAC export is one of the commands for proxies; the list is not.
    ShownTable table;
    if (!open(pageId, request.pac, table, console))
        return ExitFailed;
    QByteArray bytes;
    // The check's findings fill in the kind of proxies the list does not type.
    const CheckResultTable results = request.working || request.pac
        ? CheckResultTable::read(CheckResultTable::fileOf(pageId))
        : CheckResultTable();
    if (request.working) {
        const QStringList proxies = table.proxies();
        if (request.pac) {
            const ProxyList working = results.workingFastestFirstKinds(proxies);
            if (!working.isEmpty())
                bytes = PacScript::fileBytes(working);
        } else {
            const QStringList working = results.workingFastestFirst(proxies);
            if (!working.isEmpty())
                bytes = ListExport::fileBytes(working);
        }
    } else if (table.hasList()) {
        bytes = request.pac ? PacScript::fileBytes(table.proxyRows(results)) : ListExport::fileBytes(table.proxies());
    }
    if (bytes.isEmpty()) {
        console.error(Messages::cliOfPage(pageId, Messages::nothingToWrite));
        return ExitFailed;
    }
    if (request.outputFile.isEmpty()) {
        console.outBytes(bytes);
        return ExitSuccess;
    }
    TextFile::writeBytes(request.outputFile, bytes);
    console.note(Messages::written(request.outputFile));
    return ExitSuccess;
}

}

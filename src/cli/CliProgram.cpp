#include "cli/CliProgram.h"

#include "catalogue/DataDirectory.h"
#include "cli/CheckCommand.h"
#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/PageArgument.h"
#include "cli/ProxyCommand.h"
#include "cli/ShownTable.h"
#include "cli/StopSignals.h"
#include "cli/TableCommands.h"
#include "cli/UpdateCommand.h"
#include "common/AppError.h"
#include "common/JapaneseTexts.h"
#include "common/Messages.h"
#include "common/Version.h"
#include "download/Splitter.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The settings as the window reads them at its start; a number setting that
// is not a number is told, with the file, and the keys before it count.
AppSettings userSettings(Console &console)
{
    const QString path = AppSettings::filePath();
    if (!QFile::exists(path))
        return AppSettings();
    const AppSettings::Loaded loaded = AppSettings::load(path, AppSettings());
    if (loaded.error)
        console.error(aboutFile(path, loaded.error->message()));
    return loaded.settings;
}

// The check's settings: the user's, and what the command line overrides.
// --timeout bounds each check as a whole and its connect step with it.
CheckSettings checkSettings(const AppSettings &user, const CliRequest &request)
{
    CheckSettings s = CheckSettings::of(user);
    s.concurrency = request.concurrency.value_or(s.concurrency);
    if (request.timeoutMs) {
        s.totalTimeoutMs = *request.timeoutMs;
        s.connectTimeoutMs = std::min(s.connectTimeoutMs, *request.timeoutMs);
    }
    s.judgeUrl = request.judgeUrl.value_or(s.judgeUrl);
    return s;
}

int runRequest(QCoreApplication &app, const CliRequest &request, Console &console)
{
    QList<int> pageIds;
    for (const QString &page : request.pages) {
        QString error;
        const std::optional<int> id = PageArgument::resolve(page, &error);
        if (!id) {
            console.error(error);
            return ExitUsage;
        }
        pageIds.append(*id);
    }
    switch (request.command) {
    case CliRequest::Command::Show:
        return TableCommands::show(request, pageIds.first(), console);
    case CliRequest::Command::Export:
        return TableCommands::exportList(request, pageIds.first(), console);
    default:
        break;
    }

    const AppSettings settings = userSettings(console);
    StopSignals stopSignals;
    if (request.command == CliRequest::Command::Check) {
        const int pageId = pageIds.first();
        ShownTable table;
        if (!TableCommands::open(pageId, true, table, console))
            return ExitFailed;
        CheckCommand check(console, request.json);
        QObject::connect(&check, &CheckCommand::finished, &app, &QCoreApplication::exit);
        QObject::connect(&stopSignals, &StopSignals::stopRequested, &check, &CheckCommand::stop);
        if (!check.start(pageId, table, checkSettings(settings, request)))
            return ExitFailed;
        return app.exec();
    }

    Splitter splitter;
    QString error;
    if (!splitter.load(Splitter::libraryPath(QCoreApplication::applicationDirPath()), &error)) {
        console.error(error + u'\r' + Messages::cannotStart);
        return ExitFailed;
    }
    UpdateCommand update(splitter, DownloadSettings::of(settings), console);
    QObject::connect(&update, &UpdateCommand::finished, &app, &QCoreApplication::exit);
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &update, &UpdateCommand::stop);
    if (request.all)
        update.startAll();
    else
        update.startPages(pageIds);
    return app.exec();
}

}

int runCommandLine(QCoreApplication &app)
{
    useJapaneseTexts();
    Console console;
    QString error;
    std::optional<CliRequest> request = parseCommandLine(app.arguments().mid(1), &error);
    if (!request) {
        console.error(error + u'\r' + Messages::cliSeeHelp);
        return ExitUsage;
    }
    if (request->command == CliRequest::Command::Help) {
        console.out(Messages::cliUsage);
        return ExitSuccess;
    }
    if (request->command == CliRequest::Command::Version) {
        console.out(programTitle() + u'\n');
        return ExitSuccess;
    }
    // The desktop's proxy setting needs no data directory.
    if (request->command == CliRequest::Command::Proxy)
        return runProxyCommand(*request, console);
    // Files named on the command line are where the user stands, not in the
    // data directory.
    if (!request->outputFile.isEmpty())
        request->outputFile = QFileInfo(request->outputFile).absoluteFilePath();
    if (!request->dataDir.isEmpty()) {
        request->dataDir = QFileInfo(request->dataDir).absoluteFilePath();
        // Only a refresh fills a new data directory; the other commands work
        // on tables it stored, so a folder that is not there is a slip.
        if (request->command != CliRequest::Command::Update && !QFileInfo::exists(request->dataDir)) {
            console.error(Messages::cliNoDataDirectory(QDir::toNativeSeparators(request->dataDir)));
            return ExitFailed;
        }
    }
    if (!DataDirectory::enter(DataDirectory::choose(request->dataDir), &error)) {
        console.error(error);
        return ExitFailed;
    }
    try {
        return runRequest(app, *request, console);
    } catch (const AppError &e) {
        console.endProgress();
        console.error(e.message());
        return ExitFailed;
    }
}

#include "shell/ProgramBlock.h"

#include "catalogue/DataDirectory.h"
#include "common/JapaneseTexts.h"
#include "common/Messages.h"
#include "common/Version.h"
#include "shell/Fonts.h"
#include "shell/untMain.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>

#include <cstdio>

#ifdef Q_OS_LINUX
#include <clocale>
#include <cstring>
#include <langinfo.h>
#endif

ProgramBlock::ProgramBlock() = default;

ProgramBlock::~ProgramBlock() = default;

QString ProgramBlock::defaultSplitterPath()
{
    return Splitter::libraryPath(QCoreApplication::applicationDirPath());
}

void ProgramBlock::initialiseApplication()
{
    QApplication::setApplicationVersion(QStringLiteral(VELVARO_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(VELVARO_APP_ID));
    useJapaneseTexts();
#ifdef Q_OS_LINUX
    // Xlib writes the windows' titles (WM_NAME) in the C library's character
    // set; started without a locale, the program would write its Japanese
    // titles as Latin-1 bytes.
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
#endif
}

bool ProgramBlock::start(const QString &splitterPath)
{
    if (!m_splitter.load(splitterPath, &m_error))
        return false;
    Fonts::waitUntilPrepared();
    m_form = std::make_unique<TForm1>(m_splitter);
    m_windows.Form1 = m_form.get();
    return true;
}

// Makes the data directory (--data DIR, the current directory when it holds
// a catalogue, or the user's) the current one, filled with the default
// catalogue on first use.
static bool enterDataDirectory(QString *error)
{
    QCommandLineParser parser;
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("データディレクトリ"), QStringLiteral("DIR"));
    parser.addOption(data);
    parser.process(QCoreApplication::arguments());
    return DataDirectory::enter(DataDirectory::choose(parser.value(data)), error);
}

std::optional<int> answerWithoutWindow(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView arg(argv[i]);
        if (arg == "--")
            break;
        if (arg == "-h" || arg == "--help" || arg == "--help-all") {
            std::fputs(Messages::windowUsage.toUtf8().constData(), stdout);
            return 0;
        }
        if (arg == "-v" || arg == "--version") {
            std::fputs("velvaro " VELVARO_VERSION "\n", stdout);
            return 0;
        }
    }
    return std::nullopt;
}

int runProgram()
{
    ProgramBlock::initialiseApplication();
    QString error;
    if (!enterDataDirectory(&error)) {
        QMessageBox::critical(nullptr, programTitle(),
                              error + u'\n' + Messages::cannotStart);
        return 1;
    }
    ProgramBlock block;
    if (!block.start(ProgramBlock::defaultSplitterPath())) {
        QMessageBox::critical(nullptr, programTitle(),
                              block.error() + u'\n' + Messages::cannotStart);
        return 1;
    }
    block.windows().Form1->show();
    return QApplication::exec();
}

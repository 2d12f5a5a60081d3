#include "shell/Fonts.h"
#include "shell/ProgramBlock.h"
#include "shell/SessionBus.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (const std::optional<int> answered = answerWithoutWindow(argc, argv))
        return *answered;
    Fonts::prepareInBackground();
    SessionBus::connectInBackground();
    QApplication app(argc, argv);
    SessionBus::waitUntilConnected();
    return runProgram();
}

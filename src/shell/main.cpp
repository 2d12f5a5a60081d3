#include "shell/Fonts.h"
#include "shell/ProgramBlock.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    Fonts::prepareInBackground();
    QApplication app(argc, argv);
    return runProgram();
}

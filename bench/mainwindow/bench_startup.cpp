// Start-up to the first shown main window, against a minimal program that
// shows one empty window. Usage: bench_startup minimal|velvaro <splitter>
#include "shell/ProgramBlock.h"
#include "shell/untMain.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool minimal = argc > 1 && QByteArray(argv[1]) == "minimal";
    std::unique_ptr<QMainWindow> plain;
    ProgramBlock block;
    QMainWindow *window = nullptr;
    if (minimal) {
        plain = std::make_unique<QMainWindow>();
        window = plain.get();
    } else {
        ProgramBlock::initialiseApplication();
        if (argc < 3 || !block.start(QString::fromLocal8Bit(argv[2])))
            return 1;
        window = block.windows().Form1;
    }
    window->show();
    // Quit once the first paint has been delivered.
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}

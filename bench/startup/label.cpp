// A yardstick between the empty window and the program: the empty window
// with one line of text, the least a window pays for fonts.
#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Proxy Speed Ranking"));
    window.setWindowTitle(QStringLiteral("label"));
    window.resize(573, 513);
    window.show();
    return QApplication::exec();
}

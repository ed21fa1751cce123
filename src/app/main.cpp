#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>

int main(int argc, char* argv[])
{
    QApplication::setApplicationName(QStringLiteral("Tovalin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tovalin"));
    QApplication app(argc, argv);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tovalin"));
    window.resize(1100, 720);
    window.show();
    return QApplication::exec();
}

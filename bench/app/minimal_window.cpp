// The smallest Qt Widgets program that shows a window: the yardstick for the panel's start-up.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal Qt window"));
    window.resize(876, 620);
    window.show();
    return QApplication::exec();
}

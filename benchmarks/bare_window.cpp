// The yardstick for the programs' own figures: a Qt window that does nothing, started the way
// both programs start (one QApplication, one window shown maximized, the event loop).

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Кругозорка"));
    window.showMaximized();
    return application.exec();
}

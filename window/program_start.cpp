#include "program_start.h"

#include <QApplication>
#include <QWidget>

QString application_title() {
    return QStringLiteral("Кругозорка");
}

int run_program(int argc, char** argv,
                const std::function<std::unique_ptr<QWidget>()>& create_window) {
    QApplication application(argc, argv);
    // The application name, not the display name: a display name would be appended by Qt to
    // every window caption ("Кругозорка Иванов — Кругозорка").
    QApplication::setApplicationName(application_title());
    QApplication::setQuitOnLastWindowClosed(true);

    std::unique_ptr<QWidget> window = create_window();
    window->showMaximized();
    return application.exec();
}

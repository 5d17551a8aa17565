#include "window/program_start.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <QWidget>

#include "window/qt_translation.h"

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
    const QtTranslation russian;

    std::unique_ptr<QWidget> window = create_window();
    window->showMaximized();
    // The game's icon is drawn by Qt's SVG plugin, which takes a while to load: it is set once
    // the event loop runs, so that it does not hold back the window's first frame.
    QTimer::singleShot(0, [] { QApplication::setWindowIcon(QIcon(QStringLiteral(KZ_ICON))); });
    return application.exec();
}

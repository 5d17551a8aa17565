// The yardstick for the programs' own figures, started the way both programs start (one
// QApplication, one window shown maximized, the event loop).
//   kz_bare_window            the window with its label
//   kz_bare_window --no-text  the same window without it, to show what the first text costs

#include <QApplication>
#include <cstring>

#include "benchmarks/bare_window.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    std::unique_ptr<QWidget> window =
        make_bare_window(!(argc > 1 && std::strcmp(argv[1], "--no-text") == 0));
    window->showMaximized();
    return application.exec();
}

#pragma once

// The start-up both programs share: the application under the title "Кругозорка" with the game's
// icon, Qt's own words in Russian, one main window shown maximized, and the event loop until
// that window closes.

#include <QString>
#include <functional>
#include <memory>

class QWidget;

// Names the taskbar button and titles every error box.
QString application_title();

// Sets up the application, creates the main window with `create_window` once the
// application exists, shows it maximized and runs the event loop; gives the exit code.
int run_program(int argc, char** argv,
                const std::function<std::unique_ptr<QWidget>()>& create_window);

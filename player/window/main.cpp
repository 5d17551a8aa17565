/*
 * Passes a factory, so the window is built only when run_program calls it.
 */
#include <memory>

#include "exchange/text_line_file.h"
#include "player/window/player_window.h"
#include "window/program_start.h"

int main(int argc, char** argv) {
    return run_program(argc, argv,
                       [] { return std::make_unique<PlayerWindow>(executable_path()); });
}

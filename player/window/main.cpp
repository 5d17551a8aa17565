#include <memory>

#include "player_window.h"
#include "program_start.h"
#include "text_line_file.h"

int main(int argc, char** argv) {
    return run_program(argc, argv,
                       [] { return std::make_unique<PlayerWindow>(executable_path()); });
}

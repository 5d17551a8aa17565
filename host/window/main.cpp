// quizhost: the quiz master's program. Its exchange folder is the folder it is started from.

#include <memory>

#include "exchange/text_line_file.h"
#include "host/window/host_window.h"
#include "window/program_start.h"

int main(int argc, char** argv) {
    return run_program(argc, argv, [] { return std::make_unique<HostWindow>(executable_path()); });
}

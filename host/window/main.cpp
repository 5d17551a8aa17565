// quizhost: the quiz master's program. Its exchange folder is the folder it is started from.

#include <memory>

#include "host_window.h"
#include "program_start.h"
#include "text_line_file.h"

int main(int argc, char** argv) {
    return run_program(argc, argv, [] { return std::make_unique<HostWindow>(executable_path()); });
}

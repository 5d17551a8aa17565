// One opening of a file as the game's programs open it, from the command line, so that the
// sharing rules can be checked between programs of two systems on one folder (a Windows program
// under Wine and a Linux program, both ways):
//   file_probe hold read|write PATH   opens the file (writing one line when for writing),
//                                     prints "held" and keeps it open until its input ends
//   file_probe try open_read|open_message|create_write|delete_file PATH
//                                     prints 0 when the operation succeeded, else the code of
//                                     its I/O error; delete_file prints "kept" or "deleted"

#include <iostream>
#include <string>

#include "exchange/text_line_file.h"

namespace {

int usage() {
    std::cerr << "usage: file_probe hold read|write PATH | try OPERATION PATH\n";
    return 2;
}

int hold(const std::string& how, const std::string& path) {
    TextLineFile file;
    try {
        if (how == "read") {
            file.open_read(path);
        } else if (how == "write") {
            file.create_write(path);
            file.write_line("half");
        } else {
            return usage();
        }
    } catch (const IoError& error) {
        std::cout << "refused " << error.code() << std::endl;
        return 1;
    }
    std::cout << "held" << std::endl;
    std::string ignored;
    while (std::getline(std::cin, ignored)) {
    }
    file.close();
    return 0;
}

int probe(const std::string& operation, const std::string& path) {
    TextLineFile file;
    try {
        if (operation == "open_read") {
            file.open_read(path);
            file.read_line();
        } else if (operation == "open_message") {
            if (!file.open_message(path)) {
                std::cout << "absent" << std::endl;
                return 0;
            }
            file.read_line();
        } else if (operation == "create_write") {
            file.create_write(path);
            file.write_line("new");
        } else if (operation == "delete_file") {
            delete_file(path);
            std::cout << (file_exists(path) ? "kept" : "deleted") << std::endl;
            return 0;
        } else {
            return usage();
        }
        file.close();
    } catch (const IoError& error) {
        std::cout << error.code() << std::endl;
        return 0;
    }
    std::cout << 0 << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) return usage();
    const std::string command = argv[1];
    if (command == "hold") return hold(argv[2], argv[3]);
    if (command == "try") return probe(argv[2], argv[3]);
    return usage();
}

// Runs one measured case a few times between two markers that strace shows, so that the system
// calls of exactly those runs can be counted: write(-1, "kz-begin", 8) and write(-1, "kz-end",
// 6), which fail at once with EBADF and touch nothing.
//   kz_syscalls --list            the cases, one a line: name, what, floor (tab-separated)
//   kz_syscalls NAME [floor] [N]  N runs (3 unless told) of the case or its floor

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "benchmarks/operations.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const MeasuredCase& measured : measured_cases())
            std::cout << measured.name << '\t' << measured.what << '\t' << measured.floor_what
                      << '\n';
        return 0;
    }
    if (argc < 2) {
        std::cerr << "usage: kz_syscalls --list | NAME [floor] [RUNS]\n";
        return 2;
    }
    const MeasuredCase* measured = find_case(argv[1]);
    if (!measured) {
        std::cerr << "kz_syscalls: no case named " << argv[1] << "\n";
        return 2;
    }
    int next = 2;
    bool floor = argc > next && std::string(argv[next]) == "floor";
    if (floor) ++next;
    int runs = argc > next ? std::atoi(argv[next]) : 3;
    if (floor && !measured->make_floor) {
        std::cerr << "kz_syscalls: " << measured->name << " has no floor\n";
        return 2;
    }
    std::unique_ptr<Operation> operation = floor ? measured->make_floor() : measured->make();
    // One run first, unmarked, so that what a first run alone does (a lazy allocation, a
    // library's first look at the system) is not counted as the operation's.
    operation->prepare();
    operation->run();
    for (int i = 0; i < runs; ++i) {
        operation->prepare();
        [[maybe_unused]] ssize_t begin = ::write(-1, "kz-begin", 8);
        operation->run();
        [[maybe_unused]] ssize_t end = ::write(-1, "kz-end", 6);
    }
    return 0;
}

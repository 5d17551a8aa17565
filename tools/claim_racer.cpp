// Claims of message numbers at one moment from many programs, for the claim race between the
// programs of two systems on one folder:
//   claim_racer FOLDER TAG COUNT
// marks itself ready (FOLDER/.ready-TAG), waits until FOLDER/.go exists, then claims COUNT
// answer files one after another, each holding TAG and the claim's place (1 to COUNT), and
// prints "place number" for each. FOLDER ends in its separator.

#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "exchange/exchange_folder.h"
#include "exchange/text_line_file.h"

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::cerr << "usage: claim_racer FOLDER TAG COUNT\n";
        return 2;
    }
    const std::string folder = argv[1], tag = argv[2];
    const int count = std::stoi(argv[3]);
    TextLineFile file;
    ExchangeFolder exchange(file, folder + "claim_racer");
    try {
        file.create_write(folder + ".ready-" + tag);
        file.close();
        // A short, steady poll: the racers must set off within a millisecond or so of another.
        while (!file_exists(folder + ".go"))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        for (int place = 1; place <= count; ++place) {
            const int number = exchange.claim_first_free(stem::answer, {Text(tag), place});
            std::cout << place << ' ' << number << '\n';
        }
    } catch (const IoError& error) {
        std::cout << "error " << error.code() << ' ' << error.message() << std::endl;
        return 1;
    }
    std::cout.flush();
    return 0;
}

#include "game_bank.h"

#include <fstream>
#include <stdexcept>

#include "code_page.h"

void write_bank(const std::string& path, const std::vector<GameQuestion>& questions) {
    std::string bytes;
    for (const GameQuestion& question : questions) {
        bytes += cp1251_from_utf8(question.text) + "\r\n";
        for (const std::string& answer : question.answers)
            bytes += cp1251_from_utf8(answer) + "\r\n";
        bytes += std::to_string(question.correct) + "\r\n";
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

int points_for(int answer, int correct, int place_in_sending_order) {
    if (answer != correct) return 0;
    return place_in_sending_order == 1 ? 15 : 10;
}

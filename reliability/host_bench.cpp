/*
 * Runs game operations against a recording view and keeps the text of each I/O error, so that a
 * test can go on and count them afterwards.
 */
#include "reliability/host_bench.h"

#include "exchange/code_page.h"

// game_ is built from the members declared before it, so their order matters. initialise runs
// outside press: an IoError from it leaves the constructor.
HostBench::HostBench(const std::string& folder)
    : folder_(file_, folder + "quizhost"), game_(view_, folder_, file_) {
    game_.initialise();
}

bool HostBench::press(void (HostGame::*operation)()) {
    try {
        (game_.*operation)();
        return true;
    } catch (const IoError& error) {
        errors_.push_back(utf8_from_cp1251(error_box_text(error)));
        return false;
    }
}

bool HostBench::open_bank(const std::string& path) {
    view_.bank_file = path;
    return press(&HostGame::choose_bank);
}

std::map<std::string, int> HostBench::error_counts() const {
    std::map<std::string, int> counts;
    for (const std::string& text : errors_) ++counts[text];
    return counts;
}

// Grouped by text in sorted order, not in the order shown.
std::string HostBench::error_list() const {
    std::string list;
    for (const auto& [text, count] : error_counts())
        list += "\"" + text + "\" x" + std::to_string(count) + "\n";
    return list.empty() ? "no error box\n" : list;
}

int HostBench::green_box() const {
    for (int n = 1; n <= 4; ++n)
        if (view_.colours.at(n) == AnswerColour::green) return n;
    return 0;
}

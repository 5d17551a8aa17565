#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "exchange/text_line_file.h"
#include "host/class_results.h"

// What the quiz master's program needs to go on with a game after it was killed or the computer
// went down: the game's folder and bank, how far the game had gone, and the class with the
// points of every closed question. It is kept on the quiz master's computer, never in the
// shared folder, where every pupil could change it.
struct GameJournal {
    // What stands under a registered number.
    enum class Seat : uint8_t { vacant, pupil, left };

    std::string game_folder;   // the exchange folder, as the file system spells it
    std::string bank_path;     // as the file system spells it
    std::string results_path;  // the game's results file
    uint16_t position = 0;     // the question asked last
    bool question_open = false;
    bool registration_finished = false;
    bool question_asked = false;  // any question of the game, in any bank
    uint8_t next_player = 1;
    std::array<Seat, ClassResults::max_players + 1> seats{};
    ClassResults results;
};

// Writes the journal under `path`, replacing the former one in one step, durably.
void write_journal(TextLineFile& file, const std::string& path, const GameJournal& journal);
// The journal under `path`; nothing when there is none. A file that is no journal of this
// program, or one cut short, is an I/O error.
std::optional<GameJournal> read_journal(TextLineFile& file, const std::string& path);

// The journal's file name for a game folder: one per folder, so that a host started again in
// a folder finds the game that was interrupted there.
std::string journal_file_name(std::string_view game_folder);

#pragma once

#include <fcntl.h>

#include <string>
#include <vector>

#include "exchange/exchange_folder.h"
#include "host/host_game.h"
#include "tests/support/lock_holder.h"
#include "tests/support/recording_host_view.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_question.h"

// A bank of three questions with the right answers 1, 2 and 2, for games of a class.
inline const std::string three_questions =
    bank_file({{ru("Столица России?"), {ru("Москва"), ru("Киев"), ru("Минск"), ru("Рига")}, 1},
               {ru("Красная планета?"), {ru("Венера"), ru("Марс"), ru("Юпитер"), ru("Сатурн")}, 2},
               {ru("Сколько ног у паука?"), {"6", "8", "10", "4"}, 2}});

// The host's game over a fresh folder, with its window a recording fake, the way the host
// window puts them together: the folder is that of a quizhost executable inside it.
class GameRig {
  public:
    GameRig() { game.initialise(); }

    // Loads a bank file with these bytes through the menu command.
    void load_bank(const std::string& bytes) {
        dir.write("bank.txt", bytes);
        view.bank_file = dir / "bank.txt";
        game.choose_bank();
    }
    // Registers players 1 to count under the names "Игрок N" and finishes registration.
    void register_players(int count) {
        for (int n = 1; n <= count; ++n) registration(n, ru("Игрок ") + std::to_string(n));
        game.registration_tick();
        game.finish_registration();
    }
    void registration(int number, const Text& name) {
        dir.write("start" + std::to_string(number), name + "\r\n");
    }
    // Answer file `number` as a player writes it: its player number and its choice.
    void answer(int number, int player, int choice) {
        dir.write("otvet" + std::to_string(number),
                  std::to_string(player) + "\r\n" + std::to_string(choice) + "\r\n");
    }
    bool exists(const std::string& name) const { return dir.exists(name); }

    ScratchFolder dir;
    TextLineFile file;
    ExchangeFolder folder{file, dir / "quizhost"};
    RecordingHostView view;
    HostGame game{view, folder, file};
};

// One more quiz master's program, started on the folder of a game, with a window of its own.
struct HostProgram {
    explicit HostProgram(const std::string& folder_path)
        : folder(file, folder_path + "quizhost"), game(view, folder, file) {
        game.initialise();
    }
    TextLineFile file;
    ExchangeFolder folder;
    RecordingHostView view;
    HostGame game;
};

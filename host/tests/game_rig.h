#pragma once

#include <string>
#include <vector>

#include "exchange/exchange_folder.h"
#include "exchange/system_calls.h"
#include "exchange/tests/temp_folder.h"
#include "host/host_game.h"
#include "host/tests/recording_host_view.h"

inline Text ru(const std::string& utf8) {
    return cp1251_from_utf8(utf8);
}

// The six lines of a bank record, each ended by CR LF.
inline std::string bank_record(const Text& question, const std::array<Text, 4>& answers,
                               int correct) {
    std::string bytes = question + "\r\n";
    for (const Text& answer : answers) bytes += answer + "\r\n";
    return bytes + std::to_string(correct) + "\r\n";
}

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

    TempFolder dir;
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

// A player that has a message file open for writing at this moment: the file layer sees the
// write lock and will neither open nor delete the file until it is released.
class WriteLock {
  public:
    explicit WriteLock(const std::string& path) {
        SystemCalls& system = system_calls();
        Opened opened = system.open(path, OpenMode::write_existing);
        if (!opened.done()) return;
        file_ = opened.file;
        held_ = system.lock(file_, LockKind::exclusive).done();
    }
    ~WriteLock() { release(); }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    bool held() const { return held_; }
    void release() {
        if (file_ != FileHandle::none) system_calls().close(file_);
        file_ = FileHandle::none;
        held_ = false;
    }

  private:
    FileHandle file_ = FileHandle::none;
    bool held_ = false;
};

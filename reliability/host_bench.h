#pragma once

#include <map>
#include <string>
#include <vector>

#include "exchange/exchange_folder.h"
#include "host/host_game.h"
#include "tests/support/recording_host_view.h"

// The quiz master's program without its window: HostGame over a recording view, each operation
// run as a window handler runs it, so that an I/O error ends it and becomes the error box the
// quiz master would see. The quiz master of these runs says yes: to taking over the game of a
// host program the run has ended, to every removal and to a new game.
class HostBench {
  public:
    // `folder` is the game folder, ending in "/".
    explicit HostBench(const std::string& folder);

    // Runs an operation of the game as its window event would; false when it ended in an
    // error box.
    bool press(void (HostGame::*operation)());
    // The menu command with this bank file picked in the dialog.
    bool open_bank(const std::string& path);

    HostGame& game() { return game_; }
    ExchangeFolder& folder() { return folder_; }

    // Error boxes shown so far, in UTF-8, in order; and how often each text was shown.
    const std::vector<std::string>& error_boxes() const { return errors_; }
    std::map<std::string, int> error_counts() const;
    std::string error_list() const;

    Text cell(int column, int row) const { return view_.cell(column, row); }
    const Text& question() const { return view_.question; }
    const Text& answer(int n) const { return view_.answers.at(n); }
    int green_box() const;  // the answer box coloured green, 0 for none
    bool start_offered() const { return view_.start_visible && view_.start_enabled; }
    bool start_visible() const { return view_.start_visible; }
    bool finish_visible() const { return view_.finish_visible; }
    bool registration_timer() const { return view_.registration_timer; }
    bool answer_timer() const { return view_.answer_timer; }

  private:
    RecordingHostView view_;
    TextLineFile file_;
    ExchangeFolder folder_;
    HostGame game_;
    std::vector<std::string> errors_;
};

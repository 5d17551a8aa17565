#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/host_game.h"
#include "host/host_view.h"

// The quiz master's program without its window: HostGame over a screen that keeps what it is
// shown, each operation run as a window handler runs it, so that an I/O error ends it and
// becomes the error box the quiz master would see.
class HostBench : public HostView {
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

    const Text& cell(int column, int row) const { return cells_.at(column).at(row); }
    const Text& question() const { return question_; }
    const Text& answer(int n) const { return answers_.at(n - 1); }
    int green_box() const;  // the answer box coloured green, 0 for none
    bool start_offered() const { return start_visible_ && start_enabled_; }
    bool start_visible() const { return start_visible_; }
    bool finish_visible() const { return finish_visible_; }
    bool registration_timer() const { return registration_timer_; }
    bool answer_timer() const { return answer_timer_; }

    void set_cell(int column, int row, const Text& text) override;
    void set_question_text(const Text& text) override { question_ = text; }
    void set_answer_text(int n, const Text& text) override { answers_.at(n - 1) = text; }
    void set_answer_colour(int n, AnswerColour colour) override { colours_.at(n - 1) = colour; }
    void set_start_visible(bool visible) override { start_visible_ = visible; }
    void set_start_caption(const Text&) override {}
    void set_start_enabled(bool enabled) override { start_enabled_ = enabled; }
    void set_finish_visible(bool visible) override { finish_visible_ = visible; }
    void set_close_question_enabled(bool) override {}
    void set_registration_timer(bool on) override { registration_timer_ = on; }
    void set_answer_timer(bool on) override { answer_timer_ = on; }
    std::optional<std::string> ask_bank_file() override { return bank_file_; }
    // The quiz master of these runs says yes: to taking over the game of a host program the
    // run has ended, to every removal and to a new game.
    bool ask(const Text&) override { return true; }
    void set_question_counter(const Text&) override {}
    void set_countdown(const Text&) override {}
    void show_standings(const std::vector<StandingsRow>&, bool, const std::string&) override {}
    std::string local_moment() override { return "2026-01-01 00-00"; }
    int64_t milliseconds() override { return 0; }

  private:
    TextLineFile file_;
    ExchangeFolder folder_;
    HostGame game_;
    std::vector<std::string> errors_;

    std::array<std::array<Text, 256>, 3> cells_;
    Text question_;
    std::array<Text, 4> answers_;
    std::array<AnswerColour, 4> colours_{};
    bool start_visible_ = false;
    bool start_enabled_ = true;
    bool finish_visible_ = false;
    bool registration_timer_ = false;
    bool answer_timer_ = false;
    std::optional<std::string> bank_file_;
};

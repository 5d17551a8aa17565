#pragma once

#include <array>
#include <optional>
#include <string>

#include "host_view.h"

// A HostView that keeps what the host logic has put on the quiz master's screen, for the
// whole-game tests to look at. The start state is the window's at its creation.
class RecordingHostView : public HostView {
  public:
    static constexpr int rows = 256;

    void set_cell(int column, int row, const Text& text) override;
    void set_question_text(const Text& text) override { question_ = text; }
    void set_answer_text(int n, const Text& text) override { answers_.at(n - 1) = text; }
    void set_answer_colour(int n, AnswerColour colour) override { colours_.at(n - 1) = colour; }
    void set_start_visible(bool visible) override { start_visible_ = visible; }
    void set_start_caption(const Text& caption) override { start_caption_ = caption; }
    void set_start_enabled(bool enabled) override { start_enabled_ = enabled; }
    void set_finish_visible(bool visible) override { finish_visible_ = visible; }
    void set_close_question_enabled(bool enabled) override { close_enabled_ = enabled; }
    void set_registration_timer(bool on) override { registration_timer_ = on; }
    void set_answer_timer(bool on) override { answer_timer_ = on; }
    std::optional<std::string> ask_bank_file() override { return bank_file_; }

    // The file the quiz master picks at the next menu command.
    void pick_bank_file(const std::string& path) { bank_file_ = path; }

    const Text& cell(int column, int row) const { return cells_.at(column).at(row); }
    const Text& question() const { return question_; }
    const Text& answer(int n) const { return answers_.at(n - 1); }
    AnswerColour answer_colour(int n) const { return colours_.at(n - 1); }
    // The boxes coloured green, as a text of their numbers: "" for none, "3".
    std::string green_boxes() const;
    bool start_visible() const { return start_visible_; }
    bool start_enabled() const { return start_enabled_; }
    // yes when the quiz master can press the start button.
    bool start_offered() const { return start_visible_ && start_enabled_; }
    const Text& start_caption() const { return start_caption_; }
    bool finish_visible() const { return finish_visible_; }
    bool registration_timer_on() const { return registration_timer_; }
    bool answer_timer_on() const { return answer_timer_; }

  private:
    std::array<std::array<Text, rows>, 3> cells_;
    Text question_;
    std::array<Text, 4> answers_;
    std::array<AnswerColour, 4> colours_{};
    bool start_visible_ = false;
    Text start_caption_ = "\xCD\xE0\xF7\xE0\xF2\xFC";  // "Начать", from the window's design
    bool start_enabled_ = true;
    bool finish_visible_ = false;
    bool close_enabled_ = false;
    bool registration_timer_ = false;
    bool answer_timer_ = false;
    std::optional<std::string> bank_file_;
};

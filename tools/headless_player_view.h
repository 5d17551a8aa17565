#pragma once

#include <array>

#include "player/player_view.h"

// The player's window without a screen: it keeps what the logic shows, so that a program can
// look at the question and the send button the way a player looks at the window.
class HeadlessPlayerView : public PlayerView {
  public:
    // The name as if typed into the name field, already in Windows-1251.
    explicit HeadlessPlayerView(Text name) : name_(std::move(name)) {}

    Text name_text() override { return name_; }
    void set_caption(const Text&) override {}
    void set_visible(PlayerControl control, bool visible) override;
    void set_send_enabled(bool enabled) override { send_enabled_ = enabled; }
    Text question_text() override { return question_; }
    void set_question_text(const Text& text) override { question_ = text; }
    void set_answer_text(int n, const Text& text) override { answers_.at(n - 1) = text; }
    void set_answer_colour(int, ChoiceColour) override {}
    void set_status(const Text&) override {}
    void set_game_over(const Text&) override {}
    void start_question_timer() override { question_timer_ = true; }
    void start_change_timer() override { change_timer_ = true; }
    void set_name_hint(const Text&) override {}
    void focus_name_field() override {}
    // A program without a screen registers anew each time: it offers no seat to take back.
    bool ask(const Text&) override { return false; }
    std::optional<PlayerSeat> remembered_seat() override { return std::nullopt; }
    void remember_seat(const PlayerSeat&) override {}

    // yes when the send button is shown and enabled.
    bool send_offered() const { return send_visible_ && send_enabled_; }
    const Text& answer_text(int n) const { return answers_.at(n - 1); }
    bool question_timer_on() const { return question_timer_; }
    bool change_timer_on() const { return change_timer_; }

  private:
    Text name_;
    bool send_visible_ = false;
    bool send_enabled_ = true;
    Text question_;
    std::array<Text, 4> answers_;
    bool question_timer_ = false;
    bool change_timer_ = false;
};

/*
 * Implements the host's and the player's view interfaces without a screen, so that the game logic
 * can be driven from a plain loop. Calls that would put something to a person return fixed answers
 * at once, so play never waits. The few values kept are set by the logic through the overrides,
 * and the driving code reads the timer and send flags through the const accessors.
 */
#pragma once

#include <array>
#include <optional>
#include <string>

#include "host/host_view.h"
#include "player/player_view.h"

// Windows that draw nothing: what is left of a tick is the logic and its file work. They keep
// only what the logic reads back, and note the answer timer, which says when a question closed.
class NullHostView : public HostView {
  public:
    explicit NullHostView(std::string bank_file) : bank_file_(std::move(bank_file)) {}

    void set_cell(int, int, const Text&) override {}
    void set_question_text(const Text&) override {}
    void set_answer_text(int, const Text&) override {}
    void set_answer_colour(int, AnswerColour) override {}
    void set_start_visible(bool) override {}
    void set_start_caption(const Text&) override {}
    void set_start_enabled(bool) override {}
    void set_finish_visible(bool) override {}
    void set_close_question_enabled(bool) override {}
    void set_registration_timer(bool) override {}
    void set_answer_timer(bool on) override { answer_timer_ = on; }
    // Gives the path from construction on every call, so a bank can be chosen repeatedly.
    std::optional<std::string> ask_bank_file() override { return bank_file_; }
    bool ask(const Text&) override { return true; }
    void set_question_counter(const Text&) override {}
    void set_countdown(const Text&) override {}
    void show_standings(const std::vector<StandingsRow>&, bool, const std::string&) override {}
    std::string local_moment() override { return "2026-01-01 00-00"; }
    // A clock that stands still: a time span taken from it is 0 - 0 = 0.
    int64_t milliseconds() override { return 0; }

    bool answer_timer_on() const { return answer_timer_; }

  private:
    std::string bank_file_;
    bool answer_timer_ = false;
};

class NullPlayerView : public PlayerView {
  public:
    explicit NullPlayerView(Text name) : name_(std::move(name)) {}

    Text name_text() override { return name_; }
    void set_caption(const Text&) override {}
    void set_visible(PlayerControl, bool) override {}
    void set_send_enabled(bool enabled) override { send_enabled_ = enabled; }
    Text question_text() override { return question_; }
    void set_question_text(const Text& text) override { question_ = text; }
    void set_answer_text(int, const Text&) override {}
    void set_answer_colour(int, ChoiceColour) override {}
    void set_status(const Text&) override {}
    void set_game_over(const Text&) override {}
    void start_question_timer() override {}
    void start_change_timer() override {}
    void set_name_hint(const Text&) override {}
    void focus_name_field() override {}
    bool ask(const Text&) override { return false; }
    // No seat is ever remembered, so each client starts without one.
    std::optional<PlayerSeat> remembered_seat() override { return std::nullopt; }
    void remember_seat(const PlayerSeat&) override {}

    bool send_enabled() const { return send_enabled_; }

  private:
    Text name_;
    Text question_;
    // True before the logic's first set_send_enabled call, so sending reads as offered until then.
    bool send_enabled_ = true;
};

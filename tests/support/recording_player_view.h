#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "player/player_view.h"

// A PlayerView that keeps what the logic has put on screen, as the player's window would show
// it, for tests to look at. The start state is the window's at its creation.
class RecordingPlayerView : public PlayerView {
  public:
    RecordingPlayerView();

    // The name as the window hands it over: what the player typed (UTF-8), in Windows-1251.
    void type_name(std::string_view utf8);

    Text name_text() override { return name_; }
    void set_caption(const Text& caption) override { caption_ = caption; }
    void set_visible(PlayerControl control, bool visible) override;
    void set_send_enabled(bool enabled) override;
    Text question_text() override { return question_; }
    void set_question_text(const Text& text) override { question_ = text; }
    void set_answer_text(int n, const Text& text) override;
    void set_answer_colour(int n, ChoiceColour colour) override;
    void set_status(const Text& text) override { status_ = text; }
    void set_game_over(const Text& text) override { game_over_ = text; }
    void start_question_timer() override { question_timer_ = true; }
    void start_change_timer() override { change_timer_ = true; }
    void set_name_hint(const Text& hint) override { hint_ = hint; }
    void focus_name_field() override { name_focused_ = true; }
    bool ask(const Text& question) override {
        questions.push_back(question);
        return answer;
    }
    std::optional<PlayerSeat> remembered_seat() override { return seat; }
    void remember_seat(const PlayerSeat& kept) override { seat = kept; }

    const Text& name_hint() const { return hint_; }
    bool name_focused() const { return name_focused_; }
    // The pupil's own settings on this computer, and how the pupil answers every question;
    // the questions asked, in order.
    std::optional<PlayerSeat> seat;
    bool answer = true;
    std::vector<Text> questions;

    const Text& caption() const { return caption_; }
    bool visible(PlayerControl control) const { return visible_[static_cast<int>(control)]; }
    bool send_enabled() const { return send_enabled_; }
    // yes when the send button is shown and enabled, so that the player can press it.
    bool send_offered() const { return visible(PlayerControl::BitBtn2) && send_enabled_; }
    // How often the send button has become pressable, counting every moment in between calls.
    int times_send_offered() const { return times_send_offered_; }
    const Text& shown_question() const { return question_; }
    const Text& answer_text(int n) const { return answers_.at(n - 1); }
    ChoiceColour answer_colour(int n) const { return colours_.at(n - 1); }
    // The boxes coloured red, as a text of their numbers: "" for none, "4" or "14".
    std::string red_boxes() const;
    // The boxes as letters, one for each: "w" window, "r" red, "g" green; "wgrw".
    std::string colours() const;
    const Text& status() const { return status_; }
    const Text& game_over() const { return game_over_; }
    bool question_timer_on() const { return question_timer_; }
    bool change_timer_on() const { return change_timer_; }

  private:
    void note_send_state(bool was_offered);

    Text name_;
    Text hint_;
    bool name_focused_ = false;
    Text caption_;
    std::array<bool, 9> visible_{};
    bool send_enabled_ = true;
    int times_send_offered_ = 0;
    Text question_;
    std::array<Text, 4> answers_;
    std::array<ChoiceColour, 4> colours_{};
    Text status_;
    Text game_over_;
    bool question_timer_ = false;
    bool change_timer_ = false;
};

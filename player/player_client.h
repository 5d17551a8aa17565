#pragma once

#include <cstdint>

#include "exchange/exchange_folder.h"
#include "player/player_view.h"

// The player's side of the game: registration, following the question file, choosing and
// sending an answer. Every operation runs to its end on the window's thread; an I/O error ends
// it at that step and reaches the window's handler.
class PlayerClient {
  public:
    PlayerClient(PlayerView& view, ExchangeFolder& folder);

    // The window is shown: a pupil whose registration file still holds the name this program
    // registered with is offered its seat back, under its number, without a new claim.
    void offer_rejoin();
    void register_player();     // register button
    void choose_answer(int n);  // click on answer box n, 1 to 4
    void send_answer();         // send button
    void question_tick();       // question timer, 500 ms
    void change_tick();         // change timer, 1000 ms

    uint8_t player_number() const { return player_number_; }
    uint8_t chosen_answer() const { return chosen_answer_; }
    const Text& last_question() const { return last_question_; }
    // The number N of the answer file otvetN that the last send created; 0 before the first.
    // The game itself never needs it; it lets a test or a rehearsal tell the order of sending.
    uint8_t last_answer_file() const { return last_answer_file_; }

  private:
    void take_seat(uint8_t number, const Text& name);
    void open_sending(bool open);
    void show_results_once_closed();
    void show_results(const QuestionResults& results);
    void clear_results();

    PlayerView& view_;
    ExchangeFolder& folder_;
    uint8_t player_number_ = 0;
    uint8_t chosen_answer_ = 0;
    Text last_question_;
    // Whether the send button is enabled: only then does a choice count.
    bool sending_open_ = false;
    // The answer sent for the question on screen; 0 before a send.
    uint8_t sent_answer_ = 0;
    // The screen shows the results of the question on it.
    bool results_shown_ = false;
    // The texts of the question file last put on screen.
    QuestionTexts on_screen_;
    uint8_t last_answer_file_ = 0;
};

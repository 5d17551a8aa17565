#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "exchange_folder.h"
#include "host_view.h"
#include "question_bank.h"

// The game as the quiz master's program knows it. Every operation runs to its end on the
// window's thread, called from one of the window's events; an I/O error ends it at that step
// and reaches the window's handler.
class HostGame {
  public:
    static constexpr int max_players = 100;

    HostGame(HostView& view, ExchangeFolder& folder, TextLineFile& file);

    void initialise();           // window creation
    void choose_bank();          // menu command "Начать" (F3)
    void start_registration();   // the end of a successful choose_bank
    void registration_tick();    // registration timer
    void finish_registration();  // button "Завершить регистрацию"
    // Start button. The question counts as asked only once it is published; after a failed
    // publication the next press asks the same question again. Nothing after the last one.
    void ask_next_question();
    void answer_tick();  // answer timer
    // Menu command "Закрыть вопрос" (F4): closes the open question at once, as the answer
    // tick closes it when everybody has answered; who has not answered earns 0 for it.
    // Nothing when no question is open.
    void close_question();

    uint8_t next_player() const { return next_player_; }
    uint8_t answer_seq() const { return answer_seq_; }
    uint16_t position() const { return position_; }
    uint16_t question_score(int player) const { return question_score_[player]; }
    uint16_t total_score(int player) const { return total_score_[player]; }
    const QuestionBank& bank() const { return *bank_; }

  private:
    void publish(const vopros& record);
    void take_answer(const ExchangeFolder::Answer& answer);
    bool everybody_answered() const;
    bool is_player(int number) const;
    void close_open_question();
    void stop_after_last_question();
    int answers_read() const;

    HostView& view_;
    ExchangeFolder& folder_;
    TextLineFile& file_;
    std::unique_ptr<QuestionBank> bank_;

    uint8_t next_player_ = 0;
    uint8_t answer_seq_ = 0;
    uint16_t position_ = 0;
    // Indexed by player number 1 to 100; entry 0 is never used.
    std::array<uint16_t, max_players + 1> question_score_{};
    std::array<uint16_t, max_players + 1> total_score_{};

    // The open question: asked and published, not yet closed. Only then do answer files count.
    bool question_open_ = false;
    // Which registered players have an answer scored for the open question, and how many.
    std::array<bool, max_players + 1> answered_{};
    uint8_t answered_count_ = 0;
    // Numbers of this registration under which an entry that is no message file stands (a
    // folder, a link ...). No player can claim them, so they are nobody's: nobody answers for
    // them and the closing does not wait for them.
    std::array<bool, max_players + 1> vacant_{};
    uint8_t vacant_count_ = 0;
};

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "exchange/exchange_folder.h"
#include "host/class_results.h"
#include "host/game_journal.h"
#include "host/host_view.h"
#include "host/question_bank.h"

// The game as the quiz master's program knows it. Every operation runs to its end on the
// window's thread, called from one of the window's events; an I/O error ends it at that step
// and reaches the window's handler.
//
// The class is the registration files in the folder: they stay there for the whole game, so
// that no claim can ever give a pupil's number to somebody else, and a pupil whose program was
// started again finds its number still its own. Only a new game and the closing of the window
// delete them.
class HostGame {
  public:
    static constexpr int max_players = 100;
    static constexpr int min_time_limit = 10;
    static constexpr int max_time_limit = 300;

    HostGame(HostView& view, ExchangeFolder& folder, TextLineFile& file);

    void initialise();  // window creation
    // Menu command "Начать" (F3). The first one holds the folder for this program: a second
    // host on a folder whose game goes on starts nothing there.
    void choose_bank();
    void start_registration();  // the end of a successful choose_bank
    // Registration timer. It runs from the first bank on, for the whole game: a latecomer gets
    // the next number and takes part from the next question asked.
    void registration_tick();
    void finish_registration();  // button "Завершить регистрацию"
    // Start button. The question counts as asked only once it is published; after a failed
    // publication the next press asks the same question again. Nothing after the last one.
    void ask_next_question();
    void answer_tick();  // answer timer
    // Menu command "Закрыть вопрос" (F4): reads the answers already in the folder as the answer
    // tick does, then closes the open question, as the tick closes it when everybody has
    // answered; who has not answered earns 0 for it. A file that cannot be read does not keep
    // the question open: it closes, and then the error ends the command. Nothing when no
    // question is open.
    void close_question();
    // Context menu of a scoreboard row, or Delete on it: after the quiz master's yes, no
    // question waits for that number any more, its answers are passed over, and the number
    // stays taken for the rest of the game.
    void remove_player(int number);
    // Menu command "Новая игра…": after the quiz master's yes, the class, its scores and every
    // message file go, and registration opens anew with the bank at hand.
    void new_game();
    // The window closes after the quiz master's yes: the folder is left clean, unless another
    // host has taken the game over meanwhile.
    void leave_folder();

    // Results kept on the quiz master's computer, in `folder` (ending in "/", made when
    // missing): each game's results file, rewritten after every closed question, and the
    // journal of the game going on, from which a host started again goes on with it. Without
    // a call nothing is kept.
    void keep_results(const std::string& folder);
    // At the window's start: when the game of this folder was interrupted (its host killed, the
    // computer gone down), the quiz master is offered to go on with it. Yes brings back the
    // class, the scores, the bank and the question to come, and the pupils go on under their
    // numbers; No forgets it, and a new game begins as ever.
    void resume_interrupted_game();
    // Menu command "Итоги игры".
    void show_standings();
    // Menu command "Сохранить результаты как…" (Ctrl+S): a copy of the results file.
    void save_results_as(const std::string& path);
    // Seconds a question stays open at most, 10 to 300; 0 for no limit. When the time is up the
    // question closes as "Закрыть вопрос" closes it.
    void set_time_limit(int seconds);
    int time_limit() const { return time_limit_; }
    const std::string& results_path() const { return results_path_; }
    std::string journal_path() const;

    uint8_t next_player() const { return next_player_; }
    uint8_t answer_seq() const { return answer_seq_; }
    uint16_t position() const { return position_; }
    uint16_t question_score(int player) const { return question_score_[player]; }
    uint16_t total_score(int player) const { return total_score_[player]; }
    const QuestionBank& bank() const { return *bank_; }
    // The class, its points of every closed question and its standings.
    const ClassResults& results() const { return results_; }
    // yes for the number of a pupil in the game: registered, and not taken out.
    bool is_player(int number) const;
    // yes for a registered number that the quiz master took out of the game.
    bool has_left(int number) const;
    bool holds_folder() const { return holds_folder_; }

  private:
    bool hold_folder();
    void keep_question();
    void note_survivors();
    bool forged(const ExchangeFolder::Answer& answer) const;
    void mark_forgery(const ExchangeFolder::Answer& answer);
    Text row_name(int number) const;
    bool may_take_over(const HostMark& holder);
    void take_answers();
    void take_answer(const ExchangeFolder::Answer& answer);
    bool everybody_answered() const;
    void publish(const vopros& record);
    void close_open_question();
    void stop_after_last_question();
    void publish_results();
    void fill_standings(QuestionResults& closing) const;
    int answers_read() const;
    void take_player(const Text& name);
    Text shown_name(int number) const;
    void clear_folder();
    void clear_class();
    void note_closed_question();
    void show_counter();
    void begin_results();
    void keep_game();
    GameJournal journal() const;
    void restore(const GameJournal& journal);
    void restore_scoreboard();
    void forget_journal();
    void begin_new_game_with_the_class();
    void take_registrations();
    void start_countdown();
    void show_time_left(int64_t milliseconds);
    bool time_is_up();

    HostView& view_;
    ExchangeFolder& folder_;
    TextLineFile& file_;
    std::unique_ptr<QuestionBank> bank_;

    uint8_t next_player_ = 0;
    uint8_t answer_seq_ = 0;
    // Polls that found the next registration or answer file still empty. A writer fills its
    // file within milliseconds; one left empty for this many polls is read as it stands.
    static constexpr int empty_file_patience = 4;
    int empty_registration_polls_ = 0;
    int empty_answer_polls_ = 0;
    uint16_t position_ = 0;
    // Indexed by player number 1 to 100; entry 0 is never used.
    std::array<uint16_t, max_players + 1> question_score_{};
    std::array<uint16_t, max_players + 1> total_score_{};
    // The names as registered, for telling pupils of the same name apart on the scoreboard.
    std::array<Text, max_players + 1> names_;
    // Numbers the quiz master took out of the game.
    std::array<bool, max_players + 1> left_{};
    ClassResults results_;

    // The open question: asked and published, not yet closed. Only then do answer files count.
    bool question_open_ = false;
    // The players the open question waits for: those in the game when it was asked, until
    // their answer is scored or they are taken out; and how many that are.
    std::array<bool, max_players + 1> awaited_{};
    uint8_t awaited_count_ = 0;
    // Which players have an answer scored for the open question, and the answer scored.
    std::array<bool, max_players + 1> answered_{};
    std::array<uint8_t, max_players + 1> answer_given_{};
    // Numbers of this registration under which an entry that is no message file stands (a
    // folder, a link ...). No player can claim them, so they are nobody's: nobody answers for
    // them and the closing does not wait for them.
    std::array<bool, max_players + 1> vacant_{};

    // The account each registration file belongs to: an answer counts only from the account that
    // registered its player. Empty where the file system cannot tell accounts apart.
    std::array<std::string, max_players + 1> owners_;
    // Rows the scoreboard marks for the quiz master: an answer was forged in the player's name,
    // or the player's account wrote an answer in somebody else's.
    std::array<bool, max_players + 1> forged_for_{};
    std::array<bool, max_players + 1> forger_{};
    // Answer files that were in the folder when the open question was asked and could not be
    // deleted (somebody holds them open), by number: they answer no question ever again,
    // whoever holds them. An entry is dropped once its name is free again.
    std::array<Entry, ExchangeFolder::highest_number + 1> survivors_{};
    // The number of the first answer file sent for the open question, which earns the bonus;
    // 0 before it is read.
    uint8_t first_answer_ = 0;
    // The question file as this program published it. Anybody can put another file under its
    // name or write into it; the host notices at its next tick and publishes its own again.
    std::optional<QuestionTexts> published_;
    Entry published_file_;

    // The mark this program put into the folder once it held it.
    std::optional<HostMark> mark_;
    bool holds_folder_ = false;

    // Where the results and the journal are kept; empty when they are not.
    std::string results_folder_;
    std::string results_path_;
    std::string bank_path_;
    bool registration_finished_ = false;
    // A question was asked in this game, of any bank: the start button says "Следующий вопрос".
    bool question_asked_ = false;
    bool game_over_ = false;
    int time_limit_ = 0;
    int64_t deadline_ = 0;  // the milliseconds() at which the open question's time is up
};

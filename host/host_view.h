#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "exchange/io_error.h"
#include "host/class_results.h"

class QuestionBank;

enum class AnswerColour { window, green };

// What the host's game logic needs of the quiz master's window. Every text is Windows-1251.
class HostView {
  public:
    virtual ~HostView() = default;

    // Scoreboard: column 0 names, 1 the question's points or a marker, 2 the running total;
    // row 0 holds the headers, row N belongs to player N.
    virtual void set_cell(int column, int row, const Text& text) = 0;
    virtual void set_question_text(const Text& text) = 0;
    // n from 1 to 4.
    virtual void set_answer_text(int n, const Text& text) = 0;
    virtual void set_answer_colour(int n, AnswerColour colour) = 0;

    virtual void set_start_visible(bool visible) = 0;
    virtual void set_start_caption(const Text& caption) = 0;
    virtual void set_start_enabled(bool enabled) = 0;
    virtual void set_finish_visible(bool visible) = 0;
    // The quiz master's command that closes the open question by hand.
    virtual void set_close_question_enabled(bool enabled) = 0;

    // Starting a timer that runs already changes nothing: its period does not begin anew.
    virtual void set_registration_timer(bool on) = 0;
    virtual void set_answer_timer(bool on) = 0;

    // The path of the bank file the quiz master picks (as the file system spells it), or
    // nothing when the quiz master cancels.
    virtual std::optional<std::string> ask_bank_file() = 0;
    // A question to the quiz master, answered yes or no; no unless the quiz master says yes.
    virtual bool ask(const Text& question) = 0;

    // "Вопрос 3 из 35" while a game is on; empty text hides it.
    virtual void set_question_counter(const Text& text) = 0;
    // The time left for the open question, when there is a time limit; empty text hides it.
    virtual void set_countdown(const Text& text) = 0;
    // The standings, large enough for the classroom to read; `game_over` after the last question
    // of the bank, `results_path` the file they are saved in (empty when none is kept).
    virtual void show_standings(const std::vector<StandingsRow>& standings, bool game_over,
                                const std::string& results_path) = 0;
    // The local date and time, as "2026-12-21 15-30", for naming a game's results file.
    virtual std::string local_moment() = 0;
    // A clock that only goes forward, in milliseconds, for the time limit of a question.
    virtual int64_t milliseconds() = 0;
    // After a bank has been loaded: the quiz master sees how many questions it holds and the
    // warnings of its report (QuestionBank::report), to which the window adds those of texts
    // too long for its boxes, since only the window can measure them.
    virtual void show_bank_report(const QuestionBank& bank) { (void)bank; }
};

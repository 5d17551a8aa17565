#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "exchange/io_error.h"

// One pupil's line of the standings.
struct StandingsRow {
    int number = 0;  // the player number, 1 to 100
    Text name;       // as the scoreboard shows it (a namesake with its place among them)
    // The points of every closed question of the game, in the order they were asked;
    // ClassResults::no_part where the pupil was not in the game for that question.
    std::vector<int> points;
    uint16_t total = 0;
    // 1 for the highest total; pupils of one total share a place, and the next total takes
    // the place after all of them (1, 2, 2, 4).
    int place = 0;
    bool left = false;  // taken out of the game by the quiz master
};

// The class as the quiz master keeps it: who is in the game under which number, the points of
// every question that was closed, and the totals. The scoreboard, the results file, the game
// journal and the final standings all read it; nothing reads the widgets.
class ClassResults {
  public:
    static constexpr int max_players = 100;
    // A pupil who joined after the question was asked, or had been taken out before it.
    static constexpr int no_part = -1;

    struct Pupil {
        bool present = false;
        Text name;        // as registered
        Text shown_name;  // as the scoreboard shows it
        bool left = false;
    };
    struct Question {
        Text text;
        // Indexed by player number 1 to 100; entry 0 is never used.
        std::array<int, max_players + 1> points;
    };

    void clear();
    // The questions and their points go; the class stays, for a new game with it.
    void clear_questions() { questions_.clear(); }
    // number from 1 to 100.
    void add_pupil(int number, const Text& name, const Text& shown_name);
    void take_out(int number);
    // A closed question and what each number earned with it (no_part for a number that did
    // not take part); numbers without a pupil are kept as no_part whatever they hold.
    void add_question(const Text& text, const std::array<int, max_players + 1>& points);

    const Pupil& pupil(int number) const { return pupils_[number]; }
    int question_count() const { return static_cast<int>(questions_.size()); }
    // k from 1 to question_count().
    const Question& question(int k) const { return questions_[k - 1]; }
    // The sum of a pupil's points, counted modulo 65536 like the scoreboard's totals.
    uint16_t total(int number) const;

    // Every pupil, highest total first; pupils of one total in the order of their numbers.
    std::vector<StandingsRow> standings() const;

  private:
    std::array<Pupil, max_players + 1> pupils_{};
    std::vector<Question> questions_;
};

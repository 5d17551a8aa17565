// The class's results: the standings from a played game, places shared by ties, and the
// points of pupils who joined late or were taken out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/class_results.h"
#include "host/tests/game_rig.h"

namespace {

// A row as "place number name: points | total", no_part shown as "-".
std::string shown(const StandingsRow& row) {
    std::string text = std::to_string(row.place) + " " + std::to_string(row.number) + " " +
                       utf8_from_cp1251(row.name) + ":";
    for (int points : row.points)
        text += " " + (points == ClassResults::no_part ? std::string("-") : std::to_string(points));
    return text + " | " + std::to_string(row.total) + (row.left ? " left" : "");
}

std::vector<std::string> shown(const std::vector<StandingsRow>& rows) {
    std::vector<std::string> lines;
    for (const StandingsRow& row : rows) lines.push_back(shown(row));
    return lines;
}

// Slot N holds the points of pupil N, so the list starts at slot 1. Slot 0 and the numbers past
// the end of the list keep no_part: points_of({15}) gives pupil 1 15 points and nobody else a
// part. The list must not be longer than max_players, since nothing here checks the index.
std::array<int, ClassResults::max_players + 1> points_of(std::initializer_list<int> by_number) {
    std::array<int, ClassResults::max_players + 1> points;
    points.fill(ClassResults::no_part);
    int number = 1;
    for (int p : by_number) points[number++] = p;
    return points;
}

// The first right answer to a question earns 15 points, a later right one 10 and a wrong one 0. A
// different pupil is first each time, so the order of the answers, not the pupil's number, has to
// decide who gets the 15.
TEST(ClassResultsTest, AGameOfThreePupilsAndThreeQuestionsGivesItsStandings) {
    GameRig rig;
    rig.load_bank(three_questions);
    rig.register_players(3);
    struct Answer {
        int file, player, choice;
    };
    // Question 1: pupil 2 right first, pupil 1 right, pupil 3 wrong.
    // Question 2: pupil 3 right first, pupil 1 wrong, pupil 2 right.
    // Question 3: pupil 1 right first, pupil 3 wrong, pupil 2 right.
    const std::vector<std::vector<Answer>> questions = {
        {{1, 2, 1}, {2, 1, 1}, {3, 3, 4}},
        {{1, 3, 2}, {2, 1, 3}, {3, 2, 2}},
        {{1, 1, 2}, {2, 3, 1}, {3, 2, 2}},
    };
    for (const auto& answers : questions) {
        rig.game.ask_next_question();
        for (const Answer& a : answers) rig.answer(a.file, a.player, a.choice);
        // All three answers are waiting before this single tick, so their file numbers are what
        // tells who came first: in question 1 pupil 2 holds file 1. The check after it stops the
        // test if the question is still open, since the next round would then start from the wrong
        // state.
        rig.game.answer_tick();
        ASSERT_TRUE(rig.view.start_visible) << "the question did not close";
    }

    const ClassResults& results = rig.game.results();
    ASSERT_EQ(results.question_count(), 3);
    EXPECT_EQ(utf8_from_cp1251(results.question(2).text), "Красная планета?");
    // Pupil 2 is first only once but right every time, 15 + 10 + 10 = 35, and so stands above
    // pupil 1 with 10 + 0 + 15 = 25.
    EXPECT_EQ(shown(results.standings()), (std::vector<std::string>{
                                              "1 2 Игрок 2: 15 10 10 | 35",
                                              "2 1 Игрок 1: 10 0 15 | 25",
                                              "3 3 Игрок 3: 0 15 0 | 15",
                                          }));
}

// A place is one more than the number of pupils with a higher total, and equal totals are listed
// by pupil number. For 15, 0, 15 pupils 1 and 3 share place 1, and pupil 2, with two above, takes
// place 3.
TEST(ClassResultsTest, TiesSharePlaceAndTheNextTotalTakesThePlaceAfterThem) {
    struct Case {
        const char* what;
        std::initializer_list<int> points;  // one question's points, by number from 1
        std::vector<int> places;            // by rank
        std::vector<int> numbers;           // by rank
    };
    // The points lists stay valid because the table is initialised in place and lives through the
    // loop. Copying a Case out of it would copy only the view of its list, not the numbers.
    const Case cases[] = {
        {"no ties", {10, 15, 0}, {1, 2, 3}, {2, 1, 3}},
        {"two share the first place", {15, 0, 15}, {1, 1, 3}, {1, 3, 2}},
        {"two share the second place", {0, 10, 10, 15}, {1, 2, 2, 4}, {4, 2, 3, 1}},
        {"everybody ties", {0, 0, 0}, {1, 1, 1}, {1, 2, 3}},
        {"one pupil", {10}, {1}, {1}},
    };
    for (const Case& c : cases) {
        ClassResults results;
        int count = static_cast<int>(c.points.size());
        for (int n = 1; n <= count; ++n) results.add_pupil(n, "p", "p");
        results.add_question("q", points_of(c.points));
        std::vector<int> places, numbers;
        for (const StandingsRow& row : results.standings()) {
            places.push_back(row.place);
            numbers.push_back(row.number);
        }
        EXPECT_EQ(places, c.places) << c.what;
        EXPECT_EQ(numbers, c.numbers) << c.what;
    }
}

// Pupil 1 is removed after question 1 and pupil 3 joins during it, so each lacks a part in one
// question and has 15 from the other. They tie for place 1, the leaver still listed, and pupil 2
// with 10 takes place 3.
TEST(ClassResultsTest, APupilNotAskedAQuestionHasNoPartInItAndALeaverKeepsItsPoints) {
    GameRig rig;
    rig.load_bank(three_questions);
    rig.register_players(2);
    rig.game.ask_next_question();
    rig.answer(1, 1, 1);
    // A latecomer registers while the first question is open.
    rig.registration(3, ru("Поздний"));
    // The latecomer is let in before pupil 2's answer is handled, so the question is still open
    // and must nevertheless count as one without a part.
    rig.game.registration_tick();
    rig.answer(2, 2, 3);
    rig.game.answer_tick();

    rig.view.answer = true;
    rig.game.remove_player(1);
    rig.game.ask_next_question();
    // File numbers start again at 1 with each question; the latecomer's answer is the first here
    // and earns the 15.
    rig.answer(1, 3, 2);
    rig.answer(2, 2, 2);
    rig.game.answer_tick();

    EXPECT_EQ(shown(rig.game.results().standings()), (std::vector<std::string>{
                                                         "1 1 Игрок 1: 15 - | 15 left",
                                                         "1 3 Поздний: - 15 | 15",
                                                         "3 2 Игрок 2: 0 10 | 10",
                                                     }));
}

// The two names differ only in case and a trailing blank, yet count as the same. The standings add
// "(2)" to the second as it was typed, hence the two blanks, while pupil(2) keeps the typed name.
// With no question asked both totals are 0, so rows[1] is pupil 2.
TEST(ClassResultsTest, NamesakesStandUnderTheirShownNames) {
    GameRig rig;
    rig.load_bank(three_questions);
    rig.registration(1, ru("Иванов Пётр"));
    rig.registration(2, ru("иванов пётр "));
    rig.game.registration_tick();
    const std::vector<StandingsRow> rows = rig.game.results().standings();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(utf8_from_cp1251(rows[1].name), "иванов пётр  (2)");
    EXPECT_EQ(utf8_from_cp1251(rig.game.results().pupil(2).name), "иванов пётр ");
}

// 4370 questions at 15 points make 65550, which is 65536 + 14. One question fewer gives 65535, the
// last total that does not wrap.
TEST(ClassResultsTest, TotalsCountModulo65536AsTheScoreboardDoes) {
    ClassResults results;
    results.add_pupil(1, "p", "p");
    for (int k = 0; k < 4370; ++k) results.add_question("q", points_of({15}));
    EXPECT_EQ(results.total(1), 14);
}

}  // namespace

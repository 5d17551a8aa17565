// What the host tells the pupils at each closing: the results file, as a pupil's program reads
// it back through the file layer.
#include <gtest/gtest.h>

#include <string>

#include "host/tests/game_rig.h"

namespace {

const Text q1 = ru("Столица России?");
const Text q2 = ru("Красная планета?");
// Right answers: 1 and 2.
const std::string two_questions =
    bank_file({{q1, {ru("Москва"), ru("Киев"), ru("Минск"), ru("Рига")}, 1},
               {q2, {ru("Венера"), ru("Марс"), ru("Юпитер"), ru("Сатурн")}, 2}});

class ClosingResultsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rig.load_bank(two_questions);
        rig.register_players(4);
    }
    // The results file as a pupil's program finds it.
    std::optional<QuestionResults> results() {
        TextLineFile pupil_file;
        ExchangeFolder pupil_folder(pupil_file, rig.dir / "quizplayer");
        return pupil_folder.read_results();
    }

    GameRig rig;
    HostGame& game = rig.game;
};

TEST_F(ClosingResultsTest, EachClosingPublishesEveryPupilsPointsTotalAndPlace) {
    game.ask_next_question();
    // Pupil 2 right and first, pupil 1 wrong, pupil 4 right, pupil 3 without a choice.
    rig.answer(1, 2, 1);
    rig.answer(2, 1, 3);
    rig.answer(3, 4, 1);
    game.answer_tick();
    EXPECT_FALSE(rig.exists("itogi")) << "published before the closing";
    rig.answer(4, 3, 0);
    game.answer_tick();
    std::optional<QuestionResults> r = results();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->position, 1);
    EXPECT_EQ(r->question, q1);
    EXPECT_EQ(r->correct, 1);
    EXPECT_FALSE(r->game_over);
    // The class's standings, highest total first.
    EXPECT_EQ(results_rows(*r), "2:1/15/15/1 4:1/10/10/2 1:3/0/0/3 3:0/0/0/3");

    // The next question takes the results of this one away before it is published.
    game.ask_next_question();
    EXPECT_FALSE(rig.exists("itogi"));
    // Pupils 1 and 2 right, pupil 4 wrong; pupil 3 never answers, and F4 closes the question.
    rig.answer(1, 1, 2);
    rig.answer(2, 2, 2);
    rig.answer(3, 4, 4);
    game.close_question();
    r = results();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->position, 2);
    EXPECT_EQ(r->question, q2);
    EXPECT_EQ(r->correct, 2);
    EXPECT_TRUE(r->game_over) << "the last question of the bank";
    EXPECT_EQ(results_rows(*r), "2:2/10/25/1 1:2/15/15/2 4:4/0/10/3 3:0/0/0/4");
}

TEST_F(ClosingResultsTest, PupilsOfTheSameTotalShareAPlace) {
    game.ask_next_question();
    rig.answer(1, 1, 2);
    rig.answer(2, 2, 1);
    rig.answer(3, 3, 1);
    rig.answer(4, 4, 2);
    game.answer_tick();
    const std::optional<QuestionResults> r = results();
    ASSERT_TRUE(r);
    EXPECT_EQ(results_rows(*r), "2:1/10/10/1 3:1/10/10/1 1:2/0/0/3 4:2/0/0/3");
}

// The standings hold the whole class: a pupil taken out keeps its row and total, a latecomer
// has one from the question it joined under.
TEST_F(ClosingResultsTest, APupilTakenOutAndALatecomerAreInTheStandings) {
    rig.view.answer = true;  // yes to taking pupil 2 out
    game.remove_player(2);
    rig.registration(5, ru("Опоздавший"));
    game.ask_next_question();
    game.registration_tick();  // pupil 5 joins while the question is open
    rig.answer(1, 1, 1);
    rig.answer(2, 5, 1);  // not awaited: passed over
    rig.answer(3, 3, 1);
    rig.answer(4, 4, 1);
    game.answer_tick();
    const std::optional<QuestionResults> r = results();
    ASSERT_TRUE(r);
    EXPECT_EQ(results_rows(*r), "1:1/15/15/1 3:1/10/10/2 4:1/10/10/2 2:0/0/0/4 5:0/0/0/4");
}

TEST_F(ClosingResultsTest, ANewGameAndTheHostsLeavingTakeTheResultsAway) {
    game.ask_next_question();
    game.close_question();
    ASSERT_TRUE(rig.exists("itogi"));
    rig.view.answer = true;
    game.new_game();
    EXPECT_FALSE(rig.exists("itogi"));

    rig.register_players(1);
    game.ask_next_question();
    game.close_question();
    ASSERT_TRUE(rig.exists("itogi"));
    game.leave_folder();
    EXPECT_FALSE(rig.exists("itogi"));
}

}  // namespace

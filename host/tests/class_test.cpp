// The class over a whole game: the registration files as its list, latecomers, pupils taken
// out by the quiz master, namesakes, the closing by hand, a new game and the end of the host.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "host/tests/game_rig.h"
#include "tests/support/io_error_expect.h"

namespace {

// These tests run whole games against real files in a scratch folder. The fixture starts each one
// with a three-question bank, three registered players and registration finished. A test then
// writes message files as the pupils' programs would and calls the game's ticks and commands
// itself, so nothing is read until such a call. Results are checked in three places: the cells and
// flags kept by the recording view, the game's own counters, and the files left in the folder.
class ClassTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rig.load_bank(three_questions);
        rig.register_players(3);
    }

    // Column c of rows 1 to `rows`, as "a,b,c".
    std::string column(int c, int rows = 3) const {
        std::string shown;
        for (int row = 1; row <= rows; ++row)
            shown += (row > 1 ? "," : "") + utf8_from_cp1251(view.cell(c, row));
        return shown;
    }
    // Closing stops the timer and shows the start button, so a false result proves only that one
    // of the two has changed. Tests that need both check them separately.
    bool question_open() const { return view.answer_timer && !view.start_visible; }
    // A pupil's program registering as it does: the lowest free number, exclusively.
    int claim(const std::string& utf8_name) {
        // The pupil gets a file object and folder of its own, so claiming a number does not go
        // through the host's objects.
        TextLineFile own;
        ExchangeFolder pupil(own, rig.dir / "quizplayer");
        return pupil.claim_first_free(stem::registration, {ru(utf8_name)});
    }
    std::set<std::string> message_files() const {
        std::set<std::string> names;
        // The bank and the host's mark are left out, so an empty set means that no registration,
        // question or answer file remains.
        for (const std::string& name : rig.dir.entries())
            if (name != "bank.txt" && name != "vedushchiy") names.insert(name);
        return names;
    }

    // Declared before the two references because members are initialised in order and these bind
    // to parts of it.
    GameRig rig;
    HostGame& game = rig.game;
    RecordingHostView& view = rig.view;
};

TEST_F(ClassTest, CloseQuestionScoresTheAnswersAlreadyInTheFolder) {
    game.ask_next_question();
    // Player 3 right and first, player 1 wrong; both came after the last answer tick.
    rig.answer(1, 3, 1);
    rig.answer(2, 1, 2);
    // No tick ran after the answers were written, so closing has to read them itself. Choice 1 is
    // right: player 3 gets 15 through answer file 1, and player 1 gets 0.
    game.close_question();
    EXPECT_EQ(column(1), "0,0,15");
    EXPECT_EQ(column(2), "0,0,15");
    EXPECT_FALSE(view.answer_timer);
    EXPECT_TRUE(view.start_visible);
    EXPECT_FALSE(rig.exists("otvet1") || rig.exists("otvet2")) << "scored, then cleared";
}

TEST_F(ClassTest, CloseQuestionClosesPastAFileThatCannotBeRead) {
    game.ask_next_question();
    rig.answer(1, 2, 1);
    // The first line should be a player number, and this text does not parse as one. Player 3's
    // right answer in file 3 would otherwise earn 10.
    rig.dir.write("otvet2", "<b>1</b>\r\n1\r\n");
    rig.answer(3, 3, 1);
    EXPECT_IO_ERROR(game.close_question(), io_code::invalid_numeric_input);
    EXPECT_EQ(column(1), "0,15,0") << "what came before the broken file counts, nothing after";
    EXPECT_FALSE(view.answer_timer);
    EXPECT_TRUE(view.start_visible);
}

TEST_F(ClassTest, ARemovedPupilIsNotWaitedForAndItsNumberIsNeverReused) {
    game.ask_next_question();
    rig.answer(1, 1, 1);
    rig.answer(2, 3, 1);
    game.answer_tick();
    EXPECT_TRUE(question_open()) << "player 2 has not answered";

    // The view gives this reply to every confirmation, so it must be set before the command that
    // asks.
    view.answer = false;
    game.remove_player(2);
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_NE(view.questions[0].find(ru("Игрок 2")), Text::npos) << "the question names the pupil";
    EXPECT_FALSE(game.has_left(2)) << "the quiz master said no";
    view.answer = true;
    game.remove_player(2);
    EXPECT_TRUE(game.has_left(2));
    EXPECT_EQ(column(1), "+++,ушёл,+++");
    // Removing the last awaited player does not close the question by itself; the next tick finds
    // that players 1 and 3 have both answered and scores them.
    game.answer_tick();
    EXPECT_FALSE(question_open()) << "nobody else is awaited";
    EXPECT_EQ(column(1), "15,ушёл,10");

    // The next question does not wait for number 2, and passes over what it sends, also as
    // answer file 1: nobody earns the bonus.
    game.ask_next_question();
    EXPECT_EQ(column(1), "---,ушёл,---");
    // Choice 2 is right for this question. The removed player's file still uses up the first
    // place, so players 1 and 3 get 10 each and neither gets 15.
    rig.answer(1, 2, 2);
    rig.answer(2, 1, 2);
    rig.answer(3, 3, 2);
    game.answer_tick();
    EXPECT_FALSE(question_open());
    EXPECT_EQ(column(1), "10,ушёл,10");
    EXPECT_EQ(game.total_score(2), 0);

    // Its registration file stays, so a new pupil cannot get its number.
    EXPECT_TRUE(rig.exists("start2"));
    // Files 1 to 3 are all still present, so the lowest free number is 4.
    EXPECT_EQ(claim("Новенький"), 4);
    game.registration_tick();
    EXPECT_EQ(utf8_from_cp1251(view.cell(0, 4)), "Новенький");
    EXPECT_TRUE(game.has_left(2));

    // Rows that are no pupil's, or a pupil already out, are not asked about.
    view.questions.clear();
    // The reply is still yes here, so the empty list shows that these numbers are turned away
    // before any confirmation.
    for (int row : {0, 2, 5, 101, 255}) game.remove_player(row);
    EXPECT_TRUE(view.questions.empty());
}

TEST_F(ClassTest, ALatecomerJoinsFromTheNextQuestion) {
    game.ask_next_question();
    EXPECT_EQ(claim("Опоздавший"), 4);
    game.registration_tick();
    EXPECT_EQ(game.next_player(), 5);
    EXPECT_EQ(utf8_from_cp1251(view.cell(0, 4)), "Опоздавший");
    EXPECT_FALSE(view.was_set(1, 4)) << "the open question does not wait for it";
    // The latecomer answers first and rightly: it takes nobody's points, nor the bonus.
    rig.answer(1, 4, 1);
    rig.answer(2, 1, 1);
    rig.answer(3, 2, 1);
    rig.answer(4, 3, 3);
    game.answer_tick();
    EXPECT_FALSE(question_open());
    // Players 1 and 2 chose rightly but not in file 1, so they get 10 each; player 3 was wrong.
    // Row 4 shows 0 although its choice was right.
    EXPECT_EQ(column(1, 4), "10,10,0,0");
    EXPECT_EQ(column(2, 4), "10,10,0,0");

    game.ask_next_question();
    EXPECT_EQ(column(1, 4), "---,---,---,---");
    rig.answer(1, 4, 2);
    rig.answer(2, 1, 2);
    rig.answer(3, 2, 2);
    game.answer_tick();
    EXPECT_TRUE(question_open()) << "player 3 has not answered";
    rig.answer(4, 3, 2);
    game.answer_tick();
    // Now the latecomer counts in full: its right answer in file 1 earns 15. The others add 10
    // each, which makes the totals 20, 20, 10 and 15.
    EXPECT_EQ(column(1, 4), "10,10,10,15");
    EXPECT_EQ(column(2, 4), "20,20,10,15");
}

// Names match regardless of letter case, outer spaces and ё against е, but Latin letters do not
// match Cyrillic ones. The suffix follows the name as written, so a trailing space gives two
// spaces before "(4)". An empty name and one of spaces count as the same.
TEST_F(ClassTest, NamesakesAreNumberedOnTheScoreboardOnly) {
    struct {
        const char* name;  // UTF-8
        const char* shown;
    } rows[] = {
        {"Иванов Пётр", "Иванов Пётр"},
        {"Петрова Анна", "Петрова Анна"},
        {"Иванов Пётр", "Иванов Пётр (2)"},
        {" иванов пётр", " иванов пётр (3)"},
        {"ИВАНОВ ПЕТР ", "ИВАНОВ ПЕТР  (4)"},
        {"Иванов Петро", "Иванов Петро"},
        {"Petrova anna", "Petrova anna"},
        {"", ""},
        {"  ", "   (2)"},
    };
    // The fixture's own game already has three players, so the numbering needs a separate one that
    // starts at row 1.
    GameRig fresh;
    fresh.load_bank(three_questions);
    int number = 0;
    for (const auto& row : rows) fresh.registration(++number, ru(row.name));
    fresh.game.registration_tick();
    number = 0;
    for (const auto& row : rows) {
        ++number;
        EXPECT_EQ(utf8_from_cp1251(fresh.view.cell(0, number)), row.shown) << "row " << number;
        EXPECT_EQ(fresh.dir.read("start" + std::to_string(number)), ru(row.name) + "\r\n")
            << "the file is left as it was";
    }
}

TEST_F(ClassTest, ANewGameClearsTheClassAndTheFolder) {
    game.ask_next_question();
    rig.answer(1, 1, 1);
    game.answer_tick();
    rig.answer(7, 2, 1);  // above a gap
    view.answer = false;
    game.new_game();
    EXPECT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(game.next_player(), 4) << "the quiz master said no";
    // Answer file 1 has been read but stays until the question closes, and players 2 and 3 have
    // not answered yet.
    EXPECT_EQ(message_files(),
              (std::set<std::string>{"otvet1", "otvet7", "start1", "start2", "start3", "vopros"}));

    view.answer = true;
    game.new_game();
    // File 7 is gone too, so the clearing does not stop at the first missing number.
    EXPECT_EQ(message_files(), std::set<std::string>{});
    EXPECT_TRUE(rig.exists("vedushchiy")) << "the host still holds the folder";
    EXPECT_EQ(game.next_player(), 1);
    EXPECT_EQ(game.position(), 0);
    EXPECT_EQ(game.total_score(1), 0);
    // Three empty cells joined by commas give ",,", once for each of the three columns.
    EXPECT_EQ(column(0) + ";" + column(1) + ";" + column(2), ",,;,,;,,");
    EXPECT_EQ(view.question, "");
    EXPECT_FALSE(view.answer_timer);
    EXPECT_FALSE(view.close_enabled);
    EXPECT_FALSE(view.start_visible);
    EXPECT_TRUE(view.start_enabled);
    EXPECT_EQ(view.start_caption, ru("Начать"));
    // Registration is open again, with the bank at hand, from number 1.
    EXPECT_TRUE(view.registration_timer);
    EXPECT_TRUE(view.finish_visible);
    EXPECT_EQ(claim("Новый класс"), 1);
    game.registration_tick();
    game.finish_registration();
    game.ask_next_question();
    // The bank was not loaded again, so reaching position 1 shows that the new game kept it and
    // started from its first question.
    EXPECT_EQ(game.position(), 1);
    rig.answer(1, 1, 1);
    game.answer_tick();
    // With a class of one, a single right answer in file 1 closes the question and earns 15.
    EXPECT_EQ(column(1, 1), "15");
}

TEST_F(ClassTest, ClosingTheWindowLeavesTheFolderClean) {
    game.ask_next_question();
    rig.answer(1, 1, 1);
    rig.answer(9, 2, 1);
    claim("Опоздавший");
    // Numbers 9 and 50 lie above gaps, and the latecomer's registration has not been read by any
    // tick; leaving must remove them all the same.
    rig.registration(50, "stray");
    game.leave_folder();
    EXPECT_EQ(rig.dir.entries(), std::set<std::string>{"bank.txt"});
}

TEST_F(ClassTest, AHostWhoseMarkWasDeletedStillCleansUp) {
    std::filesystem::remove(rig.dir / "vedushchiy");
    // The three registration files are still there, so a missing mark must not stop the rest of
    // the cleaning.
    game.leave_folder();
    EXPECT_EQ(rig.dir.entries(), std::set<std::string>{"bank.txt"});
}

}  // namespace

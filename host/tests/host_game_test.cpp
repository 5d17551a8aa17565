// The game on the host's side through real files: asking, collecting, scoring and closing.
#include "host/host_game.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "exchange/tests/faulty_system_calls.h"
#include "host/tests/game_rig.h"

namespace {

const Text q1 = ru("Столица России?");
const std::array<Text, 4> a1 = {ru("Москва"), ru("Киев"), ru("Минск"), ru("Рига")};
const Text q2 = ru("Красная планета?");
const std::array<Text, 4> a2 = {ru("Венера"), ru("Марс"), ru("Юпитер"), ru("Сатурн")};
const Text q3 = ru("Сколько ног у паука?");
const std::array<Text, 4> a3 = {"6", "8", "10", "4"};
// Right answers: 1, 2 and 2.
const std::string three_questions = bank_file({{q1, a1, 1}, {q2, a2, 2}, {q3, a3, 2}});

std::string question_file(const Text& question, const std::array<Text, 4>& answers) {
    std::string bytes = question + "\r\n";
    for (const Text& answer : answers) bytes += answer + "\r\n";
    return bytes;
}

// What a game of the three players of the fixture keeps in its folder besides the question:
// the bank, the class list and the host's mark.
std::set<std::string> with_class(std::set<std::string> names) {
    names.insert({"bank.txt", "start1", "start2", "start3", "vedushchiy"});
    return names;
}

// Three registered players and a bank of three questions, registration finished.
class HostGameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rig.load_bank(three_questions);
        rig.register_players(3);
    }

    // Column 1 or 2 of rows 1 to 3, as "a,b,c".
    std::string column(int c) const {
        return view.cell(c, 1) + "," + view.cell(c, 2) + "," + view.cell(c, 3);
    }
    // Answers a whole question: each (player, choice) in turn as answer files 1, 2, ...
    void answer_all(const std::vector<std::pair<int, int>>& answers) {
        int number = 0;
        for (auto [player, choice] : answers) rig.answer(++number, player, choice);
        game.answer_tick();
    }
    bool question_open() const { return view.answer_timer && !view.start_visible; }
    std::string answer_files() const {
        std::string present;
        for (int n = 1; n <= 255; ++n)
            if (rig.exists("otvet" + std::to_string(n)))
                present += "otvet" + std::to_string(n) + " ";
        return present;
    }

    GameRig rig;
    HostGame& game = rig.game;
    RecordingHostView& view = rig.view;
};

TEST_F(HostGameTest, AskingPublishesAndShowsTheQuestion) {
    game.ask_next_question();
    EXPECT_EQ(rig.dir.read("vopros"), question_file(q1, a1));
    EXPECT_EQ(view.question, q1);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(view.answers[n], a1[n - 1]) << n;
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(view.colours[n], AnswerColour::window) << n;
    EXPECT_EQ(column(1), "---,---,---");
    EXPECT_FALSE(view.start_visible);
    EXPECT_EQ(view.start_caption, ru("Следующий вопрос"));
    EXPECT_TRUE(view.answer_timer);
    EXPECT_TRUE(view.close_enabled);
    EXPECT_EQ(game.position(), 1);
    EXPECT_EQ(game.answer_seq(), 1);
    // The class and the question: no temporary file stays behind.
    EXPECT_EQ(rig.dir.entries(), with_class({"vopros"}));
}

TEST_F(HostGameTest, AWholeGame) {
    game.ask_next_question();
    // Player 2 right first, player 1 wrong, player 3 right later.
    rig.answer(1, 2, 1);
    rig.answer(2, 1, 3);
    game.answer_tick();
    EXPECT_EQ(column(1), "+++,+++,---");
    EXPECT_TRUE(question_open());
    rig.answer(3, 3, 1);
    rig.answer(5, 1, 1);  // above a gap: not read, and beyond what the closing deletes
    game.answer_tick();
    EXPECT_EQ(column(1), "0,15,10");
    EXPECT_EQ(column(2), "0,15,10");
    EXPECT_EQ(view.colours[1], AnswerColour::green);
    EXPECT_FALSE(view.answer_timer);
    EXPECT_TRUE(view.start_visible);
    EXPECT_TRUE(view.start_enabled);
    EXPECT_FALSE(view.close_enabled);
    EXPECT_EQ(answer_files(), "otvet5 ");

    game.ask_next_question();
    EXPECT_EQ(rig.dir.read("vopros"), question_file(q2, a2));
    EXPECT_EQ(column(1), "---,---,---");
    EXPECT_EQ(view.colours[1], AnswerColour::window);
    answer_all({{1, 2}, {3, 4}, {2, 2}});
    EXPECT_EQ(column(1), "15,10,0");
    EXPECT_EQ(column(2), "15,25,10");
    EXPECT_EQ(view.colours[2], AnswerColour::green);

    game.ask_next_question();
    EXPECT_EQ(game.position(), 3);
    game.answer_tick();
    EXPECT_FALSE(view.start_enabled) << "the last question disables the start button at once";
    EXPECT_TRUE(question_open());
    // Player 1 right first again; player 2 sends no choice.
    answer_all({{1, 2}, {2, 0}, {3, 2}});
    EXPECT_EQ(column(1), "15,0,10");
    EXPECT_EQ(column(2), "30,25,20");
    EXPECT_EQ(game.total_score(1), 30);
    EXPECT_TRUE(view.start_visible);
    EXPECT_FALSE(view.start_enabled);
    EXPECT_EQ(answer_files(), "");

    // Nothing lies beyond the last question.
    game.ask_next_question();
    EXPECT_EQ(game.position(), 3);
    EXPECT_EQ(rig.dir.read("vopros"), question_file(q3, a3));
}

// One answer per registered player and question; the bonus belongs to answer file 1 alone.
TEST_F(HostGameTest, ScoresOneAnswerPerRegisteredPlayer) {
    struct {
        const char* name;
        std::vector<std::pair<int, int>> answers;  // (player, choice) of otvet1, otvet2, ...
        std::string points;                        // column 1 after the tick
        bool closed;
    } cases[] = {
        {"the first answer wrong", {{1, 3}, {2, 1}, {3, 1}}, "0,10,10", true},
        {"no choice", {{1, 0}, {2, 1}, {3, 0}}, "0,10,0", true},
        {"a repeat before the others", {{1, 1}, {1, 2}, {2, 1}}, "+++,+++,---", false},
        {"a repeat among the others", {{1, 1}, {1, 1}, {2, 2}, {3, 1}}, "15,0,10", true},
        {"numbers nobody registered under",
         {{0, 1}, {7, 1}, {200, 1}, {1, 1}, {2, 1}, {3, 2}},
         "10,10,0",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameRig fresh;
        fresh.load_bank(three_questions);
        fresh.register_players(3);
        fresh.game.ask_next_question();
        int number = 0;
        for (auto [player, choice] : c.answers) fresh.answer(++number, player, choice);
        fresh.game.answer_tick();
        const RecordingHostView& v = fresh.view;
        EXPECT_EQ(v.cell(1, 1) + "," + v.cell(1, 2) + "," + v.cell(1, 3), c.points);
        EXPECT_EQ(v.answer_timer, !c.closed);
        EXPECT_EQ(fresh.game.answer_seq(), c.answers.size() + 1) << "every file is read";
        for (int row : {0, 7, 200}) EXPECT_FALSE(v.was_set(1, row)) << "row " << row;
        if (c.closed) {
            for (int n = 1; n <= number; ++n)
                EXPECT_FALSE(fresh.exists("otvet" + std::to_string(n))) << "otvet" << n;
        }
        // A player's total holds one answer's points, whatever else it sent.
        EXPECT_LE(fresh.game.total_score(1), 15);
    }
}

TEST_F(HostGameTest, ARepeatedAnswerNeitherScoresNorClosesTheQuestion) {
    game.ask_next_question();
    answer_all({{1, 1}, {1, 1}, {2, 1}});
    EXPECT_TRUE(question_open()) << "player 3 has not answered";
    EXPECT_EQ(game.question_score(1), 15);
    EXPECT_EQ(game.total_score(1), 15);
    rig.answer(4, 3, 1);
    game.answer_tick();
    EXPECT_EQ(column(1), "15,10,10");
    EXPECT_EQ(column(2), "15,10,10");
}

TEST_F(HostGameTest, WithoutPlayersAQuestionClosesAtTheFirstTick) {
    GameRig empty;
    empty.load_bank(three_questions);
    empty.register_players(0);
    empty.game.ask_next_question();
    empty.view.cells.clear();
    empty.game.answer_tick();
    EXPECT_FALSE(empty.view.answer_timer);
    EXPECT_TRUE(empty.view.start_visible);
    EXPECT_EQ(empty.view.colours[1], AnswerColour::green);
    EXPECT_TRUE(empty.view.cells.empty());
}

TEST_F(HostGameTest, AnAnswerFileStillBeingWrittenIsReadAtALaterTick) {
    game.ask_next_question();
    rig.answer(1, 1, 1);
    rig.answer(2, 2, 1);
    rig.answer(3, 3, 1);
    LockHolder writing(rig.dir / "otvet2", F_WRLCK);
    ASSERT_TRUE(writing.holds());
    EXPECT_THROW(game.answer_tick(), IoError);
    EXPECT_EQ(game.answer_seq(), 2);
    EXPECT_EQ(column(1), "+++,---,---");
    writing.release();
    game.answer_tick();
    EXPECT_EQ(column(1), "15,10,10");
}

// An answer file left empty (claimed by hand and never written) is waited for a few ticks, then
// read as it stands: nobody's answer, and the answers after it count.
TEST_F(HostGameTest, AnAnswerFileLeftEmptyHoldsBackTheAnswersAfterItForAFewTicksOnly) {
    game.ask_next_question();
    rig.dir.write("otvet1", "");
    rig.answer(2, 1, 1);
    rig.answer(3, 2, 1);
    rig.answer(4, 3, 1);
    game.answer_tick();
    EXPECT_EQ(column(1), "---,---,---") << "an empty file read at once";
    int ticks = 1;
    while (question_open() && ticks < 100) {
        game.answer_tick();
        ++ticks;
    }
    EXPECT_LT(ticks, 10) << "an empty answer file held back the question";
    EXPECT_FALSE(question_open());
    EXPECT_EQ(column(2), "10,10,10") << "the empty file took the first answer's place";
}

TEST_F(HostGameTest, AFailedPublicationAsksTheSameQuestionAgain) {
    // A share that refuses to replace the question file.
    auto refusing = std::make_unique<FaultySystemCalls>(
        std::vector<FaultySystemCalls::Fault>{{Call::rename, "vopros", refusal::access_denied}});
    EXPECT_THROW(game.ask_next_question(), IoError);
    EXPECT_EQ(game.position(), 0);
    EXPECT_TRUE(view.start_visible);
    EXPECT_EQ(view.start_caption, ru("Начать"));
    EXPECT_FALSE(view.answer_timer);
    EXPECT_FALSE(view.close_enabled);
    EXPECT_EQ(view.question, q1) << "the texts are shown as they are written";
    EXPECT_EQ(view.answers[4], a1[3]);
    EXPECT_EQ(rig.dir.entries(), with_class({}));

    refusing.reset();
    game.ask_next_question();
    EXPECT_EQ(game.position(), 1);
    EXPECT_EQ(rig.dir.read("vopros"), question_file(q1, a1));
}

TEST_F(HostGameTest, TheLastQuestionIsRetriedAfterAFailedPublication) {
    GameRig one;
    one.load_bank(bank_file({{q2, a2, 2}}));
    one.register_players(1);
    auto refusing = std::make_unique<FaultySystemCalls>(
        std::vector<FaultySystemCalls::Fault>{{Call::rename, "vopros", refusal::access_denied}});
    EXPECT_THROW(one.game.ask_next_question(), IoError);
    EXPECT_EQ(one.game.position(), 0);
    EXPECT_TRUE(one.view.start_enabled);
    refusing.reset();
    one.game.ask_next_question();
    EXPECT_EQ(one.game.position(), 1);
    EXPECT_EQ(one.dir.read("vopros"), question_file(q2, a2));
    one.game.answer_tick();
    EXPECT_FALSE(one.view.start_enabled);
}

TEST_F(HostGameTest, PublishingSucceedsWhileAPlayerReadsTheQuestion) {
    game.ask_next_question();
    answer_all({{1, 1}, {2, 1}, {3, 1}});
    TextLineFile player;
    player.open_read(rig.dir / "vopros");
    EXPECT_EQ(player.read_line(), q1);
    game.ask_next_question();
    EXPECT_EQ(game.position(), 2);
    EXPECT_EQ(rig.dir.read("vopros"), question_file(q2, a2));
    // The reader goes on with the question it opened, whole.
    for (const Text& answer : a1) EXPECT_EQ(player.read_line(), answer);
    EXPECT_TRUE(player.at_end());
    player.close();
}

TEST_F(HostGameTest, AnswersLeftInTheFolderDoNotCountForANewQuestion) {
    // Sent before the question, or left from one never closed; otvet4 above a gap.
    rig.answer(1, 1, 1);
    rig.answer(2, 2, 1);
    rig.answer(4, 3, 1);
    rig.answer(255, 3, 1);
    game.ask_next_question();
    EXPECT_EQ(answer_files(), "");
    game.answer_tick();
    EXPECT_EQ(column(1), "---,---,---");
    EXPECT_TRUE(question_open());
    answer_all({{3, 1}, {2, 2}, {1, 1}});
    EXPECT_EQ(column(1), "10,0,15");
}

TEST_F(HostGameTest, ClosingAQuestionByHand) {
    game.ask_next_question();
    answer_all({{1, 1}, {2, 1}, {3, 2}});
    EXPECT_EQ(column(1), "15,10,0");
    game.ask_next_question();
    // Only player 2 answers, and rightly; 1 and 3 never do.
    rig.answer(1, 2, 2);
    game.answer_tick();
    EXPECT_TRUE(question_open());
    game.close_question();
    EXPECT_EQ(column(1), "0,15,0") << "who did not answer earns 0, not last question's points";
    EXPECT_EQ(column(2), "15,25,0");
    EXPECT_EQ(view.colours[2], AnswerColour::green);
    EXPECT_FALSE(view.answer_timer);
    EXPECT_TRUE(view.start_visible);
    EXPECT_TRUE(view.start_enabled);
    EXPECT_FALSE(view.close_enabled);
    EXPECT_EQ(answer_files(), "");

    // Closed is closed: a second command, a late answer and a stray tick change nothing.
    view.log.clear();
    game.close_question();
    rig.answer(1, 1, 2);
    game.answer_tick();
    EXPECT_TRUE(view.log.empty());
    EXPECT_EQ(game.total_score(1), 15);

    // The late answer does not count for the next question either.
    game.ask_next_question();
    game.answer_tick();
    EXPECT_EQ(column(1), "---,---,---");
    game.close_question();
    EXPECT_EQ(column(1), "0,0,0");
    EXPECT_TRUE(view.start_visible);
    EXPECT_FALSE(view.start_enabled) << "the last question was closed";
}

TEST_F(HostGameTest, NothingToCloseBeforeTheFirstQuestion) {
    view.log.clear();
    game.close_question();
    game.answer_tick();
    EXPECT_TRUE(view.log.empty());
}

TEST_F(HostGameTest, ABankLoadedUnderAnOpenQuestionEndsItsScoring) {
    game.ask_next_question();
    rig.answer(1, 1, 1);
    rig.load_bank(bank_file({{q3, a3, 2}}));
    EXPECT_EQ(game.position(), 0);
    EXPECT_FALSE(view.close_enabled);
    view.log.clear();
    game.answer_tick();
    game.close_question();
    EXPECT_TRUE(view.log.empty());
    EXPECT_EQ(game.total_score(1), 0);
    EXPECT_TRUE(rig.exists("otvet1"));

    // The class goes on with the new bank: nobody registers again.
    EXPECT_TRUE(view.finish_visible);
    game.registration_tick();
    EXPECT_EQ(game.next_player(), 4);
    game.finish_registration();
    game.ask_next_question();
    EXPECT_EQ(rig.dir.read("vopros"), question_file(q3, a3));
    answer_all({{1, 2}, {2, 2}, {3, 1}});
    EXPECT_EQ(column(1), "15,10,0");
}

TEST_F(HostGameTest, AFailedLoadLeavesTheGameAsItWas) {
    game.ask_next_question();
    answer_all({{1, 1}, {2, 1}, {3, 1}});
    view.log.clear();
    EXPECT_THROW(rig.load_bank(bank_file({{"q", {"1", "2", "3", "4"}, 1}}) +
                               "x\r\n1\r\n2\r\n3\r\n4\r\nfour\r\n"),
                 IoError);
    EXPECT_EQ(game.position(), 1);
    EXPECT_EQ(game.bank().question_count(), 3);
    EXPECT_EQ(game.bank().at(1).question, q1);
    EXPECT_EQ(game.next_player(), 4);
    EXPECT_EQ(view.log, std::vector<std::string>{"ask_bank_file"});
    game.ask_next_question();
    EXPECT_EQ(rig.dir.read("vopros"), question_file(q2, a2));
}

TEST_F(HostGameTest, CancellingTheFileDialogChangesNothing) {
    game.ask_next_question();
    view.bank_file.reset();
    view.log.clear();
    game.choose_bank();
    EXPECT_EQ(view.log, std::vector<std::string>{"ask_bank_file"});
    EXPECT_EQ(game.position(), 1);
    EXPECT_EQ(game.next_player(), 4);
}

// Anybody can put an entry under a message file's name that is no file: a folder, a link, a
// FIFO. Claims pass over its number, so the host must too, or the game would stop there.
TEST(EntriesThatAreNoMessages, AreNobodysNumberInRegistrationAndAnswers) {
    struct {
        const char* name;
        std::function<void(const std::string&)> make;
    } kinds[] = {
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
#ifndef _WIN32
        {"a link", [](const std::string& path) { symlink("/etc/hostname", path.c_str()); }},
        {"a FIFO", [](const std::string& path) { mkfifo(path.c_str(), 0666); }},
#endif
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        GameRig rig;
        rig.load_bank(three_questions);
        kind.make(rig.dir / "start2");
        rig.registration(1, ru("Анна"));
        rig.registration(3, ru("Борис"));
        rig.game.registration_tick();
        EXPECT_EQ(rig.game.next_player(), 4);
        EXPECT_EQ(rig.view.cell(0, 3), ru("Борис"));
        rig.game.finish_registration();

        kind.make(rig.dir / "otvet1");
        rig.game.ask_next_question();
        EXPECT_FALSE(rig.view.was_set(1, 2)) << "number 2 is nobody's row";
        rig.answer(2, 3, 1);
        rig.game.answer_tick();
        EXPECT_TRUE(rig.view.answer_timer) << "Анна has not answered yet";
        rig.answer(3, 1, 1);
        rig.game.answer_tick();
        EXPECT_FALSE(rig.view.answer_timer) << "both players answered: the question closes";
        // The bonus belongs to answer file 1, which nobody sent.
        EXPECT_EQ(rig.game.question_score(1), 10);
        EXPECT_EQ(rig.game.question_score(3), 10);
        EXPECT_FALSE(rig.view.was_set(1, 2));
        EXPECT_TRUE(rig.exists("otvet1")) << "only files are deleted";
    }
}

}  // namespace

namespace {

// The quiz master learns how many questions came in, before registration opens.
TEST(BankReport, ALoadedBankIsReportedBeforeRegistrationOpens) {
    GameRig rig;
    rig.load_bank(bank_file({{"q1", {"1", "2", "3", "4"}, 1}, {"q2", {"1", "2", "3", "4"}, 2}}));
    ASSERT_EQ(rig.view.bank_reports.size(), 1u);
    EXPECT_EQ(utf8_from_cp1251(rig.view.bank_reports[0]),
              "2 вопроса, кодировка файла Windows-1251.");
    auto reported = std::find(rig.view.log.begin(), rig.view.log.end(), "show_bank_report");
    auto opened = std::find(rig.view.log.begin(), rig.view.log.end(), "set_registration_timer");
    EXPECT_LT(reported, opened);
}

}  // namespace

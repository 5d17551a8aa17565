// What the quiz master keeps: the results file after every closed question, a game that goes on
// after its host was killed, the end of a game, the question counter and the time limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/game_journal.h"
#include "host/results_file.h"
#include "host/tests/game_rig.h"
#include "tests/support/io_error_expect.h"

namespace {

// The quiz master's documents, apart from the shared folder.
class KeptResultsTest : public ::testing::Test {
  protected:
    // The documents folder is a scratch folder of its own, apart from the folder the pupils share,
    // so a test can tell what the host keeps for the quiz master from what it puts before the
    // class.
    void SetUp() override {
        rig.game.keep_results(documents.path() + "Кругозорка/");
        rig.load_bank(three_questions);
    }

    // Plays the open question: each (player, choice) sends in this order; then a tick.
    void answers(std::initializer_list<std::pair<int, int>> sent) {
        // File numbers start again at 1 with every call, so the order of the list is the order of
        // arrival, and that decides the points. With 1 as the right choice, {2, 1}, {1, 1}, {3, 4}
        // gives player 2 the 15 points of the first right answer, player 1 gets 10 and player 3
        // gets 0.
        int file = 1;
        for (auto [player, choice] : sent) rig.answer(file++, player, choice);
        // One tick closes the question only if every registered player is in the list; with
        // somebody left out and no time limit, it stays open.
        rig.game.answer_tick();
    }
    std::string results_file() const { return documents.read(results_name()); }
    // The moment is fixed to that of the first game. After a test moves the clock on and starts a
    // second game, results_file() still reads the first game's file.
    std::string results_name() const {
        return "Кругозорка/" + results_file_name("2026-12-21 15-30", "bank.txt");
    }
    // The host is killed: its mark stays in the folder, naming a process that runs no more.
    void kill_host() {
        // The computer's name in the mark stays as it was, so the dead host counts as one of this
        // computer. rig.game is not closed here on purpose of the scene: leave_folder() would
        // delete the journal that the next host needs.
        HostMark dead = *rig.folder.read_host_mark();
        // This is 2147483632, far above 4194304, the highest process number Linux gives out, so it
        // cannot hit a running process by chance.
        dead.process = 0x7ffffff0;
        rig.folder.replace_host_mark(dead);
    }

    // Declared before the rig and so destroyed after it: the folder is still there for as long as
    // the host that writes into it.
    ScratchFolder documents;
    GameRig rig;
};

// A host program started again on the folder of the game, with the same documents.
struct StartedAgain {
    StartedAgain(const GameRig& rig, const ScratchFolder& documents, bool yes)
        : host(rig.dir.path()) {
        // Both settings must come before resume_interrupted_game(): it puts its question to the
        // view during the call, and the journal it looks for lies in the results folder. No bank
        // is loaded here, because the resumed game has to bring its own.
        host.view.answer = yes;
        host.game.keep_results(documents.path() + "Кругозорка/");
        host.game.resume_interrupted_game();
    }
    // Column 0 holds the names, column 1 the points of the latest question and column 2 the
    // totals. Rows count from 1, and two pupils still to answer read as "---,---".
    std::string column(int c, int rows) const {
        std::string shown;
        for (int row = 1; row <= rows; ++row)
            shown += (row > 1 ? "," : "") + utf8_from_cp1251(host.view.cell(c, row));
        return shown;
    }
    HostProgram host;
};

TEST_F(KeptResultsTest, TheResultsFileHoldsTheClassAfterEveryClosedQuestion) {
    rig.registration(1, ru("Иванов; Иван"));
    rig.registration(2, ru("Петрова \"Аня\""));
    rig.registration(3, ru("=1+2"));
    rig.game.registration_tick();
    rig.game.finish_registration();
    const std::string bom = "\xEF\xBB\xBF";
    // The file is there before the first question, with everybody at 0 and sharing place 1. A name
    // with a semicolon or a quote is put in quotes, its own quotes doubled; a name that starts
    // with "=" gets an apostrophe, or a spreadsheet would take it for a formula.
    EXPECT_EQ(results_file(), bom +
                                  "Номер;Участник;Всего;Место\r\n"
                                  "1;\"Иванов; Иван\";0;1\r\n"
                                  "2;\"Петрова \"\"Аня\"\"\";0;1\r\n"
                                  "3;'=1+2;0;1\r\n");

    rig.game.ask_next_question();
    answers({{2, 1}, {1, 1}, {3, 4}});
    rig.game.ask_next_question();
    answers({{3, 2}, {1, 3}, {2, 2}});
    // Rows stay in the order of the numbers while the place follows the total: 25 is first, 15
    // second, 10 third.
    EXPECT_EQ(results_file(), bom +
                                  "Номер;Участник;1. Столица России?;2. Красная планета?;Всего;"
                                  "Место\r\n"
                                  "1;\"Иванов; Иван\";10;0;10;3\r\n"
                                  "2;\"Петрова \"\"Аня\"\"\";15;10;25;1\r\n"
                                  "3;'=1+2;0;15;15;2\r\n");
    EXPECT_EQ(rig.game.results_path(), documents / results_name());
    // Nothing of the results goes into the shared folder.
    for (const std::string& name : rig.dir.entries())
        EXPECT_EQ(name.find(".csv"), std::string::npos) << name;
}

TEST_F(KeptResultsTest, SaveAsWritesACopyWhereTheQuizMasterChooses) {
    rig.register_players(2);
    rig.game.ask_next_question();
    answers({{1, 1}, {2, 1}});
    rig.game.save_results_as(documents / "копия.csv");
    // The copy is held against the kept file and then against a table made from the results in
    // memory, so neither of the two can lag behind the other.
    EXPECT_EQ(documents.read("копия.csv"), results_file());
    EXPECT_EQ(documents.read("копия.csv"), results_table(rig.game.results()));
}

TEST_F(KeptResultsTest, AKilledHostGoesOnWithTheClassTheScoresAndTheNextQuestion) {
    rig.register_players(3);
    rig.game.ask_next_question();
    answers({{2, 1}, {1, 1}, {3, 4}});
    rig.game.ask_next_question();
    answers({{3, 2}, {1, 3}, {2, 2}});
    kill_host();

    StartedAgain again(rig, documents, true);
    // An assertion that stops the test, since the checks below index questions[0].
    ASSERT_EQ(again.host.view.questions.size(), 1u) << "no offer to go on";
    EXPECT_NE(utf8_from_cp1251(again.host.view.questions[0]).find("закрыто вопросов: 2"),
              std::string::npos)
        << utf8_from_cp1251(again.host.view.questions[0]);
    // The bank by its file name alone, whatever the system's path separator.
    EXPECT_NE(utf8_from_cp1251(again.host.view.questions[0]).find("банк «bank.txt»"),
              std::string::npos)
        << utf8_from_cp1251(again.host.view.questions[0]);
    HostGame& game = again.host.game;
    RecordingHostView& view = again.host.view;
    EXPECT_EQ(again.column(0, 3), "Игрок 1,Игрок 2,Игрок 3");
    // These are the points of question 2, where player 3 was first and player 2 second; the totals
    // after them add question 1.
    EXPECT_EQ(again.column(1, 3), "0,10,15");
    EXPECT_EQ(again.column(2, 3), "10,25,15");
    EXPECT_EQ(utf8_from_cp1251(view.counter), "Вопрос 2 из 3");
    EXPECT_TRUE(view.start_visible);
    EXPECT_TRUE(view.start_enabled);
    EXPECT_EQ(utf8_from_cp1251(view.start_caption), "Следующий вопрос");
    EXPECT_TRUE(view.registration_timer);
    EXPECT_FALSE(view.answer_timer);
    EXPECT_TRUE(game.holds_folder());

    // The next question is the one after the last closed one, and the pupils score on.
    game.ask_next_question();
    EXPECT_EQ(utf8_from_cp1251(view.question), "Сколько ног у паука?");
    // The old rig now only plays the pupils: it writes answers into the folder both hosts share,
    // and the resumed host reads them. Player 1 is first with the right choice 2 and goes from 10
    // to 25, player 2 goes from 25 to 35, and player 3 stays at 15.
    rig.answer(1, 1, 2);
    rig.answer(2, 3, 1);
    rig.answer(3, 2, 2);
    game.answer_tick();
    EXPECT_EQ(again.column(2, 3), "25,35,15");
    EXPECT_TRUE(view.game_over);
    // The resumed game goes on in the results file it began with, so the three questions end up in
    // one table.
    EXPECT_EQ(game.results_path(), documents / results_name());
    EXPECT_EQ(results_file(), results_table(game.results()));
    EXPECT_EQ(game.results().question_count(), 3);
}

TEST_F(KeptResultsTest, AQuestionOpenAtTheCrashStaysOpenAndItsAnswersCount) {
    rig.register_players(2);
    rig.game.ask_next_question();
    rig.answer(1, 2, 1);
    // This tick reads the answer of player 2 but cannot close the question, as player 1 has not
    // answered.
    rig.game.answer_tick();
    kill_host();

    StartedAgain again(rig, documents, true);
    RecordingHostView& view = again.host.view;
    EXPECT_TRUE(view.answer_timer);
    EXPECT_FALSE(view.start_visible);
    EXPECT_EQ(again.column(1, 2), "---,---");
    EXPECT_EQ(utf8_from_cp1251(view.question), "Столица России?");
    // The answer sent before the crash is read again; the other pupil answers now.
    rig.answer(2, 1, 1);
    again.host.game.answer_tick();
    // Player 2 keeps the 15 points of the first right answer, because the answer from before the
    // crash still lies in file 1, ahead of the new one in file 2.
    EXPECT_EQ(again.column(1, 2), "10,15");
    EXPECT_EQ(again.column(2, 2), "10,15");
}

// A host that goes on after a crash guards the game as the killed one did: it knows the
// question file it wrote and the account of every pupil's registration.
TEST_F(KeptResultsTest, AResumedHostPutsBackAQuestionFileThatWasSwapped) {
    rig.register_players(2);
    rig.game.ask_next_question();
    kill_host();

    StartedAgain again(rig, documents, true);
    // Read after the resume, so that it is the text the resumed host has to restore.
    const std::string own = rig.dir.read("vopros");
    rig.dir.write("vopros", "Столица Франции?\r\nПариж\r\nЛион\r\nНицца\r\nБрест\r\n");
    // The tick does both: it reports the swap as an error and puts the host's own question back.
    EXPECT_IO_ERROR(again.host.game.answer_tick(), io_code::access_denied);
    EXPECT_EQ(rig.dir.read("vopros"), own);
}

TEST_F(KeptResultsTest, NoForgetsTheInterruptedGame) {
    rig.register_players(2);
    kill_host();
    const std::string journal = rig.game.journal_path();
    ASSERT_TRUE(file_exists(journal));

    StartedAgain again(rig, documents, false);
    EXPECT_EQ(again.host.view.questions.size(), 1u);
    EXPECT_FALSE(file_exists(journal));
    EXPECT_EQ(again.host.game.next_player(), 1);
    EXPECT_FALSE(again.host.view.was_set(0, 1));
    // And it is not offered again.
    StartedAgain once_more(rig, documents, true);
    EXPECT_TRUE(once_more.host.view.questions.empty());
}

TEST_F(KeptResultsTest, NothingIsOfferedWhileTheGamesHostStillRunsOrAfterItClosed) {
    // kill_host() is not called, so the mark still names a process that runs. Closing the host in
    // the regular way then deletes the journal, and there is nothing to resume.
    rig.register_players(2);
    {
        StartedAgain beside(rig, documents, true);
        EXPECT_TRUE(beside.host.view.questions.empty()) << "the host of the game still runs";
    }
    rig.game.leave_folder();
    EXPECT_FALSE(file_exists(rig.game.journal_path()));
    StartedAgain after(rig, documents, true);
    EXPECT_TRUE(after.host.view.questions.empty());
}

TEST_F(KeptResultsTest, TheJournalSurvivesAFileThatIsNoJournal) {
    // The journal's name is derived from the path of the game's folder, so the text has to be
    // written under exactly that name for journal_path() to lead to it.
    documents.write(std::string("Кругозорка/") + journal_file_name(rig.dir.path()), "anything\r\n");
    TextLineFile file;
    EXPECT_THROW(read_journal(file, rig.game.journal_path()), IoError);
    EXPECT_FALSE(file.is_open());
}

TEST_F(KeptResultsTest, TheLastQuestionEndsTheGameWithTheStandingsAndANewBankPlaysOn) {
    rig.register_players(2);
    for (int q = 1; q <= 3; ++q) {
        rig.game.ask_next_question();
        EXPECT_EQ(utf8_from_cp1251(rig.view.counter), "Вопрос " + std::to_string(q) + " из 3");
        // Player 1 chooses 1, 2, 2, the right answers of the three questions, and is first each
        // time: 3 × 15 = 45. Player 2 is wrong each time.
        answers({{1, q == 1 ? 1 : 2}, {2, 4}});
        EXPECT_EQ(rig.view.standings_shown, q == 3 ? 1 : 0) << "after question " << q;
    }
    EXPECT_TRUE(rig.view.game_over);
    EXPECT_FALSE(rig.view.start_enabled);
    ASSERT_EQ(rig.view.standings.size(), 2u);
    EXPECT_EQ(rig.view.standings[0].number, 1);
    EXPECT_EQ(rig.view.standings[0].total, 45);
    EXPECT_EQ(rig.view.standings_file, documents / results_name());

    // Shown again from the menu.
    rig.game.show_standings();
    EXPECT_EQ(rig.view.standings_shown, 2);

    // Another bank: a new game with the same class, from nothing, in a results file of its own.
    const std::string first_results = results_file();
    // The name of a results file is made from the moment and the bank. With the same bank again,
    // only a new moment gives the second game a different name.
    rig.view.moment = "2026-12-21 16-10";
    rig.load_bank(three_questions);
    // The new bank opened registration again, so it has to be finished before the start button
    // returns.
    rig.game.finish_registration();
    EXPECT_TRUE(rig.view.start_visible);
    EXPECT_TRUE(rig.view.start_enabled);
    rig.game.ask_next_question();
    EXPECT_EQ(utf8_from_cp1251(rig.view.question), "Столица России?");
    answers({{2, 1}, {1, 1}});
    // Player 1 ended the first game with 45, so a total of 10 shows that the scores began anew.
    EXPECT_EQ(rig.game.total_score(1), 10);
    EXPECT_EQ(rig.game.total_score(2), 15);
    EXPECT_EQ(rig.game.results().question_count(), 1);
    EXPECT_EQ(results_file(), first_results) << "the finished game's file was changed";
    EXPECT_EQ(rig.game.results_path(),
              documents.path() + "Кругозорка/" + results_file_name("2026-12-21 16-10", "bank.txt"));
}

TEST_F(KeptResultsTest, TheTimeLimitClosesTheQuestionAsTheCloseCommandDoes) {
    rig.register_players(3);
    rig.game.set_time_limit(10);
    // The clock counts milliseconds. Asked at 5000 with a limit of 10 seconds, the question closes
    // at 15000. The countdown rounds up: at 9001 there are 5999 ms left, shown as 6 seconds, and 1
    // ms left still shows 1.
    rig.view.clock = 5000;
    rig.game.ask_next_question();
    EXPECT_EQ(utf8_from_cp1251(rig.view.countdown), "Осталось 10 с");
    rig.answer(1, 2, 1);
    struct Tick {
        int64_t clock;
        const char* countdown;  // after the tick
        bool open;
    };
    const Tick ticks[] = {
        {5500, "Осталось 10 с", true},
        {9001, "Осталось 6 с", true},
        {14999, "Осталось 1 с", true},
        {15000, "", false},
    };
    for (const Tick& tick : ticks) {
        // An answer that comes in the last moment counts.
        if (!tick.open) rig.answer(2, 3, 1);
        rig.view.clock = tick.clock;
        rig.game.answer_tick();
        EXPECT_EQ(utf8_from_cp1251(rig.view.countdown), tick.countdown) << "at " << tick.clock;
        EXPECT_EQ(rig.view.answer_timer, tick.open) << "at " << tick.clock;
    }
    EXPECT_EQ(utf8_from_cp1251(rig.view.cell(1, 1)), "0");
    EXPECT_EQ(utf8_from_cp1251(rig.view.cell(1, 2)), "15");
    EXPECT_EQ(utf8_from_cp1251(rig.view.cell(1, 3)), "10");
    EXPECT_TRUE(rig.view.start_visible);
}

TEST_F(KeptResultsTest, TheTimeLimitIsOffOrFrom10To300Seconds) {
    // Zero means no limit and is kept; other values are brought into the range, so 5 becomes 10
    // and 301 becomes 300.
    const std::pair<int, int> cases[] = {{0, 0}, {5, 10}, {10, 10}, {120, 120}, {301, 300}};
    for (auto [asked, kept] : cases) {
        rig.game.set_time_limit(asked);
        EXPECT_EQ(rig.game.time_limit(), kept) << asked;
    }
    rig.register_players(1);
    rig.game.set_time_limit(0);
    // A limit of 0 must not be taken for a deadline: one reckoned as the moment of asking plus 0
    // would be reached at the first tick.
    rig.view.clock = 1'000'000'000;
    rig.game.ask_next_question();
    rig.game.answer_tick();
    EXPECT_TRUE(rig.view.answer_timer) << "closed without a time limit";
    EXPECT_EQ(rig.view.countdown, "");
}

TEST(ResultsFileNameTest, NamesTheMomentAndTheBankInAnyFileSystem) {
    // Both kinds of slash end a folder name on any system. The characters ":" and "?" become "_",
    // and a dot at the very start is part of the name, not the beginning of an extension.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/учитель/банки/история.txt", "Кругозорка 2026-12-21 15-30 история.csv"},
        {"C:\\Банки\\geo:5?.txt", "Кругозорка 2026-12-21 15-30 geo_5_.csv"},
        {"/banks/no-extension", "Кругозорка 2026-12-21 15-30 no-extension.csv"},
        {"/banks/.hidden", "Кругозорка 2026-12-21 15-30 .hidden.csv"},
    };
    for (auto [bank, name] : cases) EXPECT_EQ(results_file_name("2026-12-21 15-30", bank), name);
}

}  // namespace

// One host per folder: a second quiz master's program on a folder whose game goes on starts
// nothing there, unless the quiz master takes the game over; a host that was killed is taken
// over without a word on its own computer.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

#include "host/tests/game_rig.h"

namespace {

const std::string one_question = bank_file({{"q", {"1", "2", "3", "4"}, 1}});

// A process number that ran a moment ago and runs no more.
int32_t ended_process() {
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

class OneHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        first.load_bank(one_question);
        first.register_players(2);
        first.game.ask_next_question();
    }
    void choose_bank(HostProgram& host) {
        host.view.bank_file = first.dir / "bank.txt";
        host.game.choose_bank();
    }
    void mark(const std::string& bytes) { first.dir.write("vedushchiy", bytes); }

    GameRig first;
    HostProgram second{first.dir.path()};
};

TEST_F(OneHostTest, ASecondHostRefusesUnlessTheQuizMasterTakesOver) {
    const std::string first_mark = first.dir.read("vedushchiy");
    second.view.answer = false;
    second.view.log.clear();
    choose_bank(second);
    ASSERT_EQ(second.view.questions.size(), 1u);
    EXPECT_NE(second.view.questions[0].find(ru("уже идёт игра")), Text::npos);
    EXPECT_EQ(second.view.log, (std::vector<std::string>{"ask"})) << "no bank, no registration";
    EXPECT_FALSE(second.game.holds_folder());
    EXPECT_EQ(first.dir.read("vedushchiy"), first_mark);

    // Closed, the refused host deletes nothing of the game.
    second.game.leave_folder();
    EXPECT_TRUE(first.exists("start1") && first.exists("start2") && first.exists("vopros"));

    // Asked again at the next command; this time the quiz master takes the game over, and the
    // class with it.
    HostProgram third(first.dir.path());
    choose_bank(third);
    EXPECT_EQ(third.view.questions.size(), 1u);
    EXPECT_TRUE(third.game.holds_folder());
    EXPECT_NE(first.dir.read("vedushchiy"), first_mark);
    third.game.registration_tick();
    EXPECT_EQ(third.game.next_player(), 3);
    EXPECT_EQ(third.view.cell(0, 2), ru("Игрок 2"));

    // The host it took the game from, closed later, leaves the files to the new one.
    first.game.leave_folder();
    EXPECT_TRUE(first.exists("start1") && first.exists("vedushchiy"));
    third.game.leave_folder();
    EXPECT_EQ(first.dir.entries(), std::set<std::string>{"bank.txt"});
}

TEST_F(OneHostTest, WhoHoldsTheFolderIsNamedInTheQuestion) {
    struct {
        const char* what;
        std::string mark;
        bool asked;
        std::string named;  // UTF-8
    } cases[] = {
        {"a host killed on this computer",
         this_host().computer + "\r\n" + std::to_string(ended_process()) + "\r\n7\r\n", false, ""},
        {"a host of this computer still running",
         this_host().computer + "\r\n" + std::to_string(getpid()) + "\r\n7\r\n", true,
         "на этом компьютере"},
        {"a host of another computer", "class-pc-3\r\n4242\r\n7\r\n", true, "«class-pc-3»"},
        {"a mark without numbers", "class-pc-3\r\n<b>\r\n", true, "«class-pc-3»"},
        {"an empty mark", "", true, "«»"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mark(c.mark);
        HostProgram host(first.dir.path());
        host.view.answer = false;
        choose_bank(host);
        EXPECT_EQ(host.view.questions.size(), c.asked ? 1u : 0u);
        EXPECT_EQ(host.game.holds_folder(), !c.asked);
        EXPECT_EQ(host.view.registration_timer, !c.asked);
        if (c.asked) {
            EXPECT_NE(host.view.questions[0].find(ru(c.named)), Text::npos);
            EXPECT_EQ(first.dir.read("vedushchiy"), c.mark) << "the mark stays";
        } else {
            EXPECT_NE(first.dir.read("vedushchiy"), c.mark) << "taken over";
        }
    }
}

TEST_F(OneHostTest, ANewGameOfARefusedHostClearsNothing) {
    second.view.answer = false;
    second.game.new_game();
    EXPECT_EQ(second.view.questions.size(), 1u) << "only the question of the folder";
    EXPECT_TRUE(first.exists("start1") && first.exists("vopros"));
}

}  // namespace

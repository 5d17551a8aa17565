// Registration of players through real files, as the host's window drives it.
#include <gtest/gtest.h>

#include "host/tests/game_rig.h"
#include "tests/support/io_error_expect.h"

namespace {

class RegistrationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rig.load_bank(bank_file({{"q", {"1", "2", "3", "4"}, 1}}));
        // Loading the bank leaves entries in the log. Cleared here, an empty log later proves that
        // a tick did not touch the window.
        rig.view.log.clear();
    }

    std::string names() const {
        std::string shown;
        // A row that was not set and a row with an empty name both show as nothing before the ";",
        // so a test that must tell them apart asks was_set().
        for (int row = 1; row <= 4; ++row) shown += utf8_from_cp1251(rig.view.cell(0, row)) + ";";
        return shown;
    }

    // Members are initialised in the order of declaration, so the rig has to stand above the two
    // references into it.
    GameRig rig;
    HostGame& game = rig.game;
    RecordingHostView& view = rig.view;
};

TEST_F(RegistrationTest, LoadingABankOpensRegistration) {
    EXPECT_TRUE(view.registration_timer);
    EXPECT_TRUE(view.finish_visible);
    EXPECT_EQ(game.next_player(), 1);
    EXPECT_FALSE(view.start_visible);
}

TEST_F(RegistrationTest, ATickWithoutNewFilesChangesNothing) {
    game.registration_tick();
    EXPECT_EQ(game.next_player(), 1);
    EXPECT_TRUE(view.log.empty());
}

TEST_F(RegistrationTest, OneTickTakesAnUnbrokenRunInNumberOrder) {
    rig.registration(1, ru("Иванов Иван"));
    // A line end alone is a finished file with an empty name, unlike a file of no bytes, which the
    // host waits for.
    rig.dir.write("start2", "\r\n");
    rig.dir.write("start3", "  Petrov  \r\nsecond line\r\n");
    game.registration_tick();
    EXPECT_EQ(game.next_player(), 4);
    // Only the first line of a file is the name, and its spaces are kept.
    EXPECT_EQ(names(), "Иванов Иван;;  Petrov  ;;");
    EXPECT_TRUE(view.was_set(0, 2)) << "an empty name is a player all the same";
}

// An empty file is one its writer has not filled yet, and is read at a later tick; a file that
// stays empty (a pupil who claimed a number by hand and never wrote) holds back the pupils after
// it for a few ticks only.
TEST_F(RegistrationTest, AnEmptyFileWaitsAFewTicksAndThenHoldsBackNobody) {
    rig.registration(1, "one");
    rig.dir.write("start2", "");
    rig.registration(3, "three");
    game.registration_tick();
    EXPECT_EQ(game.next_player(), 2) << "an empty file read at once";
    // Filled before the host gives up on it, number 2 is taken at the next tick, and number 3
    // behind it in the same one.
    rig.dir.write("start2", "two\r\n");
    game.registration_tick();
    EXPECT_EQ(game.next_player(), 4);
    EXPECT_EQ(names(), "one;two;three;;");

    rig.dir.write("start4", "");
    rig.registration(5, "five");
    int ticks = 0;
    // The bound of 100 ends the loop even if the host were to wait for ever; the checks below then
    // fail instead of the test hanging.
    while (game.next_player() == 4 && ticks < 100) {
        game.registration_tick();
        ++ticks;
    }
    EXPECT_GT(ticks, 1) << "an empty file taken at the first tick";
    EXPECT_LT(ticks, 10) << "an empty file held back the class";
    // The tick that gives up on number 4 goes straight on to number 5, so the next number is 6.
    EXPECT_EQ(game.next_player(), 6);
    EXPECT_EQ(utf8_from_cp1251(view.cell(0, 5)), "five");
}

TEST_F(RegistrationTest, AMissingNumberHoldsBackTheHigherOnes) {
    rig.registration(1, "one");
    rig.registration(3, "three");
    game.registration_tick();
    EXPECT_EQ(game.next_player(), 2);
    EXPECT_EQ(names(), "one;;;;");
    // A second tick with number 2 still missing must neither skip it nor read number 1 again.
    game.registration_tick();
    EXPECT_EQ(game.next_player(), 2);
    rig.registration(2, "two");
    game.registration_tick();
    EXPECT_EQ(game.next_player(), 4);
    EXPECT_EQ(names(), "one;two;three;;");
}

TEST_F(RegistrationTest, AFileItsPlayerStillWritesIsReadAtALaterTick) {
    rig.registration(1, "one");
    rig.registration(2, "two");
    rig.registration(3, "three");
    LockHolder writing(rig.dir / "start2", F_WRLCK);
    // Without the lock the tick would simply succeed, and the error expected next would say
    // nothing about a file in use.
    ASSERT_TRUE(writing.holds());
    EXPECT_IO_ERROR(game.registration_tick(), io_code::sharing_violation);
    EXPECT_EQ(game.next_player(), 2) << "the name read before the failure stays taken";
    EXPECT_EQ(names(), "one;;;;");
    // The next tick starts at number 2, where the failed one stopped, and takes 2 and 3 together.
    writing.release();
    game.registration_tick();
    EXPECT_EQ(game.next_player(), 4);
    EXPECT_EQ(names(), "one;two;three;;");
}

// The registration files are the class list: they stay for the whole game, so that no claim
// gives a pupil's number to anybody else, and the host goes on reading them for latecomers.
TEST_F(RegistrationTest, FinishingKeepsTheClassListAndLetsLatecomersIn) {
    for (int n = 1; n <= 3; ++n) rig.registration(n, "p" + std::to_string(n));
    game.registration_tick();
    // Written after the last tick, so finishing registration finds it unread. The next number
    // stays 4 until the tick below takes the latecomer and makes it 5.
    rig.registration(4, "late");
    game.finish_registration();
    EXPECT_TRUE(view.registration_timer) << "latecomers are still read";
    EXPECT_TRUE(view.start_visible);
    EXPECT_FALSE(view.finish_visible);
    EXPECT_EQ(game.next_player(), 4);
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(rig.exists("start" + std::to_string(n))) << n;
    game.registration_tick();
    EXPECT_EQ(game.next_player(), 5);
    EXPECT_EQ(names(), "p1;p2;p3;late;");
    EXPECT_FALSE(view.finish_visible);
}

TEST_F(RegistrationTest, NoMoreThan100Players) {
    for (int n = 1; n <= 102; ++n) rig.registration(n, "p" + std::to_string(n));
    game.registration_tick();
    // A second tick shows that 100 is the limit for the whole class and not for one tick; the
    // files of 101 and 102 are left where they are.
    game.registration_tick();
    EXPECT_EQ(game.next_player(), 101);
    EXPECT_EQ(view.cell(0, 100), "p100");
    EXPECT_FALSE(view.was_set(0, 101));
    EXPECT_TRUE(rig.exists("start101"));
    EXPECT_TRUE(rig.exists("start102"));
}

TEST_F(RegistrationTest, ANewBankKeepsTheClass) {
    rig.register_players(2);
    rig.load_bank(bank_file({{"q", {"1", "2", "3", "4"}, 2}}));
    EXPECT_EQ(game.next_player(), 3) << "nobody registers again";
    EXPECT_TRUE(view.registration_timer);
    EXPECT_TRUE(view.finish_visible);
    // The new bank has written to the log by now; cleared here, it shows whether the tick sets the
    // rows of the two known players again.
    view.log.clear();
    game.registration_tick();
    EXPECT_TRUE(view.log.empty()) << "the rows stay as they are";
    rig.registration(3, "third");
    game.registration_tick();
    // Number 3 follows the two players kept from the old bank, so the numbering goes on across
    // banks.
    EXPECT_EQ(names(), utf8_from_cp1251(ru("Игрок 1;Игрок 2;")) + "third;;");
}

}  // namespace

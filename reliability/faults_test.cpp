// The file system failing under a game: a disk that fills, a folder that goes away and comes
// back, a folder that becomes read-only, a file that another program holds. For each: what the
// quiz master and the pupils see, and that once the fault is gone the game goes on where it was,
// with no answer lost and none counted twice.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "reliability/game_fixture.h"
#include "reliability/question_watcher.h"
#include "tests/support/lock_holder.h"

namespace {

using Boxes = std::map<std::string, int>;

class FaultsTest : public GameFixture {
  protected:
    // Two players registered and the registration finished.
    void two_players() {
        join("Anna");
        join("Boris");
        host_registers();
        ASSERT_EQ(host->game().next_player(), 3);
        host->press(&HostGame::finish_registration);
    }
    PlayerBench& anna() { return *players[0]; }
    PlayerBench& boris() { return *players[1]; }

    // Fills the folder's file system with a file of its own until it refuses, then frees
    // `free_bytes` of it again.
    void fill_disk(off_t free_bytes) {
        int fd = open((game / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ASSERT_GE(fd, 0);
        static const char block[4096] = {};
        while (write(fd, block, sizeof block) > 0) {
        }
        off_t size = lseek(fd, 0, SEEK_END);
        ASSERT_EQ(ftruncate(fd, size > free_bytes ? size - free_bytes : 0), 0);
        close(fd);
    }
    void free_disk() { unlink((game / "filler").c_str()); }
};

TEST_F(FaultsTest, DiskFillsWhileTheHostPublishes) {
    if (!ScratchFolder::can_mount()) GTEST_SKIP() << "needs root to mount a small file system";
    game.mount_tmpfs(256 << 10);
    // Question 2 takes three pages of the file system, more than will be free.
    questions[1].question = Text(6000, 'Q');
    for (Text& answer : questions[1].answers) answer = Text(1000, 'A');
    desk.write("bank.txt", bank_file(questions));
    ASSERT_TRUE(host->open_bank(desk / "bank.txt"));
    two_players();
    ASSERT_TRUE(play_question({correct(1), wrong(1)})) << host->error_list();
    QuestionWatcher watcher(game.path(), questions);

    // The quiz master presses again and again while the disk stays full.
    fill_disk(4096);
    constexpr int presses = 200;
    for (int press = 0; press < presses; ++press)
        EXPECT_FALSE(host->press(&HostGame::ask_next_question));
    EXPECT_EQ(host->error_counts(), (Boxes{{"I/O error 112.", presses}}));
    EXPECT_EQ(game.read("vopros"), question_file(questions[0])) << "question 1 was damaged";
    EXPECT_EQ(game.temporary_entries().size(), 0u) << "the failed question stayed behind";
    EXPECT_EQ(host->game().position(), 1);
    EXPECT_TRUE(host->start_offered()) << "the quiz master cannot try again";
    players_look();
    EXPECT_EQ(anna().view().question_text(), questions[0].question);

    // Room again: the same question is asked, not the one after it.
    free_disk();
    ASSERT_TRUE(host->press(&HostGame::ask_next_question)) << host->error_list();
    EXPECT_EQ(host->game().position(), 2);
    EXPECT_EQ(game.read("vopros"), question_file(questions[1]));
    players_look();
    EXPECT_EQ(anna().view().question_text(), questions[1].question);

    // Full while the pupils send: their answers fail whole and are sent again later.
    fill_disk(0);
    EXPECT_FALSE(anna().send(correct(2)));
    EXPECT_FALSE(boris().send(correct(2)));
    EXPECT_EQ(anna().error_boxes(), std::vector<std::string>{"I/O error 112."});
    EXPECT_FALSE(game.exists("otvet1")) << "a half-written answer is visible";
    EXPECT_EQ(game.temporary_entries().size(), 0u);
    host->press(&HostGame::answer_tick);
    EXPECT_FALSE(host->start_visible());
    free_disk();
    EXPECT_TRUE(boris().send(correct(2)));
    EXPECT_TRUE(anna().send(correct(2)));
    host->press(&HostGame::answer_tick);
    EXPECT_TRUE(host->start_visible());
    EXPECT_EQ(host->game().total_score(1), 15 + 10);
    EXPECT_EQ(host->game().total_score(2), 0 + 15);

    QuestionWatcher::Tally seen = watcher.stop();
    std::cout << "figure: " << presses << " publications on a full disk; meanwhile a player read "
              << "the question file " << seen.readings << " times, " << seen.broken
              << " readings not whole\n";
    EXPECT_EQ(seen.broken, 0) << "a player saw: " << seen.first_broken;
    EXPECT_EQ(seen.errors, 0);
    EXPECT_GT(seen.readings, 0);
    EXPECT_EQ(host->error_boxes().size(), size_t{presses}) << host->error_list();
}

// Moves the game folder away, as a share that drops, until destroyed or brought back.
class FolderAway {
  public:
    explicit FolderAway(const ScratchFolder& folder)
        : path_(folder.path().substr(0, folder.path().size() - 1)), away_(path_ + ".away") {
        away = std::rename(path_.c_str(), away_.c_str()) == 0;
    }
    ~FolderAway() { back(); }
    void back() {
        if (away) std::rename(away_.c_str(), path_.c_str());
        away = false;
    }
    bool away = false;

  private:
    std::string path_, away_;
};

TEST_F(FaultsTest, FolderGoesAwayAndComesBack) {
    two_players();
    ASSERT_TRUE(host->press(&HostGame::ask_next_question));
    players_look();
    EXPECT_TRUE(anna().send(correct(1)));
    {
        FolderAway gone(game);
        ASSERT_TRUE(gone.away);
        // The host finds nothing new, which is no error; the pupil's send fails.
        host->press(&HostGame::answer_tick);
        host->press(&HostGame::answer_tick);
        EXPECT_FALSE(boris().send(correct(1)));
        players_look();
        EXPECT_EQ(boris().view().question_text(), questions[0].question) << "the screen changed";
        EXPECT_TRUE(host->error_boxes().empty()) << host->error_list();
        EXPECT_EQ(boris().error_boxes(), std::vector<std::string>{"Invalid filename."});
    }
    host->press(&HostGame::answer_tick);
    EXPECT_FALSE(host->start_visible()) << "closed without Boris";
    EXPECT_TRUE(boris().send(correct(1)));
    host->press(&HostGame::answer_tick);
    ASSERT_TRUE(host->start_visible());
    EXPECT_EQ(host->game().total_score(1), 15);
    EXPECT_EQ(host->game().total_score(2), 10);

    {
        FolderAway gone(game);
        EXPECT_FALSE(host->press(&HostGame::ask_next_question));
        EXPECT_EQ(host->error_counts(), (Boxes{{"Invalid filename.", 1}}));
        EXPECT_EQ(host->game().position(), 1);
        EXPECT_EQ(host->question(), questions[0].question) << "the host showed a question it "
                                                              "could not publish";
    }
    ASSERT_TRUE(play_question({wrong(2), correct(2)})) << host->error_list();
    EXPECT_EQ(host->game().position(), 2);
    EXPECT_EQ(anna().view().question_text(), questions[1].question);
    EXPECT_EQ(host->game().total_score(1), 15);
    EXPECT_EQ(host->game().total_score(2), 20);
    EXPECT_EQ(game.temporary_entries().size(), 0u);
}

TEST_F(FaultsTest, FolderTurnsReadOnly) {
    if (!ScratchFolder::can_mount()) GTEST_SKIP() << "needs root for a read-only mount";
    join("Anna");
    join("Boris");
    host_registers();
    game.set_read_only(true);
    // The registration files stay for the whole game.
    host->press(&HostGame::finish_registration);
    EXPECT_TRUE(game.exists("start1") && game.exists("start2"));
    EXPECT_FALSE(host->press(&HostGame::ask_next_question));
    EXPECT_EQ(host->error_counts(), (Boxes{{"File access denied.", 1}}));
    EXPECT_EQ(host->game().position(), 0);

    game.set_read_only(false);
    ASSERT_TRUE(host->press(&HostGame::ask_next_question));
    players_look();
    EXPECT_TRUE(anna().send(correct(1)));
    game.set_read_only(true);
    EXPECT_FALSE(boris().send(correct(1)));
    EXPECT_EQ(boris().error_boxes(), std::vector<std::string>{"File access denied."});
    // Reading goes on in a read-only folder.
    host->press(&HostGame::answer_tick);
    EXPECT_EQ(host->game().answer_seq(), 2);
    game.set_read_only(false);
    EXPECT_TRUE(boris().send(correct(1)));
    host->press(&HostGame::answer_tick);
    ASSERT_TRUE(host->start_visible());
    EXPECT_EQ(host->game().total_score(1), 15);
    EXPECT_EQ(host->game().total_score(2), 10);
    EXPECT_FALSE(game.exists("otvet1") || game.exists("otvet2")) << "answers left after closing";
    EXPECT_EQ(host->error_boxes().size(), 1u) << host->error_list();
}

TEST_F(FaultsTest, FolderWithoutWritePermissionForThePupil) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    // The game folder belongs to root and is not writable for others: a pupil's account.
    chmod(game.path().c_str(), 0755);
    two_players();
    ASSERT_TRUE(host->press(&HostGame::ask_next_question));
    int code = run_as_nobody([&] {
        PlayerBench pupil(game.path(), "Vera");
        pupil.press(&PlayerClient::question_tick);
        if (pupil.view().question_text() != questions[0].question) return 90;  // cannot read
        if (pupil.press(&PlayerClient::register_player)) return 91;
        if (pupil.error_boxes() != std::vector<std::string>{"File access denied."}) return 92;
        return 0;
    });
    EXPECT_EQ(code, 0) << "90: could not read the question, 91: wrote into the folder, 92: "
                          "another error box";
    EXPECT_EQ(game.temporary_entries().size(), 0u);
    // Anna and Boris hold start1 and start2 for the game; Vera would have taken start3.
    EXPECT_FALSE(game.exists("start3"));
}

TEST_F(FaultsTest, RegistrationFileHeldByAnotherProgram) {
    join("Anna");
    join("Boris");
    LockHolder writer(game / "start2", F_WRLCK);
    ASSERT_TRUE(writer.holds());
    for (int tick = 0; tick < 3; ++tick) host->press(&HostGame::registration_tick);
    EXPECT_EQ(host->error_counts(), (Boxes{{"I/O error 32.", 3}}));
    EXPECT_EQ(host->game().next_player(), 2) << "start1 is taken, start2 waits";
    writer.release();
    host->press(&HostGame::registration_tick);
    EXPECT_EQ(host->game().next_player(), 3);
    EXPECT_EQ(host->cell(0, 2), "Boris");
}

TEST_F(FaultsTest, AnswerFileHeldByAnotherProgram) {
    two_players();
    ASSERT_TRUE(host->press(&HostGame::ask_next_question));
    players_look();
    anna().send(correct(1));
    {
        LockHolder writer(game / "otvet1", F_WRLCK);
        ASSERT_TRUE(writer.holds());
        boris().send(correct(1));
        host->press(&HostGame::answer_tick);
        host->press(&HostGame::answer_tick);
        EXPECT_EQ(host->error_counts(), (Boxes{{"I/O error 32.", 2}}));
        EXPECT_EQ(host->game().answer_seq(), 1);
    }
    host->press(&HostGame::answer_tick);
    ASSERT_TRUE(host->start_visible());
    EXPECT_EQ(host->game().total_score(1), 15) << "scored once, not once per try";
    EXPECT_EQ(host->game().total_score(2), 10);
}

TEST_F(FaultsTest, QuestionFileReadWhileTheHostReplacesIt) {
    two_players();
    ASSERT_TRUE(play_question({correct(1), correct(1)}));
    // A pupil's program in the middle of reading the question: the host replaces the file
    // all the same, and the reader keeps the question it opened.
    LockHolder reader(game / "vopros", F_RDLCK);
    ASSERT_TRUE(reader.holds());
    EXPECT_TRUE(host->press(&HostGame::ask_next_question)) << host->error_list();
    players_look();
    EXPECT_EQ(anna().view().question_text(), questions[1].question);
}

TEST_F(FaultsTest, RegistrationFileTheHostMayNotRead) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    // A registration file that the quiz master's account may not read, then may.
    join("Anna");
    chmod((game / "start1").c_str(), 0600);
    chmod(desk.path().c_str(), 0755);
    chmod((desk / "bank.txt").c_str(), 0644);
    // The quiz master's account writes in the folder: it marks the game as its own there.
    chmod(game.path().c_str(), 0777);
    auto host_as_nobody = [&] {
        HostBench other(game.path());
        if (!other.open_bank(desk / "bank.txt")) return 80;
        other.press(&HostGame::registration_tick);
        if (other.game().next_player() == 2 && other.cell(0, 1) == "Anna") return 0;
        if (other.error_counts() == Boxes{{"File access denied.", 1}}) return 1;
        return 81;
    };
    EXPECT_EQ(run_as_nobody(host_as_nobody), 1) << "0: read, 1: access denied shown";
    chmod((game / "start1").c_str(), 0644);
    EXPECT_EQ(run_as_nobody(host_as_nobody), 0);
}

}  // namespace

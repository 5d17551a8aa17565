// A pupil who writes the game's files by hand, as anybody who may write into the shared folder
// can: answers in other pupils' names, a question file of their own, answer files held open so
// that they cannot be deleted, entries under the host's own names, and the names of the
// programs' temporary files taken in advance. Each wins nothing and stops nothing; what can be
// noticed is shown to the quiz master.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "exchange/code_page.h"
#include "reliability/game_fixture.h"
#include "tests/support/lock_holder.h"

namespace {

// A file written whole under a name of the pupil's choosing, then renamed over `name`: what a
// pupil's script does to replace a file it may not write into.
void rename_over(const ScratchFolder& folder, const std::string& name, const std::string& bytes) {
    folder.write(".mine", bytes);
    ASSERT_EQ(std::rename((folder / ".mine").c_str(), (folder / name).c_str()), 0);
}

using HostilePupilTest = GameFixture;

// The pupil's own question file in place of the host's, renamed over it or written into it:
// the host notices at its next tick, puts its own back and tells the quiz master.
TEST_F(HostilePupilTest, ASwappedQuestionIsPutBackAndReported) {
    struct Swap {
        const char* how;
        bool in_place;
    };
    for (const Swap& swap : {Swap{"renamed over the host's file", false},
                             Swap{"written into the host's file", true}}) {
        SCOPED_TRACE(swap.how);
        start_over();
        PlayerBench& pupil = join("Pupil");
        host_registers();
        host->press(&HostGame::finish_registration);
        ASSERT_TRUE(host->press(&HostGame::ask_next_question)) << host->error_list();
        TestQuestion swapped = questions[0];
        std::swap(swapped.answers[1], swapped.answers[2]);
        if (swap.in_place) {
            const int fd = ::open((game / "vopros").c_str(), O_WRONLY | O_TRUNC);
            ASSERT_GE(fd, 0);
            const std::string bytes = question_file(swapped);
            ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
            ::close(fd);
        } else {
            rename_over(game, "vopros", question_file(swapped));
        }
        pupil.tick();
        ASSERT_EQ(pupil.view().answer_text(2), swapped.answers[1]) << "the swap did not work";

        EXPECT_FALSE(host->press(&HostGame::answer_tick));
        EXPECT_EQ(game.read("vopros"), question_file(questions[0]));
        ASSERT_EQ(host->error_boxes().size(), 1u) << host->error_list();
        EXPECT_NE(host->error_boxes()[0].find("подменил файл вопроса"), std::string::npos)
            << host->error_boxes()[0];
        pupil.tick();
        EXPECT_EQ(pupil.view().answer_text(2), questions[0].answers[1]);
        // The host's own file stands: later ticks find nothing to report.
        EXPECT_TRUE(host->press(&HostGame::answer_tick));
        EXPECT_TRUE(host->press(&HostGame::registration_tick));
        EXPECT_EQ(host->error_boxes().size(), 1u) << host->error_list();
    }
}

// A file the host could not delete, because somebody holds it open, is read once and never
// again: it earns nothing at the next question, and the pupil's real answer to that one counts.
TEST_F(HostilePupilTest, AnAnswerFileHeldOpenNeverCountsAgain) {
    PlayerBench& anna = join("Anna");
    PlayerBench& boris = join("Boris");
    host_registers();
    host->press(&HostGame::finish_registration);
    ASSERT_TRUE(host->press(&HostGame::ask_next_question));
    players_look();
    ASSERT_TRUE(anna.send(correct(1)));
    // Held with nothing but a shared read lock, from the moment it was written.
    LockHolder holder(game / "otvet1", F_RDLCK);
    ASSERT_TRUE(holder.holds());
    ASSERT_TRUE(boris.send(wrong(1)));
    host->press(&HostGame::answer_tick);
    ASSERT_TRUE(host->start_visible()) << "the first question did not close";
    EXPECT_EQ(host->game().total_score(anna.number()), 15);

    for (int position = 2; position <= 3; ++position) {
        SCOPED_TRACE("question " + std::to_string(position));
        ASSERT_TRUE(host->press(&HostGame::ask_next_question)) << host->error_list();
        ASSERT_TRUE(game.exists("otvet1")) << "the held file was deleted after all";
        host->press(&HostGame::answer_tick);
        EXPECT_EQ(host->cell(1, anna.number()), "---") << "the held file was scored again";
        EXPECT_FALSE(host->start_visible());
        players_look();
        ASSERT_TRUE(boris.send(correct(position)));
        ASSERT_TRUE(anna.send(correct(position)));
        host->press(&HostGame::answer_tick);
        ASSERT_TRUE(host->start_visible()) << "the question did not close";
        // Boris sent the first answer of the question; the held file was sent for none.
        EXPECT_EQ(host->game().question_score(boris.number()), 15);
        EXPECT_EQ(host->game().question_score(anna.number()), 10);
    }
    EXPECT_EQ(host->game().total_score(anna.number()), 35);
    EXPECT_TRUE(host->error_boxes().empty()) << host->error_list();
}

// Entries that are no files, under the names only the host writes: asking succeeds, and the
// players see the question.
TEST_F(HostilePupilTest, EntriesUnderTheHostsOwnNamesAreTakenAway) {
    struct Entry {
        const char* what;
        std::function<void(const std::string&)> plant;
    };
    const Entry entries[] = {
        {"an empty folder",
         [](const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0777), 0); }},
        {"a folder with a file in it",
         [](const std::string& path) {
             ASSERT_EQ(mkdir(path.c_str(), 0777), 0);
             ASSERT_EQ(close(open((path + "/keep").c_str(), O_CREAT | O_WRONLY, 0666)), 0);
         }},
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0666), 0); }},
        {"a dangling link",
         [](const std::string& path) { ASSERT_EQ(symlink("/nonexistent", path.c_str()), 0); }},
    };
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.what);
        start_over();
        PlayerBench& pupil = join("Pupil");
        host_registers();
        host->press(&HostGame::finish_registration);
        entry.plant(game / "vopros");
        EXPECT_TRUE(host->press(&HostGame::ask_next_question)) << host->error_list();
        EXPECT_EQ(game.read("vopros"), question_file(questions[0]));
        pupil.tick();
        EXPECT_EQ(pupil.view().question_text(), questions[0].question);
        // Planted again between questions: the next one is asked all the same.
        host->press(&HostGame::close_question);
        std::filesystem::remove_all(game / "vopros");
        entry.plant(game / "vopros");
        EXPECT_TRUE(host->press(&HostGame::ask_next_question)) << host->error_list();
        EXPECT_EQ(game.read("vopros"), question_file(questions[1]));
    }
}

// The old temporary names were the computer, the process and a counter: a pupil who knew them
// could take hundreds of them in advance, and every publication of that program failed.
TEST_F(HostilePupilTest, TemporaryNamesCannotBeTakenInAdvance) {
    PlayerBench& pupil = join("Pupil");
    host_registers();
    host->press(&HostGame::finish_registration);
    char computer[256] = "host";
    gethostname(computer, sizeof computer - 1);
    const std::string prefix =
        ".kz-" + std::string(computer) + "-" + std::to_string(getpid()) + "-";
    for (int n = 1; n <= 1000; ++n) game.write(prefix + std::to_string(n) + ".tmp", "");
    EXPECT_TRUE(host->press(&HostGame::ask_next_question)) << host->error_list();
    players_look();
    EXPECT_TRUE(pupil.send(correct(1))) << pupil.error_boxes().back();
    host->press(&HostGame::answer_tick);
    EXPECT_TRUE(host->start_visible());
    EXPECT_EQ(host->game().total_score(pupil.number()), 15);
}

// Two pupils, each with an account of their own, as on a share with per-pupil accounts. Boris
// writes the first answer as his own, right, and a wrong one in Anna's name, before she can
// answer: his forgery is not scored, the scoreboard marks both rows, and Anna's own answer
// counts.
TEST_F(HostilePupilTest, AnAnswerCountsOnlyFromTheAccountThatRegisteredItsPlayer) {
    const std::optional<Account> anna_account = local_account("kzpupil1");
    const std::optional<Account> boris_account = local_account("kzpupil2");
    if (!anna_account || !boris_account)
        GTEST_SKIP() << "needs two local accounts, made with useradd as root";
    ASSERT_EQ(chmod(game.path().c_str(), 0777), 0);
    const auto registers = [&](const Account& account, const char* name) {
        return run_as(account, [&] {
            PlayerBench pupil(game.path(), name);
            return pupil.press(&PlayerClient::register_player) ? pupil.number() : 0;
        });
    };
    ASSERT_EQ(registers(*anna_account, "Anna"), 1);
    ASSERT_EQ(registers(*boris_account, "Boris"), 2);
    host_registers();
    ASSERT_EQ(host->game().next_player(), 3);
    host->press(&HostGame::finish_registration);
    ASSERT_TRUE(host->press(&HostGame::ask_next_question));

    const auto claims = [&](const Account& account, int player, int box) {
        return run_as(account, [&] {
            TextLineFile file;
            ExchangeFolder folder(file, game / "quizplayer");
            return int(folder.claim_first_free(stem::answer, {player, box}));
        });
    };
    ASSERT_EQ(claims(*boris_account, 2, correct(1)), 1);
    ASSERT_EQ(claims(*boris_account, 1, wrong(1)), 2);
    host->press(&HostGame::answer_tick);
    EXPECT_EQ(host->cell(1, 1), "---") << "the forged answer was scored";
    EXPECT_EQ(host->cell(1, 2), "+++");
    EXPECT_NE(host->cell(0, 1).find(cp1251_from_utf8("за него ответил другой")), std::string::npos)
        << utf8_from_cp1251(host->cell(0, 1));
    EXPECT_NE(host->cell(0, 2).find(cp1251_from_utf8("подделал ответ")), std::string::npos)
        << utf8_from_cp1251(host->cell(0, 2));
    EXPECT_FALSE(host->start_visible()) << "the question closed without Anna's answer";

    ASSERT_EQ(claims(*anna_account, 1, correct(1)), 3);
    host->press(&HostGame::answer_tick);
    ASSERT_TRUE(host->start_visible());
    EXPECT_EQ(host->game().question_score(1), 10);
    EXPECT_EQ(host->game().question_score(2), 15);
    EXPECT_TRUE(host->error_boxes().empty()) << host->error_list();
}

}  // namespace

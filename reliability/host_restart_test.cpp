// The quiz master's program killed and started again in the same folder: killed at random
// moments while it publishes questions, the pupils never see a question that is not whole; and
// the new host finds what the old one left: the registrations of an unfinished registration
// are its first players, and the old question stays on the pupils' screens until it asks its
// own.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "reliability/game_fixture.h"
#include "reliability/question_watcher.h"
#include "reliability/run_size.h"

namespace {

using HostRestartTest = GameFixture;

// Questions long enough that publishing one takes many hand-overs of the writer's buffer.
std::vector<TestQuestion> long_questions() {
    std::vector<TestQuestion> questions = numbered_questions(20);
    for (TestQuestion& q : questions) {
        q.question += Text(900, 'q');
        for (Text& answer : q.answers) answer += Text(300, 'a');
    }
    return questions;
}

// A quiz master who asks one question after the other as fast as the program lets him, with
// no pupil registered, so that each question closes at its first answer tick; until killed.
// Once the first question is out it says so with a byte on `asked`: from then on the program
// is in the middle of its publications, whatever the speed of the machine.
[[noreturn]] void ask_until_killed(const std::string& folder, const std::string& bank, int asked) {
    bool told = false;
    // After the last question the start button stays disabled for good: each game takes a
    // new host program.
    for (;;) {
        HostBench host(folder);
        host.open_bank(bank);
        host.press(&HostGame::finish_registration);
        while (host.start_offered()) {
            host.press(&HostGame::ask_next_question);
            if (!told) told = write(asked, "!", 1) == 1;
            host.press(&HostGame::answer_tick);
        }
    }
}

// Whether a byte came on the descriptor within the time; a slow or loaded machine gets long.
bool byte_came(int descriptor, std::chrono::milliseconds patience) {
    pollfd waiting{descriptor, POLLIN, 0};
    char byte = 0;
    return poll(&waiting, 1, int(patience.count())) == 1 && read(descriptor, &byte, 1) == 1;
}

TEST_F(HostRestartTest, HostKilledWhilePublishing) {
    const int rounds = by_run_size(300, 3000);
    questions = long_questions();
    desk.write("long.txt", bank_file(questions));
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    QuestionWatcher pupil(game.path(), questions);
    int whole_after_kill = 0;

    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::fflush(nullptr);
        int asked[2];
        ASSERT_EQ(pipe(asked), 0);
        pid_t quiz_master = fork();
        ASSERT_GE(quiz_master, 0);
        if (quiz_master == 0) {
            close(asked[0]);
            ask_until_killed(game.path(), desk / "long.txt", asked[1]);
        }
        close(asked[1]);
        const bool publishing = byte_came(asked[0], std::chrono::seconds(120));
        close(asked[0]);
        // The kill comes at a random moment among the publications that follow the first.
        if (publishing)
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, 5000)(random)));
        kill(quiz_master, SIGKILL);
        waitpid(quiz_master, nullptr, 0);
        ASSERT_TRUE(publishing) << "the host published no question within two minutes";
        ASSERT_TRUE(game.exists("vopros")) << "a published question file went away";
        std::string left = game.read("vopros");
        bool whole = false;
        for (const TestQuestion& q : questions) {
            std::string file = q.question + "\r\n";
            for (const Text& answer : q.answers) file += answer + "\r\n";
            whole = whole || left == file;
        }
        EXPECT_TRUE(whole) << "the question file left holds " << left.size() << " bytes";
        whole_after_kill += whole;
    }
    QuestionWatcher::Tally seen = pupil.stop();
    const size_t litter = game.temporary_entries().size();
    std::cout << "figure: the host killed " << rounds << " times while publishing; a pupil read "
              << "the question file " << seen.readings << " times meanwhile, " << seen.broken
              << " not whole, " << seen.errors << " errors; " << litter
              << " temporary files left\n";
    EXPECT_EQ(seen.broken, 0) << "a pupil saw: " << seen.first_broken.substr(0, 60);
    EXPECT_EQ(seen.errors, 0);
    EXPECT_EQ(whole_after_kill, rounds);

    // A new host in the littered folder plays a whole game.
    questions = numbered_questions(3);
    new_host();
    PlayerBench& anna = join("Anna");
    host_registers();
    host->press(&HostGame::finish_registration);
    for (int position = 1; position <= 3; ++position)
        EXPECT_TRUE(play_question({correct(position)})) << host->error_list();
    EXPECT_EQ(host->game().total_score(anna.number()), 45);
    EXPECT_TRUE(host->error_boxes().empty()) << host->error_list();
}

TEST_F(HostRestartTest, KilledDuringRegistration) {
    PlayerBench& anna = join("Anna");
    PlayerBench& boris = join("Boris");
    host_registers();
    ASSERT_EQ(host->game().next_player(), 3);
    // The host program ends between two events, without finishing the registration.
    host.reset();

    new_host();
    host_registers();
    // The registrations left in the folder are the new host's first players, under the
    // numbers the pupils hold; the game goes on with them.
    EXPECT_EQ(host->cell(0, 1), "Anna");
    EXPECT_EQ(host->cell(0, 2), "Boris");
    host->press(&HostGame::finish_registration);
    EXPECT_TRUE(play_question({correct(1), correct(1)}));
    EXPECT_EQ(host->game().total_score(anna.number()), 15);
    EXPECT_EQ(host->game().total_score(boris.number()), 10);
}

TEST_F(HostRestartTest, KilledWithAQuestionOpen) {
    PlayerBench& anna = join("Anna");
    join("Boris");
    host_registers();
    host->press(&HostGame::finish_registration);
    ASSERT_TRUE(host->press(&HostGame::ask_next_question));
    players_look();
    anna.send(correct(1));
    host.reset();

    // The question stays in the folder and on the pupils' screens; Anna's answer waits.
    players_look();
    EXPECT_EQ(anna.view().question_text(), questions[0].question);
    EXPECT_TRUE(game.exists("vopros") && game.exists("otvet1"));

    // The new host takes the class back from the registration files, which stay for the whole
    // game: the pupils go on under the numbers they hold, without registering again. Its bank
    // begins with another question, which the pupils notice as new.
    std::rotate(questions.begin(), questions.begin() + 1, questions.end());
    new_host();
    host_registers();
    EXPECT_EQ(host->game().next_player(), 3);
    EXPECT_EQ(host->cell(0, 1), "Anna");
    EXPECT_EQ(host->cell(0, 2), "Boris");
    host->press(&HostGame::finish_registration);
    // The old answer file answers no question of the new host: it is cleared when the first
    // question is asked, and the first answer of the new game earns the bonus.
    EXPECT_TRUE(play_question({correct(1), correct(1)}));
    EXPECT_EQ(host->game().total_score(anna.number()), 15);
    EXPECT_EQ(host->game().total_score(players[1]->number()), 10);
    EXPECT_TRUE(host->error_boxes().empty()) << host->error_list();
}

}  // namespace

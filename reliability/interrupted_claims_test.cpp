// Pupils' programs killed at random moments while they register and send answers, with the host
// reading the folder at the same time: the host never sees a message file that is not whole,
// and what the killed programs leave behind is never read as a message and disturbs no game.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "exchange/code_page.h"
#include "reliability/game_fixture.h"
#include "reliability/run_size.h"

namespace {

using Clock = std::chrono::steady_clock;

// The name a pupil of round r registers under: long enough to take three hand-overs of the
// writer's buffer, so that a kill can fall between them.
Text name_of(int round) {
    Text name = cp1251_from_utf8("Ученик ") + std::to_string(round) + " ";
    while (name.size() < 300) name += "\xE0\xE1\xE2";
    return name;
}

constexpr int answer_player = 77;
constexpr int answer_box = 3;
constexpr int claims_per_round = 120;  // of each kind, well below the 255 names there are

// A pupil's program that registers and sends as fast as it can, until killed. After its first
// registration and answer it says so with a byte on `sending`: from then on it is in the
// middle of its claims, whatever the speed of the machine.
[[noreturn]] void claim_until_killed(const std::string& folder, int round, int sending) {
    TextLineFile file;
    ExchangeFolder exchange(file, folder + "quizplayer");
    const Text name = name_of(round);
    for (int i = 0; i < claims_per_round; ++i) {
        try {
            exchange.claim_first_free(stem::registration, {name});
            exchange.claim_first_free(stem::answer, {answer_player, answer_box});
        } catch (const IoError&) {
        }
        if (i == 0 && write(sending, "!", 1) != 1) _exit(1);
    }
    for (;;) pause();
}

// Whether a byte has come on the descriptor, without waiting.
bool byte_came(int descriptor) {
    pollfd waiting{descriptor, POLLIN, 0};
    char byte = 0;
    return poll(&waiting, 1, 0) == 1 && read(descriptor, &byte, 1) == 1;
}

// The host's side: reads registration and answer files in sequence, as its ticks do, and
// checks each one it reads.
struct SequenceReader {
    explicit SequenceReader(const std::string& folder) : exchange(file, folder + "quizhost") {}

    void poll(int round) {
        while (next_start <= 255 && exchange.message_exists(stem::registration, next_start)) {
            std::optional<Text> name = exchange.read_registration(next_start);
            if (!name) break;
            ++read;
            if (*name != name_of(round)) {
                ++broken;
                ADD_FAILURE() << "start" << next_start << " holds " << name->size()
                              << " bytes: a partial registration";
            }
            ++next_start;
        }
        while (next_answer <= 255 && exchange.message_exists(stem::answer, next_answer)) {
            std::optional<ExchangeFolder::Answer> answer = exchange.read_answer(next_answer);
            if (!answer) break;
            ++read;
            if (answer->player != answer_player || answer->answer != answer_box) {
                ++broken;
                ADD_FAILURE() << "otvet" << next_answer << " reads as player "
                              << int{answer->player} << ", answer " << int{answer->answer}
                              << ": a partial answer";
            }
            ++next_answer;
        }
    }
    void start_over() {
        exchange.delete_range(stem::registration, 255);
        exchange.delete_range(stem::answer, 255);
        next_start = next_answer = 1;
    }

    TextLineFile file;
    ExchangeFolder exchange;
    int next_start = 1, next_answer = 1;
    long read = 0, broken = 0;
};

TEST(InterruptedClaimsTest, PupilsKilledWhileSending) {
    const int rounds = by_run_size(100, 1000);
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    ScratchFolder game;
    SequenceReader host(game.path());
    int rounds_leaving_litter = 0;
    size_t litter = 0;

    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::fflush(nullptr);
        int sending[2];
        ASSERT_EQ(pipe(sending), 0);
        pid_t pupil = fork();
        ASSERT_GE(pupil, 0);
        if (pupil == 0) {
            close(sending[0]);
            claim_until_killed(game.path(), round, sending[1]);
        }
        close(sending[1]);
        // The host reads while the pupil writes: until the pupil has made its first claims,
        // however long that takes on a busy machine, and then up to a random moment among
        // the claims that follow.
        const auto patience = Clock::now() + std::chrono::minutes(2);
        bool started = false;
        while (!(started = byte_came(sending[0])) && Clock::now() < patience) host.poll(round);
        close(sending[0]);
        const auto kill_at =
            Clock::now() +
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(random));
        while (started && Clock::now() < kill_at) host.poll(round);
        kill(pupil, SIGKILL);
        int status = 0;
        waitpid(pupil, &status, 0);
        ASSERT_TRUE(started) << "the pupil made no claim within two minutes";
        ASSERT_TRUE(WIFSIGNALED(status)) << "the pupil ended before it was killed";
        host.poll(round);

        // What is left: whole message files, and the killed writer's temporary files.
        const std::set<std::string> temporary = game.temporary_entries();
        for (const std::string& name : game.entries()) {
            if (temporary.count(name)) continue;
            bool message = name.starts_with("start") || name.starts_with("otvet");
            EXPECT_TRUE(message) << "unexpected entry " << name;
        }
        if (temporary.size() > litter) ++rounds_leaving_litter;
        litter = temporary.size();
        host.start_over();
    }
    std::cout << "figure: " << rounds << " pupils killed while sending; the host read " << host.read
              << " message files meanwhile, " << host.broken << " not whole; "
              << rounds_leaving_litter << " kills left a temporary file (" << litter
              << " in all)\n";
    EXPECT_EQ(host.broken, 0);
    // Every round's first registration and answer at least.
    EXPECT_GE(host.read, 2 * rounds);

    // A whole game in the littered folder: the temporary files are read as nothing and take
    // no number.
    HostBench quiz_master(game.path());
    ScratchFolder desk;
    const std::vector<TestQuestion> questions = numbered_questions(1);
    desk.write("bank.txt", bank_file(questions));
    ASSERT_TRUE(quiz_master.open_bank(desk / "bank.txt"));
    PlayerBench anna(game.path(), "Anna");
    ASSERT_TRUE(anna.press(&PlayerClient::register_player));
    EXPECT_EQ(anna.number(), 1);
    quiz_master.press(&HostGame::registration_tick);
    quiz_master.press(&HostGame::registration_tick);
    EXPECT_EQ(quiz_master.game().next_player(), 2);
    quiz_master.press(&HostGame::finish_registration);
    ASSERT_TRUE(quiz_master.press(&HostGame::ask_next_question));
    anna.tick();
    anna.send(questions[0].correct);
    EXPECT_EQ(anna.client().last_answer_file(), 1);
    quiz_master.press(&HostGame::answer_tick);
    EXPECT_TRUE(quiz_master.start_visible());
    EXPECT_EQ(quiz_master.game().total_score(1), 15);
    EXPECT_TRUE(quiz_master.error_boxes().empty()) << quiz_master.error_list();
}

}  // namespace

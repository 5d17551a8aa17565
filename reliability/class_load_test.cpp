// A whole class at once: a hundred pupils' programs (the most a game holds), each a
// headless_player process of its own, register at the same moment and play twenty questions,
// answering after random delays down to none; the host logic runs in this test in real time,
// its timers ticking every 500 ms. Every score the host shows must be what an oracle computes
// from what the pupils' programs say they sent, and no error box may appear.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "exchange/code_page.h"
#include "reliability/game_fixture.h"
#include "reliability/run_size.h"

#ifndef HEADLESS_PLAYER
#error "HEADLESS_PLAYER must name the headless_player program"
#endif

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A game on a classroom's share (scripts of shares/): the host on one mount of the shared
// folder, the pupils on another, as on two computers. Both given, or the test is skipped.
const char* share_host_folder() {
    return std::getenv("KZ_SHARE_HOST_FOLDER");
}
const char* share_pupil_folder() {
    return std::getenv("KZ_SHARE_PUPIL_FOLDER");
}
bool on_a_share() {
    return share_host_folder() && share_pupil_folder();
}
constexpr auto tick = 500ms;
// Bounds against a hang only, far above what a game takes.
constexpr int pupil_seconds = 1500;
constexpr auto registration_patience = 600s;
constexpr auto question_patience = 600s;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Programs started by the test, each with its output in files of its own; those still running
// at the end are killed.
class Processes {
  public:
    ~Processes() {
        for (pid_t pid : pids_) kill(pid, SIGKILL);
        for (pid_t pid : pids_) waitpid(pid, nullptr, 0);
    }

    pid_t start(const std::vector<std::string>& arguments, const std::string& out,
                const std::string& err) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = -1;
        int result = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (result != 0) return -1;
        pids_.push_back(pid);
        return pid;
    }

    // The exit status of the program, waiting for it up to the deadline; -1 when killed.
    int wait(pid_t pid, Clock::time_point deadline) {
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
        pids_.erase(std::find(pids_.begin(), pids_.end(), pid));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void stop(pid_t pid) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pids_.erase(std::find(pids_.begin(), pids_.end(), pid));
    }

  private:
    std::vector<pid_t> pids_;
};

std::string pupil_name(int i) {
    return "Ученик №" + std::to_string(i);
}

// Answer rules and delays, mixed so that sends come at once, in bursts and spread out, with
// right, wrong and unclicked answers among them.
std::vector<std::string> pupil_rule(int i) {
    const std::string n = std::to_string(i);
    switch (i % 4) {
        case 0:
            return {"--random", n, "--delay", "0"};
        case 1:
            return {"--random", n, "--delay", "0-50"};
        case 2:
            return {"--box", std::to_string(i / 4 % 5), "--delay", "0-500", "--seed", n};
        default:
            return {"--random", n, "--delay", "0-1500"};
    }
}

struct Sent {
    int player, answer, file;
    std::string question;  // UTF-8
};

struct PupilReport {
    int registered_as = 0;
    std::string name;
    std::vector<Sent> sent;
    std::vector<std::string> errors;
};

std::vector<std::string> tab_fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t')) fields.push_back(field);
    return fields;
}

PupilReport parse_report(const std::string& out, const std::string& err) {
    PupilReport report;
    std::stringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> f = tab_fields(line);
        if (f.size() == 3 && f[0] == "registered") {
            report.registered_as = std::stoi(f[1]);
            report.name = f[2];
        } else if (f.size() == 5 && f[0] == "sent") {
            report.sent.push_back({std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]), f[4]});
        }
    }
    std::stringstream errors(err);
    while (std::getline(errors, line)) {
        std::vector<std::string> f = tab_fields(line);
        report.errors.push_back(f.size() == 2 && f[0] == "error" ? f[1] : line);
    }
    return report;
}

struct Figures {
    double registration_seconds = 0;
    std::vector<double> question_seconds;
    double longest_tick_ms = 0;
    double game_seconds = 0;
};

class ClassLoadTest : public GameFixture {
  protected:
    void SetUp() override {
        if (on_a_share()) {
            pupil_count = 30;
            question_count = 5;
            pupil_folder = share_pupil_folder();
        } else {
            pupil_folder = game.path();
        }
        questions = numbered_questions(question_count);
        if (!on_a_share()) return GameFixture::SetUp();
        host = std::make_unique<HostBench>(share_host_folder());
        desk.write("bank.txt", bank_file(questions));
        ASSERT_TRUE(host->open_bank(desk / "bank.txt")) << host->error_list();
    }

    // Runs one tick of the host's timers at the pace of the window and measures it.
    void host_tick(Clock::time_point& next, void (HostGame::*operation)()) {
        std::this_thread::sleep_until(next);
        next += tick;
        const auto started = Clock::now();
        host->press(operation);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        figures.longest_tick_ms = std::max(figures.longest_tick_ms, ms);
    }

    void play_the_game(const std::string& variant);

    int pupil_count = 100;
    int question_count = 20;
    std::string pupil_folder;  // the exchange folder as the pupils' computers see it
    ScratchFolder logs;
    Processes processes;
    Figures figures;
};

void ClassLoadTest::play_the_game(const std::string& variant) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("quiz master's seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto game_start = Clock::now();

    std::vector<pid_t> pupils;
    for (int i = 1; i <= pupil_count; ++i) {
        std::vector<std::string> arguments = {HEADLESS_PLAYER, "--folder", pupil_folder, "--name",
                                              pupil_name(i)};
        for (const std::string& a : pupil_rule(i)) arguments.push_back(a);
        for (const std::string& a : {std::string("--questions"), std::to_string(question_count),
                                     std::string("--seconds"), std::to_string(pupil_seconds)})
            arguments.push_back(a);
        const std::string n = std::to_string(i);
        pupils.push_back(processes.start(arguments, logs / ("out" + n), logs / ("err" + n)));
        ASSERT_GT(pupils.back(), 0) << "cannot start " << HEADLESS_PLAYER;
    }

    // Registration: the registration timer ticks until the whole class is listed.
    Clock::time_point next = Clock::now() + tick;
    const auto registration_start = Clock::now();
    while (host->game().next_player() <= pupil_count) {
        ASSERT_LT(Clock::now() - registration_start, registration_patience)
            << "listed " << host->game().next_player() - 1 << " pupils\n"
            << host->error_list();
        host_tick(next, &HostGame::registration_tick);
    }
    figures.registration_seconds =
        std::chrono::duration<double>(Clock::now() - registration_start).count();
    host->press(&HostGame::finish_registration);

    // The questions: the quiz master presses the start button a moment after it is offered,
    // and the answer timer ticks until the question closes.
    std::vector<std::vector<Text>> shown_points(question_count + 1);
    for (int q = 1; q <= question_count; ++q) {
        SCOPED_TRACE("question " + std::to_string(q));
        ASSERT_TRUE(host->start_offered());
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 200)(random)));
        const auto asked = Clock::now();
        while (!host->press(&HostGame::ask_next_question)) {
            ASSERT_LT(Clock::now() - asked, question_patience) << host->error_list();
            std::this_thread::sleep_for(tick);
        }
        next = Clock::now() + tick;
        while (!host->start_visible()) {
            ASSERT_LT(Clock::now() - asked, question_patience)
                << "the question stayed open with " << host->game().answer_seq() - 1
                << " answer files read\n"
                << host->error_list();
            host_tick(next, &HostGame::answer_tick);
        }
        figures.question_seconds.push_back(
            std::chrono::duration<double>(Clock::now() - asked).count());
        for (int p = 0; p <= pupil_count; ++p) shown_points[q].push_back(host->cell(1, p));
    }
    EXPECT_FALSE(host->start_offered()) << "the game goes on after the last question";
    figures.game_seconds = std::chrono::duration<double>(Clock::now() - game_start).count();

    // The oracle: from the pupils' own reports alone.
    std::map<std::string, int> position_of;
    for (int q = 1; q <= question_count; ++q)
        position_of[utf8_from_cp1251(questions[q - 1].question)] = q;
    std::vector<std::set<int>> files_of(question_count + 1);
    std::vector<std::vector<int>> expected_points(question_count + 1,
                                                  std::vector<int>(pupil_count + 1, 0));
    std::vector<int> expected_total(pupil_count + 1, 0);
    std::set<int> numbers;
    std::map<std::string, int> pupil_errors;
    long sends = 0;
    for (int i = 1; i <= pupil_count; ++i) {
        SCOPED_TRACE("pupil process " + std::to_string(i));
        const std::string n = std::to_string(i);
        EXPECT_EQ(processes.wait(pupils[i - 1], Clock::now() + 30s), 0);
        const PupilReport report =
            parse_report(read_file(logs / ("out" + n)), read_file(logs / ("err" + n)));
        for (const std::string& e : report.errors) ++pupil_errors[e];
        const int p = report.registered_as;
        ASSERT_GE(p, 1);
        ASSERT_LE(p, pupil_count);
        EXPECT_TRUE(numbers.insert(p).second) << "number " << p << " taken twice";
        EXPECT_EQ(report.name, pupil_name(i));
        EXPECT_EQ(host->cell(0, p), cp1251_from_utf8(pupil_name(i))) << "row " << p;
        ASSERT_EQ(report.sent.size(), static_cast<size_t>(question_count));
        for (size_t k = 0; k < report.sent.size(); ++k) {
            const Sent& s = report.sent[k];
            ASSERT_EQ(position_of.count(s.question), 1u) << "sent on an unknown question";
            const int q = position_of[s.question];
            EXPECT_EQ(q, static_cast<int>(k + 1)) << "sends follow the questions in order";
            EXPECT_EQ(s.player, p);
            EXPECT_TRUE(files_of[q].insert(s.file).second)
                << "otvet" << s.file << " reported twice for question " << q;
            expected_points[q][p] = points_for(s.answer, questions[q - 1].correct, s.file);
            expected_total[p] += expected_points[q][p];
            ++sends;
        }
    }
    std::set<int> one_to_all;
    for (int n = 1; n <= pupil_count; ++n) one_to_all.insert(n);
    for (int q = 1; q <= question_count; ++q) {
        SCOPED_TRACE("question " + std::to_string(q));
        EXPECT_EQ(files_of[q], one_to_all) << "answer files lost or doubled";
        for (int p = 1; p <= pupil_count; ++p)
            EXPECT_EQ(shown_points[q][p], std::to_string(expected_points[q][p])) << "pupil " << p;
    }
    for (int p = 1; p <= pupil_count; ++p) {
        EXPECT_EQ(host->game().total_score(p), expected_total[p]) << "pupil " << p;
        EXPECT_EQ(host->cell(2, p), std::to_string(expected_total[p])) << "pupil " << p;
    }
    EXPECT_EQ(game.temporary_entries().size(), 0u) << "temporary files left";

    std::string errors;
    for (const auto& [text, count] : pupil_errors)
        errors += "\"" + text + "\" x" + std::to_string(count) + "; ";
    std::vector<double> sorted = figures.question_seconds;
    std::sort(sorted.begin(), sorted.end());
    std::cout << "figure: " << variant << ": " << pupil_count << " pupils, " << question_count
              << " questions, " << sends << " answers; registration "
              << figures.registration_seconds << " s; a question from asking to closing "
              << sorted.front() << " to " << sorted.back() << " s (median "
              << sorted[sorted.size() / 2] << " s); longest host tick " << figures.longest_tick_ms
              << " ms; whole game " << figures.game_seconds
              << " s; host error boxes: " << host->error_list()
              << "pupils' error boxes: " << (errors.empty() ? "none" : errors) << "\n";
    EXPECT_TRUE(host->error_boxes().empty()) << host->error_list();
    EXPECT_TRUE(pupil_errors.empty()) << errors;
}

TEST_F(ClassLoadTest, HundredPupilsOnAnOrdinaryFolder) {
    if (on_a_share()) GTEST_SKIP() << "a game on a share is played instead";
    play_the_game("an ordinary folder");
}

// Two computers on one share: scores against the oracle, no error box, and once the quiz master
// closes the window the folder holds nothing of the game, also on the pupils' computers.
TEST_F(ClassLoadTest, ThirtyPupilsOnAShare) {
    if (!on_a_share()) GTEST_SKIP() << "needs KZ_SHARE_HOST_FOLDER and KZ_SHARE_PUPIL_FOLDER";
    const char* variant = std::getenv("KZ_SHARE_NAME");
    play_the_game(variant ? variant : "a share");
    host->game().leave_folder();
    // A share's client may finish a deletion a moment after it was asked for.
    std::set<std::string> left;
    const auto give_up = Clock::now() + 30s;
    do {
        left.clear();
        for (const auto& entry : std::filesystem::directory_iterator(pupil_folder))
            left.insert(entry.path().filename().string());
        if (left.empty()) break;
        std::this_thread::sleep_for(100ms);
    } while (Clock::now() < give_up);
    EXPECT_EQ(left, std::set<std::string>{}) << "left in the folder after the game";
}

TEST_F(ClassLoadTest, HundredPupilsOnASmallFileSystem) {
    if (on_a_share()) GTEST_SKIP() << "a game on a share is played instead";
    if (!ScratchFolder::can_mount()) GTEST_SKIP() << "needs root to mount a small file system";
    // Each message file takes a page: the hundred registrations or answers of a question and
    // the question itself fit, with room for the writers' temporary files, about twice over.
    game.mount_tmpfs(1 << 20);
    play_the_game("a tmpfs of 1 MiB");
}

TEST_F(ClassLoadTest, HundredPupilsUnderHeavyCpuLoad) {
    if (!full_run() || on_a_share())
        GTEST_SKIP() << "part of the full run only (scripts/reliability)";
    const std::string workers = std::to_string(std::thread::hardware_concurrency());
    pid_t stress = processes.start({"stress-ng", "--cpu", workers, "--timeout", "600s"},
                                   logs / "stress.out", logs / "stress.err");
    ASSERT_GT(stress, 0) << "stress-ng is not installed";
    std::this_thread::sleep_for(1s);
    play_the_game("every core busy with stress-ng --cpu " + workers);
    processes.stop(stress);
}

}  // namespace

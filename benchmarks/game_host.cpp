// The whole-game figures: the host logic, its timers ticking every 500 ms as the window's
// would, with many kz_game_player processes over one fresh folder. Prints one JSON object:
// per question the time of its publication and of its closing, and what every player printed.
// Every player thinks THINK_MS on average before each answer (see kz_game_player).
//   kz_game_host PLAYER_PROGRAM PLAYERS QUESTIONS THINK_MS

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "benchmarks/bench_folder.h"
#include "benchmarks/null_views.h"
#include "benchmarks/sample_texts.h"
#include "benchmarks/steady_time.h"
#include "exchange/exchange_folder.h"
#include "exchange/text_line_file.h"
#include "host/host_game.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

long long cpu_ns() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

std::string json_text(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\t') {
            out += "\\t";
            continue;
        }
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

pid_t spawn(const std::vector<std::string>& arguments, const std::string& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Brackets the moment of publication: the host shows the last answer text just before the
// question file replaces the previous one, and hides the start button first thing after.
class PublicationClock : public NullHostView {
  public:
    using NullHostView::NullHostView;
    void set_answer_text(int n, const Text&) override {
        if (n == 4) before_ = now_ns();
    }
    void set_start_visible(bool visible) override {
        if (!visible) after_ = now_ns();
    }
    long long before() const { return before_; }
    long long after() const { return after_; }

  private:
    long long before_ = 0;
    long long after_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: kz_game_host PLAYER_PROGRAM PLAYERS QUESTIONS THINK_MS\n";
        return 2;
    }
    const std::string player_program = argv[1];
    const int players = std::atoi(argv[2]);
    const int questions = std::atoi(argv[3]);
    const std::string think_ms = argv[4];

    BenchFolder folder;  // the exchange folder
    BenchFolder logs;    // what the players print, kept out of the exchange folder
    folder.write("bank.txt", sample::bank_file(questions));
    TextLineFile file;
    ExchangeFolder exchange(file, folder.executable());
    PublicationClock view(folder / "bank.txt");
    HostGame game(view, exchange, file);
    game.initialise();
    game.choose_bank();

    // Players start their timers at moments of their own, as people who register one after
    // another do: each waits up to a second before registering, so that the phases of their
    // timers lie at random against each other's and the host's. Each thinks at a pace of its
    // own (its own seed).
    std::mt19937 random(12345);
    std::vector<pid_t> children;
    for (int n = 1; n <= players; ++n) {
        const int delay = std::uniform_int_distribution<int>(0, 1000)(random);
        const unsigned seed = random();
        pid_t pid = spawn(
            {player_program, folder.path(), "Player " + std::to_string(n),
             std::to_string(questions), std::to_string(delay), think_ms, std::to_string(seed)},
            logs / std::to_string(n));
        if (pid < 0) {
            std::cerr << "kz_game_host: cannot start " << player_program << "\n";
            return 1;
        }
        children.push_back(pid);
    }

    auto tick = [&](auto handler) {
        try {
            handler();
        } catch (const IoError& error) {
            std::cerr << "host error: " << error.what() << "\n";
        }
    };

    const Clock::time_point registration_deadline = Clock::now() + 60s;
    Clock::time_point next = Clock::now() + 500ms;
    while (game.next_player() <= players && Clock::now() < registration_deadline) {
        std::this_thread::sleep_until(next);
        next += 500ms;
        tick([&] { game.registration_tick(); });
    }
    const int registered = game.next_player() - 1;
    game.finish_registration();

    std::vector<long long> published, publication_spans, closed, tick_cpu;
    for (int q = 1; q <= questions && registered == players; ++q) {
        // The quiz master presses the button a moment after the previous closing.
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(300, 900)(random)));
        const long long pressed = now_ns();
        tick([&] { game.ask_next_question(); });
        const bool asked = view.before() > pressed && view.after() > view.before();
        published.push_back(asked ? view.before() : 0);
        publication_spans.push_back(asked ? view.after() - view.before() : 0);
        const Clock::time_point deadline = Clock::now() + 30s;
        next = Clock::now() + 500ms;
        while (view.answer_timer_on() && Clock::now() < deadline) {
            std::this_thread::sleep_until(next);
            next += 500ms;
            const long long cpu_before = cpu_ns();
            tick([&] { game.answer_tick(); });
            tick_cpu.push_back(cpu_ns() - cpu_before);
        }
        closed.push_back(view.answer_timer_on() ? 0 : now_ns());
    }

    // The players end by themselves after their last send; any that did not is stopped.
    const Clock::time_point end_deadline = Clock::now() + 10s;
    for (pid_t pid : children) {
        int status;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (Clock::now() > end_deadline) {
                kill(pid, SIGTERM);
                waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
    }

    std::cout << "{\"players\": " << players << ", \"registered\": " << registered
              << ", \"questions\": " << questions << ",\n \"published\": [";
    for (size_t i = 0; i < published.size(); ++i) std::cout << (i ? ", " : "") << published[i];
    std::cout << "],\n \"publication_spans\": [";
    for (size_t i = 0; i < publication_spans.size(); ++i)
        std::cout << (i ? ", " : "") << publication_spans[i];
    std::cout << "],\n \"closed\": [";
    for (size_t i = 0; i < closed.size(); ++i) std::cout << (i ? ", " : "") << closed[i];
    std::cout << "],\n \"answer_tick_cpu_ns\": [";
    for (size_t i = 0; i < tick_cpu.size(); ++i) std::cout << (i ? ", " : "") << tick_cpu[i];
    std::cout << "],\n \"player_logs\": [";
    for (int n = 1; n <= players; ++n)
        std::cout << (n > 1 ? ",\n  " : "") << json_text(slurp(logs / std::to_string(n)));
    std::cout << "]}\n";
    return registered == players ? 0 : 1;
}

// One player of the whole-game figures: the player logic over the exchange folder, its two
// timers ticking as the window's would (500 ms and 1000 ms from registration, which comes
// START_DELAY_MS after the start), and a pupil who thinks before answering: once sending is
// offered, the answer is sent after a time drawn at random, at that moment and not at a tick,
// as a click comes. The times are drawn from an exponential distribution with a mean of
// THINK_MS (most pupils answer soon, a few take long), cut off at 8 times the mean, so that
// the last answer of a large class, too, comes at a moment that a tick does not foretell. It
// prints, with the time of the steady clock (the same clock in every process of the machine)
// in nanoseconds:
//   shown <time> <question text>   when a question tick put a new question on screen
//   sent <time> <answer file>      when an answer file was published
//   kz_game_player FOLDER NAME QUESTIONS START_DELAY_MS THINK_MS SEED
// It ends after QUESTIONS sends, or after fifteen minutes whatever happened.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <thread>

#include "benchmarks/null_views.h"
#include "benchmarks/steady_time.h"
#include "exchange/code_page.h"
#include "exchange/exchange_folder.h"
#include "exchange/text_line_file.h"
#include "player/player_client.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Runs one handler as the window would: an I/O error ends it and is shown, and play goes on.
template <typename Handler>
bool handled(Handler handler) {
    try {
        handler();
        return true;
    } catch (const IoError& error) {
        std::cerr << "error\t" << utf8_from_cp1251(error_box_text(error)) << std::endl;
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::cerr << "usage: kz_game_player FOLDER NAME QUESTIONS START_DELAY_MS THINK_MS SEED\n";
        return 2;
    }
    std::string folder_path = argv[1];
    if (folder_path.back() != '/') folder_path += '/';
    const int questions = std::atoi(argv[3]);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[4])));
    std::mt19937 random(static_cast<unsigned>(std::atoi(argv[6])));
    const double think_mean_ms = std::atof(argv[5]);
    std::exponential_distribution<double> think(think_mean_ms > 0 ? 1.0 / think_mean_ms : 1.0);
    auto think_time = [&] {
        if (think_mean_ms <= 0) return std::chrono::milliseconds(0);
        return std::chrono::milliseconds(
            static_cast<long>(std::min(think(random), 8 * think_mean_ms)));
    };

    TextLineFile file;
    ExchangeFolder folder(file, folder_path + "quizplayer");
    NullPlayerView view(cp1251_from_utf8(argv[2]));
    PlayerClient client(view, folder);
    const Clock::time_point deadline = Clock::now() + 15min;
    while (!handled([&] { client.register_player(); })) {
        if (Clock::now() > deadline) return 1;
        std::this_thread::sleep_for(500ms);
    }

    Clock::time_point next_question_tick = Clock::now() + 500ms;
    Clock::time_point next_change_tick = Clock::now() + 1000ms;
    int sent = 0;
    // When the answer is clicked, once sending is offered; never while it is not.
    constexpr Clock::time_point not_offered = Clock::time_point::max();
    Clock::time_point send_at = not_offered;
    while (sent < questions && Clock::now() < deadline) {
        std::this_thread::sleep_until(std::min({next_question_tick, next_change_tick, send_at}));
        const Clock::time_point now = Clock::now();
        if (now >= next_question_tick) {
            const Text before = view.question_text();
            handled([&] { client.question_tick(); });
            if (view.question_text() != before)
                std::cout << "shown\t" << now_ns() << '\t' << utf8_from_cp1251(view.question_text())
                          << '\n';
            // A late tick is not made up for, as with a window's timer.
            next_question_tick += 500ms;
            if (next_question_tick <= now) next_question_tick = now + 500ms;
        }
        if (now >= next_change_tick) {
            handled([&] { client.change_tick(); });
            next_change_tick += 1000ms;
            if (next_change_tick <= now) next_change_tick = now + 1000ms;
        }
        if (!view.send_enabled()) {
            send_at = not_offered;
            continue;
        }
        if (send_at == not_offered) {
            send_at = now + think_time();
            continue;
        }
        if (now < send_at) continue;
        client.choose_answer(sent % 4 + 1);
        if (handled([&] { client.send_answer(); })) {
            ++sent;
            std::cout << "sent\t" << now_ns() << '\t' << int{client.last_answer_file()}
                      << std::endl;
        }
        send_at = not_offered;
    }
    return sent == questions ? 0 : 1;
}

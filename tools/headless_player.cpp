// A player program without a window, for tests and rehearsals with many players: it runs the
// player logic over an exchange folder and answers every new question by a fixed rule, printing
// what it sent. See headless_usage for the command line.

#include <chrono>
#include <iostream>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>

#include "exchange/code_page.h"
#include "exchange/exchange_folder.h"
#include "exchange/text_line_file.h"
#include "player/player_client.h"
#include "tools/headless_options.h"
#include "tools/headless_player_view.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto question_period = 500ms;
constexpr auto change_period = 1000ms;

// Exit codes.
constexpr int ended = 0;  // all sends made, or the time is up when no count was set
constexpr int bad_command_line = 2;
constexpr int time_ran_out = 3;  // the time was up before the sends asked for were made

class HeadlessPlayer {
  public:
    explicit HeadlessPlayer(const HeadlessOptions& options)
        : options_(options),
          view_(options.name),
          // The exchange folder is the folder of the executable; the headless player acts as if
          // it had been started from the folder it is given.
          folder_(file_, with_separator(options.folder) + "headless_player"),
          client_(view_, folder_),
          random_(options.seed),
          start_(Clock::now()) {}

    int run() {
        // A player whose registration fails presses the button again; so does this one.
        while (!attempt([this] { client_.register_player(); })) {
            if (time_is_up(Clock::now())) return time_ran_out;
            std::this_thread::sleep_for(question_period);
        }
        std::cout << "registered\t" << int{client_.player_number()} << '\t'
                  << utf8_from_cp1251(options_.name) << std::endl;
        note_timers(Clock::now());

        while (!enough_sent()) {
            std::this_thread::sleep_until(next_wake());
            const Clock::time_point now = Clock::now();
            if (time_is_up(now)) return options_.questions == 0 ? ended : time_ran_out;
            if (due(next_question_tick_, now)) {
                attempt([this] { client_.question_tick(); });
                advance(next_question_tick_, question_period, now);
            }
            if (due(next_change_tick_, now)) {
                attempt([this] { client_.change_tick(); });
                advance(next_change_tick_, change_period, now);
                plan_send(now);
            }
            if (due(send_at_, now)) send(now);
            note_timers(now);
        }
        return ended;
    }

  private:
    static std::string with_separator(const std::string& folder) {
        return folder.empty() || folder.back() == '/' ? folder : folder + "/";
    }

    // Runs one operation of the logic as a window handler would: an I/O error ends it and is
    // shown, here on the error output, and the player goes on.
    template <typename Operation>
    bool attempt(Operation operation) {
        try {
            operation();
            return true;
        } catch (const IoError& error) {
            std::cerr << "error\t" << utf8_from_cp1251(error_box_text(error)) << std::endl;
            return false;
        }
    }

    // Timers tick from one period after the logic has switched them on.
    void note_timers(Clock::time_point now) {
        if (view_.question_timer_on() && !next_question_tick_)
            next_question_tick_ = now + question_period;
        if (view_.change_timer_on() && !next_change_tick_) next_change_tick_ = now + change_period;
    }

    static bool due(const std::optional<Clock::time_point>& at, Clock::time_point now) {
        return at && now >= *at;
    }

    // Like a window timer, a late tick is not made up for: the next one comes a period later.
    static void advance(std::optional<Clock::time_point>& at, Clock::duration period,
                        Clock::time_point now) {
        *at += period;
        if (*at <= now) *at = now + period;
    }

    // A question noticed by the change tick is answered after the delay; one that replaces it
    // before the send is answered instead, after a delay of its own.
    void plan_send(Clock::time_point now) {
        if (!view_.send_offered() || client_.last_question() == planned_for_) return;
        planned_for_ = client_.last_question();
        const int delay_ms = std::uniform_int_distribution<int>(options_.delay_min_ms,
                                                                options_.delay_max_ms)(random_);
        send_at_ = now + std::chrono::milliseconds(delay_ms);
    }

    void send(Clock::time_point now) {
        send_at_.reset();
        if (!view_.send_offered()) return;
        int box = options_.rule.choose(view_, random_);
        // OK with nothing chosen sends nothing: a pupil without a box of its own guesses one.
        if (box == 0) box = std::uniform_int_distribution<int>(1, 4)(random_);
        client_.choose_answer(box);
        const uint8_t choice = client_.chosen_answer();
        if (!attempt([this] { client_.send_answer(); })) {
            send_at_ = now + question_period;  // pressed again a moment later
            return;
        }
        planned_for_ = client_.last_question();
        ++sent_;
        std::cout << "sent\t" << int{client_.player_number()} << '\t' << int{choice} << '\t'
                  << int{client_.last_answer_file()} << '\t'
                  << utf8_from_cp1251(client_.last_question()) << std::endl;
    }

    bool enough_sent() const { return options_.questions != 0 && sent_ >= options_.questions; }

    bool time_is_up(Clock::time_point now) const {
        return options_.seconds != 0 && now - start_ >= std::chrono::seconds(options_.seconds);
    }

    Clock::time_point next_wake() const {
        Clock::time_point wake = Clock::time_point::max();
        for (const auto& at : {next_question_tick_, next_change_tick_, send_at_}) {
            if (at && *at < wake) wake = *at;
        }
        if (options_.seconds != 0)
            wake = std::min(wake, start_ + std::chrono::seconds(options_.seconds));
        return wake;
    }

    const HeadlessOptions& options_;
    HeadlessPlayerView view_;
    TextLineFile file_;
    ExchangeFolder folder_;
    PlayerClient client_;
    std::mt19937 random_;
    const Clock::time_point start_;
    std::optional<Clock::time_point> next_question_tick_;
    std::optional<Clock::time_point> next_change_tick_;
    std::optional<Clock::time_point> send_at_;
    Text planned_for_;  // the question text last answered or about to be
    int sent_ = 0;
};

}  // namespace

int main(int argc, char* argv[]) {
    HeadlessOptions options;
    try {
        options = parse_headless_options(argc, argv);
    } catch (const std::invalid_argument& fault) {
        std::cerr << "headless_player: " << fault.what() << "\n" << headless_usage;
        return bad_command_line;
    }
    return HeadlessPlayer(options).run();
}

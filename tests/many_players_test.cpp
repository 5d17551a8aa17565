// A whole game with real player programs: the host logic runs in the test, and every player is
// a headless_player process of its own over the same folder. Each score the host shows must be
// what an oracle computes from what the players say they sent.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "exchange/code_page.h"
#include "host/tests/game_rig.h"

#ifndef HEADLESS_PLAYER
#error "HEADLESS_PLAYER must name the headless_player program"
#endif

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int player_count = 32;
// Generous bounds against a hang, far above what a game takes; no timing is checked.
constexpr int player_seconds = 900;
constexpr auto host_patience = 600s;

const std::vector<TestQuestion> questions = {
    {ru("Какая планета ближе всех к Солнцу?"),
     {ru("Венера"), ru("Марс"), ru("Меркурий"), ru("Земля")},
     3},
    {ru("Сколько дней в високосном году?"), {ru("366"), ru("365"), ru("364"), ru("367")}, 1},
    {ru("Кто написал «Войну и мир»?"), {ru("Пушкин"), ru("Гоголь"), ru("Чехов"), ru("Толстой")}, 4},
    {ru("Какой газ нужен для дыхания?"),
     {ru("Азот"), ru("Кислород"), ru("Гелий"), ru("Водород")},
     2},
    {ru("Столица Японии?"), {ru("Киото"), ru("Осака"), ru("Токио"), ru("Нагоя")}, 3},
};

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string player_name(int i) {
    return "Игрок №" + std::to_string(i);
}

// The answer rule and delay of player i, varied so that every rule and every kind of delay
// takes part, right and wrong answers and unclicked sends among them.
std::string player_rule(int i) {
    const std::string seed = " --seed " + std::to_string(i);
    switch (i % 5) {
        case 0:
            return "--box " + std::to_string(i / 5 % 5) + " --delay 0";
        case 1:
            return "--random " + std::to_string(i) + " --delay 0-300";
        case 2:
            return "--match " + quoted("Токио") + " --delay 50-250" + seed;
        case 3:
            return "--match " + quoted("Кислород") + " --delay 120";
        default:
            return "--box 3 --delay 0-400" + seed;
    }
}

std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t')) fields.push_back(field);
    return fields;
}

struct Sent {
    int player;
    int answer;
    int file;
    std::string question;  // UTF-8
};

struct PlayerReport {
    std::string exit_status;
    int registered_as = 0;
    std::string registered_name;
    std::vector<Sent> sent;
    std::string errors;
};

PlayerReport read_report(const ScratchFolder& logs, int i) {
    PlayerReport report;
    report.exit_status = logs.read("rc" + std::to_string(i));
    report.errors = logs.read("err" + std::to_string(i));
    std::stringstream out(logs.read("out" + std::to_string(i)));
    std::string line;
    while (std::getline(out, line)) {
        const std::vector<std::string> f = split_tabs(line);
        if (f.size() == 3 && f[0] == "registered") {
            report.registered_as = std::stoi(f[1]);
            report.registered_name = f[2];
        } else if (f.size() == 5 && f[0] == "sent") {
            report.sent.push_back({std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]), f[4]});
        } else {
            ADD_FAILURE() << "player " << i << " printed an unknown line: " << line;
        }
    }
    return report;
}

// Runs the player programs from a shell script and waits for all of them, on a thread of its
// own, so that the test can play the host meanwhile.
class PlayerProcesses {
  public:
    explicit PlayerProcesses(const std::string& script)
        : thread_([this, script] { status_ = std::system(("sh " + script).c_str()); }) {}
    ~PlayerProcesses() { wait(); }
    // The shell's exit status once every player has ended.
    int wait() {
        if (thread_.joinable()) thread_.join();
        return status_;
    }

  private:
    int status_ = -1;
    std::thread thread_;
};

class ManyPlayersTest : public ::testing::Test {
  protected:
    // Runs a tick of the host until the condition holds; false when it still does not after a
    // long while. As in the host window, an I/O error ends the tick only; it is kept to be shown.
    bool wait_for(const std::function<bool()>& done, const std::function<void()>& tick) {
        const Clock::time_point give_up = Clock::now() + host_patience;
        while (!done()) {
            if (Clock::now() > give_up) return false;
            try {
                tick();
            } catch (const IoError& error) {
                host_errors += utf8_from_cp1251(error_box_text(error)) + "\n";
            }
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }

    // yes when the quiz master can press the start button.
    bool start_offered() const { return host_view.start_visible && host_view.start_enabled; }

    GameRig rig;
    RecordingHostView& host_view = rig.view;
    HostGame& host = rig.game;
    ScratchFolder logs;  // the players' reports, away from the exchange folder
    std::string host_errors;
};

TEST_F(ManyPlayersTest, EveryScoreIsWhatThePlayersSent) {
    rig.load_bank(bank_file(questions));
    ASSERT_TRUE(host_view.registration_timer);

    std::string script;
    for (int i = 1; i <= player_count; ++i) {
        const std::string n = std::to_string(i);
        script += "( " + quoted(HEADLESS_PLAYER) + " --folder " + quoted(rig.dir.path()) +
                  " --name " + quoted(player_name(i)) + " " + player_rule(i) + " --questions " +
                  std::to_string(questions.size()) + " --seconds " +
                  std::to_string(player_seconds) + " > " + quoted(logs / ("out" + n)) + " 2> " +
                  quoted(logs / ("err" + n)) + "; echo $? > " + quoted(logs / ("rc" + n)) +
                  " ) &\n";
    }
    script += "wait\n";
    logs.write("players.sh", script);
    PlayerProcesses processes(logs / "players.sh");

    ASSERT_TRUE(wait_for([&] { return host.next_player() == player_count + 1; },
                         [&] { host.registration_tick(); }))
        << "registered: " << host.next_player() - 1 << "\n"
        << host_errors;
    host.finish_registration();

    // What the host showed at each closing: points per question and player, and totals.
    std::vector<std::vector<std::string>> shown_points(questions.size());
    std::vector<std::string> shown_totals(player_count + 1);
    for (size_t q = 0; q < questions.size(); ++q) {
        SCOPED_TRACE("question " + std::to_string(q + 1));
        ASSERT_TRUE(start_offered());
        ASSERT_TRUE(wait_for([&] { return host.position() == static_cast<int>(q + 1); },
                             [&] { host.ask_next_question(); }))
            << host_errors;
        ASSERT_TRUE(wait_for([&] { return host_view.start_visible; }, [&] { host.answer_tick(); }))
            << "the question stayed open\n"
            << host_errors;
        for (int p = 0; p <= player_count; ++p) shown_points[q].push_back(host_view.cell(1, p));
    }
    for (int p = 1; p <= player_count; ++p) shown_totals[p] = host_view.cell(2, p);
    EXPECT_FALSE(start_offered()) << "the game goes on after the last question";
    EXPECT_EQ(processes.wait(), 0);

    // The oracle: from the players' own reports alone.
    std::map<std::string, size_t> position_of;  // question text (UTF-8) to its index
    for (size_t q = 0; q < questions.size(); ++q)
        position_of[utf8_from_cp1251(questions[q].question)] = q;
    std::vector<std::set<int>> files_of_question(questions.size());
    std::vector<int> expected_total(player_count + 1, 0);
    std::vector<std::vector<int>> expected_points(questions.size(),
                                                  std::vector<int>(player_count + 1, 0));
    std::set<int> numbers;
    std::string player_errors;
    for (int i = 1; i <= player_count; ++i) {
        SCOPED_TRACE("player process " + std::to_string(i));
        const PlayerReport report = read_report(logs, i);
        SCOPED_TRACE("error output: " + report.errors);
        player_errors += report.errors;
        EXPECT_EQ(report.exit_status, "0\n");
        EXPECT_EQ(report.registered_name, player_name(i));
        const int p = report.registered_as;
        ASSERT_GE(p, 1);
        ASSERT_LE(p, player_count);
        EXPECT_TRUE(numbers.insert(p).second) << "number " << p << " taken twice";
        EXPECT_EQ(host_view.cell(0, p), cp1251_from_utf8(player_name(i)));
        ASSERT_EQ(report.sent.size(), questions.size());
        for (size_t k = 0; k < report.sent.size(); ++k) {
            const Sent& s = report.sent[k];
            ASSERT_EQ(position_of.count(s.question), 1u) << "sent on an unknown question";
            const size_t q = position_of[s.question];
            EXPECT_EQ(q, k) << "the player's sends follow the questions in order";
            EXPECT_EQ(s.player, p);
            EXPECT_TRUE(files_of_question[q].insert(s.file).second)
                << "otvet" << s.file << " reported twice for question " << q + 1;
            if (i % 5 == 4) {
                EXPECT_EQ(s.answer, 3) << "a player that always clicks box 3";
            }
            const int points = points_for(s.answer, questions[q].correct, s.file);
            expected_points[q][p] = points;
            expected_total[p] += points;
        }
    }

    for (size_t q = 0; q < questions.size(); ++q) {
        SCOPED_TRACE("question " + std::to_string(q + 1));
        std::set<int> all;
        for (int n = 1; n <= player_count; ++n) all.insert(n);
        EXPECT_EQ(files_of_question[q], all) << "answer files lost or doubled";
        for (int p = 1; p <= player_count; ++p) {
            EXPECT_EQ(shown_points[q][p], std::to_string(expected_points[q][p])) << "player " << p;
        }
    }
    for (int p = 1; p <= player_count; ++p) {
        EXPECT_EQ(host.total_score(p), expected_total[p]) << "player " << p;
        EXPECT_EQ(shown_totals[p], std::to_string(expected_total[p])) << "player " << p;
    }
    for (int n = 1; n <= player_count + 1; ++n) {
        EXPECT_FALSE(rig.folder.message_exists(stem::answer, n)) << "otvet" << n << " left";
    }
    // Errors on the way are retried, as the programs do; they are shown, not failed.
    if (!host_errors.empty()) std::cout << "host errors on the way:\n" << host_errors;
    if (!player_errors.empty()) std::cout << "player errors on the way:\n" << player_errors;
}

}  // namespace

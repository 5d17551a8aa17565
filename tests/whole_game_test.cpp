// Whole games in one process: the host logic and several player logics over one folder, each
// with its own file and exchange folder as separate programs have, ticks driven by the test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "exchange/code_page.h"
#include "host/tests/game_rig.h"
#include "tests/support/player_program.h"

namespace {

// One send of a question: which player (1 to the number of players) and which box it clicks
// first (0: none). host_reads says whether the host's answer tick runs right after this send.
struct Send {
    int player;
    int box;
    bool host_reads = true;
};

struct Round {
    std::vector<Send> sends;
};

const std::vector<TestQuestion> questions = {
    {ru("Столица Франции?"), {ru("Лион"), ru("Париж"), ru("Марсель"), ru("Ницца")}, 2},
    {ru("Сколько ног у паука?"), {ru("Шесть"), ru("Десять"), ru("Двенадцать"), ru("Восемь")}, 4},
    {ru("Самая длинная река Европы?"), {ru("Волга"), ru("Дунай"), ru("Рейн"), ru("Днепр")}, 1},
};

class WholeGameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rig.load_bank(bank_file(questions));
        ASSERT_TRUE(host_view.registration_timer);
    }

    // Players register one after another and the host lists them.
    void register_players(int count) {
        for (int i = 1; i <= count; ++i) {
            players.push_back(std::make_unique<PlayerProgram>(rig.dir.path()));
            players.back()->register_as("Игрок " + std::to_string(i));
        }
        host.registration_tick();
        ASSERT_EQ(host.next_player(), count + 1);
        for (int i = 1; i <= count; ++i) {
            EXPECT_EQ(players[i - 1]->client.player_number(), i);
            EXPECT_EQ(host_view.cell(0, i), cp1251_from_utf8("Игрок " + std::to_string(i)));
            EXPECT_FALSE(players[i - 1]->view.send_offered())
                << "player " << i << " could send before any question";
        }
        host.finish_registration();
        ASSERT_TRUE(start_offered());
    }

    PlayerProgram& player(int number) { return *players.at(number - 1); }

    // Every player's timers tick once; a new question then is on screen and noticed.
    void players_tick() {
        for (auto& program : players) program->tick();
    }

    // The quiz master asks the next question and every player gets to see it.
    void ask(int position) {
        ASSERT_TRUE(start_offered()) << "question " << position;
        host.ask_next_question();
        ASSERT_EQ(host.position(), position);
        players_tick();
        const TestQuestion& question = questions.at(position - 1);
        for (auto& program : players) {
            EXPECT_EQ(program->view.shown_question(), question.question);
            EXPECT_EQ(program->view.answer_text(question.correct),
                      question.answers[question.correct - 1]);
            EXPECT_TRUE(program->view.send_offered());
            EXPECT_EQ(program->view.red_boxes(), "");
        }
    }

    void send(const Send& s) {
        if (s.box != 0) player(s.player).client.choose_answer(s.box);
        player(s.player).client.send_answer();
        if (s.host_reads) host.answer_tick();
    }

    // yes when the quiz master can press the start button.
    bool start_offered() const { return host_view.start_visible && host_view.start_enabled; }
    // The answer boxes coloured green on the host's screen, as a text of their numbers.
    std::string green_boxes() const {
        std::string boxes;
        for (int n = 1; n <= 4; ++n) {
            if (host_view.colours[n] == AnswerColour::green) boxes += std::to_string(n);
        }
        return boxes;
    }

    GameRig rig;
    RecordingHostView& host_view = rig.view;
    HostGame& host = rig.game;
    std::vector<std::unique_ptr<PlayerProgram>> players;
};

TEST_F(WholeGameTest, FourPlayersPlayTheWholeBank) {
    const int count = 4;
    register_players(count);
    // Player 2 is first and right; player 4 is wrong; on the second question the first
    // answer is wrong, so nobody earns 15; on the third the host reads several files in one tick.
    const std::vector<Round> rounds = {
        {{{2, 2}, {1, 1}, {3, 2}, {4, 3}}},
        {{{4, 1}, {1, 4}, {2, 4}, {3, 4}}},
        {{{3, 1, false}, {4, 1, false}, {2, 3, false}, {1, 1}}},
    };
    std::vector<int> totals(count + 1, 0);

    for (size_t q = 0; q < rounds.size(); ++q) {
        SCOPED_TRACE("question " + std::to_string(q + 1));
        const int position = static_cast<int>(q + 1);
        const int correct = questions[q].correct;
        ask(position);
        std::vector<int> points(count + 1, 0);
        for (size_t k = 0; k < rounds[q].sends.size(); ++k) {
            const Send& s = rounds[q].sends[k];
            ASSERT_FALSE(host_view.start_visible) << "closed before all had answered";
            send(s);
            points[s.player] = points_for(s.box, correct, static_cast<int>(k + 1));
        }

        EXPECT_TRUE(host_view.start_visible);
        EXPECT_FALSE(host_view.answer_timer);
        EXPECT_EQ(green_boxes(), std::to_string(correct));
        for (int p = 1; p <= count; ++p) {
            totals[p] += points[p];
            EXPECT_EQ(host_view.cell(1, p), std::to_string(points[p])) << "player " << p;
            EXPECT_EQ(host_view.cell(2, p), std::to_string(totals[p])) << "player " << p;
            EXPECT_EQ(host.total_score(p), totals[p]) << "player " << p;
        }
        for (int n = 1; n <= count + 1; ++n) {
            EXPECT_FALSE(rig.folder.message_exists(stem::answer, n)) << "otvet" << n << " left";
        }
        // Players go on following the question file; the one on screen is answered already.
        // One question tick after the closing each of them sees how it went.
        players_tick();
        for (int p = 1; p <= count; ++p) {
            const RecordingPlayerView& view = player(p).view;
            EXPECT_FALSE(view.send_offered()) << "player " << p;
            std::string colours = "wwww";
            for (const Send& s : rounds[q].sends)
                if (s.player == p && s.box != correct) colours[s.box - 1] = 'r';
            colours[correct - 1] = 'g';
            EXPECT_EQ(view.colours(), colours) << "player " << p;
            int place = 1;
            for (int other = 1; other <= count; ++other)
                if (totals[other] > totals[p]) ++place;
            const std::string outcome = points[p] > 0 ? "+" + std::to_string(points[p]) : "Неверно";
            EXPECT_EQ(utf8_from_cp1251(view.status()), outcome + " · всего " +
                                                           std::to_string(totals[p]) + " · " +
                                                           std::to_string(place) + "-е место из 4")
                << "player " << p;
            const std::string over =
                position == static_cast<int>(questions.size())
                    ? "Игра окончена · " + std::to_string(place) + "-е место из 4"
                    : "";
            EXPECT_EQ(utf8_from_cp1251(view.game_over()), over) << "player " << p;
        }
    }

    // The game is over: the start button stays disabled whatever happens next.
    EXPECT_FALSE(start_offered());
    EXPECT_TRUE(host_view.start_visible);
    host.answer_tick();
    players_tick();
    EXPECT_FALSE(start_offered());
    EXPECT_EQ(host.position(), static_cast<int>(questions.size()));
    EXPECT_EQ(totals[1], 20);
    EXPECT_EQ(totals[2], 25);
}

// OK with nothing chosen sends nothing: the question waits for that player's choice.
TEST_F(WholeGameTest, OkWithNothingChosenKeepsTheQuestionWaiting) {
    register_players(2);
    ask(1);
    send({1, 2});
    player(2).client.send_answer();
    host.answer_tick();
    EXPECT_FALSE(host_view.start_visible);
    EXPECT_EQ(host_view.cell(1, 2), "---");
    EXPECT_TRUE(player(2).view.send_offered());

    send({2, 1});
    EXPECT_TRUE(host_view.start_visible);
    EXPECT_EQ(host_view.cell(1, 2), "0");
}

// A player who clicks again after sending sends nothing more: the host waits for the others.
TEST_F(WholeGameTest, ClickAfterSendingSendsNothing) {
    register_players(2);
    ask(1);
    send({1, 2});
    player(1).client.choose_answer(3);
    players_tick();
    host.answer_tick();
    EXPECT_FALSE(host_view.start_visible);
    EXPECT_EQ(host_view.cell(1, 1), "+++");
    EXPECT_EQ(host_view.cell(1, 2), "---");
    EXPECT_FALSE(rig.folder.message_exists(stem::answer, 2));

    send({2, 1});
    EXPECT_TRUE(host_view.start_visible);
    EXPECT_EQ(host_view.cell(1, 1), "15");
    EXPECT_EQ(host_view.cell(1, 2), "0");
}

// A question the quiz master closes by hand, while one player has only clicked: the next
// question opens for everybody, highlight cleared, and is scored as usual.
TEST_F(WholeGameTest, HandClosedQuestionThenTheNext) {
    register_players(3);
    ask(1);
    send({1, 2});
    player(3).client.choose_answer(1);
    send({2, 1});
    host.close_question();
    ASSERT_TRUE(start_offered());
    EXPECT_EQ(host_view.cell(1, 3), "0");
    EXPECT_TRUE(player(3).view.send_offered()) << "player 3 never sent on question 1";

    ask(2);
    send({3, 4});
    send({2, 4});
    send({1, 1});
    EXPECT_TRUE(host_view.start_visible);
    EXPECT_EQ(host_view.cell(1, 3), "15");
    EXPECT_EQ(host_view.cell(1, 2), "10");
    EXPECT_EQ(host_view.cell(1, 1), "0");
    EXPECT_EQ(host.total_score(1), 15);
    EXPECT_EQ(host.total_score(2), 10);
    EXPECT_EQ(host.total_score(3), 15);
}

}  // namespace

#include "player/player_client.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "exchange/code_page.h"
#include "tests/support/fixture_cases.h"
#include "tests/support/io_error_expect.h"
#include "tests/support/player_program.h"

namespace {

// "Кругозорка " in Windows-1251, written out so that the check does not rest on the converter.
const std::string caption_prefix = "\xCA\xF0\xF3\xE3\xEE\xE7\xEE\xF0\xEA\xE0 ";

constexpr PlayerControl registration_controls[] = {PlayerControl::Edit1, PlayerControl::Label2,
                                                   PlayerControl::BitBtn1};
constexpr PlayerControl question_controls[] = {PlayerControl::MemoV, PlayerControl::Memo1,
                                               PlayerControl::Memo2, PlayerControl::Memo3,
                                               PlayerControl::Memo4, PlayerControl::BitBtn2};

void expect_registration_screen(const RecordingPlayerView& view, bool registered) {
    for (PlayerControl control : registration_controls) {
        EXPECT_EQ(view.visible(control), !registered) << "control " << static_cast<int>(control);
    }
    for (PlayerControl control : question_controls) {
        EXPECT_EQ(view.visible(control), registered) << "control " << static_cast<int>(control);
    }
}

std::string texts_on_screen(const RecordingPlayerView& view) {
    std::string shown = view.shown_question();
    for (int n = 1; n <= 4; ++n) shown += "|" + view.answer_text(n);
    return shown;
}

class PlayerClientTest : public ::testing::Test {
  protected:
    void publish(std::string_view question, std::string_view a1 = "a1", std::string_view a2 = "a2",
                 std::string_view a3 = "a3", std::string_view a4 = "a4") {
        dir.write("vopros", question_file(question, a1, a2, a3, a4));
    }
    // Registers and waits until the first question is on screen and sending is open.
    void register_and_show(std::string_view question) {
        player.register_as("Player");
        publish(question);
        player.tick();
        ASSERT_TRUE(player.view.send_offered());
    }
    std::string answer_file(int n) const { return dir.read("otvet" + std::to_string(n)); }

    ScratchFolder dir;
    PlayerProgram player{dir.path()};
};

TEST_F(PlayerClientTest, RegistrationWritesTheNameAsWindows1251) {
    struct Case {
        const char* what;
        const char* typed;
        std::string name;
    };
    const Case cases[] = {
        {"Cyrillic", "Иванов Пётр", "\xC8\xE2\xE0\xED\xEE\xE2 \xCF\xB8\xF2\xF0"},
        {"blanks kept as typed", "  Ivanov   Petr ", "  Ivanov   Petr "},
        {"characters outside Windows-1251", "Łukasz 李 € ё", "?ukasz ? \x88 \xB8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        PlayerProgram program(folder.path());
        program.register_as(c.typed);

        EXPECT_EQ(folder.read("start1"), c.name + "\r\n");
        EXPECT_EQ(program.view.caption(), caption_prefix + c.name);
        EXPECT_EQ(program.client.player_number(), 1);
        EXPECT_EQ(program.client.chosen_answer(), 0);
        expect_registration_screen(program.view, true);
        EXPECT_TRUE(program.view.question_timer_on());
        EXPECT_TRUE(program.view.change_timer_on());
        // Kept in the pupil's own settings, with the very bytes of the file.
        ASSERT_TRUE(program.view.seat.has_value());
        EXPECT_EQ(program.view.seat->folder, folder.path());
        EXPECT_EQ(program.view.seat->number, 1);
        EXPECT_EQ(program.view.seat->name, c.name);
    }
}

// A pupil without a name would be an empty row on the host's scoreboard that every question
// waits for: nothing is claimed, and the pupil is told to type the name.
TEST_F(PlayerClientTest, ABlankNameIsNotRegistered) {
    const char* names[] = {"", " ", "   ", "\t", "\xC2\xA0"};
    for (const char* typed : names) {
        SCOPED_TRACE(std::string("typed '") + typed + "'");
        ScratchFolder folder;
        PlayerProgram program(folder.path());
        program.register_as(typed);
        EXPECT_TRUE(folder.entries().empty());
        EXPECT_EQ(utf8_from_cp1251(program.view.name_hint()),
                  "Напишите свою фамилию и имя, потом нажмите OK.");
        EXPECT_TRUE(program.view.name_focused());
        EXPECT_EQ(program.client.player_number(), 0);
        expect_registration_screen(program.view, false);
        EXPECT_FALSE(program.view.question_timer_on());
        EXPECT_FALSE(program.view.seat.has_value());

        program.register_as(std::string(typed) + "Ли");
        EXPECT_EQ(program.client.player_number(), 1);
        EXPECT_EQ(program.view.name_hint(), "") << "the hint goes with the registration";
    }
}

// Started again after a crash, the program offers the pupil its seat while the registration
// file of that number in that folder still holds the name, byte for byte.
TEST_F(PlayerClientTest, ARestartedProgramTakesItsSeatBack) {
    struct Case {
        const char* what;
        std::string folder;  // of the seat; empty: the game folder
        int number;
        std::string in_file;  // start2, empty: no file
        bool answer;
        bool asked;
    };
    const std::string name = " \xCF\xE5\xF2\xF0\xEE\xE2";  // " Петров"
    const Case cases[] = {
        {"the seat, and the pupil says yes", "", 2, name, true, true},
        {"the seat, and the pupil says no", "", 2, name, false, true},
        {"a new game deleted the file", "", 2, "", true, false},
        {"another pupil under the number", "", 2, "\xC8\xE2\xE0\xED", true, false},
        {"the name without its blank", "", 2, name.substr(1), true, false},
        {"the name's case differs", "", 2, " \xEF\xE5\xF2\xF0\xEE\xE2", true, false},
        {"another game folder", "/tmp/other-game/", 2, name, true, false},
        {"no number", "", 0, name, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        folder.write("start1", "other\r\n");
        if (!c.in_file.empty()) folder.write("start2", c.in_file + "\r\n");
        PlayerProgram program(folder.path());
        program.view.seat =
            PlayerSeat{c.folder.empty() ? folder.path() : c.folder, uint8_t(c.number), name};
        program.view.answer = c.answer;
        const std::set<std::string> before = folder.entries();
        program.client.offer_rejoin();

        EXPECT_EQ(program.view.questions.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_TRUE(program.view.questions[0].starts_with(
                cp1251_from_utf8("Продолжить игру как « Петров» (номер 2)?")))
                << utf8_from_cp1251(program.view.questions[0]);
        }
        EXPECT_EQ(folder.entries(), before) << "no claim";
        const bool rejoined = c.asked && c.answer;
        EXPECT_EQ(program.client.player_number(), rejoined ? 2 : 0);
        expect_registration_screen(program.view, rejoined);
        EXPECT_EQ(program.view.question_timer_on(), rejoined);
        if (!rejoined) continue;
        EXPECT_EQ(program.view.caption(), caption_prefix + name);
        folder.write("vopros", question_file("q", "a1", "a2", "a3", "a4"));
        program.tick();
        ASSERT_TRUE(program.view.send_offered());
        program.client.choose_answer(4);
        program.client.send_answer();
        EXPECT_EQ(folder.read("otvet1"), "2\r\n4\r\n");
    }
}

TEST_F(PlayerClientTest, RegistrationTakesTheLowestFreeNumber) {
    struct Case {
        std::vector<int> present;
        int expected;
    };
    const Case cases[] = {{{1, 2}, 3}, {{2}, 1}, {{1, 3}, 2}, {{}, 1}};
    for (const Case& c : cases) {
        ScratchFolder folder;
        std::string trace = "present:";
        for (int n : c.present) {
            folder.write("start" + std::to_string(n), "other\r\n");
            trace += " start" + std::to_string(n);
        }
        SCOPED_TRACE(trace);
        PlayerProgram program(folder.path());
        program.register_as("Me");

        EXPECT_EQ(program.client.player_number(), c.expected);
        EXPECT_EQ(folder.read("start" + std::to_string(c.expected)), "Me\r\n");
        for (int n : c.present) EXPECT_EQ(folder.read("start" + std::to_string(n)), "other\r\n");
    }
}

TEST_F(PlayerClientTest, FailedRegistrationLeavesThePlayerUnregistered) {
    const std::string missing = dir.path() + "share/";
    PlayerProgram program(missing);
    program.view.type_name("Me");
    EXPECT_THROW(program.client.register_player(), IoError);

    EXPECT_EQ(program.client.player_number(), 0);
    EXPECT_EQ(program.view.caption(), "\xCA\xF0\xF3\xE3\xEE\xE7\xEE\xF0\xEA\xE0");
    expect_registration_screen(program.view, false);
    EXPECT_FALSE(program.view.question_timer_on());
    EXPECT_FALSE(program.view.change_timer_on());

    // Pressing the button again, once the folder can be reached, registers.
    std::filesystem::create_directory(missing);
    program.client.register_player();
    EXPECT_EQ(program.client.player_number(), 1);
    EXPECT_EQ(dir.read("share/start1"), "Me\r\n");
}

// An answer sent before any question is shown would be scored against the host's first
// question, so the send button only becomes pressable once a question text is on screen.
TEST_F(PlayerClientTest, SendingOpensOnlyOnceAQuestionIsShown) {
    player.register_as("Me");
    EXPECT_FALSE(player.view.send_offered());
    EXPECT_EQ(player.view.times_send_offered(), 0) << "the send button flashed up at registration";

    for (int i = 0; i < 3; ++i) player.tick();
    EXPECT_FALSE(player.view.send_offered()) << "no question file yet";

    publish("Question one");
    player.client.change_tick();
    EXPECT_FALSE(player.view.send_offered()) << "the question is in the folder, not yet on screen";
    player.client.question_tick();
    EXPECT_FALSE(player.view.send_offered()) << "the change tick has not seen it yet";
    player.client.change_tick();
    EXPECT_TRUE(player.view.send_offered());
    EXPECT_EQ(player.client.last_question(), "Question one");
}

TEST_F(PlayerClientTest, QuestionAlreadyInTheFolderOpensSendingAfterRegistration) {
    publish("Left from before");
    player.register_as("Me");
    EXPECT_FALSE(player.view.send_offered());
    player.tick();
    EXPECT_EQ(player.view.question_text(), "Left from before");
    EXPECT_TRUE(player.view.send_offered());
}

// A pupil of a folder of its own, registered, with the question "Q" on screen and sending open.
struct PupilAtQuestion {
    PupilAtQuestion() {
        program.register_as("Me");
        folder.write("vopros", question_file("Q", "a", "b", "c", "d"));
        program.tick();
    }
    ScratchFolder folder;
    PlayerProgram program{folder.path()};
};

TEST_F(PlayerClientTest, SendWritesPlayerNumberAndLastChoice) {
    struct Case {
        const char* what;
        std::vector<int> clicks;
        std::string file;
        std::string red;
    };
    const Case cases[] = {
        {"box 2, then box 4", {2, 4}, "1\r\n4\r\n", "4"},
        {"box 3 twice", {3, 3}, "1\r\n3\r\n", "3"},
        {"box 1", {1}, "1\r\n1\r\n", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PupilAtQuestion pupil;
        ScratchFolder& folder = pupil.folder;
        PlayerProgram& program = pupil.program;
        for (int n : c.clicks) program.client.choose_answer(n);
        program.client.send_answer();

        EXPECT_EQ(folder.read("otvet1"), c.file);
        EXPECT_EQ(program.view.red_boxes(), c.red) << "the highlight stays on the box sent";
        EXPECT_EQ(program.client.chosen_answer(), 0);
        EXPECT_FALSE(program.view.send_offered());
        EXPECT_EQ(program.client.last_question(), "Q");
        EXPECT_EQ(program.client.last_answer_file(), 1);
        EXPECT_EQ(utf8_from_cp1251(program.view.status()), "Ответ принят");
    }
}

// OK with nothing chosen would send an answer of no box, which can only earn 0: nothing is
// sent, sending stays open, and the pupil is told what to do.
TEST_F(PlayerClientTest, OkWithNothingChosenSendsNothingAndSaysWhy) {
    register_and_show("Q");
    player.client.send_answer();
    EXPECT_EQ(dir.entries(), std::set<std::string>({"start1", "vopros"}));
    EXPECT_TRUE(player.view.send_offered());
    EXPECT_EQ(player.client.last_question(), "Q") << "the question stays the one to answer";
    EXPECT_EQ(utf8_from_cp1251(player.view.status()),
              "Сначала выберите ответ: щёлкните по нему или нажмите 1, 2, 3 или 4.");

    // The choice takes the hint away; then the answer goes.
    player.client.choose_answer(3);
    EXPECT_EQ(player.view.status(), "");
    player.client.send_answer();
    EXPECT_EQ(answer_file(1), "1\r\n3\r\n");
}

TEST_F(PlayerClientTest, PlayerTwelveChoosingBoxThree) {
    for (int n = 1; n <= 11; ++n) dir.write("start" + std::to_string(n), "x\r\n");
    dir.write("otvet1", "5\r\n2\r\n");
    register_and_show("Q");
    player.client.choose_answer(3);
    player.client.send_answer();
    EXPECT_EQ(player.client.player_number(), 12);
    EXPECT_EQ(answer_file(2), "12\r\n3\r\n");
    EXPECT_EQ(player.client.last_answer_file(), 2);
    EXPECT_EQ(answer_file(1), "5\r\n2\r\n");
}

// Once an answer is sent the choice is over: a click then neither moves the mark nor waits to
// be sent with the next question, which starts with nothing chosen.
TEST_F(PlayerClientTest, AStaleChoiceIsNeverSent) {
    register_and_show("Question one");
    player.client.choose_answer(4);
    player.client.send_answer();

    player.client.choose_answer(1);
    EXPECT_EQ(player.view.red_boxes(), "4") << "the box sent stays marked";
    EXPECT_EQ(player.client.chosen_answer(), 0);
    EXPECT_FALSE(player.view.send_offered());
    player.tick();
    EXPECT_FALSE(player.view.send_offered()) << "the same question is still shown";
    EXPECT_FALSE(dir.exists("otvet2"));

    // The host closes the question, removing its answer files, and asks the next one.
    std::filesystem::remove(dir / "otvet1");
    publish("Question two");
    player.client.question_tick();
    EXPECT_EQ(player.view.red_boxes(), "") << "the mark of the last answer on the new answers";
    EXPECT_FALSE(player.view.send_offered()) << "open before the change tick notices";
    player.client.change_tick();
    EXPECT_TRUE(player.view.send_offered());
    EXPECT_EQ(player.client.last_question(), "Question two");
    EXPECT_EQ(player.view.status(), "") << "the answer accepted was the last question's";

    player.client.send_answer();
    EXPECT_FALSE(dir.exists("otvet1")) << "a choice of the last question was sent";
}

// A send answers the question on screen at that moment, even one that the change tick has not
// noticed yet: that question then opens nothing more.
TEST_F(PlayerClientTest, SendAnswersTheQuestionOnScreen) {
    register_and_show("Question one");
    player.client.choose_answer(1);
    publish("Question two");
    player.client.question_tick();
    EXPECT_EQ(player.view.red_boxes(), "") << "the choice for question one stays";
    player.client.send_answer();
    EXPECT_FALSE(dir.exists("otvet1")) << "the choice for question one was sent";
    player.client.choose_answer(3);
    player.client.send_answer();
    EXPECT_EQ(answer_file(1), "1\r\n3\r\n");
    EXPECT_EQ(player.client.last_question(), "Question two");
    player.tick();
    EXPECT_FALSE(player.view.send_offered());
}

// The change timer runs from registration on, so every new question starts with no box
// highlighted and nothing chosen, also for a player who never sent on the question before.
TEST_F(PlayerClientTest, ANewQuestionStartsWithNothingChosen) {
    register_and_show("Question one");
    player.client.choose_answer(2);
    publish("Question two");
    player.tick();
    EXPECT_EQ(player.view.red_boxes(), "");
    EXPECT_TRUE(player.view.send_offered());
    EXPECT_EQ(player.client.chosen_answer(), 0);
}

TEST_F(PlayerClientTest, ABoxClickedBeforeTheFirstQuestionChoosesNothing) {
    player.register_as("Me");
    player.client.choose_answer(3);
    EXPECT_EQ(player.view.red_boxes(), "");
    EXPECT_EQ(player.client.chosen_answer(), 0);
    publish("Question one");
    player.tick();
    EXPECT_TRUE(player.view.send_offered());
    EXPECT_EQ(player.client.chosen_answer(), 0);
}

// After a send on one question the host shows another question file; sending opens again only
// if the question text differs in its bytes.
TEST_F(PlayerClientTest, NewQuestionIsKnownByItsTextAlone) {
    const std::string asked = "\xD1\xF2\xEE\xEB\xE8\xF6\xE0?";  // "Столица?"
    struct Case {
        const char* what;
        std::string question;
        bool opens;
    };
    const Case cases[] = {
        {"same text, other answers", asked, false},
        {"other case", "\xF1\xF2\xEE\xEB\xE8\xF6\xE0?", true},
        {"one more blank", asked + " ", true},
        {"shorter", asked.substr(0, 7), true},
        {"empty", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        PlayerProgram program(folder.path());
        program.register_as("Me");
        folder.write("vopros", question_file(asked, "a", "b", "c", "d"));
        program.tick();
        program.client.choose_answer(2);
        program.client.send_answer();

        folder.write("vopros", question_file(c.question, "e", "f", "g", "h"));
        program.tick();
        program.tick();
        EXPECT_EQ(texts_on_screen(program.view), c.question + "|e|f|g|h");
        EXPECT_EQ(program.view.send_offered(), c.opens);
        EXPECT_EQ(program.view.red_boxes(), c.opens ? "" : "2");
        EXPECT_EQ(program.client.last_question(), c.opens ? c.question : asked);
    }
}

// Every question file of tests/cases/messages/question/ is shown as it reads.
TEST_F(PlayerClientTest, QuestionFileShapes) {
    for (const FixtureCase& c : fixture_cases("messages/question")) {
        SCOPED_TRACE("tests/cases/messages/question/" + c.file);
        ASSERT_EQ(c.outcome, "read");
        ScratchFolder folder;
        PlayerProgram program(folder.path());
        program.register_as("Me");
        folder.write("vopros", question_file("Before", "a", "b", "c", "d"));
        program.tick();
        program.client.choose_answer(2);
        folder.write("vopros", c.bytes);
        program.client.question_tick();

        EXPECT_EQ(texts_on_screen(program.view), cp1251_from_utf8(c.text));
        EXPECT_EQ(program.view.red_boxes(), "") << "a new question starts with nothing chosen";
        EXPECT_EQ(program.client.chosen_answer(), 0);
        EXPECT_TRUE(program.view.send_offered()) << "the question tick closes nothing";
    }
}

TEST_F(PlayerClientTest, QuestionFileThatDisappearsLeavesTheScreen) {
    register_and_show("Q");
    std::filesystem::remove(dir / "vopros");
    player.tick();
    EXPECT_EQ(texts_on_screen(player.view), "Q|a1|a2|a3|a4");
    EXPECT_TRUE(player.view.send_offered());
}

TEST_F(PlayerClientTest, FailedQuestionReadLeavesTheScreen) {
    register_and_show("Q");
    // The host holds the question file open while writing it anew.
    TextLineFile host_file;
    host_file.create_write(dir / "vopros");
    host_file.write_line("Q2");
    EXPECT_IO_ERROR(player.client.question_tick(), io_code::sharing_violation);
    EXPECT_EQ(texts_on_screen(player.view), "Q|a1|a2|a3|a4");

    for (const char* answer : {"b1", "b2", "b3", "b4"}) host_file.write_line(answer);
    host_file.close();
    player.client.question_tick();
    EXPECT_EQ(texts_on_screen(player.view), "Q2|b1|b2|b3|b4");
}

TEST_F(PlayerClientTest, FailedSendLeavesEverythingAsItWas) {
    register_and_show("Q");
    player.client.choose_answer(2);
    std::filesystem::remove_all(dir.path());
    EXPECT_THROW(player.client.send_answer(), IoError);

    EXPECT_EQ(player.client.chosen_answer(), 2);
    EXPECT_EQ(player.view.red_boxes(), "2");
    EXPECT_TRUE(player.view.send_offered());
    EXPECT_EQ(player.client.last_question(), "Q");
    EXPECT_EQ(player.client.last_answer_file(), 0);

    std::filesystem::create_directory(dir.path());
    player.client.send_answer();
    EXPECT_EQ(answer_file(1), "1\r\n2\r\n");
}

// What the host publishes at a closing, for a class of `count` pupils; row 0 is pupil 1's
// unless `own` is false, the others are somebody else's.
struct Closing {
    std::string question = "Q";
    int correct = 2;
    bool game_over = false;
    int count = 28;
    bool own = true;
    QuestionResults::Row row{1, 2, 15, 40, 3};
};

void publish_results(const ScratchFolder& folder, const Closing& c) {
    QuestionResults results;
    results.position = 7;
    results.question = c.question;
    results.correct = static_cast<uint8_t>(c.correct);
    results.game_over = c.game_over;
    results.count = static_cast<uint8_t>(c.count);
    for (int i = 0; i < c.count; ++i)
        results.rows[i] = {static_cast<uint8_t>(i + 1), 1, 0, 0, static_cast<uint8_t>(c.count)};
    if (c.own) {
        results.rows[0] = c.row;
    } else {
        results.rows[0].player = static_cast<uint8_t>(c.count + 1);
    }
    TextLineFile host_file;
    ExchangeFolder host_folder(host_file, folder / "quizhost");
    host_folder.write_results(results);
}

// One question tick after the closing, the pupil sees the right answer in green, its own wrong
// choice still red, and a line of its points, total and place; after the last question, the
// end of the game with its final place.
TEST_F(PlayerClientTest, TheClosingShowsHowTheQuestionWent) {
    struct Case {
        const char* what;
        int sent;  // the box sent, 0: none
        Closing closing;
        std::string colours;
        const char* status;
        const char* game_over;
    };
    const Case cases[] = {
        {"right and first", 2, {}, "wgww", "+15 · всего 40 · 3-е место из 28", ""},
        {"right", 2, {.row = {1, 2, 10, 35, 4}}, "wgww", "+10 · всего 35 · 4-е место из 28", ""},
        {"wrong", 4, {.row = {1, 4, 0, 25, 5}}, "wgwr", "Неверно · всего 25 · 5-е место из 28", ""},
        {"no answer",
         0,
         {.row = {1, 0, 0, 25, 5}},
         "wgww",
         "Нет ответа · всего 25 · 5-е место из 28",
         ""},
        {"sent, but not counted",
         3,
         {.count = 2, .row = {1, 0, 0, 0, 2}},
         "wgrw",
         "Ответ не засчитан · всего 0 · 2-е место из 2",
         ""},
        {"not in the class", 1, {.own = false}, "rgww", "", ""},
        {"no box is right",
         4,
         {.correct = 0, .row = {1, 4, 0, 25, 5}},
         "wwwr",
         "Неверно · всего 25 · 5-е место из 28",
         ""},
        {"the last question",
         2,
         {.game_over = true, .count = 2, .row = {1, 2, 10, 50, 1}},
         "wgww",
         "+10 · всего 50 · 1-е место из 2",
         "Игра окончена · 1-е место из 2"},
        {"the last question, not in the class",
         0,
         {.game_over = true, .own = false},
         "wgww",
         "",
         "Игра окончена"},
        {"a tie for the 21st place",
         4,
         {.row = {1, 4, 0, 20, 21}},
         "wgwr",
         "Неверно · всего 20 · 21-е место из 28",
         ""},
        {"another question's results", 4, {.question = "P"}, "wwwr", "Ответ принят", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PupilAtQuestion pupil;
        ScratchFolder& folder = pupil.folder;
        PlayerProgram& program = pupil.program;
        if (c.sent != 0) {
            program.client.choose_answer(c.sent);
            program.client.send_answer();
        }
        publish_results(folder, c.closing);
        program.client.question_tick();

        EXPECT_EQ(program.view.colours(), c.colours);
        EXPECT_EQ(utf8_from_cp1251(program.view.status()), c.status);
        EXPECT_EQ(utf8_from_cp1251(program.view.game_over()), c.game_over);
        EXPECT_FALSE(program.view.send_offered());
    }
}

// The place is an ordinal of the neuter "место": one letter "е" for every number.
TEST_F(PlayerClientTest, PlacesAreWrittenAsRussianOrdinals) {
    for (int place : {1, 2, 3, 4, 5, 11, 12, 20, 21, 22, 23, 40, 99, 100}) {
        PupilAtQuestion pupil;
        ScratchFolder& folder = pupil.folder;
        PlayerProgram& program = pupil.program;
        publish_results(folder, {.count = 100, .row = {1, 0, 0, 0, static_cast<uint8_t>(place)}});
        program.client.question_tick();
        EXPECT_EQ(utf8_from_cp1251(program.view.status()),
                  "Нет ответа · всего 0 · " + std::to_string(place) + "-е место из 100");
    }
}

// Question "Q" answered wrongly with box 4 and closed: the results are on screen.
class ClosedQuestionTest : public PlayerClientTest {
  protected:
    void SetUp() override {
        register_and_show("Q");
        player.client.choose_answer(4);
        player.client.send_answer();
        publish_results(dir, {.row = {1, 4, 0, 25, 5}});
        player.tick();
        ASSERT_EQ(player.view.colours(), "wgwr");
    }
};

TEST_F(ClosedQuestionTest, TakesNoMoreChoiceAndTheNextQuestionStartsClean) {
    // Closed: a click or OK does nothing, and the change tick opens nothing.
    player.client.choose_answer(1);
    player.client.send_answer();
    player.tick();
    EXPECT_EQ(player.view.colours(), "wgwr");
    EXPECT_FALSE(player.view.send_offered());
    EXPECT_FALSE(dir.exists("otvet2"));

    // The next question: its answers never show the last one's colours, not even for the moment
    // until the change tick; its results file is not the last one's.
    std::filesystem::remove(dir / "itogi");
    publish("Next");
    player.client.question_tick();
    EXPECT_EQ(player.view.colours(), "wwww");
    EXPECT_EQ(player.view.status(), "");
    player.client.change_tick();
    EXPECT_TRUE(player.view.send_offered());
    EXPECT_EQ(player.client.chosen_answer(), 0);
}

// A question whose text repeats the one before is not noticed as new (sending stays closed),
// but the colours of the closed one never stand on its other answers.
TEST_F(ClosedQuestionTest, ItsColoursGoWithItsAnswers) {
    player.tick();
    EXPECT_EQ(player.view.colours(), "wgwr") << "the same question file read again";

    std::filesystem::remove(dir / "itogi");
    publish("Q", "b1", "b2", "b3", "b4");
    player.client.question_tick();
    EXPECT_EQ(player.view.colours(), "wwww");
    EXPECT_EQ(player.view.status(), "");
}

// A question closed before the change tick has noticed it: the mark is the answer sent for it,
// never one sent for the question before.
TEST_F(PlayerClientTest, AQuestionClosedAtOnceMarksNoEarlierAnswer) {
    register_and_show("Q");
    player.client.choose_answer(4);
    player.client.send_answer();
    std::filesystem::remove(dir / "otvet1");
    publish("Next");
    player.client.question_tick();
    publish_results(dir, {.question = "Next", .row = {1, 0, 0, 0, 3}});
    player.client.question_tick();
    EXPECT_EQ(player.view.colours(), "wgww");
    EXPECT_EQ(utf8_from_cp1251(player.view.status()), "Нет ответа · всего 0 · 3-е место из 28");
}

// A pupil who registers while the results of a question are out sees them and cannot answer
// that question: the change tick takes it for seen.
TEST_F(PlayerClientTest, ResultsAlreadyOutCloseTheQuestionForALatecomer) {
    publish("Q");
    publish_results(dir, {.own = false});
    player.register_as("Late");
    player.tick();
    EXPECT_EQ(player.view.colours(), "wgww");
    EXPECT_FALSE(player.view.send_offered());
    player.tick();
    EXPECT_FALSE(player.view.send_offered());
}

// However long the question, the results file keeps its first bytes, and they name it.
TEST_F(PlayerClientTest, ALongQuestionIsKnownByItsFirstBytes) {
    const std::string question(QuestionResults::question_limit + 900, 'x');
    register_and_show(question);
    publish_results(dir, {.question = question});
    player.client.question_tick();
    EXPECT_EQ(player.view.colours(), "wgww");
}

// A broken or forged results file shows nothing and no error box.
TEST_F(PlayerClientTest, ABrokenResultsFileShowsNothing) {
    register_and_show("Q");
    player.client.choose_answer(1);
    player.client.send_answer();
    for (const char* bytes :
         {"", "7\r\nQ\r\n2\r\n0\r\n1\r\n", "seven\r\nQ\r\n", "7\r\nQ\r\n9\r\n0\r\n0\r\nend\r\n"}) {
        SCOPED_TRACE(bytes);
        dir.write("itogi", bytes);
        EXPECT_NO_THROW(player.tick());
        EXPECT_EQ(player.view.colours(), "rwww");
        EXPECT_EQ(utf8_from_cp1251(player.view.status()), "Ответ принят");
    }
}

}  // namespace

#include "host/question_bank.h"

#include <gtest/gtest.h>

#include <vector>

#include "exchange/code_page.h"
#include "host/tests/game_rig.h"
#include "tests/support/io_error_expect.h"

namespace {

// A record as the screen would show it, for failure messages.
std::string shown(const vopros& record) {
    std::string text = utf8_from_cp1251(record.question);
    for (const Text& answer : record.answers) text += " | " + utf8_from_cp1251(answer);
    return text + " | " + std::to_string(record.correct);
}

vopros question(const Text& text, const std::array<Text, 4>& answers, int correct) {
    return {text, answers, static_cast<uint8_t>(correct)};
}

const vopros capital =
    question(ru("Столица России?"), {ru("Москва"), ru("Киев"), ru("Минск"), ru("Рига")}, 1);
const vopros planet =
    question(ru("Красная планета?"), {ru("Венера"), ru("Марс"), ru("Юпитер"), ru("Сатурн")}, 2);

std::string bytes_of(const vopros& record) {
    return bank_file({{record.question, record.answers, record.correct}});
}

// n plain records "Q1" ... "Qn", each with the right answer 3.
std::string numbered_records(int n) {
    std::string bytes;
    for (int k = 1; k <= n; ++k)
        bytes += bank_file({{"Q" + std::to_string(k), {"a", "b", "c", "d"}, 3}});
    return bytes;
}

void expect_bank(const QuestionBank& bank, const std::vector<vopros>& expected) {
    ASSERT_EQ(bank.question_count(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE("question " + std::to_string(k + 1));
        EXPECT_EQ(shown(bank.at(static_cast<int>(k + 1))), shown(expected[k]));
    }
}

class QuestionBankTest : public ::testing::Test {
  protected:
    // Loads the bytes as a bank file into `bank`.
    void load(const std::string& bytes) {
        dir.write("bank.txt", bytes);
        bank.load(file, dir / "bank.txt");
    }

    ScratchFolder dir;
    TextLineFile file;
    QuestionBank bank;
};

// Files the game plays as the teacher wrote them.
TEST_F(QuestionBankTest, LoadsTheRecordsOfTheFile) {
    const std::string two = bytes_of(capital) + bytes_of(planet);
    const std::string two_no_end = two.substr(0, two.size() - 2);
    const vopros on_lines = question("q", {"1", "2", "3", "4"}, 4);
    const std::string long_line(1000, 'x');
    struct {
        const char* name;
        std::string bytes;
        std::vector<vopros> expected;
    } cases[] = {
        {"two records", two, {capital, planet}},
        {"no line end after the last", two_no_end, {capital, planet}},
        {"LF line ends", "q\n1\n2\n3\n4\n4\n", {on_lines}},
        {"an extra empty line", two + "\r\n", {capital, planet}},
        {"empty lines and lines of blanks",
         two + "\r\n  \r\n\t\r\n\r\n\r\n\r\n\r\n",
         {capital, planet}},
        {"Ctrl-Z right after line 6", two + "\x1A" + "more text\r\n", {capital, planet}},
        {"words after the number", "q\r\n1\r\n2\r\n3\r\n4\r\n4 is right\r\n", {on_lines}},
        {"blanks before the number", "q\r\n1\r\n2\r\n3\r\n4\r\n  4\r\n", {on_lines}},
        {"an empty line 6", "q\r\n1\r\n2\r\n3\r\n4\r\n\r\n4\r\n", {on_lines}},
        {"a line of 1000 characters",
         long_line + "\r\n1\r\n2\r\n3\r\n4\r\n4\r\n",
         {question(long_line, {"1", "2", "3", "4"}, 4)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.bytes);
        expect_bank(bank, c.expected);
    }
}

TEST_F(QuestionBankTest, HoldsUpTo1000Questions) {
    for (const std::string& bytes : {numbered_records(1000), numbered_records(1000) + "\r\n"}) {
        load(bytes);
        ASSERT_EQ(bank.question_count(), 1000);
        EXPECT_EQ(bank.at(1).question, "Q1");
        EXPECT_EQ(bank.at(1000).question, "Q1000");
        EXPECT_EQ(bank.at(1000).correct, 3);
    }
}

// Files the game cannot play are refused whole: the bank keeps the questions it had.
TEST_F(QuestionBankTest, RefusesAFileItCannotPlayAndKeepsTheOldBank) {
    const std::string two = bytes_of(capital) + bytes_of(planet);
    struct {
        const char* name;
        std::string bytes;
        int code;
        std::string message;  // UTF-8
    } cases[] = {
        {"a word instead of a number", two + "q\r\n1\r\n2\r\n3\r\n4\r\nfour\r\n", 106,
         "Invalid numeric input"},
        {"text after the last record", two + "one more line\r\n", QuestionBank::refused_code,
         "Вопрос 3 в файле: номер правильного ответа должен быть от 1 до 4, а указан 0"},
        {"Ctrl-Z inside a record", two + "q\r\n1\r\n\x1A" + "2\r\n3\r\n4\r\n4\r\n",
         QuestionBank::refused_code,
         "Вопрос 3 в файле: номер правильного ответа должен быть от 1 до 4, а указан 0"},
        {"an empty file", "", QuestionBank::refused_code, "В файле нет ни одного вопроса"},
        {"only empty lines", "\r\n\r\n  \r\n", QuestionBank::refused_code,
         "В файле нет ни одного вопроса"},
        {"right answer 0", bank_file({{"q", {"1", "2", "3", "4"}, 0}}), QuestionBank::refused_code,
         "Вопрос 1 в файле: номер правильного ответа должен быть от 1 до 4, а указан 0"},
        {"right answer 5 in question 2",
         bytes_of(capital) + bank_file({{"q", {"1", "2", "3", "4"}, 5}}),
         QuestionBank::refused_code,
         "Вопрос 2 в файле: номер правильного ответа должен быть от 1 до 4, а указан 5"},
        {"right answer -1", bank_file({{"q", {"1", "2", "3", "4"}, -1}}),
         QuestionBank::refused_code,
         "Вопрос 1 в файле: номер правильного ответа должен быть от 1 до 4, а указан -1"},
        // 260 keeps 4 in its low 8 bits, but it is no answer box the teacher meant.
        {"right answer 260", bank_file({{"q", {"1", "2", "3", "4"}, 260}}),
         QuestionBank::refused_code,
         "Вопрос 1 в файле: номер правильного ответа должен быть от 1 до 4, а указан 260"},
        {"1001 records", numbered_records(1001), QuestionBank::refused_code,
         "В файле больше 1000 вопросов, а в игру помещается не больше 1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load(two);
        const IoError error = io_error_of([&] { load(c.bytes); });
        EXPECT_EQ(error.code(), c.code) << "loaded " << bank.question_count() << " questions";
        EXPECT_EQ(utf8_from_cp1251(error.message()), c.message);
        expect_bank(bank, {capital, planet});
        // The file is released: it can be loaded again at once.
        EXPECT_FALSE(file.is_open());
    }
}

TEST_F(QuestionBankTest, AMissingFileIsNotFoundAndKeepsTheOldBank) {
    load(bytes_of(planet));
    EXPECT_EQ(io_error_of([&] { bank.load(file, dir / "missing.txt"); }).message(),
              "File not found");
    expect_bank(bank, {planet});
}

TEST_F(QuestionBankTest, AShorterBankTakesThePlaceOfALongerOne) {
    load(numbered_records(8));
    load(bytes_of(capital) + bytes_of(planet) + bytes_of(capital) + bytes_of(planet) +
         bytes_of(capital));
    expect_bank(bank, {capital, planet, capital, planet, capital});
}

// The screen and the question file hold Windows-1251; a bank written in UTF-8 is converted,
// one in Windows-1251 is taken byte for byte.
TEST_F(QuestionBankTest, AUtf8BankIsConvertedToWindows1251) {
    const std::string utf8 = "Столица России?\r\nМосква\r\nКиев\r\nМинск\r\nРига\r\n1\r\n";
    const vopros ascii = question("Capital?", {"Moscow", "Kyiv", "Minsk", "Riga"}, 1);
    struct {
        const char* name;
        std::string bytes;
        vopros expected;
    } cases[] = {
        {"UTF-8", utf8, capital},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + utf8, capital},
        {"ASCII with a byte-order mark", "\xEF\xBB\xBF" + bytes_of(ascii), ascii},
        {"Windows-1251", bytes_of(capital), capital},
        {"a character Windows-1251 lacks", "Знак ✓?\r\nда\r\nнет\r\n-\r\n-\r\n1\r\n",
         question(ru("Знак ??"), {ru("да"), ru("нет"), "-", "-"}, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.bytes);
        expect_bank(bank, {c.expected});
    }
}

}  // namespace

namespace {

// The sample banks shipped with the game hold the same questions, one in each encoding.
TEST(SampleBanks, BothEncodingsLoadTheSameQuestions) {
    TextLineFile file;
    QuestionBank cp1251, utf8;
    cp1251.load(file, KZ_SOURCE_DIR "/banks/sample.txt");
    utf8.load(file, KZ_SOURCE_DIR "/banks/sample-utf8.txt");
    ASSERT_GT(cp1251.question_count(), 0);
    ASSERT_EQ(utf8.question_count(), cp1251.question_count());
    for (int p = 1; p <= cp1251.question_count(); ++p) {
        SCOPED_TRACE("question " + std::to_string(p));
        EXPECT_EQ(shown(utf8.at(p)), shown(cp1251.at(p)));
    }
}

}  // namespace

/*
 * Checks what QuestionBank makes of the bytes of a bank file: the records it reads in either
 * encoding, the files it refuses and the limit of 1000 questions. The fixture writes bytes to a
 * scratch file, or a test names a ready one, and the bank is then compared with the expected
 * records as UTF-8 text. Bank and TextLineFile are used again from load to load, so a good load
 * has to replace the old questions completely, while a refused one has to leave them alone and
 * close the file.
 */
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
    // The right answer is stored as uint8_t; to_string prints it as a number, where appending it
    // directly would add a single character with that code.
    return text + " | " + std::to_string(record.correct);
}

vopros question(const Text& text, const std::array<Text, 4>& answers, int correct) {
    // The cast is needed because an int does not narrow to uint8_t inside braces.
    return {text, answers, static_cast<uint8_t>(correct)};
}

const vopros capital =
    question(ru("Столица России?"), {ru("Москва"), ru("Киев"), ru("Минск"), ru("Рига")}, 1);
const vopros planet =
    question(ru("Красная планета?"), {ru("Венера"), ru("Марс"), ru("Юпитер"), ru("Сатурн")}, 2);

std::string bytes_of(const vopros& record) {
    // One record is six lines: the question, four answers and the number of the right one. Each
    // ends with a line end, so the results of several calls can be joined into a longer file.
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
    // The count comes first, so the loop cannot ask for a question the bank lacks. A failed
    // assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(bank.question_count(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE("question " + std::to_string(k + 1));
        // The bank counts its questions from 1 and the vector from 0, so at(1) is held against
        // expected[0].
        EXPECT_EQ(shown(bank.at(static_cast<int>(k + 1))), shown(expected[k]));
    }
}

class QuestionBankTest : public ::testing::Test {
  protected:
    // Loads the bytes as a bank file into `bank`.
    void load(const std::string& bytes) {
        dir.write("bank.txt", bytes);
        // An IoError from the load passes through to the caller, which lets a test wrap load() in
        // EXPECT_IO_ERROR.
        bank.load(file, dir / "bank.txt");
    }

    ScratchFolder dir;
    TextLineFile file;
    QuestionBank bank;
};

// Files the game plays as the teacher wrote them (tests/cases/banks), and what they hold.
TEST_F(QuestionBankTest, LoadsTheRecordsOfTheFile) {
    const vopros capital_1 =
        question(ru("Столица России?"), {ru("Москва"), ru("Киев"), ru("Минск"), ru("Рига")}, 1);
    // The encoding has to be found from the bytes. Russian capitals in Windows-1251 are 0xC0 to
    // 0xDF, which in UTF-8 open a two-byte character, but a second such byte cannot follow there,
    // so the file of capitals is no valid UTF-8. A character that Windows-1251 lacks is expected
    // as "?".
    struct {
        const char* file;
        std::vector<vopros> expected;
    } cases[] = {
        {"two-questions.txt", {capital, planet}},
        {"no-line-end-after-the-last.txt", {capital, planet}},
        {"lf-line-ends.txt", {capital, planet}},
        {"one-empty-line-at-the-end.txt", {capital, planet}},
        {"empty-and-blank-lines-at-the-end.txt", {capital, planet}},
        {"ctrl-z-after-line-6.txt", {capital, planet}},
        {"words-after-the-number.txt", {capital_1}},
        {"blanks-before-the-number.txt", {capital_1}},
        {"empty-line-6.txt", {capital, planet}},
        {"a-line-of-1000-characters.txt",
         {question(std::string(1000, 'x'), {"1", "2", "3", "4"}, 4)}},
        {"utf-8.txt", {capital, planet}},
        {"utf-8-with-a-mark.txt", {capital, planet}},
        {"ascii-with-a-utf-8-mark.txt",
         {question("Capital?", {"Moscow", "Kyiv", "Minsk", "Riga"}, 1)}},
        {"utf-8-a-character-windows-1251-lacks.txt",
         {question(ru("Знак ? — галочка?"), {ru("да"), ru("нет"), "?", "-"}, 1)}},
        {"windows-1251-capitals.txt",
         {question(ru("СТОЛИЦА РОССИИ?"), {ru("МОСКВА"), ru("КИЕВ"), ru("МИНСК"), ru("РИГА")}, 1),
          question(ru("КРАСНАЯ ПЛАНЕТА?"), {ru("ВЕНЕРА"), ru("МАРС"), ru("ЮПИТЕР"), ru("САТУРН")},
                   2)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        bank.load(file, KZ_SOURCE_DIR "/tests/cases/banks/" + std::string(c.file));
        expect_bank(bank, c.expected);
    }
}

TEST_F(QuestionBankTest, HoldsUpTo1000Questions) {
    bank.load(file, KZ_SOURCE_DIR "/tests/cases/banks/1000-questions.txt");
    ASSERT_EQ(bank.question_count(), 1000);
    EXPECT_EQ(bank.at(1).question, "Q1");
    EXPECT_EQ(bank.at(1000).question, "Q1000");
    EXPECT_EQ(bank.at(1000).correct, 3);
    // The empty line after record 1000 must not count as the start of question 1001.
    load(numbered_records(1000) + "\r\n");
    EXPECT_EQ(bank.question_count(), 1000);
}

// The files the game refuses, and the messages, are the table of tests/cases/banks; here, that
// a refused file leaves the bank and the file as they were, also after a load half-way through.
TEST_F(QuestionBankTest, ARefusedFileKeepsTheOldBankAndReleasesTheFile) {
    // The first file fails at its last line, after a whole good record; the second is one question
    // too long; the third names answer 5 of four.
    struct {
        std::string bytes;
        int code;
    } cases[] = {
        {bytes_of(capital) + "q\r\n1\r\n2\r\n3\r\n4\r\nfour\r\n", io_code::invalid_numeric_input},
        {numbered_records(1001), QuestionBank::refused_code},
        {bytes_of(capital) + bank_file({{"q", {"1", "2", "3", "4"}, 5}}),
         QuestionBank::refused_code},
    };
    for (const auto& c : cases) {
        // Loaded anew for each case with two questions, so that a half-done load of a file that
        // begins with one good record would show in the count or the text.
        load(bytes_of(capital) + bytes_of(planet));
        EXPECT_IO_ERROR(load(c.bytes), c.code);
        expect_bank(bank, {capital, planet});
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
    // Five questions after eight: Q6 to Q8 would still be there if the load only wrote over the
    // old records.
    load(bytes_of(capital) + bytes_of(planet) + bytes_of(capital) + bytes_of(planet) +
         bytes_of(capital));
    expect_bank(bank, {capital, planet, capital, planet, capital});
}

}  // namespace

namespace {

// The sample banks shipped with the game hold the same questions, one in each encoding.
TEST(SampleBanks, BothEncodingsLoadTheSameQuestions) {
    TextLineFile file;
    QuestionBank cp1251, utf8;
    cp1251.load(file, KZ_SOURCE_DIR "/banks/sample.txt");
    utf8.load(file, KZ_SOURCE_DIR "/banks/sample-utf8.txt");
    // Without this check two empty banks would agree and the loop would compare nothing.
    ASSERT_GT(cp1251.question_count(), 0);
    ASSERT_EQ(utf8.question_count(), cp1251.question_count());
    for (int p = 1; p <= cp1251.question_count(); ++p) {
        SCOPED_TRACE("question " + std::to_string(p));
        EXPECT_EQ(shown(utf8.at(p)), shown(cp1251.at(p)));
    }
}

}  // namespace

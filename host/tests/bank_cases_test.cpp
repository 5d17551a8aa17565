// The table of bank files: every file in tests/cases/banks is a case, and expected.tsv beside
// them says how it loads: "loads" with the load report (the summary, then every warning), or
// "refused" and the error's code with the message the quiz master sees.

#include <gtest/gtest.h>

#include <filesystem>

#include "exchange/code_page.h"
#include "host/question_bank.h"
#include "tests/support/fixture_cases.h"

namespace {

const std::filesystem::path cases = KZ_SOURCE_DIR "/tests/cases/banks";

std::string report_of(const BankReport& report) {
    std::string text = utf8_from_cp1251(bank_summary(report));
    for (const BankNote& note : report.notes) text += " " + utf8_from_cp1251(note.text);
    return text;
}

TEST(BankCases, EveryFileLoadsOrIsRefusedAsTheTableSays) {
    const std::vector<FixtureCase> table = fixture_cases("banks");
    ASSERT_FALSE(table.empty());
    for (const FixtureCase& c : table) {
        SCOPED_TRACE(c.file);
        TextLineFile file;
        QuestionBank bank;
        bank.load(file, (cases / "two-questions.txt").string());
        const std::string former = bank.at(1).question + bank.at(2).question;
        std::string outcome, message;
        try {
            bank.load(file, (cases / c.file).string());
            outcome = "loads";
            message = report_of(bank.report());
        } catch (const IoError& e) {
            outcome = "refused " + std::to_string(e.code());
            message = utf8_from_cp1251(e.message());
            // A refused file leaves the bank as it was.
            EXPECT_EQ(bank.question_count(), 2);
            EXPECT_EQ(bank.at(1).question + bank.at(2).question, former);
        }
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(message, c.text);
        EXPECT_FALSE(file.is_open());
    }
}

// A record as the screen would show it, for failure messages.
std::string shown(const vopros& record) {
    std::string text = utf8_from_cp1251(record.question);
    for (const Text& answer : record.answers) text += " | " + utf8_from_cp1251(answer);
    return text + " | " + std::to_string(record.correct);
}

// The same two questions, saved by editors in every encoding the game reads, load the same.
TEST(BankCases, EveryEncodingGivesTheSameQuestions) {
    TextLineFile file;
    QuestionBank reference;
    reference.load(file, (cases / "two-questions.txt").string());
    ASSERT_EQ(reference.question_count(), 2);
    for (const char* name :
         {"utf-8.txt", "utf-8-with-a-mark.txt", "utf-16-le-notepad-unicode.txt", "utf-16-be.txt",
          "koi8-r.txt", "cp866.txt", "iso-8859-5.txt", "lf-line-ends.txt"}) {
        SCOPED_TRACE(name);
        QuestionBank bank;
        bank.load(file, (cases / name).string());
        ASSERT_EQ(bank.question_count(), 2);
        for (int p = 1; p <= 2; ++p) EXPECT_EQ(shown(bank.at(p)), shown(reference.at(p)));
    }
}

}  // namespace

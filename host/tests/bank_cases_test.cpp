// The table of bank files: every file in tests/cases/banks is a case, and expected.tsv beside
// them says how it loads: "loads" with the load report (the summary, then every warning), or
// "refused" and the error's code with the message the quiz master sees.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "exchange/code_page.h"
#include "host/question_bank.h"

namespace {

const std::filesystem::path cases = KZ_SOURCE_DIR "/tests/cases/banks";

struct Expected {
    std::string outcome;
    std::string message;  // UTF-8
};

// The rows of expected.tsv: case file, outcome, message, tab-separated, UTF-8.
std::map<std::string, Expected> expected_outcomes() {
    std::ifstream table(cases / "expected.tsv");
    std::map<std::string, Expected> rows;
    std::string line;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name;
        Expected row;
        std::getline(fields, name, '\t');
        std::getline(fields, row.outcome, '\t');
        std::getline(fields, row.message);
        rows[name] = row;
    }
    return rows;
}

std::string report_of(const BankReport& report) {
    std::string text = utf8_from_cp1251(bank_summary(report));
    for (const BankNote& note : report.notes) text += " " + utf8_from_cp1251(note.text);
    return text;
}

TEST(BankCases, EveryFileLoadsOrIsRefusedAsTheTableSays) {
    const std::map<std::string, Expected> rows = expected_outcomes();
    ASSERT_FALSE(rows.empty()) << "no rows in " << cases / "expected.tsv";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(cases)) {
        const std::string name = entry.path().filename().string();
        if (name == "expected.tsv") continue;
        ++files;
        SCOPED_TRACE(name);
        auto row = rows.find(name);
        if (row == rows.end()) {
            ADD_FAILURE() << "no row in expected.tsv";
            continue;
        }
        TextLineFile file;
        QuestionBank bank;
        bank.load(file, (cases / "two-questions.txt").string());
        const std::string former = bank.at(1).question + bank.at(2).question;
        std::string outcome, message;
        try {
            bank.load(file, entry.path().string());
            outcome = "loads";
            message = report_of(bank.report());
        } catch (const IoError& e) {
            outcome = "refused " + std::to_string(e.code());
            message = utf8_from_cp1251(e.message());
            // A refused file leaves the bank as it was.
            EXPECT_EQ(bank.question_count(), 2);
            EXPECT_EQ(bank.at(1).question + bank.at(2).question, former);
        }
        EXPECT_EQ(outcome, row->second.outcome);
        EXPECT_EQ(message, row->second.message);
        EXPECT_FALSE(file.is_open());
    }
    EXPECT_EQ(files, static_cast<int>(rows.size())) << "rows without a file in " << cases;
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

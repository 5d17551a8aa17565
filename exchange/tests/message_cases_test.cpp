// The message files as data: every case under tests/cases/messages/ is put into a game folder
// under its message's name and read through the exchange folder, as the programs read it.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "exchange/code_page.h"
#include "exchange/exchange_folder.h"
#include "tests/support/fixture_cases.h"
#include "tests/support/io_error_expect.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_question.h"

namespace {

// What reading one message file came to, in the words of its folder's expected.tsv.
struct Reading {
    std::string outcome;
    std::string text;  // UTF-8
};

// The file as read, in the words of expected.tsv; nothing when the reader passes it over.
using Read = std::function<std::optional<std::string>(ExchangeFolder&)>;

// Reads the case's bytes as the message file `name` of a fresh game folder.
Reading reading_of(const FixtureCase& c, const std::string& name, const Read& read) {
    ScratchFolder dir;
    dir.write(name, c.bytes);
    TextLineFile file;
    ExchangeFolder folder(file, dir / "quizhost");
    Reading reading{"read", ""};
    const IoError error = io_error_of([&] {
        const std::optional<std::string> text = read(folder);
        if (text) {
            reading.text = *text;
        } else {
            reading.outcome = "none";
        }
    });
    if (error.code() != 0) reading = {"error", std::to_string(error.code())};
    EXPECT_FALSE(file.is_open()) << "the file stays open after the reading";
    return reading;
}

void expect_cases(const std::string& kind, const std::string& name, const Read& read) {
    const std::vector<FixtureCase> cases = fixture_cases("messages/" + kind);
    ASSERT_FALSE(cases.empty());
    for (const FixtureCase& c : cases) {
        SCOPED_TRACE("tests/cases/messages/" + kind + "/" + c.file);
        const Reading got = reading_of(c, name, read);
        EXPECT_EQ(got.outcome, c.outcome);
        EXPECT_EQ(got.text, c.text);
    }
}

TEST(MessageCases, QuestionFiles) {
    expect_cases("question", "vopros", [](ExchangeFolder& folder) {
        const std::optional<QuestionTexts> texts = folder.read_question();
        if (!texts) return std::string("<no question>");
        std::string shown = utf8_from_cp1251(texts->question);
        for (const Text& answer : texts->answers) shown += "|" + utf8_from_cp1251(answer);
        return shown;
    });
}

TEST(MessageCases, RegistrationFiles) {
    expect_cases("registration", "start1", [](ExchangeFolder& folder) {
        const std::optional<Text> name = folder.read_registration(1);
        return name ? utf8_from_cp1251(*name) : std::string("<no registration>");
    });
}

TEST(MessageCases, ResultsFiles) {
    expect_cases("results", "itogi", [](ExchangeFolder& folder) -> std::optional<std::string> {
        const std::optional<QuestionResults> r = folder.read_results();
        if (!r) return std::nullopt;
        std::string shown = std::to_string(r->position) + " " + utf8_from_cp1251(r->question) +
                            " right " + std::to_string(r->correct);
        if (r->game_over) shown += " game over";
        shown += " ·";
        if (r->count > 0) shown += " " + results_rows(*r);
        return shown;
    });
}

TEST(MessageCases, AnswerFiles) {
    expect_cases("answer", "otvet1", [](ExchangeFolder& folder) {
        const std::optional<ExchangeFolder::Answer> answer = folder.read_answer(1);
        if (!answer) return std::string("<no answer>");
        return std::to_string(answer->player) + " " + std::to_string(answer->answer);
    });
}

}  // namespace

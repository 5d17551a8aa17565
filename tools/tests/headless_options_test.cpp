/*
 * Tests how a command line becomes a HeadlessOptions and how an AnswerRule picks a box. The
 * parsing tests go through parse(), which turns one string into the argc and argv that
 * parse_headless_options takes. The last test sets up its rule by hand and lets it choose from a
 * HeadlessPlayerView filled with four answers.
 */
#include "tools/headless_options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Words are split at white space and quotes mean nothing, so a test line cannot carry a value with
// a space in it.
HeadlessOptions parse(const std::string& line) {
    std::vector<std::string> words{"headless_player"};
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    // The pointers refer into the strings of `words`, so they are taken only once it has stopped
    // growing; a later push_back could move the strings.
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    return parse_headless_options(static_cast<int>(argv.size()), argv.data());
}

TEST(HeadlessOptionsTest, CommandLinesThatAreRefused) {
    const char* const refused[] = {
        "--name a --questions 1",                     // no folder
        "--folder f --questions 1",                   // no name
        "--folder f --name a",                        // no limit at all
        "--folder f --name a --questions 1 --box 5",  // no such box
        "--folder f --name a --questions 1 --box 1 --random 3",
        "--folder f --name a --questions 1 --delay 300-100",
        "--folder f --name a --questions 1 --delay -5",
        "--folder f --name a --questions x",
        "--folder f --name a --questions 1 --colour red",
        "--folder f --name a --questions",
    };
    for (const char* line : refused) {
        // Names the command line in a failure message, since all of them share one check.
        SCOPED_TRACE(line);
        EXPECT_THROW(parse(line), std::invalid_argument);
    }
}

TEST(HeadlessOptionsTest, RulesDelaysAndLimits) {
    const HeadlessOptions fixed = parse("--folder f --name a --box 0 --delay 250 --questions 3");
    EXPECT_EQ(fixed.rule.kind, AnswerRule::Kind::fixed_box);
    EXPECT_EQ(fixed.rule.box, 0);
    // A single delay sets both ends of the range: 250 gives 250 to 250.
    EXPECT_EQ(fixed.delay_min_ms, 250);
    EXPECT_EQ(fixed.delay_max_ms, 250);
    EXPECT_EQ(fixed.questions, 3);
    // A limit that is not given stays 0.
    EXPECT_EQ(fixed.seconds, 0);

    const HeadlessOptions random =
        parse("--folder f --name a --random 7 --delay 0-400 --seconds 9");
    EXPECT_EQ(random.rule.kind, AnswerRule::Kind::random);
    EXPECT_EQ(random.seed, 7u);
    EXPECT_EQ(random.delay_min_ms, 0);
    EXPECT_EQ(random.delay_max_ms, 400);
    EXPECT_EQ(random.seconds, 9);

    // Texts arrive as UTF-8 and are kept in Windows-1251, as the window would hand them over.
    const HeadlessOptions match = parse("--folder f --name Пётр --match Да --questions 1");
    EXPECT_EQ(match.rule.kind, AnswerRule::Kind::matching_text);
    EXPECT_EQ(match.rule.text, "\xC4\xE0");
    EXPECT_EQ(match.name, "\xCF\xB8\xF2\xF0");
}

TEST(HeadlessOptionsTest, MatchingRuleFindsTheBoxWithExactlyThatText) {
    HeadlessPlayerView view("a");
    for (int n = 1; n <= 4; ++n) view.set_answer_text(n, "answer " + std::to_string(n));
    std::mt19937 random(1);
    AnswerRule rule{AnswerRule::Kind::matching_text, 0, "answer 3"};
    EXPECT_EQ(rule.choose(view, random), 3);
    rule.text = "answer";
    // Boxes count from 1, so 0 is free to mean that no box matches.
    EXPECT_EQ(rule.choose(view, random), 0) << "a part of a text is no match";
    rule.kind = AnswerRule::Kind::random;
    // Checks only the range of the draws, not how evenly they fall.
    for (int i = 0; i < 20; ++i) {
        const int box = rule.choose(view, random);
        EXPECT_TRUE(box >= 1 && box <= 4) << box;
    }
}

}  // namespace

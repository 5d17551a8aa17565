/*
 * Checks that question results keep their form in the file "itogi" of the exchange folder, both as
 * exact bytes and as values read back. Each test has its own scratch folder, with one TextLineFile
 * and an ExchangeFolder working through it. A test writes through write_results or puts raw bytes
 * in place itself, then looks at the file or at what read_results gives. Rows are compared as the
 * text results_rows makes of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/exchange_folder.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_question.h"

namespace {

// Two pupils after question 3: pupil 1 right and first, pupil 2 wrong.
QuestionResults two_pupils() {
    QuestionResults results;
    results.position = 3;
    results.question = "\xD1\xF2\xEE\xEB\xE8\xF6\xE0?";  // "Столица?"
    results.correct = 2;
    results.count = 2;
    results.rows[0] = {1, 2, 15, 40, 1};
    results.rows[1] = {2, 4, 0, 25, 2};
    return results;
}

// The results of two_pupils as the file holds them, one value to a line: position, question,
// correct, game_over as 0 or 1, count, five lines for each row, and "end".
const std::string two_pupils_bytes =
    "3\r\n\xD1\xF2\xEE\xEB\xE8\xF6\xE0?\r\n2\r\n0\r\n2\r\n"
    "1\r\n2\r\n15\r\n40\r\n1\r\n"
    "2\r\n4\r\n0\r\n25\r\n2\r\n"
    "end\r\n";

class ResultsFileTest : public ::testing::Test {
  protected:
    // Members are built in this order, and folder needs both dir and file, so it has to stay last.
    ScratchFolder dir;
    TextLineFile file;
    ExchangeFolder folder{file, dir / "quizhost"};
};

TEST_F(ResultsFileTest, IsWrittenWholeAsWindows1251LinesEndedByCrLf) {
    folder.write_results(two_pupils());
    EXPECT_EQ(dir.read("itogi"), two_pupils_bytes);
    // Published as the question file is: nothing else stays behind.
    EXPECT_EQ(dir.entries(), std::set<std::string>({"itogi"}));

    QuestionResults last = two_pupils();
    last.position = 4;
    last.game_over = true;
    // The two rows stay filled in; the count alone keeps them out of the file, which goes from 0
    // straight to "end".
    last.count = 0;
    folder.write_results(last);
    EXPECT_EQ(dir.read("itogi"), "4\r\n\xD1\xF2\xEE\xEB\xE8\xF6\xE0?\r\n2\r\n1\r\n0\r\nend\r\n");
}

TEST_F(ResultsFileTest, AFullClassWithALongQuestionStaysWithin64KiB) {
    QuestionResults full;
    full.position = 1000;
    // Longer than the 64 KiB allowed, so the writer has to cut it and still leave room for the
    // rows. The longest row takes 27 bytes (5 + 3 + 7 + 7 + 5, line ends included), so 100 rows
    // need less than 2700.
    full.question = std::string(100000, 'x');
    full.correct = 4;
    full.count = QuestionResults::max_rows;
    for (int i = 0; i < full.count; ++i)
        full.rows[i] = {static_cast<uint8_t>(i + 1), 4, 65535, 65535, static_cast<uint8_t>(i + 1)};
    folder.write_results(full);
    const std::string bytes = dir.read("itogi");
    EXPECT_LE(bytes.size(), 64u * 1024);

    const std::optional<QuestionResults> read = folder.read_results();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->question, std::string(QuestionResults::question_limit, 'x'));
    EXPECT_EQ(read->count, 100);
    EXPECT_EQ(results_rows(*read), results_rows(full));
}

TEST_F(ResultsFileTest, NoFileIsNoResults) {
    EXPECT_FALSE(folder.read_results());
}

// The cases of tests/cases/messages/results are small; these are too big to keep as files.
// Only the first 64 KiB of a message file are read, whatever follows.
TEST_F(ResultsFileTest, AHugeFileCostsNoMoreThanAnOrdinaryOne) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* rows;  // nullptr: no results
    };
    const std::vector<Case> cases = {
        {"a whole file followed by 1 MiB", two_pupils_bytes + std::string(1 << 20, '7'),
         "1:2/15/40/1 2:4/0/25/2"},
        {"1 MiB of digits", std::string(1 << 20, '1'), nullptr},
        {"1 MiB of empty lines", std::string(1 << 20, '\n'), nullptr},
        {"a question line of 1 MiB",
         "3\r\n" + std::string(1 << 20, 'x') + "\r\n2\r\n0\r\n0\r\nend\r\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("itogi", c.bytes);
        const std::optional<QuestionResults> read = folder.read_results();
        if (c.rows == nullptr) {
            // The message is built only when the check fails, that is when read holds a value, so
            // *read is not touched on an empty result.
            EXPECT_FALSE(read) << "read as rows " << results_rows(*read);
        } else {
            ASSERT_TRUE(read);
            EXPECT_EQ(results_rows(*read), c.rows);
        }
        // Holds for refused files as well as for good ones: reading must not leave the shared file
        // object open for the next case.
        EXPECT_FALSE(file.is_open());
    }
}

TEST_F(ResultsFileTest, TheHeaderReadsBackAsWritten) {
    QuestionResults written = two_pupils();
    // The flag is 0 in two_pupils_bytes; setting it shows that it is really read back and not left
    // at its default.
    written.game_over = true;
    folder.write_results(written);
    const std::optional<QuestionResults> read = folder.read_results();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->position, 3);
    EXPECT_EQ(read->question, written.question);
    EXPECT_EQ(read->correct, 2);
    EXPECT_TRUE(read->game_over);
    EXPECT_EQ(results_rows(*read), results_rows(written));
}

}  // namespace

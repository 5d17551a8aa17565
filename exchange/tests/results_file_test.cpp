#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/exchange_folder.h"
#include "exchange/tests/temp_folder.h"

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

const std::string two_pupils_bytes =
    "3\r\n\xD1\xF2\xEE\xEB\xE8\xF6\xE0?\r\n2\r\n0\r\n2\r\n"
    "1\r\n2\r\n15\r\n40\r\n1\r\n"
    "2\r\n4\r\n0\r\n25\r\n2\r\n"
    "end\r\n";

std::string rows_of(const QuestionResults& r) {
    std::string shown;
    for (int i = 0; i < r.count; ++i) {
        const QuestionResults::Row& row = r.rows[i];
        shown += std::to_string(row.player) + ":" + std::to_string(row.answer) + "/" +
                 std::to_string(row.points) + "/" + std::to_string(row.total) + "/" +
                 std::to_string(row.place) + " ";
    }
    return shown;
}

class ResultsFileTest : public ::testing::Test {
  protected:
    TempFolder dir;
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
    last.count = 0;
    folder.write_results(last);
    EXPECT_EQ(dir.read("itogi"), "4\r\n\xD1\xF2\xEE\xEB\xE8\xF6\xE0?\r\n2\r\n1\r\n0\r\nend\r\n");
}

TEST_F(ResultsFileTest, AFullClassWithALongQuestionStaysWithin64KiB) {
    QuestionResults full;
    full.position = 1000;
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
    EXPECT_EQ(rows_of(*read), rows_of(full));
}

TEST_F(ResultsFileTest, NoFileIsNoResults) {
    EXPECT_FALSE(folder.read_results());
}

// Whatever stands in the file, the reader gives either what a host could have written or
// nothing, and never an error box: a pupil can do nothing about a broken file, and the next
// closing replaces it.
TEST_F(ResultsFileTest, ReadsWhatAHostWritesAndNothingElse) {
    const std::string head = "3\r\nQ\r\n2\r\n0\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        const char* rows;  // nullptr: no results
    };
    const std::vector<Case> cases = {
        {"as written", two_pupils_bytes, "1:2/15/40/1 2:4/0/25/2 "},
        {"lines ended by LF alone", "3\nQ\n2\n0\n1\n1\n2\n15\n15\n1\nend\n", "1:2/15/15/1 "},
        {"no row", head + "0\r\nend\r\n", ""},
        {"lines after the end are ignored", head + "0\r\nend\r\nmore\r\n9\r\n", ""},
        {"a tie shares a place",
         head + "2\r\n1\r\n2\r\n10\r\n10\r\n1\r\n2\r\n2\r\n10\r\n10\r\n1\r\nend\r\n",
         "1:2/10/10/1 2:2/10/10/1 "},
        {"empty", "", nullptr},
        {"cut after the header", head, nullptr},
        {"cut inside a row", head + "1\r\n1\r\n2\r\n15\r\n", nullptr},
        {"cut before the end line", head + "1\r\n1\r\n2\r\n15\r\n15\r\n1\r\n", nullptr},
        {"more rows than announced", head + "0\r\n1\r\n2\r\n15\r\n15\r\n1\r\nend\r\n", nullptr},
        {"a word for a number", head + "two\r\nend\r\n", nullptr},
        {"a fraction", "3.5\r\nQ\r\n2\r\n0\r\n0\r\nend\r\n", nullptr},
        {"question 0", "0\r\nQ\r\n2\r\n0\r\n0\r\nend\r\n", nullptr},
        {"question 65536", "65536\r\nQ\r\n2\r\n0\r\n0\r\nend\r\n", nullptr},
        {"right answer 5", "3\r\nQ\r\n5\r\n0\r\n0\r\nend\r\n", nullptr},
        {"right answer -1", "3\r\nQ\r\n-1\r\n0\r\n0\r\nend\r\n", nullptr},
        {"game over mark 2", "3\r\nQ\r\n2\r\n2\r\n0\r\nend\r\n", nullptr},
        {"101 rows", head + "101\r\nend\r\n", nullptr},
        {"a negative count", head + "-1\r\nend\r\n", nullptr},
        {"pupil 0", head + "1\r\n0\r\n2\r\n15\r\n15\r\n1\r\nend\r\n", nullptr},
        {"pupil 101", head + "1\r\n101\r\n2\r\n15\r\n15\r\n1\r\nend\r\n", nullptr},
        {"pupil 257, whose low 8 bits are 1", head + "1\r\n257\r\n2\r\n15\r\n15\r\n1\r\nend\r\n",
         nullptr},
        {"a pupil twice",
         head + "2\r\n1\r\n2\r\n15\r\n15\r\n1\r\n1\r\n2\r\n15\r\n15\r\n1\r\nend\r\n", nullptr},
        {"answer 5", head + "1\r\n1\r\n5\r\n15\r\n15\r\n1\r\nend\r\n", nullptr},
        {"points 65536", head + "1\r\n1\r\n2\r\n65536\r\n15\r\n1\r\nend\r\n", nullptr},
        {"a negative total", head + "1\r\n1\r\n2\r\n15\r\n-15\r\n1\r\nend\r\n", nullptr},
        {"place 0", head + "1\r\n1\r\n2\r\n15\r\n15\r\n0\r\nend\r\n", nullptr},
        {"a place beyond the class", head + "1\r\n1\r\n2\r\n15\r\n15\r\n2\r\nend\r\n", nullptr},
        {"a question line over the limit",
         "3\r\n" + std::string(4097, 'x') + "\r\n2\r\n0\r\n0\r\nend\r\n", nullptr},
        {"huge: a valid file followed by 1 MiB", two_pupils_bytes + std::string(1 << 20, '7'),
         "1:2/15/40/1 2:4/0/25/2 "},
        {"huge: 1 MiB of digits", std::string(1 << 20, '1'), nullptr},
        {"huge: 1 MiB of empty lines", std::string(1 << 20, '\n'), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("itogi", c.bytes);
        const std::optional<QuestionResults> read = folder.read_results();
        if (c.rows == nullptr) {
            EXPECT_FALSE(read) << "read as rows " << rows_of(*read);
        } else {
            ASSERT_TRUE(read);
            EXPECT_EQ(rows_of(*read), c.rows);
        }
        // Nothing stays open: the file can be replaced right away.
        EXPECT_FALSE(file.is_open());
    }
}

TEST_F(ResultsFileTest, TheHeaderReadsBackAsWritten) {
    QuestionResults written = two_pupils();
    written.game_over = true;
    folder.write_results(written);
    const std::optional<QuestionResults> read = folder.read_results();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->position, 3);
    EXPECT_EQ(read->question, written.question);
    EXPECT_EQ(read->correct, 2);
    EXPECT_TRUE(read->game_over);
    EXPECT_EQ(rows_of(*read), rows_of(written));
}

}  // namespace

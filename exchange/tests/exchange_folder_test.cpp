#include "exchange/exchange_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <vector>

#include "exchange/tests/faulty_system_calls.h"
#ifndef _WIN32
#include "exchange/tests/process_race.h"
#endif
#include "tests/support/io_error_expect.h"
#include "tests/support/scratch_folder.h"

namespace {

class ExchangeFolderTest : public ::testing::Test {
  protected:
    // Every file the test does not name itself must be absent afterwards: no temporary file
    // may stay behind.
    std::set<std::string> entries() const { return dir.entries(); }

    ScratchFolder dir;
    TextLineFile file;
    ExchangeFolder folder{file, dir / "quizplayer"};
};

TEST_F(ExchangeFolderTest, NamesAreStemAndDecimalNumberInTheExecutablesFolder) {
    EXPECT_EQ(folder.folder(), dir.path());
    EXPECT_EQ(folder.message_path(stem::registration, 1), dir / "start1");
    EXPECT_EQ(folder.message_path(stem::answer, 10), dir / "otvet10");
    EXPECT_EQ(folder.message_path(stem::question), dir / "vopros");
}

TEST_F(ExchangeFolderTest, AClaimTakesTheLowestFreeNumber) {
    struct {
        std::vector<std::string> present;
        int expected;
    } cases[] = {
        {{}, 1},
        {{"start1", "start2"}, 3},
        {{"start2"}, 1},
        {{"start1", "start3"}, 2},
    };
    for (const auto& c : cases) {
        ScratchFolder d;
        ExchangeFolder f(file, d / "quizplayer");
        for (const std::string& name : c.present) d.write(name, "x\r\n");
        SCOPED_TRACE("expected start" + std::to_string(c.expected));
        EXPECT_EQ(f.claim_first_free(stem::registration, {Text("\xc8\xe2\xe0\xed")}), c.expected);
        EXPECT_EQ(d.read("start" + std::to_string(c.expected)), "\xc8\xe2\xe0\xed\r\n");
        EXPECT_EQ(d.entries().size(), c.present.size() + 1);
    }
}

TEST_F(ExchangeFolderTest, AnAnswerFileHoldsTwoNumbers) {
    EXPECT_EQ(folder.claim_first_free(stem::answer, {12, 3}), 1);
    EXPECT_EQ(dir.read("otvet1"), "12\r\n3\r\n");
}

#ifndef _WIN32
// Linux alone: FIFOs, symbolic links and forked processes, which Windows has not.
TEST_F(ExchangeFolderTest, AClaimPassesOverEntriesThatAreNoMessages) {
    std::filesystem::create_directory(dir / "otvet1");
    dir.write("outside", "keep");
    symlink((dir / "outside").c_str(), (dir / "otvet2").c_str());
    mkfifo((dir / "otvet3").c_str(), 0666);
    EXPECT_FALSE(folder.message_exists(stem::answer, 1));
    EXPECT_FALSE(folder.message_exists(stem::answer, 2));
    EXPECT_EQ(folder.claim_first_free(stem::answer, {1, 2}), 4);
    EXPECT_EQ(dir.read("outside"), "keep");
}
#endif

TEST_F(ExchangeFolderTest, AClaimFailsClearlyWhenEveryNumberIsTaken) {
    for (int n = 1; n <= 255; ++n) dir.write("otvet" + std::to_string(n), "");
    EXPECT_EQ(error_box_text(io_error_of([&] {
                  folder.claim_first_free(stem::answer, {1, 1});
              })),
              "No free file number.");
    EXPECT_EQ(entries().size(), 255u);
    EXPECT_FALSE(dir.exists("otvet0"));
    EXPECT_FALSE(dir.exists("otvet256"));
    EXPECT_FALSE(file.is_open());
}

TEST_F(ExchangeFolderTest, AFailedClaimLeavesNothingBehind) {
    TextLineFile f2;
    ExchangeFolder missing(f2, dir / "gone/quizplayer");
    EXPECT_IO_ERROR(missing.claim_first_free(stem::registration, {Text("a")}), 3);
    EXPECT_TRUE(entries().empty());
}

// The shapes of the message files are cases under tests/cases/messages/ (message_cases_test).
TEST_F(ExchangeFolderTest, NoMessageFileReadsAsNothing) {
    EXPECT_FALSE(folder.read_question().has_value());
    EXPECT_FALSE(folder.read_registration(3).has_value());
    EXPECT_FALSE(folder.read_answer(1).has_value());
}

TEST_F(ExchangeFolderTest, WritesTheQuestionFileWhole) {
    dir.write("vopros", "old question\r\n");
    folder.write_question({"\xc2\xee\xef\xf0\xee\xf1", {"a", "b", "", "d"}});
    EXPECT_EQ(dir.read("vopros"), "\xc2\xee\xef\xf0\xee\xf1\r\na\r\nb\r\n\r\nd\r\n");
    EXPECT_EQ(entries(), std::set<std::string>{"vopros"});
}

#ifndef _WIN32
// Linux alone: FIFOs, symbolic links and forked processes, which Windows has not.
TEST_F(ExchangeFolderTest, PublishingReplacesASymbolicLinkNotItsTarget) {
    dir.write("teachers-notes", "private\r\n");
    symlink((dir / "teachers-notes").c_str(), (dir / "vopros").c_str());
    EXPECT_FALSE(folder.read_question().has_value());
    folder.write_question({"q", {"1", "2", "3", "4"}});
    EXPECT_EQ(dir.read("teachers-notes"), "private\r\n");
    EXPECT_TRUE(file_exists(dir / "vopros"));
    EXPECT_EQ(folder.read_question()->question, "q");
}
#endif

#ifndef _WIN32
// Linux alone: FIFOs, symbolic links and forked processes, which Windows has not.
TEST_F(ExchangeFolderTest, EntriesThatAreNoMessagesReadAsAbsent) {
    dir.write("outside", "7\r\n1\r\n");
    symlink((dir / "outside").c_str(), (dir / "otvet1").c_str());
    mkfifo((dir / "start1").c_str(), 0666);
    std::filesystem::create_directory(dir / "vopros");
    EXPECT_FALSE(folder.read_answer(1).has_value());
    EXPECT_FALSE(folder.read_registration(1).has_value());  // a FIFO, never waited on
    EXPECT_FALSE(folder.read_question().has_value());
}
#endif

TEST_F(ExchangeFolderTest, DeleteRangeDeletesOneToCount) {
    for (int n = 1; n <= 5; ++n) dir.write("start" + std::to_string(n), "");
    // Without a listing (a folder that refuses one), each number is looked at.
    {
        FaultySystemCalls faults({{Call::list_folder, "", refusal::access_denied}});
        EXPECT_TRUE(folder.delete_range(stem::registration, 1));
    }
    dir.write("start1", "");
    folder.delete_range(stem::registration, 4);
    EXPECT_EQ(entries(), std::set<std::string>{"start5"});
    folder.delete_range(stem::registration, 0);
    folder.delete_message(stem::question);  // missing: nothing to report
    EXPECT_EQ(entries(), std::set<std::string>{"start5"});
}

// A share refuses to delete a file that is open anywhere, also in the deleting program
// (smbnetfs): the look at the file's lock is closed before the deletion.
TEST_F(ExchangeFolderTest, ADeletionHasClosedEveryFileBeforeItDeletes) {
    dir.write("otvet1", "1\r\n2\r\n");
    size_t open_at_unlink = SIZE_MAX;
    FaultySystemCalls* calls = nullptr;
    FaultySystemCalls faults(
        {{Call::unlink, "otvet1", Outcome{}, 1, 0, [&] { open_at_unlink = calls->open_files(); }}});
    calls = &faults;
    EXPECT_TRUE(folder.delete_message(stem::answer, 1));
    EXPECT_EQ(open_at_unlink, 0u) << faults.trace();
    EXPECT_EQ(entries(), std::set<std::string>{});
}

// One listing finds what is there: a sweep of every number costs one request and one deletion
// per file present, not a look at each of 255 names. A file the share refuses to delete is
// reported, and keeps its claim folder, so that no claim takes its number meanwhile.
TEST_F(ExchangeFolderTest, ASweepListsTheFolderOnceAndTellsWhatStayed) {
    for (const char* name : {"otvet1", "otvet3", "otvet255", "otvet256", "otvet01", "start1"})
        dir.write(name, "1\r\n2\r\n");
    std::filesystem::create_directory(dir / ".kz-claim-otvet1");
    std::filesystem::create_directory(dir / ".kz-claim-otvet3");
    {
        FaultySystemCalls faults({{Call::unlink, "otvet3", refusal::busy}});
        EXPECT_FALSE(folder.delete_range(stem::answer, ExchangeFolder::highest_number));
        const std::string& trace = faults.trace();
        EXPECT_EQ(trace.find("stat otvet2:"), std::string::npos) << trace;
        EXPECT_NE(trace.find("list_folder"), std::string::npos) << trace;
        EXPECT_EQ(entries(), (std::set<std::string>{".kz-claim-otvet3", "otvet01", "otvet256",
                                                    "otvet3", "start1"}));
    }
    EXPECT_TRUE(folder.delete_range(stem::answer, 3));
    EXPECT_EQ(entries(), (std::set<std::string>{"otvet01", "otvet256", "start1"}));
}

#ifndef _WIN32
// Linux alone: FIFOs, symbolic links and forked processes, which Windows has not.
TEST_F(ExchangeFolderTest, FindMessageTellsEntriesThatAreNoMessagesFromFreeNumbers) {
    dir.write("otvet1", "1\r\n2\r\n");
    std::filesystem::create_directory(dir / "otvet2");
    symlink((dir / "otvet1").c_str(), (dir / "otvet3").c_str());
    mkfifo((dir / "otvet4").c_str(), 0666);
    using Found = ExchangeFolder::Found;
    EXPECT_EQ(folder.find_message(stem::answer, 1), Found::message);
    EXPECT_EQ(folder.find_message(stem::answer, 2), Found::no_message);
    EXPECT_EQ(folder.find_message(stem::answer, 3), Found::no_message);
    EXPECT_EQ(folder.find_message(stem::answer, 4), Found::no_message);
    EXPECT_EQ(folder.find_message(stem::answer, 5), Found::nothing);
}
#endif

TEST_F(ExchangeFolderTest, OnlyTheFirst64KiBOfAMessageFileAreRead) {
    const size_t limit = TextLineFile::message_limit;
    dir.write("start1", std::string(limit * 3, 'x') + "\r\n");
    EXPECT_EQ(folder.read_registration(1), std::string(limit, 'x'));
    const std::string question(1000, 'q');
    dir.write("vopros", question + "\r\na\r\nb\r\nc\r\nd\r\n" + std::string(limit * 2, 'z'));
    auto texts = folder.read_question();
    ASSERT_TRUE(texts.has_value());
    EXPECT_EQ(texts->question, question);
    EXPECT_EQ(texts->answers[3], "d");
    // The quiz master's own files are read whole.
    dir.write("bank", std::string(limit * 2, 'y'));
    file.open_read(dir / "bank");
    EXPECT_EQ(file.read_line().size(), limit * 2);
    file.close();
}

// Many players claiming at the same moment, while the host reads in sequence: every player
// gets its own number, the numbers run 1..N without a gap, and the reader never sees a file
// that is empty or half-written.
#ifndef _WIN32
// Linux alone: FIFOs, symbolic links and forked processes, which Windows has not.
TEST_F(ExchangeFolderTest, ClaimRaceGivesDistinctNumbersAndCompleteFiles) {
    constexpr int players = 40;
    std::vector<bool> seen(players + 1, false);
    int expected = 1;
    const auto claim = [this](int p) -> int {
        TextLineFile f;
        ExchangeFolder mine(f, dir / "quizplayer");
        try {
            return mine.claim_first_free(stem::answer, {p, p % 4 + 1});
        } catch (...) {
            return 0;
        }
    };
    const auto read_in_sequence = [&] {
        // The players may be slow to come on a busy machine; only a hang ends the reading early.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (expected <= players && std::chrono::steady_clock::now() < give_up) {
            if (!folder.message_exists(stem::answer, expected)) continue;
            std::optional<ExchangeFolder::Answer> answer;
            try {
                answer = folder.read_answer(expected);
            } catch (const IoError& e) {
                ADD_FAILURE() << "reading otvet" << expected << ": " << e.message();
                continue;
            }
            ASSERT_TRUE(answer.has_value());
            SCOPED_TRACE("otvet" + std::to_string(expected));
            ASSERT_GE(answer->player, 1);
            ASSERT_LE(answer->player, players);
            EXPECT_EQ(answer->answer, answer->player % 4 + 1) << "a partial file";
            EXPECT_FALSE(seen[answer->player]) << "player " << int(answer->player) << " twice";
            seen[answer->player] = true;
            ++expected;
        }
    };
    std::vector<int> numbers = race_processes(players, claim, read_in_sequence);
    ASSERT_EQ(numbers.size(), size_t(players));
    EXPECT_EQ(expected, players + 1) << "otvet" << expected << " never came within two minutes";
    std::sort(numbers.begin(), numbers.end());
    for (int i = 0; i < players; ++i) EXPECT_EQ(numbers[i], i + 1);
    EXPECT_EQ(entries().size(), static_cast<size_t>(players)) << "temporary files left";
}
#endif

}  // namespace

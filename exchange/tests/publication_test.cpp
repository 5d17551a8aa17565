// Publication on disks and shares that refuse: each way of publishing refused in turn, and each
// step after it failing. Whatever happens, a message is either published whole under its name or
// nothing stays under that name, and no temporary file stays behind.

#include "exchange/publication.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "exchange/code_page.h"
#include "exchange/exchange_folder.h"
#include "exchange/tests/faulty_system_calls.h"
#include "tests/support/case_name.h"
#include "tests/support/io_error_expect.h"
#include "tests/support/scratch_folder.h"

namespace {

using Fault = FaultySystemCalls::Fault;

// The answer file of player 12, answer 3.
const std::string kAnswer = "12\r\n3\r\n";

// A link refused, and a rename that never replaces refused, as a share refuses them.
const Fault kNoLink{Call::link, "", refusal::unsupported};
const Fault kNoRename{Call::rename_new, "", refusal::unsupported};
// No folders made either: nothing exclusive is left but the creation of the file.
const Fault kNoFolder{Call::make_folder, "", refusal::unsupported};

struct ClaimCase {
    const char* name;
    std::vector<Fault> faults;
    int published = 0;  // the number taken; 0: the claim fails
    int code = 0;       // the error of a failed claim
    size_t disk_room = SIZE_MAX;
    size_t write_limit = 0;
    bool claim_folder = false;  // the published message has its claim folder beside it
};

const ClaimCase kClaimCases[] = {
    // A hard link publishes; what comes before it is the staging.
    {"link", {}, 1},
    {"temporary file not created", {{Call::open, ".tmp", refusal::access_denied}}, 0, 5},
    {"disk full while staging", {{Call::write, ".tmp", refusal::disk_full}}, 0, 112},
    {"staging handed over in small parts", {}, 1, 0, SIZE_MAX, 2},
    {"temporary file fails to close", {{Call::close, ".tmp", refusal::io_failure}}, 0, 5},
    {"link fails", {{Call::link, "", refusal::io_failure}}, 0, 5},
    {"link finds the number taken", {{Call::link, "otvet1", refusal::name_taken}}, 2},
    // No hard links: a rename that never replaces publishes.
    {"rename", {kNoLink}, 1},

    {"rename fails", {kNoLink, {Call::rename_new, "", refusal::access_denied}}, 0, 5},
    {"rename finds the number taken",
     {kNoLink, {Call::rename_new, "otvet1", refusal::name_taken}},
     2},
    // Neither (smbnetfs): a claim folder proves the claim, a rename publishes.
    {"claimed by a folder", {kNoLink, kNoRename}, 1, 0, SIZE_MAX, 0, true},
    {"claim folder taken",
     {kNoLink, kNoRename, {Call::make_folder, "otvet1", refusal::name_taken}},
     2,
     0,
     SIZE_MAX,
     0,
     true},
    // No folder may be made: no claim can be proved, and the programs say so.
    {"claim folder refused",
     {kNoLink, kNoRename, {Call::make_folder, "", refusal::access_denied}},
     0,
     5},
    {"claim folder fails",
     {kNoLink, kNoRename, {Call::make_folder, "", refusal::io_failure}},
     0,
     5},
    {"claimed, rename fails",
     {kNoLink, kNoRename, {Call::rename, "otvet1", refusal::io_failure}},
     0,
     5},
    // Nothing of these: the file is written afresh under its name.
    {"written afresh", {kNoLink, kNoRename, kNoFolder}, 1},
    {"written afresh finds the number taken",
     {kNoLink, kNoRename, kNoFolder, {Call::open, "otvet1", refusal::name_taken}},
     2},
    {"written afresh, not created",
     {kNoLink, kNoRename, kNoFolder, {Call::open, "otvet1", refusal::busy}},
     0,
     32},
    {"written afresh without locks",
     {kNoLink, kNoRename, kNoFolder, {Call::lock, "otvet1", refusal::unsupported}},
     1},
    {"written afresh, disk full at once",
     {kNoLink, kNoRename, kNoFolder, {Call::write, "otvet1", refusal::disk_full}},
     0,
     112},
    // The staged copy fits, the second copy only in part: "12\r" alone would read as player 12,
    // answer 0.
    {"written afresh, disk full half-way",
     {kNoLink, kNoRename, kNoFolder},
     0,
     112,
     kAnswer.size() + 3},
    {"written afresh in small parts", {kNoLink, kNoRename, kNoFolder}, 1, 0, SIZE_MAX, 2},
    {"written afresh, fails to close",
     {kNoLink, kNoRename, kNoFolder, {Call::close, "otvet1", refusal::disk_full}},
     0,
     112},
    // A share that deletes no file while it is open, not even for the program holding it: the
    // name is taken back once the file is closed.
    {"written afresh, taken back once closed",
     {kNoLink,
      kNoRename,
      kNoFolder,
      {Call::write, "otvet1", refusal::disk_full},
      {Call::unlink, "otvet1", refusal::busy, 1}},
     0,
     112},
};

void PrintTo(const ClaimCase& c, std::ostream* os) {
    *os << c.name;
}

class ClaimFaultsTest : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(ClaimFaultsTest, PublishesWholeOrLeavesNothing) {
    const ClaimCase& c = GetParam();
    ScratchFolder dir;
    TextLineFile file;
    ExchangeFolder folder(file, dir / "quizplayer");
    FaultySystemCalls faults(c.faults);
    faults.fill_disk_after(c.disk_room);
    faults.limit_writes(c.write_limit);

    int number = 0;
    int code = 0;
    try {
        number = folder.claim_first_free(stem::answer, {12, 3});
    } catch (const IoError& e) {
        code = e.code();
    }
    SCOPED_TRACE("calls made:\n" + faults.trace());
    EXPECT_EQ(number, c.published);
    EXPECT_EQ(code, c.code);
    EXPECT_FALSE(file.is_open());
    EXPECT_EQ(faults.open_files(), 0u) << "a file was not released";
    if (c.published == 0) {
        EXPECT_EQ(dir.entries(), std::set<std::string>{});
    } else {
        std::string name = "otvet" + std::to_string(c.published);
        std::set<std::string> expected{name};
        if (c.claim_folder) expected.insert(std::string(claim_prefix) + name);
        EXPECT_EQ(dir.entries(), expected);
        EXPECT_EQ(dir.read(name), kAnswer);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ClaimFaultsTest, ::testing::ValuesIn(kClaimCases),
                         [](const auto& info) { return case_name(info.param.name); });

struct QuestionCase {
    const char* name;
    std::vector<Fault> faults;
    int code = 0;  // 0: the new question replaces the old one
};

const QuestionCase kQuestionCases[] = {
    {"replaced", {}},
    {"temporary file not created", {{Call::open, ".tmp", refusal::access_denied}}, 5},
    {"disk full while staging", {{Call::write, ".tmp", refusal::disk_full}}, 112},
    {"temporary file fails to close", {{Call::close, ".tmp", refusal::disk_full}}, 112},
    // A share that replaces no file while a pupil has it open.
    {"rename refused", {{Call::rename, "vopros", refusal::busy}}, 32},
};

void PrintTo(const QuestionCase& c, std::ostream* os) {
    *os << c.name;
}

class QuestionFaultsTest : public ::testing::TestWithParam<QuestionCase> {};

TEST_P(QuestionFaultsTest, ReplacesWholeOrKeepsTheOldQuestion) {
    const QuestionCase& c = GetParam();
    ScratchFolder dir;
    dir.write("vopros", "old\r\n1\r\n2\r\n3\r\n4\r\n");
    TextLineFile file;
    ExchangeFolder folder(file, dir / "quizhost");
    FaultySystemCalls faults(c.faults);

    const int code = error_code_of([&] { folder.write_question({"new", {"a", "b", "c", "d"}}); });
    SCOPED_TRACE("calls made:\n" + faults.trace());
    EXPECT_EQ(code, c.code);
    EXPECT_FALSE(file.is_open());
    EXPECT_EQ(faults.open_files(), 0u) << "a file was not released";
    EXPECT_EQ(dir.entries(), std::set<std::string>{"vopros"});
    EXPECT_EQ(dir.read("vopros"),
              c.code == 0 ? "new\r\na\r\nb\r\nc\r\nd\r\n" : "old\r\n1\r\n2\r\n3\r\n4\r\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, QuestionFaultsTest, ::testing::ValuesIn(kQuestionCases),
                         [](const auto& info) { return case_name(info.param.name); });

// Taking a name back never removes what another program has published under it since.
TEST(Publication, TakesBackOnlyTheFileItCreated) {
    ScratchFolder dir;
    TextLineFile file;
    ExchangeFolder folder(file, dir / "quizplayer");
    // Between the failed close and the taking back (the third look at otvet1; the first is the
    // claim's, the second follows the refused link), the host deletes the file and another player
    // publishes otvet1 of its own.
    auto theirs = [&] {
        dir.write("theirs", "7\r\n1\r\n");
        std::filesystem::rename(dir / "theirs", dir / "otvet1");
    };
    FaultySystemCalls faults({kNoLink,
                              kNoRename,
                              kNoFolder,
                              {Call::close, "otvet1", refusal::disk_full},
                              {Call::stat, "otvet1", Outcome{}, 1, 2, theirs}});
    EXPECT_IO_ERROR(folder.claim_first_free(stem::answer, {12, 3}), 112);
    SCOPED_TRACE("calls made:\n" + faults.trace());
    EXPECT_EQ(dir.entries(), std::set<std::string>{"otvet1"});
    EXPECT_EQ(dir.read("otvet1"), "7\r\n1\r\n");
}

// sshfs refuses a link onto a name that another computer took a moment before as not
// permitted, as a share without links refuses every link. The name is there: the claim goes on
// to the next number rather than publish over the other's message in another way.
TEST(Publication, ALinkRefusedOntoANameTakenMeanwhileCountsAsTaken) {
    ScratchFolder dir;
    TextLineFile file;
    ExchangeFolder folder(file, dir / "quizplayer");
    FaultySystemCalls faults({{Call::link, "otvet1", refusal::unsupported, 1, 0,
                               [&] { dir.write("otvet1", "7\r\n1\r\n"); }}});
    EXPECT_EQ(folder.claim_first_free(stem::answer, {12, 3}), 2) << faults.trace();
    EXPECT_EQ(dir.read("otvet1"), "7\r\n1\r\n");
    EXPECT_EQ(dir.read("otvet2"), kAnswer);
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"otvet1", "otvet2"}));
}

TEST(Publication, AShareThatGivesNoProvableClaimIsRefusedInRussian) {
    ScratchFolder dir;
    TextLineFile file;
    ExchangeFolder folder(file, dir / "quizplayer");
    FaultySystemCalls faults({kNoLink, kNoRename, {Call::make_folder, "", refusal::access_denied}});
    try {
        folder.claim_first_free(stem::registration, {Text("name")});
        ADD_FAILURE() << "claimed without a proof";
    } catch (const IoError& e) {
        EXPECT_NE(utf8_from_cp1251(e.message()).find("право создавать"), std::string::npos)
            << utf8_from_cp1251(e.message());
    }
    EXPECT_EQ(dir.entries(), std::set<std::string>{});
}

// A folder under the question file's name that the host may neither remove nor move aside (the
// sticky bit on a folder of another account's, a share that refuses): asking fails with a
// message that tells the quiz master what to do, and the folder stays as it was.
TEST(Publication, SaysInRussianWhatStandsUnderTheQuestionsName) {
    ScratchFolder dir;
    std::filesystem::create_directory(dir / "vopros");
    dir.write("vopros/keep", "x");
    TextLineFile file;
    ExchangeFolder folder(file, dir / "quizhost");
    FaultySystemCalls faults({{Call::rename, "vopros", refusal::access_denied}});
    std::string message;
    try {
        folder.write_question({"new", {"a", "b", "c", "d"}});
    } catch (const IoError& error) {
        message = utf8_from_cp1251(error_box_text(error));
    }
    SCOPED_TRACE("calls made:\n" + faults.trace());
    EXPECT_EQ(message,
              "В папке игры под именем «vopros» лежит не файл, а папка или ссылка, и программа не "
              "смогла её убрать. Удалите «vopros» из папки игры.");
    EXPECT_EQ(dir.entries(), std::set<std::string>{"vopros"});
    EXPECT_EQ(dir.read("vopros/keep"), "x");
    EXPECT_EQ(faults.open_files(), 0u) << "a file was not released";
}

}  // namespace

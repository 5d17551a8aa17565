// Reading, writing and deleting on disks and shares that refuse, through system calls that fail
// on demand.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

#include "exchange/tests/faulty_system_calls.h"
#include "exchange/text_line_file.h"
#include "tests/support/case_name.h"
#include "tests/support/scratch_folder.h"

namespace {

using Fault = FaultySystemCalls::Fault;

struct ReadCase {
    const char* name;
    std::vector<Fault> faults;
    Text error;  // the error box text; empty: both lines are read
};

const ReadCase kReadCases[] = {
    {"read", {}, ""},
    {"the share fails", {{Call::read, "f", refusal::io_failure}}, "I/O error 5."},
    {"a writer holds the file", {{Call::lock, "f", refusal::busy}}, "I/O error 32."},
    {"no locks on the share", {{Call::lock, "f", refusal::unsupported}}, ""},
    {"no telling what the entry is",
     {{Call::fstat, "f", refusal::io_failure}},
     "File access denied."},
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadFaultsTest : public ::testing::TestWithParam<ReadCase> {};

// A bank is read whole: a share that fails in the middle of it ends the reading with its error,
// and the file is released.
TEST(ReadBytesFaults, AFailingReadReleasesTheFile) {
    ScratchFolder folder;
    folder.write("f", std::string(10000, 'x'));
    FaultySystemCalls faults({{Call::read, "f", refusal::io_failure}});
    TextLineFile file;
    Text error;
    try {
        file.open_read(folder / "f");
        file.read_bytes(20000);
    } catch (const IoError& e) {
        error = error_box_text(e);
    }
    SCOPED_TRACE("calls made:\n" + faults.trace());
    EXPECT_EQ(error, "I/O error 5.");
    EXPECT_FALSE(file.is_open());
}

TEST_P(ReadFaultsTest, ReadsOrFailsReleasingTheFile) {
    const ReadCase& c = GetParam();
    ScratchFolder folder;
    folder.write("f", "first\r\nsecond\r\n");
    FaultySystemCalls faults(c.faults);
    TextLineFile file;
    Text error;
    std::vector<Text> lines;
    try {
        file.open_read(folder / "f");
        lines.push_back(file.read_line());
        lines.push_back(file.read_line());
        file.close();
    } catch (const IoError& e) {
        error = error_box_text(e);
    }
    SCOPED_TRACE("calls made:\n" + faults.trace());
    EXPECT_EQ(error, c.error);
    if (c.error.empty()) {
        EXPECT_EQ(lines, (std::vector<Text>{"first", "second"}));
    }
    EXPECT_FALSE(file.is_open());
    EXPECT_EQ(faults.open_files(), 0u) << "a file was not released";
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadFaultsTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return case_name(info.param.name); });

struct WriteCase {
    const char* name;
    std::vector<Fault> faults;
    Text error;         // the error box text; empty: written
    std::string bytes;  // in the file afterwards
    size_t write_limit = 0;
};

const std::string kOld = "old content\r\n";

const WriteCase kWriteCases[] = {
    {"written", {}, "", "new\r\n"},
    {"handed over in small parts", {}, "", "new\r\n", 3},
    {"a reader holds the file", {{Call::lock, "f", refusal::busy}}, "I/O error 32.", kOld},
    {"not emptied", {{Call::truncate, "f", refusal::io_failure}}, "I/O error 5.", kOld},
    // A failure while writing leaves what was handed over before it: here nothing.
    {"disk full", {{Call::write, "f", refusal::disk_full}}, "I/O error 112.", ""},
    // A share that reports its failure only at the close.
    {"fails to close", {{Call::close, "f", refusal::disk_full}}, "I/O error 112.", "new\r\n"},
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class WriteFaultsTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteFaultsTest, WritesOrFailsReleasingTheFile) {
    const WriteCase& c = GetParam();
    ScratchFolder folder;
    folder.write("f", kOld);
    FaultySystemCalls faults(c.faults);
    faults.limit_writes(c.write_limit);
    TextLineFile file;
    Text error;
    try {
        file.create_write(folder / "f");
        file.write_line("new");
        file.close();
    } catch (const IoError& e) {
        error = error_box_text(e);
    }
    SCOPED_TRACE("calls made:\n" + faults.trace());
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(folder.read("f"), c.bytes);
    EXPECT_FALSE(file.is_open());
    EXPECT_EQ(faults.open_files(), 0u) << "a file was not released";
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteFaultsTest, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return case_name(info.param.name); });

struct DeleteCase {
    const char* name;
    bool held;  // another opening holds the file, as a reader of the system's programs does
    std::vector<Fault> faults;
    bool deleted;
};

const Outcome kLink{Outcome::Kind::symbolic_link, io_code::access_denied, false};

const DeleteCase kDeleteCases[] = {
    {"deleted", false, {}, true},
    {"held by a reader", true, {}, false},
    // Another account's file that this one may not read: its lock is looked at for writing.
    {"not readable", false, {{Call::open, "f", refusal::access_denied, 1}}, true},
    {"not readable, held by a reader", true, {{Call::open, "f", refusal::access_denied, 1}}, false},
    {"neither readable nor writable", false, {{Call::open, "f", refusal::access_denied, 2}}, true},
    {"replaced by a symbolic link since it was seen", false, {{Call::open, "f", kLink}}, false},
    {"the share refuses", false, {{Call::unlink, "f", refusal::busy}}, false},
};

void PrintTo(const DeleteCase& c, std::ostream* os) {
    *os << c.name;
}

class DeleteFaultsTest : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(DeleteFaultsTest, DeletesWhatItMayAndNeverHeldFiles) {
    const DeleteCase& c = GetParam();
    ScratchFolder folder;
    folder.write("f", "1\r\n");
    TextLineFile reader;
    if (c.held) reader.open_read(folder / "f");
    FaultySystemCalls faults(c.faults);
    delete_file(folder / "f");
    SCOPED_TRACE("calls made:\n" + faults.trace());
    EXPECT_EQ(!folder.exists("f"), c.deleted);
    EXPECT_EQ(faults.open_files(), 0u) << "a file was not released";
}

INSTANTIATE_TEST_SUITE_P(Cases, DeleteFaultsTest, ::testing::ValuesIn(kDeleteCases),
                         [](const auto& info) { return case_name(info.param.name); });

// A file kept through a crash of the computer: its bytes reach the disk before it takes its
// name, and a failure on the way leaves the former file whole and nothing else behind.
struct DurableCase {
    const char* name;
    std::vector<Fault> faults;
    Text error;  // the error box text; empty: replaced
};

const DurableCase kDurableCases[] = {
    {"replaced", {}, ""},
    {"the disk cannot flush", {{Call::flush, "", refusal::io_failure}}, "I/O error 5."},
    {"the rename fails", {{Call::rename, "", refusal::io_failure}}, "I/O error 5."},
};

void PrintTo(const DurableCase& c, std::ostream* os) {
    *os << c.name;
}

class DurableFaultsTest : public ::testing::TestWithParam<DurableCase> {};

TEST_P(DurableFaultsTest, ReplacesWholeOrLeavesTheFormerFile) {
    const DurableCase& c = GetParam();
    ScratchFolder folder;
    folder.write("results.csv", "old\r\n");
    FaultySystemCalls faults(c.faults);
    TextLineFile file;
    Text error;
    try {
        file.create_staged(folder.path());
        file.write_line("new");
        file.publish_replace_durably(folder / "results.csv");
    } catch (const IoError& e) {
        error = error_box_text(e);
    }
    SCOPED_TRACE("calls made:\n" + faults.trace());
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(folder.read("results.csv"), c.error.empty() ? "new\r\n" : "old\r\n");
    EXPECT_EQ(folder.entries(), std::set<std::string>{"results.csv"});
    EXPECT_EQ(faults.open_files(), 0u) << "a file was not released";
    if (c.error.empty()) {
        EXPECT_NE(faults.trace().find("flush"), std::string::npos) << "never flushed";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DurableFaultsTest, ::testing::ValuesIn(kDurableCases),
                         [](const auto& info) { return case_name(info.param.name); });

TEST(MakeFolderTest, MakesEveryMissingFolderAndRefusesAFileInTheWay) {
    ScratchFolder folder;
    make_folder(folder / "a/b/c/");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "a/b/c"));
    // Once more: nothing to do.
    make_folder(folder / "a/b/c");
    folder.write("a/file", "x");
    EXPECT_THROW(make_folder(folder / "a/file/d/"), IoError);
    EXPECT_FALSE(folder.exists("a/file/d"));
    FaultySystemCalls faults({{Call::make_folder, "", refusal::io_failure}});
    try {
        make_folder(folder / "x/");
        ADD_FAILURE() << "a refused folder made no error";
    } catch (const IoError& e) {
        EXPECT_EQ(error_box_text(e), "I/O error 5.");
    }
}

}  // namespace

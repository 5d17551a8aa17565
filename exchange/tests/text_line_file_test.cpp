/*
 * Drives TextLineFile against real files in scratch folders and checks the free helpers that go
 * with it. Reading is driven by tables: a ReadCase runs a script of one-letter steps through
 * run_step on a single opening, so each step starts where the one before stopped, while a
 * TokenCase tries one number. The writing tests compare bytes on disk, in one test also before
 * close. The rest covers misuse, failed openings, the text of error boxes and the path helpers; a
 * failed call raises an IoError and must leave the file closed.
 */
#include "exchange/text_line_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/io_error_expect.h"
#include "tests/support/scratch_folder.h"

namespace {

// One step of a reading script and what it must give: 'L' read_line, 'N' read_number,
// 'E' at_end ("yes" or "no").
struct Step {
    char op;
    // Text for all three ops: run_step turns a number into decimal digits, so one comparison
    // serves every step.
    std::string expected;
};

struct ReadCase {
    const char* name;
    // A std::string rather than a pointer, because the content may hold a NUL byte, as the last
    // case does.
    std::string content;
    std::vector<Step> steps;
};

std::string run_step(TextLineFile& file, char op) {
    switch (op) {
        case 'L':
            return file.read_line();
        case 'N':
            return std::to_string(file.read_number());
        case 'E':
            return file.at_end() ? "yes" : "no";
    }
    // Reached only by a letter without a case above; no step expects "?", so a mistyped op fails
    // its test.
    return "?";
}

// Has to stay above kReadCases: both are built at run time in the order they are defined, and the
// table copies this string.
const std::string kLong(1000, 'x');

// Byte 0x1A ends the data wherever it stands: "ab", 0x1A, "cd" gives "ab" and then the end. Past
// the end read_line gives "" and read_number gives 0, without an error. A number skips blanks and
// empty lines before it and uses up the rest of its line; its token stops at 32 bytes, so 32 zeros
// followed by "1 rest" read as 0 and the next line is "next". Literals are split after \x1a
// because a following b, c or 3 would count as another hex digit.
const ReadCase kReadCases[] = {
    {"crlf lines", "a\r\nb\r\n", {{'L', "a"}, {'E', "no"}, {'L', "b"}, {'E', "yes"}}},
    {"lf lines", "a\nb\n", {{'L', "a"}, {'L', "b"}, {'E', "yes"}}},
    {"no final line end", "a\r\nb", {{'L', "a"}, {'L', "b"}, {'E', "yes"}}},
    {"lone cr dropped", "a\rb\r\n", {{'L', "ab"}, {'E', "yes"}}},
    {"cr before cr lf", "a\r\r\nb", {{'L', "a"}, {'L', "b"}}},
    {"extra empty line", "a\r\n\r\n", {{'L', "a"}, {'E', "no"}, {'L', ""}, {'E', "yes"}}},
    {"empty file", "", {{'E', "yes"}, {'L', ""}, {'N', "0"}, {'E', "yes"}}},
    {"long line", kLong + "\r\nz", {{'L', kLong}, {'L', "z"}}},
    {"line across the read window",
     std::string(5000, 'y') + "\nz",
     {{'L', std::string(5000, 'y')}, {'L', "z"}, {'E', "yes"}}},
    {"ctrl-z after a line",
     "a\r\n\x1a"
     "b\r\n",
     {{'L', "a"}, {'E', "yes"}, {'L', ""}, {'L', ""}}},
    {"ctrl-z inside a line",
     "ab\x1a"
     "cd\r\nef",
     {{'L', "ab"}, {'E', "yes"}, {'L', ""}}},
    {"ctrl-z ends a number",
     "12\x1a"
     "34",
     {{'N', "12"}, {'E', "yes"}}},
    {"number with text after it", " \t42 more text\r\nnext", {{'N', "42"}, {'L', "next"}}},
    {"number after empty line", "\r\n\r\n  7\r\nx", {{'N', "7"}, {'L', "x"}}},
    {"number at the end of the data", "  \r\n", {{'N', "0"}, {'E', "yes"}}},
    {"token cut at 32 bytes", std::string(32, '0') + "1 rest\r\nnext", {{'N', "0"}, {'L', "next"}}},
    {"two numbers", "2\r\n3\r\n", {{'N', "2"}, {'N', "3"}, {'E', "yes"}}},
    {"one number then the end", "2\r\n", {{'N', "2"}, {'N', "0"}}},
    {"cyrillic bytes unchanged",
     "\xcf\xf0\xe8\xe2\xe5\xf2\xff\x80\r\n",
     {{'L', "\xcf\xf0\xe8\xe2\xe5\xf2\xff\x80"}}},
    {"byte-order mark is text",
     "\xef\xbb\xbf"
     "a\r\n",
     {{'L',
       "\xef\xbb\xbf"
       "a"}}},
    {"nul bytes are text", std::string("a\0b\n", 4), {{'L', std::string("a\0b", 3)}}},
};

class ReadingTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadingTest, GivesLinesNumbersAndEnd) {
    const ReadCase& c = GetParam();
    ScratchFolder folder;
    folder.write("f", c.content);
    TextLineFile file;
    file.open_read(folder / "f");
    for (size_t i = 0; i < c.steps.size(); ++i) {
        // A wrong step can throw off those after it, so the first step reported is the one to look
        // at.
        SCOPED_TRACE("step " + std::to_string(i) + " '" + c.steps[i].op + "'");
        EXPECT_EQ(run_step(file, c.steps[i].op), c.steps[i].expected);
    }
    file.close();
}

// googletest takes only letters, digits and underscores in these names, so "ctrl-z after a line"
// becomes ctrl_z_after_a_line. Case names must still differ after that change.
INSTANTIATE_TEST_SUITE_P(Cases, ReadingTest, ::testing::ValuesIn(kReadCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

struct TokenCase {
    const char* token;
    bool valid;
    // Not looked at when valid is false.
    int32_t value;
};

// Hexadecimal starts with $, x or 0x, in either case and after an optional sign. It may fill all
// 32 bits, so $FFFFFFFF gives -1, and -$10 gives -16. Decimal must fit int32_t: 2147483647 passes
// and 2147483648 is refused. Leading zeros do not count towards the size, so $000000001 is 1,
// while $123456789 has nine digits that matter and is refused. A prefix or sign without digits, a
// second sign, or any other character in the token refuses it.
const TokenCase kTokens[] = {
    {"+5", true, 5},
    {"-3", true, -3},
    {"007", true, 7},
    {"$1F", true, 31},
    {"x1f", true, 31},
    {"X1F", true, 31},
    {"0X10", true, 16},
    {"0x10", true, 16},
    {"-$10", true, -16},
    {"$FFFFFFFF", true, -1},
    {"$000000001", true, 1},
    {"2147483647", true, 2147483647},
    {"-2147483648", true, INT32_MIN},
    {"0", true, 0},
    {"00000000000000000000000000000001", true, 1},
    {"2147483648", false, 0},
    {"-2147483649", false, 0},
    {"3.5", false, 0},
    {"1e2", false, 0},
    {"12a", false, 0},
    {"-", false, 0},
    {"$", false, 0},
    {"0x", false, 0},
    {"+-1", false, 0},
    {"--1", false, 0},
    {"$123456789", false, 0},
    {"$G", false, 0},
    {"\xb3", false, 0},
};

// googletest finds PrintTo through the namespace of its argument, so it has to stay beside
// TokenCase. Without it a failure would show the raw bytes of the struct.
void PrintTo(const TokenCase& c, std::ostream* os) {
    *os << c.token;
}
// The name is enough, since the content may be thousands of bytes long or unprintable.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class NumberTokenTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(NumberTokenTest, ConvertsOrRefuses) {
    const TokenCase& c = GetParam();
    SCOPED_TRACE(std::string("token ") + c.token);
    ScratchFolder folder;
    // The second line shows where a valid number leaves the file: read_line must then give
    // "after", not the empty rest of the token's line.
    folder.write("f", std::string(c.token) + "\r\nafter\r\n");
    TextLineFile file;
    file.open_read(folder / "f");
    if (c.valid) {
        EXPECT_EQ(file.read_number(), c.value);
        EXPECT_EQ(file.read_line(), "after");
        file.close();
    } else {
        const IoError error = io_error_of([&] { file.read_number(); });
        EXPECT_EQ(error.code(), 106);
        // No full stop here; error_box_text adds it for the box.
        EXPECT_EQ(error.message(), "Invalid numeric input");
        // The error releases the file.
        EXPECT_FALSE(file.is_open());
    }
}

// Numbered in table order, token0 being "+5", because signs and $ cannot stand in a test name.
INSTANTIATE_TEST_SUITE_P(Cases, NumberTokenTest, ::testing::ValuesIn(kTokens),
                         [](const auto& info) { return "token" + std::to_string(info.index); });

TEST(Writing, LinesAndNumbersEndInCrLf) {
    ScratchFolder folder;
    TextLineFile file;
    file.create_write(folder / "f");
    file.write_number(-5);
    file.write_number(0);
    // The one value whose negation does not fit int32_t, so it cannot be written as a minus sign
    // and the negated number.
    file.write_number(INT32_MIN);
    file.write_line("");
    file.write_line("\xcf\xf0\xe8");
    file.close();
    EXPECT_EQ(folder.read("f"), "-5\r\n0\r\n-2147483648\r\n\r\n\xcf\xf0\xe8\r\n");
}

TEST(Writing, EmptiesAnExistingFile) {
    ScratchFolder folder;
    // Longer than the new content, so any old bytes left over would show at the end.
    folder.write("f", "old content that is longer\r\n");
    TextLineFile file;
    file.create_write(folder / "f");
    file.write_line("new");
    file.close();
    EXPECT_EQ(folder.read("f"), "new\r\n");
}

// Asks the system while the file is still open, so bytes that wait in the writer's own buffer do
// not count.
off_t size_on_disk(const std::string& path) {
    struct stat st;
    stat(path.c_str(), &st);
    return st.st_size;
}

TEST(Writing, HandsOverOutputIn128ByteBlocksAndAtClose) {
    ScratchFolder folder;
    TextLineFile file;
    file.create_write(folder / "f");
    file.write_line(std::string(124, 'a'));  // 126 bytes with CR LF
    EXPECT_EQ(size_on_disk(folder / "f"), 0);
    file.write_line("");  // its LF is the 128th byte and fills the buffer
    EXPECT_EQ(size_on_disk(folder / "f"), 128);
    // 302 bytes with CR LF bring the total to 430. Three full blocks, 384 bytes, are on disk now
    // and the other 46 wait for close.
    file.write_line(std::string(300, 'b'));
    EXPECT_EQ(size_on_disk(folder / "f"), 384);
    file.close();
    EXPECT_EQ(size_on_disk(folder / "f"), 430);
    EXPECT_EQ(folder.read("f"),
              std::string(124, 'a') + "\r\n\r\n" + std::string(300, 'b') + "\r\n");
}

struct MisuseCase {
    const char* name;
    int opening;  // 0 none, 1 read, 2 write
    // 'L', 'N' and 'E' as in Step, and also 'W' for write_line and 'C' for close.
    char op;
    int code;
};

// The code depends on the call and not on the state: reading calls give 104, whether the file is
// closed or open for writing, write_line gives 105, and closing a closed file gives 103.
TEST(States, MisuseIsAnIoErrorThatReleasesTheFile) {
    const MisuseCase cases[] = {
        {"read while closed", 0, 'L', 104},   {"number while closed", 0, 'N', 104},
        {"at_end while closed", 0, 'E', 104}, {"write while closed", 0, 'W', 105},
        {"close while closed", 0, 'C', 103},  {"read while writing", 2, 'L', 104},
        {"write while reading", 1, 'W', 105}, {"number while writing", 2, 'N', 104},
    };
    for (const MisuseCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        // A line that is also a valid number, so neither reading call could fail because of the
        // content.
        folder.write("f", "1\r\n");
        TextLineFile file;
        if (c.opening == 1) file.open_read(folder / "f");
        if (c.opening == 2) file.create_write(folder / "f");
        const IoError error = io_error_of([&] {
            switch (c.op) {
                case 'L':
                    file.read_line();
                    break;
                case 'N':
                    file.read_number();
                    break;
                case 'E':
                    file.at_end();
                    break;
                case 'W':
                    file.write_line("x");
                    break;
                case 'C':
                    file.close();
                    break;
            }
        });
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.message(), "I/O error " + std::to_string(c.code));
        EXPECT_FALSE(file.is_open());
    }
}

TEST(States, OpeningAgainClosesTheFileBefore) {
    ScratchFolder folder;
    folder.write("a", "first\r\n");
    TextLineFile file;
    file.create_write(folder / "w");
    // Only 6 bytes with CR LF, far below a 128-byte block, so they reach the disk only if the next
    // opening really closes this file.
    file.write_line("kept");
    file.open_read(folder / "a");  // the written file is closed and handed over first
    EXPECT_EQ(file.read_line(), "first");
    file.close();
    EXPECT_EQ(folder.read("w"), "kept\r\n");
}

TEST(Errors, OpeningFailuresGiveTheSystemsCodes) {
    ScratchFolder folder;
    mkdir((folder / "dir").c_str(), 0777);
    mkfifo((folder / "fifo").c_str(), 0666);
    TextLineFile file;
    // 2 means that the file is missing from a folder that exists, 3 that the folder itself is
    // missing, and 5 that the name belongs to something other than a regular file.
    EXPECT_IO_ERROR(file.open_read(folder / "missing"), 2);
    EXPECT_IO_ERROR(file.open_read(folder / "nodir/f"), 3);
    EXPECT_IO_ERROR(file.create_write(folder / "nodir/f"), 3);
    EXPECT_IO_ERROR(file.open_read(folder / "dir"), 5);
    // A folder cannot be written as a file.
    EXPECT_IO_ERROR(file.create_write(folder / "dir"), 5);
    // A FIFO is refused at once rather than waited on.
    EXPECT_IO_ERROR(file.open_read(folder / "fifo"), 5);
    EXPECT_IO_ERROR(file.create_write(folder / "fifo"), 5);
    EXPECT_FALSE(file.is_open());
}

// Opening follows a link, whereas file_exists says no to one and delete_file leaves it alone, so
// neither can stand in for trying to open.
TEST(Errors, ABankFileMayBeASymbolicLinkToARegularFile) {
    ScratchFolder folder;
    folder.write("real", "q\r\n");
    symlink((folder / "real").c_str(), (folder / "link").c_str());
    TextLineFile file;
    file.open_read(folder / "link");
    EXPECT_EQ(file.read_line(), "q");
    file.close();
}

TEST(Errors, ErrorBoxText) {
    struct {
        // With a code alone IoError picks its own text, and a code without a sentence, such as 32
        // or 112, shows its number. With a second argument that text is used, whatever the code.
        IoError error;
        const char* text;
    } cases[] = {
        {IoError(2), "File not found."},
        {IoError(3), "Invalid filename."},
        {IoError(4), "Too many open files."},
        {IoError(5), "File access denied."},
        {IoError(32), "I/O error 32."},
        {IoError(100), "Read beyond end of file."},
        {IoError(101), "Disk full."},
        {IoError(106), "Invalid numeric input."},
        {IoError(112), "I/O error 112."},
        {IoError(7, "ends in a stop."), "ends in a stop."},
        {IoError(7, "ends in a comma,"), "ends in a comma,"},
        {IoError(7, "\xc1\xe0\xed\xea"), "\xc1\xe0\xed\xea."},
        {IoError(7, ""), ""},
    };
    // A full stop is added unless the text is empty or already ends in a stop or a comma.
    for (const auto& c : cases) EXPECT_EQ(error_box_text(c.error), c.text);
}

TEST(Helpers, FileExistsOnlyForRegularFiles) {
    ScratchFolder folder;
    folder.write("file", "");
    mkdir((folder / "dir").c_str(), 0777);
    symlink((folder / "file").c_str(), (folder / "link").c_str());
    mkfifo((folder / "fifo").c_str(), 0666);
    EXPECT_TRUE(file_exists(folder / "file"));
    EXPECT_FALSE(file_exists(folder / "dir"));
    // The link leads to a regular file and still does not count: the name itself has to be one.
    EXPECT_FALSE(file_exists(folder / "link"));
    EXPECT_FALSE(file_exists(folder / "fifo"));
    EXPECT_FALSE(file_exists(folder / "missing"));
    // A missing folder on the way gives false, not an error.
    EXPECT_FALSE(file_exists(folder / "nodir/file"));
}

TEST(Helpers, DeleteFileRemovesOnlyRegularFiles) {
    ScratchFolder folder;
    folder.write("file", "x");
    folder.write("target", "keep");
    mkdir((folder / "dir").c_str(), 0777);
    symlink((folder / "target").c_str(), (folder / "link").c_str());
    mkfifo((folder / "fifo").c_str(), 0666);
    // Nothing may be thrown for any of the five, the missing one included; an exception would end
    // the test here.
    for (const char* name : {"file", "dir", "link", "fifo", "missing"}) delete_file(folder / name);
    EXPECT_FALSE(folder.exists("file"));
    EXPECT_TRUE(folder.exists("dir"));
    EXPECT_TRUE(folder.exists("link"));
    EXPECT_TRUE(folder.exists("fifo"));
    // Neither the link nor the file behind it may go.
    EXPECT_EQ(folder.read("target"), "keep");
}

TEST(Helpers, FolderOf) {
    // The result keeps its final separator, so a file name can be added to it directly; a bare
    // name gives "", which makes such a path relative to the current folder.
    EXPECT_EQ(folder_of("/srv/quiz/quizhost"), "/srv/quiz/");
    EXPECT_EQ(folder_of("/quizhost"), "/");
    EXPECT_EQ(folder_of("quizhost"), "");
    // Backslash and colon are ordinary characters in Linux names.
    EXPECT_EQ(folder_of("/a/b\\c:d"), "/a/");
}

TEST(Helpers, ExecutablePathIsThisProgram) {
    std::string path = executable_path();
    // Tied to the name the test program is built under; if that name changes, this one has to
    // follow.
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "exchange_tests");
}

}  // namespace

namespace {

// A reader that must see a file whole gets its bytes as they are: line ends, the end-of-file
// mark and what follows it, up to its limit, across the file layer's blocks.
TEST(Reading, ReadBytesGivesTheFileAsItIs) {
    std::string big(10000, 'b');
    // Every seventh byte becomes k % 256. As 7 and 256 share no factor and there are 1429 such
    // places, all byte values occur: big[1050] is 0x1A, which would end the data for read_line but
    // must not stop read_bytes.
    for (size_t k = 0; k < big.size(); k += 7) big[k] = static_cast<char>(k % 256);
    struct {
        const char* name;
        std::string content;
        // An upper bound, not a demand: 20000 on the file of 10000 bytes gives the 10000 there
        // are.
        size_t limit;
        std::string expected;
    } cases[] = {
        {"line ends and a mark",
         "a\r\nb\rc\n\x1A"
         "after",
         100,
         "a\r\nb\rc\n\x1A"
         "after"},
        {"cut at the limit", "abcdef", 4, "abcd"},
        {"empty", "", 10, ""},
        {"larger than a block", big, 9000, big.substr(0, 9000)},
        {"all of a large file", big, 20000, big},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        folder.write("f", c.content);
        TextLineFile file;
        file.open_read(folder / "f");
        EXPECT_EQ(file.read_bytes(c.limit), c.expected);
        file.close();
    }
}

}  // namespace

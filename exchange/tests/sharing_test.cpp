// The sharing rules between programs, with a real second process holding the file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "exchange/text_line_file.h"
#include "tests/support/io_error_expect.h"
#include "tests/support/scratch_folder.h"

namespace {

// A second process that opens a file as one of our programs would, and holds it open until
// the test lets it go.
class Holder {
  public:
    // Two pipes join the processes: on ready the child reports one byte, 1 if open succeeded and 0
    // if it threw; on release it waits. The constructor returns only after that report, so the
    // file is already held when the test goes on.
    explicit Holder(const std::function<void(TextLineFile&)>& open) {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) abort();
        pid_ = fork();
        // The child must close its copy of release[1], or its own open write end would keep the
        // wait below from ever ending. A later Holder's child also inherits the earlier one's
        // release_, so holders have to go newest first, as local variables do.
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            TextLineFile file;
            char ok = 1;
            try {
                open(file);
            } catch (...) {
                ok = 0;
            }
            if (write(ready[1], &ok, 1) != 1) _exit(2);
            char byte;
            // No byte is ever sent; read returns 0 once the parent closes its end, and that ends
            // the wait.
            while (read(release[0], &byte, 1) > 0) {
            }
            // _exit runs no destructors, so the child does not clean up its copies of the test's
            // objects; the system closes the held file.
            _exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char ok = 0;
        // A child that dies without reporting gives end of file here, which counts as not opened.
        opened_ = read(ready[0], &ok, 1) == 1 && ok == 1;
        ::close(ready[0]);
    }
    ~Holder() {
        ::close(release_);
        // Waits until the child is gone, so the file is free for the next step of the test.
        waitpid(pid_, nullptr, 0);
    }
    bool opened() const { return opened_; }

  private:
    pid_t pid_;
    int release_;
    bool opened_ = false;
};

class SharingTest : public ::testing::Test {
  protected:
    void SetUp() override { folder.write("f", "content\r\n"); }
    std::string path() const { return folder / "f"; }

    ScratchFolder folder;
    TextLineFile file;
};

TEST_F(SharingTest, ManyReadersAtOnce) {
    Holder reader([&](TextLineFile& f) { f.open_read(path()); });
    ASSERT_TRUE(reader.opened());
    Holder another([&](TextLineFile& f) { f.open_read(path()); });
    EXPECT_TRUE(another.opened());
    file.open_read(path());
    EXPECT_EQ(file.read_line(), "content");
    file.close();
}

TEST_F(SharingTest, WritingWhileAnotherReadsFailsAtOnceAndKeepsTheContent) {
    Holder reader([&](TextLineFile& f) { f.open_read(path()); });
    ASSERT_TRUE(reader.opened());
    EXPECT_IO_ERROR(file.create_write(path()), 32);
    EXPECT_FALSE(file.is_open());
    // The refusal has to come before the file is emptied.
    EXPECT_EQ(folder.read("f"), "content\r\n");
}

TEST_F(SharingTest, NothingOpensAFileWhileAnotherWritesIt) {
    Holder writer([&](TextLineFile& f) {
        f.create_write(path());
        f.write_line("half");
    });
    ASSERT_TRUE(writer.opened());
    EXPECT_IO_ERROR(file.open_read(path()), 32);
    EXPECT_IO_ERROR(file.create_write(path()), 32);
    EXPECT_IO_ERROR(file.open_message(path()), 32);
    EXPECT_FALSE(file.is_open());
}

TEST_F(SharingTest, DeletingAFileAnotherHasOpenFailsSilently) {
    {
        // Each holder has a block of its own, so the reader is gone before the writer opens the
        // same file.
        Holder reader([&](TextLineFile& f) { f.open_read(path()); });
        ASSERT_TRUE(reader.opened());
        EXPECT_FALSE(delete_file(path())) << "the file stays, and the deleter is told";
        EXPECT_TRUE(folder.exists("f"));
    }
    {
        Holder writer([&](TextLineFile& f) { f.create_write(path()); });
        ASSERT_TRUE(writer.opened());
        EXPECT_FALSE(delete_file(path()));
        EXPECT_TRUE(folder.exists("f"));
    }
    // Once released, the file can go.
    EXPECT_TRUE(delete_file(path()));
    EXPECT_FALSE(folder.exists("f"));
    EXPECT_TRUE(delete_file(path())) << "no file left is what a deletion is for";
}

TEST_F(SharingTest, TheErrorBoxTextOfASharingConflict) {
    Holder reader([&](TextLineFile& f) { f.open_read(path()); });
    ASSERT_TRUE(reader.opened());
    EXPECT_EQ(error_box_text(io_error_of([&] { file.create_write(path()); })), "I/O error 32.");
}

TEST_F(SharingTest, AReplacedQuestionLeavesItsReadersWithTheOldOne) {
    TextLineFile reader;
    reader.open_read(path());
    // Writing to a file of its own and then taking over the name succeeds where create_write on
    // the open file would be refused with 32.
    file.create_staged(folder.path());
    file.write_line("new");
    file.publish_replace(path());
    EXPECT_EQ(reader.read_line(), "content");
    reader.close();
    EXPECT_EQ(folder.read("f"), "new\r\n");
}

}  // namespace

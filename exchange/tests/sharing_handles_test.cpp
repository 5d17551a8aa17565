// The sharing rules between two openings of one file, each through a TextLineFile of its own as
// two programs have. Openings, not processes, exclude each other (share modes on Windows,
// open-file-description locks on Linux), so one process shows every cell of the rules on both
// systems.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "exchange/text_line_file.h"
#include "tests/support/scratch_folder.h"

namespace {

enum class Held { nothing, reading, writing };
enum class Probe { open_read, open_message, create_write, delete_file };

struct Cell {
    Held held;
    Probe probe;
    int code;          // what the probe raises; 0: it succeeds
    bool still_there;  // the file exists afterwards
};

const Cell cells[] = {
    {Held::nothing, Probe::open_read, 0, true},     {Held::nothing, Probe::open_message, 0, true},
    {Held::nothing, Probe::create_write, 0, true},  {Held::nothing, Probe::delete_file, 0, false},
    {Held::reading, Probe::open_read, 0, true},     {Held::reading, Probe::open_message, 0, true},
    {Held::reading, Probe::create_write, 32, true}, {Held::reading, Probe::delete_file, 0, true},
    {Held::writing, Probe::open_read, 32, true},    {Held::writing, Probe::open_message, 32, true},
    {Held::writing, Probe::create_write, 32, true}, {Held::writing, Probe::delete_file, 0, true},
};

std::string name_of(Held held, Probe probe) {
    const char* h[] = {"nothing", "reading", "writing"};
    const char* p[] = {"open_read", "open_message", "create_write", "delete_file"};
    return std::string("held for ") + h[static_cast<int>(held)] + ", then " +
           p[static_cast<int>(probe)];
}

TEST(SharingBetweenOpenings, EveryCellOfTheRules) {
    for (const Cell& cell : cells) {
        SCOPED_TRACE(name_of(cell.held, cell.probe));
        ScratchFolder folder;
        folder.write("f", "content\r\n");
        const std::string path = folder / "f";
        TextLineFile holder;
        if (cell.held == Held::reading) holder.open_read(path);
        if (cell.held == Held::writing) {
            holder.create_write(path);
            holder.write_line("half");
        }

        TextLineFile file;
        int code = 0;
        try {
            switch (cell.probe) {
                case Probe::open_read:
                    file.open_read(path);
                    EXPECT_EQ(file.read_line(), "content");
                    break;
                case Probe::open_message:
                    EXPECT_TRUE(file.open_message(path));
                    EXPECT_EQ(file.read_line(), "content");
                    break;
                case Probe::create_write:
                    file.create_write(path);
                    file.write_line("new");
                    break;
                case Probe::delete_file:
                    delete_file(path);
                    break;
            }
            if (file.is_open()) file.close();
        } catch (const IoError& error) {
            code = error.code();
            EXPECT_FALSE(file.is_open());
        }
        EXPECT_EQ(code, cell.code);
        EXPECT_EQ(folder.exists("f"), cell.still_there);
        if (holder.is_open()) holder.close();
        // A refused writer leaves the content as it was; the holder's own writing ends the file.
        if (cell.code == 32 && cell.held == Held::reading) {
            EXPECT_EQ(folder.read("f"), "content\r\n");
        }
        if (cell.code == 32 && cell.held == Held::writing) {
            EXPECT_EQ(folder.read("f"), "half\r\n");
        }
    }
}

// Once every opening is closed, nothing of the rules remains.
TEST(SharingBetweenOpenings, ClosingReleasesTheFile) {
    ScratchFolder folder;
    folder.write("f", "content\r\n");
    TextLineFile writer, reader;
    writer.create_write(folder / "f");
    writer.close();
    reader.open_read(folder / "f");
    reader.close();
    delete_file(folder / "f");
    EXPECT_FALSE(folder.exists("f"));
}

}  // namespace

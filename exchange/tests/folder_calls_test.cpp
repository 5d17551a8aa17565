// The platform's own calls for folders and owners, on a real folder: the claims of a share, the
// sweep of the answers and the check on forged answers all stand on them, on Linux and Windows
// alike.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "exchange/system_calls.h"
#include "tests/support/scratch_folder.h"

namespace {

using Kind = Outcome::Kind;

class FolderCallsTest : public ::testing::Test {
  protected:
    SystemCalls& system = platform_system_calls();
    ScratchFolder dir;

    std::vector<std::string> listed() {
        std::vector<std::string> names;
        const Outcome listing = system.list_folder(dir.path(), names);
        EXPECT_TRUE(listing.done()) << "code " << listing.code;
        std::sort(names.begin(), names.end());
        return names;
    }

    // The owner of a file, through an opening for reading as the host reads a message.
    std::string owner_of(const std::string& name) {
        const Opened opened = system.open(dir / name, OpenMode::read);
        if (!opened.done()) return "<not opened>";
        std::string owner = system.owner(opened.file);
        system.close(opened.file);
        return owner;
    }
};

// "Земля" is a Cyrillic name in UTF-8, as the file layer names files on every system.
TEST_F(FolderCallsTest, AListingNamesEveryEntryOnceWithoutTheFoldersOwnNames) {
    EXPECT_EQ(listed(), std::vector<std::string>{});
    dir.write("otvet1", "1\r\n2\r\n");
    dir.write("\xd0\x97\xd0\xb5\xd0\xbc\xd0\xbb\xd1\x8f", "");
    ASSERT_TRUE(system.make_folder(dir / ".kz-claim-otvet1").done());
    EXPECT_EQ(listed(), (std::vector<std::string>{".kz-claim-otvet1", "otvet1",
                                                  "\xd0\x97\xd0\xb5\xd0\xbc\xd0\xbb\xd1\x8f"}));

    std::vector<std::string> names{"left over"};
    const Outcome missing = system.list_folder(dir / "gone/", names);
    EXPECT_FALSE(missing.done());
    EXPECT_EQ(names, std::vector<std::string>{}) << "a failed listing names nothing";
}

// A claim folder is made for one claimer only: a second making of the name, also over a file,
// is told as a name taken, which a claim reads as "this number is somebody else's".
TEST_F(FolderCallsTest, AFolderIsMadeOnceAndRemovedOnlyWhenEmpty) {
    const std::string claim = dir / ".kz-claim-start1";
    ASSERT_TRUE(system.make_folder(claim).done());
    EXPECT_EQ(system.stat(claim).kind, Entry::Kind::folder);
    EXPECT_EQ(system.make_folder(claim).kind, Kind::name_taken);
    dir.write("start1", "");
    EXPECT_EQ(system.make_folder(dir / "start1").kind, Kind::name_taken);

    dir.write(".kz-claim-start1/inside", "x");
    EXPECT_FALSE(system.remove_folder(claim).done());
    EXPECT_EQ(system.stat(claim).kind, Entry::Kind::folder) << "a folder with a file in it stays";
    ASSERT_TRUE(system.unlink(claim + "/inside").done());
    EXPECT_TRUE(system.remove_folder(claim).done());
    EXPECT_EQ(system.stat(claim).kind, Entry::Kind::none);
    EXPECT_EQ(system.remove_folder(claim).kind, Kind::missing);
}

// Two files this program created belong to one account, and the file system says which: the
// text is the same for both and not empty.
TEST_F(FolderCallsTest, FilesOfOneAccountHaveOneOwner) {
    dir.write("start1", "Anna\r\n");
    dir.write("otvet1", "1\r\n2\r\n");
    const std::string first = owner_of("start1");
    EXPECT_FALSE(first.empty());
    EXPECT_NE(first, "<not opened>");
    EXPECT_EQ(owner_of("otvet1"), first);
}

}  // namespace

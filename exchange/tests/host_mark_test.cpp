// The mark of the host program that holds a game folder.
#include "exchange/host_mark.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "exchange/exchange_folder.h"
#include "exchange/tests/process_race.h"
#include "tests/support/scratch_folder.h"

namespace {

// Checks the life of a host mark, a small text file that one claimer creates and others read,
// replace or delete. The fixture's tests work through an ExchangeFolder on a scratch folder and
// compare both the returned marks and the files left there; one repeats the claim from many
// processes at once. The last test checks which marks count as a process running on this computer.
class HostMarkTest : public ::testing::Test {
  protected:
    ScratchFolder dir;
    TextLineFile file;
    // Declared last because its initializer uses both members above. The last part of the path is
    // no subfolder: the mark lands directly in dir.
    ExchangeFolder folder{file, dir / "quizhost"};
};

TEST_F(HostMarkTest, AMarkIsMadeOnceAndReadBack) {
    EXPECT_FALSE(folder.read_host_mark().has_value());
    const HostMark first{"class-pc", 1234, 99};
    EXPECT_TRUE(folder.claim_host_mark(first));
    EXPECT_EQ(dir.read("vedushchiy"), "class-pc\r\n1234\r\n99\r\n");
    EXPECT_FALSE(folder.claim_host_mark(HostMark{"other-pc", 5, 6})) << "the name is taken";
    EXPECT_EQ(folder.read_host_mark(), first);
    const HostMark second{"other-pc", 5, 6};
    folder.replace_host_mark(second);
    EXPECT_EQ(folder.read_host_mark(), second);
    EXPECT_EQ(dir.entries(), std::set<std::string>{"vedushchiy"}) << "no temporary file stays";
    folder.delete_host_mark();
    EXPECT_EQ(dir.entries(), std::set<std::string>{});
}

// Missing lines read as empty or 0, and lines after the third are ignored. An unreadable process
// number also leaves start at 0, so "no number" followed by 3 gives 0 and 0.
TEST_F(HostMarkTest, AMarkAnybodyWroteReadsAsWellAsItCan) {
    struct {
        const char* bytes;
        HostMark read;
    } cases[] = {
        {"", {"", 0, 0}},
        {"pc", {"pc", 0, 0}},
        {"pc\r\n12", {"pc", 12, 0}},
        {"pc\r\nno number\r\n3\r\n", {"pc", 0, 0}},
        {"pc\r\n12\r\n3\r\nmore\r\n", {"pc", 12, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        dir.write("vedushchiy", c.bytes);
        EXPECT_EQ(folder.read_host_mark(), c.read);
        EXPECT_FALSE(file.is_open());
    }
}

// Hosts started at the same moment: exactly one makes its mark.
TEST_F(HostMarkTest, OfHostsClaimingAtOnceOneHoldsTheFolder) {
    constexpr int hosts = 20;
    const std::vector<int> statuses = race_processes(hosts, [this](int h) {
        TextLineFile f;
        ExchangeFolder mine(f, dir / "quizhost");
        try {
            // The same h goes into both numbers, so a mark mixed from two hosts would show unequal
            // ones.
            return mine.claim_host_mark(HostMark{"pc", h, h}) ? 1 : 0;
        } catch (...) {
            // A status of its own keeps an error apart from a lost claim, which exits with 0.
            return 2;
        }
    });
    ASSERT_EQ(statuses.size(), size_t(hosts));
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), -1), 0) << "a host did not exit";
    const auto holders = std::count(statuses.begin(), statuses.end(), 1);
    const auto failures = std::count(statuses.begin(), statuses.end(), 2);
    EXPECT_EQ(holders, 1);
    EXPECT_EQ(failures, 0);
    std::optional<HostMark> mark = folder.read_host_mark();
    ASSERT_TRUE(mark.has_value());
    EXPECT_EQ(mark->process, mark->start) << "one host's mark, whole";
    EXPECT_EQ(dir.entries(), std::set<std::string>{"vedushchiy"});
}

TEST(ThisHost, NamesThisComputerAndARunningProcess) {
    const HostMark me = this_host();
    EXPECT_EQ(me.process, getpid());
    EXPECT_TRUE(runs_here(me));
    EXPECT_NE(this_host().start, me.start) << "two hosts of one process look different";

    pid_t child = fork();
    if (child == 0) _exit(0);
    // Until it is waited for, an ended child keeps its process number in the system.
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(runs_here(HostMark{me.computer, child, 1})) << "an ended process";
    EXPECT_FALSE(runs_here(HostMark{me.computer + "-other", me.process, 1}))
        << "nothing is known of another computer";
    // 0 is what a mark without a readable process line gives.
    EXPECT_FALSE(runs_here(HostMark{me.computer, 0, 1}));
}

}  // namespace

// Scratch folders on Windows: in the system's temporary folder. Windows has no mounts of a
// test's own and no "nobody" account: the tests that need them are Linux's.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "exchange/system_calls.h"
#include "tests/support/scratch_folder.h"

// The process id keeps programs running at once apart, and the shared atomic counter keeps folders
// of one process apart even when two constructors read the same stamp. Each attempt takes a new
// counter value, so a retry tries another name.
ScratchFolder::ScratchFolder() {
    namespace fs = std::filesystem;
    static std::atomic<unsigned> counter = 0;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = fs::temp_directory_path() /
                                   ("kz-test-" + std::to_string(system_calls().process_id()) + "-" +
                                    std::to_string(stamp) + "-" + std::to_string(++counter));
        std::error_code error;
        // create_directory gives false for a folder that already exists, so only one made by this
        // very call is taken.
        if (fs::create_directory(candidate, error)) {
            path_ = candidate.string() + '\\';
            return;
        }
    }
    throw std::runtime_error("no scratch folder could be made");
}

ScratchFolder::~ScratchFolder() {
    // With an error code remove_all reports failure instead of throwing; an exception leaving a
    // destructor would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

bool ScratchFolder::can_mount() {
    return false;
}

void ScratchFolder::mount_tmpfs(size_t) {
    throw std::runtime_error("no mounts on Windows");
}

void ScratchFolder::set_read_only(bool) {
    throw std::runtime_error("no mounts on Windows");
}

// The function handed over is not called.
int run_as_nobody(const std::function<int()>&) {
    return -1;
}

int run_as(const Account&, const std::function<int()>&) {
    return -1;
}

std::optional<Account> local_account(const std::string&) {
    return std::nullopt;
}

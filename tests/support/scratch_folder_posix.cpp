// Scratch folders on Linux: under /tmp, with mounts of their own for tests run as root.
#include "tests/support/scratch_folder.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::perror(what.c_str());
    throw std::runtime_error(what);
}

constexpr uid_t nobody = 65534;

}  // namespace

ScratchFolder::ScratchFolder() {
    char pattern[] = "/tmp/kz-test-XXXXXX";
    if (mkdtemp(pattern) == nullptr) fail("mkdtemp");
    path_ = std::string(pattern) + "/";
    // Readable by everybody, so that a check may run a program as another user in it.
    chmod(pattern, 0755);
}

ScratchFolder::~ScratchFolder() {
    std::string folder = path_.substr(0, path_.size() - 1);
    // Mounts stack on the same path, so each pass uncovers the one below, and remove_all can
    // delete the folder itself once the last is gone. A mount that is still busy is detached
    // instead, which takes it out of the tree at once.
    for (; mounts_ > 0; --mounts_)
        if (umount2(folder.c_str(), 0) != 0) umount2(folder.c_str(), MNT_DETACH);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

bool ScratchFolder::can_mount() {
    // The static is initialised once, so unshare runs a single time per process and later calls
    // get the same answer.
    static const bool entered = [] {
        if (geteuid() != 0) return false;
        if (unshare(CLONE_NEWNS) != 0) return false;
        // Nothing mounted here reaches the rest of the machine.
        return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    return entered;
}

void ScratchFolder::mount_tmpfs(size_t bytes) {
    if (!can_mount()) fail("mount needs root");
    std::string folder = path_.substr(0, path_.size() - 1);
    // The mount hides the folder's own 0755, and mode 0777 lets accounts other than root create
    // files in it.
    std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    if (mount("kz-scratch", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        fail("mount tmpfs on " + folder);
    ++mounts_;
}

void ScratchFolder::set_read_only(bool read_only) {
    // Without this, a second read-only call would stack another bind mount, which a single umount
    // would not undo.
    if (read_only == read_only_) return;
    std::string folder = path_.substr(0, path_.size() - 1);
    if (read_only) {
        if (!can_mount()) fail("mount needs root");
        // A bind mount of the folder over itself, then made read-only: root is refused too.
        if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0)
            fail("bind " + folder);
        // Counted before the remount, so the destructor also undoes the bind when the next step
        // fails.
        ++mounts_;
        if (mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            fail("remount read-only " + folder);
    } else {
        // Takes off the topmost mount, so nothing else may be mounted on the folder between making
        // it read-only and this call.
        if (umount2(folder.c_str(), 0) != 0) fail("umount " + folder);
        --mounts_;
    }
    read_only_ = read_only;
}

int run_as_nobody(const std::function<int()>& work) {
    return run_as(Account{nobody, nobody}, work);
}

int run_as(const Account& account, const std::function<int()>& work) {
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) fail("fork");
    if (pid == 0) {
        // The groups go first: after setuid the process no longer has the privilege to change
        // them.
        if (setgroups(0, nullptr) != 0 || setgid(account.group) != 0 || setuid(account.user) != 0)
            _exit(120);
        // Stays 121 when work throws; the exception is swallowed so that the child never unwinds
        // into the caller's code.
        int status = 121;
        try {
            status = work();
        } catch (...) {
        }
        _exit(status);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::optional<Account> local_account(const std::string& name) {
    if (geteuid() != 0) return std::nullopt;
    if (getpwnam(name.c_str()) == nullptr) {
        const std::string command =
            "useradd --system --no-create-home --user-group " + name + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return std::nullopt;
    }
    // Looked up again because the numbers of a newly made account are known only after useradd has
    // run.
    const struct passwd* entry = getpwnam(name.c_str());
    if (entry == nullptr) return std::nullopt;
    return Account{entry->pw_uid, entry->pw_gid};
}

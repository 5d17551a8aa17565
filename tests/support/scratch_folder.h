#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

// A fresh folder under /tmp for one test, removed with everything in it afterwards. As root it
// can also be a small file system of its own, or be made read-only for a while: the mounts live
// in a mount namespace private to the test process and its children, so they vanish with the
// process, also when it crashes.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // yes when this process may mount (it runs as root); the first call enters the private
    // mount namespace.
    static bool can_mount();

    // The folder becomes an empty tmpfs of that many bytes (rounded up to whole pages).
    void mount_tmpfs(size_t bytes);
    // Writing into the folder is refused (EROFS) until made writable again.
    void set_read_only(bool read_only);

    // The folder, ending in "/".
    const std::string& path() const { return path_; }
    std::string operator/(std::string_view name) const { return path_ + std::string(name); }

    // Removes everything in the folder.
    void clear() const;

    // Writes the file whole; a failed write ends the test's fixture with an exception.
    void write(std::string_view name, std::string_view bytes) const;
    // The file's bytes; "<missing>" when it cannot be read, so that a failing comparison says so.
    std::string read(std::string_view name) const;
    // yes when there is any entry of that name, a dangling link too.
    bool exists(std::string_view name) const;
    // Every entry of the folder, for checks that nothing else was left behind.
    std::set<std::string> entries() const;
    // The entries whose names are those of the private temporary files of a writer.
    std::set<std::string> temporary_entries() const;

  private:
    [[noreturn]] static void write_failed(std::string_view name);

    std::string path_;
    int mounts_ = 0;  // stacked on the folder, undone in reverse at the end
    bool read_only_ = false;
};

// Runs `work` in a child process under the unprivileged user "nobody", where the file
// permissions bind as they do for a pupil's account; gives the child's exit status, or -1 when
// it did not exit normally.
int run_as_nobody(const std::function<int()>& work);

// A local account, as each pupil of a share with per-pupil accounts has one: its user and group
// numbers (uid_t and gid_t on Linux; Windows has no such numbers, and no such account here).
struct Account {
    unsigned user;
    unsigned group;
};
// Runs `work` in a child process under the account, as run_as_nobody does.
int run_as(const Account& account, const std::function<int()>& work);
// The local account of that name, made with useradd when there is none yet; nothing when this
// process may not make one (it does not run as root) or the system has no useradd.
std::optional<Account> local_account(const std::string& name);

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "exchange/system_calls.h"

// The calls of the system seam, by name.
enum class Call {
    open,
    lock,
    locked_elsewhere,
    read,
    write,
    truncate,
    flush,
    close,
    stat,
    fstat,
    link,
    rename_new,
    rename,
    unlink,
    list_folder,
    owner,
    make_folder,
    remove_folder,
    executable_path,
    host_name,
    process_id,
    process_running,
};

// Failures as disks and shares give them.
namespace refusal {
// A share's client that offers no hard links (EPERM) or no rename that never replaces (EINVAL).
inline constexpr Outcome unsupported{Outcome::Kind::unsupported, 50, false};
inline constexpr Outcome disk_full{Outcome::Kind::refused, io_code::disk_full, false};
inline constexpr Outcome access_denied{Outcome::Kind::refused, io_code::access_denied, false};
// A share that refuses to delete or replace a file that is open (EBUSY).
inline constexpr Outcome busy{Outcome::Kind::refused, io_code::sharing_violation, false};
// A failure of the share itself (EIO), shown with its own number.
inline constexpr Outcome io_failure{Outcome::Kind::refused, 5, true};
inline constexpr Outcome name_taken{Outcome::Kind::name_taken, 17, true};
}  // namespace refusal

// System calls that fail on demand: every call goes on to the calls in use before, unless a
// fault set up here stops it. Made, it puts itself in place of those calls; destroyed, it puts
// them back.
class FaultySystemCalls final : public SystemCalls {
  public:
    static constexpr int every = -1;

    struct Fault {
        Call call;
        // Only calls on a path whose last part holds this (a handle's path is the one it was
        // opened under); empty: every path.
        std::string name_part;
        Outcome failure;
        int times = every;  // how many calls fail, or every one
        int skip = 0;       // calls that pass before the first failure
        // Done at the moment the call would fail, before it; with a failure that is done, the
        // call then goes on to the system: another program's doing at just that moment.
        std::function<void()> meanwhile = nullptr;
    };

    // The calls that match a fault end with its failure instead of reaching the system. A
    // failed stat or fstat tells nothing (Entry::Kind::none), a failed owner no account; the calls
    // that cannot fail (locked_elsewhere, executable_path, host_name, process_id, process_running)
    // are never stopped.
    explicit FaultySystemCalls(std::vector<Fault> faults = {});
    ~FaultySystemCalls();
    FaultySystemCalls(const FaultySystemCalls&) = delete;
    FaultySystemCalls& operator=(const FaultySystemCalls&) = delete;

    // Each write hands over at most `bytes`, as a slow share may.
    void limit_writes(std::size_t bytes) { write_limit_ = bytes; }
    // The disk takes `bytes` more bytes: a write that reaches the end hands over what still
    // fits, and the next one fails with disk full.
    void fill_disk_after(std::size_t bytes) { room_ = bytes; }

    // Files opened through these calls and not closed yet.
    size_t open_files() const { return paths_.size(); }
    // Every call made, a line each, with the names it concerned and how it ended.
    const std::string& trace() const { return trace_; }

    Opened open(const std::string& path, OpenMode mode) override;
    Outcome lock(FileHandle file, LockKind kind) override;
    bool locked_elsewhere(FileHandle file) override;
    Transferred read(FileHandle file, char* into, std::size_t size) override;
    Transferred write(FileHandle file, const char* bytes, std::size_t size) override;
    Outcome truncate(FileHandle file) override;
    Outcome flush(FileHandle file) override;
    Outcome close(FileHandle file) override;
    Entry stat(const std::string& path) override;
    Entry fstat(FileHandle file) override;
    Outcome link(const std::string& existing, const std::string& name) override;
    Outcome rename_new(const std::string& from, const std::string& to) override;
    Outcome rename(const std::string& from, const std::string& to) override;
    Outcome unlink(const std::string& path) override;
    Outcome list_folder(const std::string& folder, std::vector<std::string>& names) override;
    std::string owner(FileHandle file) override;
    Outcome make_folder(const std::string& path) override;
    Outcome remove_folder(const std::string& path) override;
    std::string executable_path() override;
    std::string host_name() override;
    std::uint32_t process_id() override;
    bool process_running(std::uint32_t id) override;

  private:
    // The fault that stops this call, if any; notes the call and does what the fault does
    // meanwhile.
    const Fault* stopped(Call call, const std::string& path, const std::string& other = "");
    const std::string& path_of(FileHandle file) const;
    Outcome noted(const Outcome& outcome, const std::string& detail = "");

    SystemCalls* before_;
    SystemCalls& next_;
    std::vector<Fault> faults_;
    std::map<FileHandle, std::string> paths_;
    std::size_t write_limit_ = 0;  // 0: none
    std::size_t room_ = SIZE_MAX;
    std::string trace_;
};

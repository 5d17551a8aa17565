#pragma once

// The system seam: every call that the file layer makes to the operating system, behind one
// small interface. One implementation file per platform stands under it (system_calls_posix.cpp;
// CMake picks the file), and a test can put calls of its own in place to make any call fail as a
// real disk or share makes it fail. Everything above the seam is portable and includes no system
// header.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/io_error.h"

// The characters after which a path names what is inside a folder: Windows takes "\\", "/" and
// the ":" of a drive ("C:quizhost.exe"), Linux "/" alone (a "\\" is part of a Linux name).
#ifdef _WIN32
inline constexpr std::string_view path_separators = "\\/:";
#else
inline constexpr std::string_view path_separators = "/";
#endif

// An open file. What it stands for is the platform's business.
enum class FileHandle : std::intptr_t { none = -1 };

// How a call ended.
struct Outcome {
    enum class Kind : std::uint8_t {
        done,
        refused,        // for a reason the rules above need not tell apart; `code` says which
        missing,        // no entry of that name (its folder may be missing too)
        symbolic_link,  // the name is a symbolic link and the call follows none
        name_taken,     // an entry of the new name exists
        unsupported,    // the file system does not offer the call (shares refuse hard links,
                        // renames that never replace, byte-range locks)
    };

    bool done() const { return kind == Kind::done; }

    Kind kind = Kind::done;
    // When not done: the system's error code for the failure, in the Windows numbering that the
    // error boxes show.
    int code = 0;
    // The code is a number of the platform's own, for a failure that the system has no code of:
    // its message is "I/O error N" even where N happens to be one of the system's codes.
    bool own_number = false;
};

struct Opened : Outcome {
    FileHandle file = FileHandle::none;
};

struct Transferred : Outcome {
    std::size_t bytes = 0;
};

// What stands under a name, or what an open file is.
struct Entry {
    enum class Kind : std::uint8_t { none, file, folder, other };

    // yes when both name one and the same file.
    bool same_file(const Entry& other) const {
        return kind != Kind::none && kind == other.kind && device == other.device &&
               number == other.number;
    }

    Kind kind = Kind::none;  // none also when the system could not tell
    std::uint64_t device = 0;
    std::uint64_t number = 0;
};

// Every opening is for this program alone (child programs do not inherit it) and never waits:
// an entry that would make an opening wait (a FIFO) is opened at once or refused.
enum class OpenMode : std::uint8_t {
    read,            // an existing entry, for reading; symbolic links are followed
    read_no_link,    // an existing entry, for reading; a symbolic link is refused
    write,           // for writing, created if missing, not emptied; a symbolic link is refused
    write_existing,  // an existing entry, for writing, not emptied; a symbolic link is refused
    create_new,      // for writing, created only if no entry of that name exists
};
// A file created by an opening is readable and writable by every account (the class's programs
// may run under accounts of their own), whatever the creator's settings for new files.

enum class LockKind : std::uint8_t { shared, exclusive };

class SystemCalls {
  public:
    virtual Opened open(const std::string& path, OpenMode mode) = 0;
    // A lock over the whole file that belongs to this opening alone, is released when it is
    // closed, and conflicts with the locks of other openings, also on other computers sharing
    // the folder. A conflict is refused with code 32.
    virtual Outcome lock(FileHandle file, LockKind kind) = 0;
    // yes when another opening holds a lock on the file, of either kind.
    virtual bool locked_elsewhere(FileHandle file) = 0;
    // No bytes at the end of the file.
    virtual Transferred read(FileHandle file, char* into, std::size_t size) = 0;
    // May hand over fewer bytes than it was given.
    virtual Transferred write(FileHandle file, const char* bytes, std::size_t size) = 0;
    // Empties the file.
    virtual Outcome truncate(FileHandle file) = 0;
    // Returns once every byte written is on the disk itself, so that a power cut keeps it.
    virtual Outcome flush(FileHandle file) = 0;
    // The handle is released also when the close reports a failure.
    virtual Outcome close(FileHandle file) = 0;
    // What the name stands for; a symbolic link is never followed (it is `other`), except to a
    // folder when the path ends in "/".
    virtual Entry stat(const std::string& path) = 0;
    virtual Entry fstat(FileHandle file) = 0;
    // A second name for an existing file; `name_taken` when an entry of that name exists.
    virtual Outcome link(const std::string& existing, const std::string& name) = 0;
    // Renames only when no entry of the new name exists (`name_taken` otherwise).
    virtual Outcome rename_new(const std::string& from, const std::string& to) = 0;
    // Renames, replacing the entry of the new name in one step.
    virtual Outcome rename(const std::string& from, const std::string& to) = 0;
    virtual Outcome unlink(const std::string& path) = 0;
    // The account the file belongs to, as a text that is equal for two files of one account;
    // empty when the file system cannot tell (Windows: the owner SID of GetSecurityInfo, as
    // ConvertSidToStringSidW spells it).
    virtual std::string owner(FileHandle file) = 0;
    // The names of the entries in a folder (its path ends in "/"), without "." and "..": one
    // request where a look at each name would be one each. Windows: FindFirstFile and
    // FindNextFile over the folder's "*".
    virtual Outcome list_folder(const std::string& folder, std::vector<std::string>& names) = 0;
    // A new empty folder; `name_taken` when an entry of that name exists. A share's server makes
    // a folder only if the name is free, also where its client creates no file exclusively.
    // Windows: CreateDirectory.
    virtual Outcome make_folder(const std::string& path) = 0;
    // Removes an empty folder. Windows: RemoveDirectory.
    virtual Outcome remove_folder(const std::string& path) = 0;
    // The full path of the running executable; empty when the system cannot tell.
    virtual std::string executable_path() = 0;
    virtual std::string host_name() = 0;
    virtual std::uint32_t process_id() = 0;
    // yes when a process of that number runs on this computer, also one of another user.
    virtual bool process_running(std::uint32_t id) = 0;

  protected:
    // Calls are never deleted through the seam: the platform's live as long as the program.
    ~SystemCalls() = default;
};

// The calls in use: the platform's own, or those a test has put in place.
SystemCalls& system_calls();
// The platform's own calls, defined by the platform's implementation file.
SystemCalls& platform_system_calls();
// Puts `calls` in place (nullptr: the platform's own) and gives those in place before, nullptr
// for the platform's own.
SystemCalls* use_system_calls(SystemCalls* calls);

// The program's command line as UTF-8, whatever the system hands main(): Windows gives main()
// its arguments in the computer's ANSI code page, which cannot hold every name.
std::vector<std::string> program_arguments(int argc, char* argv[]);

// Hands every byte over, however the file system splits the request.
Outcome write_all(SystemCalls& system, FileHandle file, std::string_view bytes);

// The I/O error for a failed call on `path`.
IoError io_error(const Outcome& failure, const std::string& path);

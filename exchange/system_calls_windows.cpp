// The system seam on Windows. Paths cross the seam as UTF-8 and reach the system as UTF-16.
//
// The sharing rules come from the share modes of CreateFileW: a reader shares reading (and
// deletion, see below) and a writer shares nothing, so a writer meets every opening and every
// reader meets a writer with error 32, also across computers on one share. Share modes hold only
// among Windows programs (and among Wine programs); Linux programs in the same folder know only
// byte-range locks, so every opening also takes a whole-file LockFileEx lock, which a Windows
// file server and Wine both make conflict with the locks of Linux programs.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>
#include <shellapi.h>

#include <atomic>
#include <string>
#include <vector>

#include "exchange/system_calls_windows.h"

namespace {

using Kind = Outcome::Kind;

std::wstring wide_from_utf8(const std::string& text) {
    if (text.empty()) return std::wstring();
    const int size = static_cast<int>(text.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), n);
    return wide;
}

std::string utf8_from_wide(const std::wstring& wide) {
    if (wide.empty()) return std::string();
    const int size = static_cast<int>(wide.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), n, nullptr, nullptr);
    return text;
}

Outcome refused(Kind kind, int code) {
    Outcome outcome;
    outcome.kind = kind;
    outcome.code = code;
    return outcome;
}

// Windows numbers its errors as the system does: most pass through as they are. Those that the
// system's rules tell apart get their kind, and the few that stand for one of the system's
// codes are folded into it.
Outcome failure(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
            return refused(Kind::missing, io_code::file_not_found);
        case ERROR_PATH_NOT_FOUND:
            return refused(Kind::missing, io_code::path_not_found);
        case ERROR_INVALID_NAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_DIRECTORY:
            return refused(Kind::refused, io_code::path_not_found);
        case ERROR_TOO_MANY_OPEN_FILES:
            return refused(Kind::refused, io_code::too_many_open_files);
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            return refused(Kind::refused, io_code::access_denied);
        case ERROR_SHARING_VIOLATION:
        // A byte-range lock of another program, also of a Linux program in the same folder.
        case ERROR_LOCK_VIOLATION:
            return refused(Kind::refused, io_code::sharing_violation);
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return refused(Kind::refused, io_code::disk_full);
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: {
            Outcome taken = refused(Kind::name_taken, static_cast<int>(error));
            taken.own_number = true;
            return taken;
        }
        case ERROR_CANT_ACCESS_FILE:
        case ERROR_CANT_RESOLVE_FILENAME:
            return refused(Kind::symbolic_link, io_code::access_denied);
        default: {
            // Every other failure shows its own number, even one that happens to equal one of
            // the system's own codes (Windows' 100 is no "Read beyond end of file").
            Outcome own = refused(Kind::refused, static_cast<int>(error));
            own.own_number = true;
            return own;
        }
    }
}

Outcome last_failure() {
    return failure(GetLastError());
}

Outcome result(BOOL ok) {
    return ok ? Outcome{} : last_failure();
}

// The calls a file system may not offer: a FAT stick or an old share has neither hard links
// nor byte-range locks.
bool unsupported(DWORD error) {
    return error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION ||
           error == ERROR_CALL_NOT_IMPLEMENTED || error == ERROR_INVALID_PARAMETER;
}

HANDLE handle_of(FileHandle file) {
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(file));
}

FileHandle file_of(HANDLE handle) {
    return static_cast<FileHandle>(reinterpret_cast<std::intptr_t>(handle));
}

Entry entry_of(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) return Entry{};
    Entry entry;
    entry.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? Entry::Kind::other
                 : (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)   ? Entry::Kind::folder
                                                                        : Entry::Kind::file;
    if (entry.kind == Entry::Kind::file && GetFileType(handle) != FILE_TYPE_DISK)
        entry.kind = Entry::Kind::other;
    entry.device = info.dwVolumeSerialNumber;
    entry.number = std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
    return entry;
}

// Readers share reading, and deletion too: so that the host can move the question file aside
// while a player reads it (see rename). A deletion by the system's own programs first looks for
// the reader's lock (delete_file), so no program of the system deletes a file being read.
constexpr DWORD reader_sharing = FILE_SHARE_READ | FILE_SHARE_DELETE;
// A writer shares nothing: every other opening, and every deletion, fails while it writes.
constexpr DWORD writer_sharing = 0;
// An existing file is opened for writing only to look at its locks before it is deleted
// (delete_file): it shares deletion, so that the deletion is not refused for this very opening.
constexpr DWORD looker_sharing = FILE_SHARE_DELETE;

struct Request {
    DWORD access;
    DWORD sharing;
    DWORD disposition;
    DWORD flags;
};

Request request_of(OpenMode mode) {
    switch (mode) {
        case OpenMode::read:
            return {GENERIC_READ, reader_sharing, OPEN_EXISTING, 0};
        case OpenMode::read_no_link:
            return {GENERIC_READ, reader_sharing, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT};
        case OpenMode::write:
            return {GENERIC_WRITE, writer_sharing, OPEN_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT};
        case OpenMode::write_existing:
            return {GENERIC_WRITE, looker_sharing, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT};
        case OpenMode::create_new:
            return {GENERIC_WRITE, writer_sharing, CREATE_NEW, 0};
    }
    return {GENERIC_READ, reader_sharing, OPEN_EXISTING, 0};
}

// The whole file, and every byte past its end, as one range.
constexpr DWORD whole_low = MAXDWORD;
constexpr DWORD whole_high = MAXDWORD;

// A name beside `path` for the file that `rename` moves aside: it starts with a dot, as the
// publication's temporary files do, so it never has the form of a message name.
std::string aside_name(const std::string& path) {
    static std::atomic<unsigned> counter = 0;
    const std::size_t slash = path.find_last_of("\\/");
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return folder + ".kz-replaced-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(++counter) + ".tmp";
}

class WindowsSystemCalls final : public SystemCalls {
  public:
    Opened open(const std::string& path, OpenMode mode) override {
        Opened opened;
        const Request r = request_of(mode);
        // No security attributes: the handle is not inherited by child programs.
        HANDLE handle = CreateFileW(wide_from_utf8(path).c_str(), r.access, r.sharing, nullptr,
                                    r.disposition, FILE_ATTRIBUTE_NORMAL | r.flags, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            static_cast<Outcome&>(opened) = last_failure();
            return opened;
        }
        // A symbolic link or junction opened as itself is refused, as Linux refuses one.
        BY_HANDLE_FILE_INFORMATION info;
        if ((r.flags & FILE_FLAG_OPEN_REPARSE_POINT) && GetFileInformationByHandle(handle, &info) &&
            (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            CloseHandle(handle);
            static_cast<Outcome&>(opened) = refused(Kind::symbolic_link, io_code::access_denied);
            return opened;
        }
        opened.file = file_of(handle);
        return opened;
    }

    Outcome lock(FileHandle file, LockKind kind) override {
        OVERLAPPED at{};
        DWORD flags = LOCKFILE_FAIL_IMMEDIATELY;
        if (kind == LockKind::exclusive) flags |= LOCKFILE_EXCLUSIVE_LOCK;
        if (LockFileEx(handle_of(file), flags, 0, whole_low, whole_high, &at)) return Outcome{};
        const DWORD error = GetLastError();
        if (unsupported(error)) {
            Outcome none = failure(error);
            none.kind = Kind::unsupported;
            return none;
        }
        return failure(error);
    }

    // An exclusive lock of our own is refused while another opening holds any lock on the file;
    // one granted is given back at once.
    bool locked_elsewhere(FileHandle file) override {
        OVERLAPPED at{};
        if (LockFileEx(handle_of(file), LOCKFILE_FAIL_IMMEDIATELY | LOCKFILE_EXCLUSIVE_LOCK, 0,
                       whole_low, whole_high, &at)) {
            OVERLAPPED again{};
            UnlockFileEx(handle_of(file), 0, whole_low, whole_high, &again);
            return false;
        }
        return GetLastError() == ERROR_LOCK_VIOLATION;
    }

    Transferred read(FileHandle file, char* into, std::size_t size) override {
        Transferred done;
        DWORD got = 0;
        const DWORD wanted = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
        if (!ReadFile(handle_of(file), into, wanted, &got, nullptr)) {
            if (GetLastError() == ERROR_HANDLE_EOF) return done;
            static_cast<Outcome&>(done) = last_failure();
            return done;
        }
        done.bytes = got;
        return done;
    }

    Transferred write(FileHandle file, const char* bytes, std::size_t size) override {
        Transferred done;
        DWORD put = 0;
        const DWORD offered = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
        if (!WriteFile(handle_of(file), bytes, offered, &put, nullptr)) {
            static_cast<Outcome&>(done) = last_failure();
            return done;
        }
        done.bytes = put;
        return done;
    }

    Outcome truncate(FileHandle file) override {
        LARGE_INTEGER start{};
        if (!SetFilePointerEx(handle_of(file), start, nullptr, FILE_BEGIN)) return last_failure();
        return result(SetEndOfFile(handle_of(file)));
    }

    Outcome flush(FileHandle file) override { return result(FlushFileBuffers(handle_of(file))); }

    Outcome close(FileHandle file) override { return result(CloseHandle(handle_of(file))); }

    // The entry itself, never what a link points to. An opening for its attributes alone asks
    // for no access, so it meets no share mode and disturbs no reader or writer.
    Entry stat(const std::string& path) override {
        // A path that ends in a separator names a folder, through a link too (a user's
        // Documents folder may be one), as on Linux.
        const bool folder = !path.empty() && (path.back() == '/' || path.back() == '\\');
        HANDLE handle = CreateFileW(
            wide_from_utf8(path).c_str(), FILE_READ_ATTRIBUTES,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
            FILE_FLAG_BACKUP_SEMANTICS | (folder ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
        if (handle == INVALID_HANDLE_VALUE) return Entry{};
        const Entry entry = entry_of(handle);
        CloseHandle(handle);
        return entry;
    }

    Entry fstat(FileHandle file) override { return entry_of(handle_of(file)); }

    Outcome link(const std::string& existing, const std::string& name) override {
        if (CreateHardLinkW(wide_from_utf8(name).c_str(), wide_from_utf8(existing).c_str(),
                            nullptr))
            return Outcome{};
        const DWORD error = GetLastError();
        Outcome failed = failure(error);
        // FAT and some shares have no hard links.
        if (unsupported(error) || error == ERROR_TOO_MANY_LINKS) failed.kind = Kind::unsupported;
        return failed;
    }

    Outcome rename_new(const std::string& from, const std::string& to) override {
        return result(MoveFileExW(wide_from_utf8(from).c_str(), wide_from_utf8(to).c_str(), 0));
    }

    // Replaces the file of the new name. Windows refuses to replace a file that some program
    // has open (error 5), as a player has the question file open for a moment at each of its
    // polls. A file whose readers share deletion can still be renamed, though: it is moved
    // aside, the new file takes its name, and the old one is deleted, to vanish once its last
    // reader has closed it; readers go on reading the old content, as on Linux. For that
    // moment the name stands for no file, which a player's poll takes as "no new question".
    Outcome rename(const std::string& from, const std::string& to) override {
        const std::wstring source = wide_from_utf8(from), target = wide_from_utf8(to);
        if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
            return Outcome{};
        const DWORD error = GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) return failure(error);
        // Only a file is moved aside: a folder of that name is refused as it is.
        const DWORD attributes = GetFileAttributesW(target.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES ||
            (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
            return failure(error);
        const std::wstring aside = wide_from_utf8(aside_name(to));
        if (!MoveFileExW(target.c_str(), aside.c_str(), 0)) return failure(error);
        if (!MoveFileExW(source.c_str(), target.c_str(), 0)) {
            const Outcome failed = last_failure();
            MoveFileExW(aside.c_str(), target.c_str(), 0);
            return failed;
        }
        DeleteFileW(aside.c_str());
        return Outcome{};
    }

    Outcome unlink(const std::string& path) override {
        return result(DeleteFileW(wide_from_utf8(path).c_str()));
    }

    // The account that owns the file, as Windows spells its SID ("S-1-5-21-…"): two files of one
    // account give the same text. Empty where the file system keeps no owner (FAT, some shares).
    std::string owner(FileHandle file) override {
        PSID sid = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (GetSecurityInfo(handle_of(file), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &sid,
                            nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
            return std::string();
        std::string text;
        wchar_t* spelled = nullptr;
        if (sid && ConvertSidToStringSidW(sid, &spelled)) {
            text = utf8_from_wide(spelled);
            LocalFree(spelled);
        }
        LocalFree(descriptor);
        return text;
    }

    // Every name of the folder's "*" in one search, as a share answers it in few requests.
    Outcome list_folder(const std::string& folder, std::vector<std::string>& names) override {
        names.clear();
        std::wstring pattern = wide_from_utf8(folder);
        if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
        pattern += L'*';
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW(pattern.c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            // The root of a drive has no "." and "..": an empty one finds nothing at all.
            if (error == ERROR_FILE_NOT_FOUND) return Outcome{};
            return failure(error);
        }
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") names.push_back(utf8_from_wide(name));
        } while (FindNextFileW(search, &found));
        const DWORD error = GetLastError();
        FindClose(search);
        return error == ERROR_NO_MORE_FILES ? Outcome{} : failure(error);
    }

    // ERROR_ALREADY_EXISTS, for a folder or a file of that name, is `name_taken`.
    Outcome make_folder(const std::string& path) override {
        if (CreateDirectoryW(wide_from_utf8(path).c_str(), nullptr)) return Outcome{};
        const DWORD error = GetLastError();
        Outcome failed = failure(error);
        // A file system that makes no folders here: claims have nothing exclusive left.
        if (unsupported(error)) failed.kind = Kind::unsupported;
        return failed;
    }

    Outcome remove_folder(const std::string& path) override {
        return result(RemoveDirectoryW(wide_from_utf8(path).c_str()));
    }

    std::string executable_path() override {
        std::wstring buffer(MAX_PATH, L'\0');
        for (;;) {
            const DWORD n =
                GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
            if (n == 0) return std::string();
            if (n < buffer.size()) {
                buffer.resize(n);
                return utf8_from_wide(buffer);
            }
            // Cut off: a longer path than the buffer, which grows.
            buffer.resize(buffer.size() * 2);
        }
    }

    std::string host_name() override {
        wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
        DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
        if (!GetComputerNameW(name, &size)) return "host";
        return utf8_from_wide(std::wstring(name, size));
    }

    std::uint32_t process_id() override { return GetCurrentProcessId(); }

    bool process_running(std::uint32_t id) override {
        if (id == 0) return false;
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
        // Another user's process may be there without us being let in.
        if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
        DWORD code = 0;
        const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
        CloseHandle(process);
        return running;
    }
};

constinit WindowsSystemCalls platform;

}  // namespace

Outcome windows_failure(unsigned long error) {
    return failure(error);
}

SystemCalls& platform_system_calls() {
    return platform;
}

std::vector<std::string> program_arguments(int argc, char* argv[]) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(utf8_from_wide(wide[i]));
    LocalFree(wide);
    return arguments;
}

// The system seam on Linux.

#include "exchange/system_calls_posix.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <string>

namespace {

using Kind = Outcome::Kind;

Outcome refused(Kind kind, int code) {
    Outcome outcome;
    outcome.kind = kind;
    outcome.code = code;
    return outcome;
}

Outcome as(Kind kind, Outcome outcome) {
    outcome.kind = kind;
    return outcome;
}

// The system's codes stand for these failures of Linux.
Outcome general_failure(int error) {
    switch (error) {
        case ENOENT:
            return refused(Kind::missing, io_code::file_not_found);
        case ENOTDIR:
        case ENAMETOOLONG:
            return refused(Kind::refused, io_code::path_not_found);
        case EMFILE:
        case ENFILE:
            return refused(Kind::refused, io_code::too_many_open_files);
        case ELOOP:
            return refused(Kind::symbolic_link, io_code::access_denied);
        case EACCES:
        case EPERM:
        case EROFS:
        case ENXIO:
        // A folder where a file is to be written: the entry cannot be written.
        case EISDIR:
            return refused(Kind::refused, io_code::access_denied);
        case EAGAIN:
        case EBUSY:
        case ETXTBSY:
            return refused(Kind::refused, io_code::sharing_violation);
        case ENOSPC:
        case EDQUOT:
            return refused(Kind::refused, io_code::disk_full);
        default:
            // Every other failure shows its own number. Linux numbers some of them like the codes
            // above (EIO is 5), so the message is formed from the number rather than looked up.
            Outcome own = refused(error == EEXIST ? Kind::name_taken : Kind::refused, error);
            own.own_number = true;
            return own;
    }
}

int fd_of(FileHandle file) {
    return static_cast<int>(file);
}

Entry entry_of(const struct stat& st) {
    Entry entry;
    entry.kind = S_ISREG(st.st_mode)   ? Entry::Kind::file
                 : S_ISDIR(st.st_mode) ? Entry::Kind::folder
                                       : Entry::Kind::other;
    entry.device = st.st_dev;
    entry.number = st.st_ino;
    return entry;
}

// Openings never wait: O_NONBLOCK keeps a FIFO named like one of our files from hanging us.
constexpr int open_flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

int flags_of(OpenMode mode) {
    switch (mode) {
        case OpenMode::read:
            return O_RDONLY | open_flags;
        case OpenMode::read_no_link:
            return O_RDONLY | O_NOFOLLOW | open_flags;
        case OpenMode::write:
            return O_WRONLY | O_CREAT | O_NOFOLLOW | open_flags;
        case OpenMode::write_existing:
            return O_WRONLY | O_NOFOLLOW | open_flags;
        case OpenMode::create_new:
            return O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | open_flags;
    }
    return O_RDONLY | open_flags;
}

Outcome result(int value, PosixCall call = PosixCall::other) {
    return value == 0 ? Outcome{} : posix_failure(call, errno);
}

class PosixSystemCalls final : public SystemCalls {
  public:
    Opened open(const std::string& path, OpenMode mode) override {
        Opened opened;
        int fd = ::open(path.c_str(), flags_of(mode), 0666);
        if (fd < 0) {
            static_cast<Outcome&>(opened) = posix_failure(PosixCall::other, errno);
            return opened;
        }
        opened.file = static_cast<FileHandle>(fd);
        // The creator's umask would keep other accounts out: a file this opening created gets
        // the mode asked for. A share that keeps modes of its own may refuse; the file is there.
        if (mode == OpenMode::create_new) fchmod(fd, 0666);
        return opened;
    }

    // An open-file-description lock: it belongs to this opening alone, is released when the file
    // is closed, and conflicts between processes and, through the lock manager, between
    // computers sharing an NFS folder.
    Outcome lock(FileHandle file, LockKind kind) override {
        struct flock lock {};
        lock.l_type = kind == LockKind::shared ? F_RDLCK : F_WRLCK;
        lock.l_whence = SEEK_SET;
        return result(fcntl(fd_of(file), F_OFD_SETLK, &lock), PosixCall::lock);
    }

    bool locked_elsewhere(FileHandle file) override {
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (fcntl(fd_of(file), F_OFD_GETLK, &lock) != 0) return false;
        return lock.l_type != F_UNLCK;
    }

    Transferred read(FileHandle file, char* into, std::size_t size) override {
        ssize_t n;
        do n = ::read(fd_of(file), into, size);
        while (n < 0 && errno == EINTR);
        return transferred(n);
    }

    Transferred write(FileHandle file, const char* bytes, std::size_t size) override {
        ssize_t n;
        do n = ::write(fd_of(file), bytes, size);
        while (n < 0 && errno == EINTR);
        return transferred(n);
    }

    Outcome truncate(FileHandle file) override { return result(ftruncate(fd_of(file), 0)); }

    Outcome close(FileHandle file) override { return result(::close(fd_of(file))); }

    Outcome flush(FileHandle file) override { return result(::fsync(fd_of(file))); }

    Entry stat(const std::string& path) override {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) return Entry{};
        return entry_of(st);
    }

    Entry fstat(FileHandle file) override {
        struct stat st;
        if (::fstat(fd_of(file), &st) != 0) return Entry{};
        return entry_of(st);
    }

    Outcome link(const std::string& existing, const std::string& name) override {
        return result(::link(existing.c_str(), name.c_str()), PosixCall::link);
    }

    Outcome rename_new(const std::string& from, const std::string& to) override {
        return result(renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE),
                      PosixCall::rename_new);
    }

    Outcome rename(const std::string& from, const std::string& to) override {
        return result(::rename(from.c_str(), to.c_str()));
    }

    Outcome unlink(const std::string& path) override { return result(::unlink(path.c_str())); }

    std::string owner(FileHandle file) override {
        struct stat st;
        if (::fstat(fd_of(file), &st) != 0) return std::string();
        return std::to_string(st.st_uid);
    }

    Outcome list_folder(const std::string& folder, std::vector<std::string>& names) override {
        names.clear();
        DIR* dir = opendir(folder.c_str());
        if (!dir) return posix_failure(PosixCall::other, errno);
        errno = 0;
        while (const dirent* entry = readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") names.emplace_back(name);
        }
        const int error = errno;
        closedir(dir);
        return error == 0 ? Outcome{} : posix_failure(PosixCall::other, error);
    }

    Outcome make_folder(const std::string& path) override {
        // Removing it needs only the right to write in the folder it stands in.
        return result(mkdir(path.c_str(), 0777), PosixCall::make_folder);
    }

    Outcome remove_folder(const std::string& path) override { return result(rmdir(path.c_str())); }

    std::string executable_path() override {
        char buffer[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (n < 0) return std::string();
        return std::string(buffer, n);
    }

    std::string host_name() override {
        char host[256] = "host";
        gethostname(host, sizeof host - 1);
        host[sizeof host - 1] = '\0';
        return host;
    }

    std::uint32_t process_id() override { return static_cast<std::uint32_t>(getpid()); }

    bool process_running(std::uint32_t id) override {
        // Signal 0 delivers nothing; EPERM says the process is there but another user's.
        return id > 0 && id <= INT32_MAX &&
               (kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM);
    }

  private:
    static Transferred transferred(ssize_t n) {
        Transferred done;
        if (n < 0)
            static_cast<Outcome&>(done) = posix_failure(PosixCall::other, errno);
        else
            done.bytes = static_cast<std::size_t>(n);
        return done;
    }
};

}  // namespace

Outcome posix_failure(PosixCall call, int error) {
    switch (call) {
        case PosixCall::other:
            break;
        case PosixCall::lock:
            // A file system without byte-range locks: the files still work, without the
            // exclusion.
            if (error == EAGAIN || error == EACCES)
                return refused(Kind::refused, io_code::sharing_violation);
            return as(Kind::unsupported, general_failure(error));
        case PosixCall::link:
            // Some shares refuse hard links.
            if (error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK)
                return as(Kind::unsupported, general_failure(error));
            break;
        case PosixCall::make_folder:
            // A file system that makes no folders here: claims have nothing exclusive left.
            if (error == EPERM || error == EOPNOTSUPP || error == ENOSYS)
                return as(Kind::unsupported, general_failure(error));
            break;
        case PosixCall::rename_new:
            // NFS and older kernels know no rename that never replaces.
            if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP)
                return as(Kind::unsupported, general_failure(error));
            break;
    }
    return general_failure(error);
}

namespace {

constinit PosixSystemCalls platform;

}  // namespace

SystemCalls& platform_system_calls() {
    return platform;
}

std::vector<std::string> program_arguments(int argc, char* argv[]) {
    return std::vector<std::string>(argv, argv + argc);
}

#include "text_line_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// The error numbers of the system stand for these failures of Linux.
int code_for_errno(int error, const std::string& path) {
    switch (error) {
        case ENOENT: {
            // Linux says ENOENT also when the folder is missing; the system tells the two apart.
            std::string folder = folder_of(path);
            struct stat st;
            if (!folder.empty() && (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
                return io_code::path_not_found;
            return io_code::file_not_found;
        }
        case ENOTDIR:
        case ENAMETOOLONG:
            return io_code::path_not_found;
        case EMFILE:
        case ENFILE:
            return io_code::too_many_open_files;
        case EACCES:
        case EPERM:
        case EROFS:
        case ELOOP:
        case ENXIO:
            return io_code::access_denied;
        case EAGAIN:
        case EBUSY:
        case ETXTBSY:
            return io_code::sharing_violation;
        case ENOSPC:
        case EDQUOT:
            return io_code::disk_full;
        default:
            return -1;
    }
}

IoError error_for_errno(int error, const std::string& path) {
    int code = code_for_errno(error, path);
    if (code >= 0) return IoError(code);
    // Every other failure shows its own number. Linux numbers some of them like the codes
    // above (EIO is 5), so the message is formed from the number rather than looked up.
    return IoError(error, "I/O error " + std::to_string(error));
}

enum class Lock { taken, conflict, unsupported };

// An open-file-description lock over the whole file. It belongs to this opening alone, is
// released when the file is closed, and conflicts between processes and, through the lock
// manager, between computers sharing an NFS folder.
Lock take_lock(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return Lock::taken;
    if (errno == EAGAIN || errno == EACCES) return Lock::conflict;
    // A file system without byte-range locks: the files still work, without the exclusion.
    return Lock::unsupported;
}

// yes when some program holds a lock on the file, for reading or for writing.
bool locked_elsewhere(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_GETLK, &lock) != 0) return false;
    return lock.l_type != F_UNLCK;
}

// Writes every byte, however the file system splits the request; false with errno set when it
// refuses.
bool write_all(int fd, const char* bytes, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        done += n;
    }
    return true;
}

bool is_regular(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// Opens never wait: O_NONBLOCK keeps a FIFO named like one of our files from hanging us.
constexpr int open_flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// Name of a private temporary file: unique per computer, process and file, and never of the
// form of a message name (it starts with a dot).
std::string temporary_name(const std::string& folder) {
    static const std::string computer_and_process = [] {
        char host[256] = "host";
        gethostname(host, sizeof host - 1);
        host[sizeof host - 1] = '\0';
        for (char* c = host; *c; ++c)
            if (!(std::isalnum(static_cast<unsigned char>(*c)) || *c == '-')) *c = '_';
        return std::string(host) + "-" + std::to_string(getpid()) + "-";
    }();
    static unsigned counter = 0;
    return folder + ".kz-" + computer_and_process + std::to_string(++counter) + ".tmp";
}

}  // namespace

TextLineFile::~TextLineFile() {
    release();
}

void TextLineFile::open_read(const std::string& path) {
    if (is_open()) close();
    int fd = ::open(path.c_str(), O_RDONLY | open_flags);
    if (fd < 0) throw error_for_errno(errno, path);
    if (!is_regular(fd)) {
        ::close(fd);
        throw IoError(io_code::access_denied);
    }
    start_reading(fd, path, UINT64_MAX);
}

bool TextLineFile::open_message(const std::string& path) {
    if (is_open()) close();
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | open_flags);
    if (fd < 0) {
        // Gone since it was seen, or a symbolic link: both are no message.
        if (errno == ENOENT || errno == ELOOP) return false;
        throw error_for_errno(errno, path);
    }
    if (!is_regular(fd)) {
        ::close(fd);
        return false;
    }
    start_reading(fd, path, message_limit);
    return true;
}

// Takes the read lock on a file just opened and makes it the file being read.
void TextLineFile::start_reading(int fd, const std::string& path, uint64_t allowed) {
    if (take_lock(fd, F_RDLCK) == Lock::conflict) {
        ::close(fd);
        throw IoError(io_code::sharing_violation);
    }
    fd_ = fd;
    path_ = path;
    state_ = State::reading;
    in_pos_ = in_len_ = 0;
    in_ended_ = false;
    in_allowed_ = allowed;
}

void TextLineFile::create_write(const std::string& path) {
    if (is_open()) close();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | open_flags, 0666);
    if (fd < 0) throw error_for_errno(errno, path);
    if (!is_regular(fd)) {
        ::close(fd);
        throw IoError(io_code::access_denied);
    }
    // The file is emptied only once the lock is held, so a file another program has open
    // keeps its content.
    if (take_lock(fd, F_WRLCK) == Lock::conflict) {
        ::close(fd);
        throw IoError(io_code::sharing_violation);
    }
    if (ftruncate(fd, 0) != 0) {
        int error = errno;
        ::close(fd);
        throw error_for_errno(error, path);
    }
    fd_ = fd;
    path_ = path;
    state_ = State::writing;
    out_len_ = 0;
}

void TextLineFile::create_staged(const std::string& folder) {
    if (is_open()) close();
    for (int attempt = 0;; ++attempt) {
        std::string name = temporary_name(folder);
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | open_flags, 0666);
        if (fd < 0) {
            // A leftover of an earlier process that had the same number: take the next name.
            if (errno == EEXIST && attempt < 100) continue;
            throw error_for_errno(errno, name);
        }
        fd_ = fd;
        path_ = name;
        staged_path_ = name;
        staged_bytes_.clear();
        state_ = State::writing;
        out_len_ = 0;
        return;
    }
}

bool TextLineFile::publish_new(const std::string& path) {
    if (staged_path_.empty()) fail(io_code::not_open_for_output);
    if (state_ == State::writing) close_staged();
    // A hard link publishes the complete file under the name, and fails if the name exists.
    if (link(staged_path_.c_str(), path.c_str()) == 0) {
        release();
        return true;
    }
    if (errno == EEXIST) return false;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK)
        fail_errno(errno);
    // Some shares refuse hard links: a rename that never replaces does the same.
    if (renameat2(AT_FDCWD, staged_path_.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
        staged_path_.clear();
        release();
        return true;
    }
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) fail_errno(errno);
    // NFS refuses that rename: create the name exclusively and write it under the write lock,
    // so that readers meet a sharing conflict, never a partial file.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | open_flags, 0666);
    if (fd < 0) {
        if (errno == EEXIST) return false;
        fail_errno(errno);
    }
    take_lock(fd, F_WRLCK);
    fd_ = fd;
    path_ = path;
    state_ = State::writing;
    if (!write_all(fd_, staged_bytes_.data(), staged_bytes_.size())) fail_errno(errno);
    fd_ = -1;
    if (::close(fd) != 0) fail_errno(errno);
    release();
    return true;
}

// Hands the staged file's output over and closes it; the file waits under its private name
// for its publication.
void TextLineFile::close_staged() {
    hand_over();
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail_errno(errno);
    state_ = State::staged_closed;
}

void TextLineFile::publish_replace(const std::string& path) {
    if (staged_path_.empty() || state_ != State::writing) fail(io_code::not_open_for_output);
    close_staged();
    if (rename(staged_path_.c_str(), path.c_str()) != 0) fail_errno(errno);
    staged_path_.clear();
    release();
}

void TextLineFile::close() {
    switch (state_) {
        case State::closed:
            throw IoError(io_code::file_not_open);
        case State::reading:
            release();
            return;
        case State::staged_closed:
            release();
            return;
        case State::writing:
            if (!staged_path_.empty()) {
                // Nothing was published: the staged file is abandoned.
                release();
                return;
            }
            hand_over();
            int fd = fd_;
            fd_ = -1;
            int result = ::close(fd);
            int error = errno;
            release();
            if (result != 0) throw error_for_errno(error, path_);
            return;
    }
}

Text TextLineFile::read_line() {
    require_reading();
    Text text;
    for (;;) {
        if (peek() < 0) break;
        // Take the run of ordinary bytes at once; only CR and LF need a look.
        const unsigned char* start = in_ + in_pos_;
        size_t run = in_len_ - in_pos_;
        if (const void* lf = std::memchr(start, '\n', run))
            run = static_cast<const unsigned char*>(lf) - start;
        if (const void* cr = std::memchr(start, '\r', run))
            run = static_cast<const unsigned char*>(cr) - start;
        text.append(reinterpret_cast<const char*>(start), run);
        in_pos_ += run;
        if (in_pos_ == in_len_) continue;
        unsigned char c = in_[in_pos_++];
        if (c == '\n') break;
        // A CR ends the line only together with the LF right after it; alone it is dropped.
        if (peek() == '\n') {
            ++in_pos_;
            break;
        }
    }
    return text;
}

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decimal with an optional sign, or hexadecimal after "$", "x", "X", "0x" or "0X" as a 32-bit
// pattern of at most 8 significant digits.
bool parse_number(std::string_view token, int32_t& value) {
    size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
    bool hex = false;
    if (i < token.size() && (token[i] == '$' || token[i] == 'x' || token[i] == 'X')) {
        hex = true;
        i += 1;
    } else if (i + 1 < token.size() && token[i] == '0' &&
               (token[i + 1] == 'x' || token[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i == token.size()) return false;
    if (hex) {
        uint32_t bits = 0;
        int significant = 0;
        for (; i < token.size(); ++i) {
            int digit = hex_digit(token[i]);
            if (digit < 0) return false;
            if (significant > 0 || digit != 0) ++significant;
            if (significant > 8) return false;
            bits = bits << 4 | static_cast<uint32_t>(digit);
        }
        if (negative) bits = 0u - bits;
        value = static_cast<int32_t>(bits);
        return true;
    }
    int64_t magnitude = 0;
    for (; i < token.size(); ++i) {
        if (token[i] < '0' || token[i] > '9') return false;
        magnitude = magnitude * 10 + (token[i] - '0');
        if (magnitude > int64_t{INT32_MAX} + 1) return false;
    }
    if (!negative && magnitude > INT32_MAX) return false;
    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

}  // namespace

int32_t TextLineFile::read_number() {
    require_reading();
    int c;
    while ((c = peek()) >= 0 && c <= ' ') ++in_pos_;
    if (c < 0) return 0;
    char token[32];
    size_t length = 0;
    while (length < sizeof token && (c = peek()) > ' ') {
        token[length++] = static_cast<char>(c);
        ++in_pos_;
    }
    skip_line();
    int32_t value;
    if (!parse_number(std::string_view(token, length), value)) fail(io_code::invalid_numeric_input);
    return value;
}

bool TextLineFile::at_end() {
    require_reading();
    return peek() < 0;
}

void TextLineFile::write_line(std::string_view text) {
    require_writing();
    while (!text.empty()) {
        size_t room = buffer_size - out_len_;
        size_t part = text.size() < room ? text.size() : room;
        std::memcpy(out_ + out_len_, text.data(), part);
        out_len_ += part;
        text.remove_prefix(part);
        if (out_len_ == buffer_size) hand_over();
    }
    for (char c : {'\r', '\n'}) {
        out_[out_len_++] = c;
        if (out_len_ == buffer_size) hand_over();
    }
}

void TextLineFile::write_number(int32_t number) {
    write_line(std::to_string(number));
}

void TextLineFile::require_reading() {
    if (state_ != State::reading) fail(io_code::not_open_for_input);
}

void TextLineFile::require_writing() {
    if (state_ != State::writing) fail(io_code::not_open_for_output);
}

void TextLineFile::fill() {
    in_pos_ = in_len_ = 0;
    if (in_ended_) return;
    size_t wanted = in_allowed_ < sizeof in_ ? static_cast<size_t>(in_allowed_) : sizeof in_;
    if (wanted == 0) {
        in_ended_ = true;
        return;
    }
    ssize_t n;
    do n = ::read(fd_, in_, wanted);
    while (n < 0 && errno == EINTR);
    if (n < 0) fail_errno(errno);
    if (n == 0) {
        in_ended_ = true;
        return;
    }
    in_allowed_ -= n;
    // The first end-of-file mark ends the data; nothing after it is ever read.
    auto* mark = static_cast<unsigned char*>(std::memchr(in_, 26, n));
    if (mark) {
        n = mark - in_;
        in_ended_ = true;
    }
    in_len_ = n;
}

// The byte at the read position, or -1 at the end of the data.
int TextLineFile::peek() {
    while (in_pos_ == in_len_) {
        if (in_ended_) return -1;
        fill();
    }
    return in_[in_pos_];
}

void TextLineFile::skip_line() {
    int c;
    while ((c = peek()) >= 0) {
        ++in_pos_;
        if (c == '\n') return;
    }
}

void TextLineFile::hand_over() {
    if (!write_all(fd_, out_, out_len_)) fail_errno(errno);
    if (!staged_path_.empty()) staged_bytes_.append(out_, out_len_);
    out_len_ = 0;
}

void TextLineFile::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!staged_path_.empty()) unlink(staged_path_.c_str());
    staged_path_.clear();
    staged_bytes_.clear();
    out_len_ = 0;
    in_pos_ = in_len_ = 0;
    state_ = State::closed;
}

void TextLineFile::fail(int code) {
    release();
    throw IoError(code);
}

void TextLineFile::fail_errno(int saved_errno) {
    std::string path = path_;
    release();
    throw error_for_errno(saved_errno, path);
}

EntryKind entry_kind(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return EntryKind::none;
    return S_ISREG(st.st_mode) ? EntryKind::file : EntryKind::other;
}

bool file_exists(const std::string& path) {
    return entry_kind(path) == EntryKind::file;
}

void delete_file(const std::string& path) {
    struct stat before;
    if (lstat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) return;
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | open_flags);
    if (fd < 0) return;
    struct stat opened;
    // A file that one of the system's programs has open holds a lock on it and stays.
    bool same = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                opened.st_ino == before.st_ino && opened.st_dev == before.st_dev;
    if (same && !locked_elsewhere(fd)) unlink(path.c_str());
    ::close(fd);
}

std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string executable_path() {
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n < 0) return std::string();
    return std::string(buffer, n);
}

#include "exchange/text_line_file.h"

#include <cstring>

namespace {

using Kind = Outcome::Kind;

bool is_regular(SystemCalls& system, FileHandle file) {
    return system.fstat(file).kind == Entry::Kind::file;
}

// A lock taken, or none where the file system has no locks: the files still work then, without
// the exclusion.
bool locked(const Outcome& lock) {
    return lock.done() || lock.kind == Kind::unsupported;
}

}  // namespace

TextLineFile::~TextLineFile() {
    release();
}

void TextLineFile::open_read(const std::string& path) {
    if (is_open()) close();
    SystemCalls& system = system_calls();
    Opened opened = system.open(path, OpenMode::read);
    if (!opened.done()) throw io_error(opened, path);
    if (!is_regular(system, opened.file)) {
        system.close(opened.file);
        throw IoError(io_code::access_denied);
    }
    start_reading(opened.file, path, UINT64_MAX);
}

bool TextLineFile::open_message(const std::string& path) {
    if (is_open()) close();
    SystemCalls& system = system_calls();
    Opened opened = system.open(path, OpenMode::read_no_link);
    if (!opened.done()) {
        // Gone since it was seen, or a symbolic link: both are no message.
        if (opened.kind == Kind::missing || opened.kind == Kind::symbolic_link) return false;
        throw io_error(opened, path);
    }
    const Entry entry = system.fstat(opened.file);
    if (entry.kind != Entry::Kind::file) {
        system.close(opened.file);
        return false;
    }
    start_reading(opened.file, path, message_limit);
    entry_ = entry;
    return true;
}

// Takes the read lock on a file just opened and makes it the file being read.
void TextLineFile::start_reading(FileHandle file, const std::string& path, uint64_t allowed) {
    SystemCalls& system = system_calls();
    Outcome lock = system.lock(file, LockKind::shared);
    if (!locked(lock)) {
        system.close(file);
        throw io_error(lock, path);
    }
    file_ = file;
    path_ = path;
    state_ = State::reading;
    in_pos_ = in_len_ = 0;
    in_ended_ = false;
    in_allowed_ = allowed;
}

void TextLineFile::create_write(const std::string& path) {
    if (is_open()) close();
    SystemCalls& system = system_calls();
    Opened opened = system.open(path, OpenMode::write);
    if (!opened.done()) throw io_error(opened, path);
    if (!is_regular(system, opened.file)) {
        system.close(opened.file);
        throw IoError(io_code::access_denied);
    }
    // The file is emptied only once the lock is held, so a file another program has open
    // keeps its content.
    Outcome lock = system.lock(opened.file, LockKind::exclusive);
    if (!locked(lock)) {
        system.close(opened.file);
        throw io_error(lock, path);
    }
    Outcome emptied = system.truncate(opened.file);
    if (!emptied.done()) {
        system.close(opened.file);
        throw io_error(emptied, path);
    }
    file_ = opened.file;
    path_ = path;
    state_ = State::writing;
    out_len_ = 0;
}

void TextLineFile::create_staged(const std::string& folder) {
    if (is_open()) close();
    file_ = publication_.stage(folder);
    path_ = publication_.temporary_path();
    state_ = State::writing;
    out_len_ = 0;
}

bool TextLineFile::publish_new(const std::string& path) {
    if (!publication_.staged()) fail(io_code::not_open_for_output);
    if (state_ == State::writing) close_staged();
    bool published;
    try {
        published = publication_.publish_new(path);
    } catch (const IoError&) {
        release();
        throw;
    }
    if (published) release();
    return published;
}

// Hands the staged file's output over and closes it; the file waits under its private name
// for its publication.
void TextLineFile::close_staged(bool durably) {
    hand_over();
    if (durably) {
        Outcome flushed = system_calls().flush(file_);
        if (!flushed.done()) fail(flushed);
    }
    FileHandle file = file_;
    file_ = FileHandle::none;
    Outcome closed = system_calls().close(file);
    if (!closed.done()) fail(closed);
    state_ = State::staged_closed;
}

Entry TextLineFile::publish_replace(const std::string& path) {
    return replace_with_staged(path, false);
}

Entry TextLineFile::publish_replace_durably(const std::string& path) {
    return replace_with_staged(path, true);
}

Entry TextLineFile::replace_with_staged(const std::string& path, bool durably) {
    if (!publication_.staged() || state_ != State::writing) fail(io_code::not_open_for_output);
    close_staged(durably);
    const Entry published = publication_.staged_entry();
    try {
        publication_.publish_replace(path);
    } catch (const IoError&) {
        release();
        throw;
    }
    release();
    return published;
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
            if (publication_.staged()) {
                // Nothing was published: the staged file is abandoned.
                release();
                return;
            }
            hand_over();
            FileHandle file = file_;
            file_ = FileHandle::none;
            Outcome closed = system_calls().close(file);
            release();
            if (!closed.done()) throw io_error(closed, path_);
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

}  // namespace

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

Text TextLineFile::read_bytes(size_t limit) {
    require_reading();
    Text bytes;
    char chunk[4096];
    while (bytes.size() < limit) {
        size_t wanted = limit - bytes.size() < sizeof chunk ? limit - bytes.size() : sizeof chunk;
        Transferred got = system_calls().read(file_, chunk, wanted);
        if (!got.done()) fail(got);
        if (got.bytes == 0) break;
        bytes.append(chunk, got.bytes);
    }
    return bytes;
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
    Transferred got = system_calls().read(file_, reinterpret_cast<char*>(in_), wanted);
    if (!got.done()) fail(got);
    size_t n = got.bytes;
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
    std::string_view bytes(out_, out_len_);
    Outcome written = write_all(system_calls(), file_, bytes);
    if (!written.done()) fail(written);
    if (publication_.staged()) publication_.keep(bytes);
    out_len_ = 0;
}

std::string TextLineFile::owner() {
    if (state_ != State::reading) return std::string();
    return system_calls().owner(file_);
}

void TextLineFile::release() {
    if (file_ != FileHandle::none) system_calls().close(file_);
    file_ = FileHandle::none;
    entry_ = Entry{};
    publication_.abandon();
    out_len_ = 0;
    in_pos_ = in_len_ = 0;
    state_ = State::closed;
}

void TextLineFile::fail(int code) {
    release();
    throw IoError(code);
}

void TextLineFile::fail(const Outcome& failure) {
    IoError error = io_error(failure, path_);
    release();
    throw error;
}

EntryKind entry_kind(const std::string& path) {
    switch (system_calls().stat(path).kind) {
        case Entry::Kind::none:
            return EntryKind::none;
        case Entry::Kind::file:
            return EntryKind::file;
        case Entry::Kind::folder:
        case Entry::Kind::other:
            return EntryKind::other;
    }
    return EntryKind::none;
}

void make_folder(const std::string& path) {
    SystemCalls& system = system_calls();
    // From the top down: each folder once its parent is there.
    for (size_t end = path.find('/', 1); end != std::string::npos || !path.empty();
         end = path.find('/', end + 1)) {
        const std::string folder = path.substr(0, end);
        if (system.stat(folder + "/").kind != Entry::Kind::folder) {
            Outcome made = system.make_folder(folder);
            if (!made.done() && system.stat(folder + "/").kind != Entry::Kind::folder)
                throw io_error(made, folder);
        }
        if (end == std::string::npos || end + 1 == path.size()) return;
    }
}

bool file_exists(const std::string& path) {
    return system_calls().stat(path).kind == Entry::Kind::file;
}

namespace {

bool gone(const Outcome& outcome) {
    return outcome.done() || outcome.kind == Kind::missing;
}

bool access_denied(const Outcome& outcome) {
    return outcome.kind == Kind::refused && outcome.code == io_code::access_denied &&
           !outcome.own_number;
}

}  // namespace

bool delete_file(const std::string& path) {
    SystemCalls& system = system_calls();
    Entry before = system.stat(path);
    // A folder or special entry is no message: none to delete.
    if (before.kind != Entry::Kind::file) return true;
    // A file that one of the system's programs has open holds a lock on it and stays. The lock
    // is looked at through an opening of our own: for writing, or else for reading, since
    // deleting needs neither. Writing comes first: Wine can take no exclusive lock through a
    // file opened for reading alone and takes a shared one instead, which would not see a Linux
    // reader's lock; and on Windows a reader's share mode refuses the opening for writing.
    Opened opened = system.open(path, OpenMode::write_existing);
    if (access_denied(opened)) opened = system.open(path, OpenMode::read_no_link);
    if (access_denied(opened)) {
        // Nothing here can look at its lock, and no program of this account could read it: it
        // goes as the folder allows.
        return gone(system.unlink(path));
    }
    if (!opened.done()) return opened.kind == Kind::missing;
    const bool held =
        !system.fstat(opened.file).same_file(before) || system.locked_elsewhere(opened.file);
    // Closed before the deletion: a share refuses to delete a file that is open anywhere, also
    // in the program that deletes it.
    system.close(opened.file);
    if (held) return false;
    return gone(system.unlink(path));
}

bool remove_folder(const std::string& path) {
    return gone(system_calls().remove_folder(path));
}

bool folder_names(const std::string& folder, std::vector<std::string>& names) {
    return system_calls().list_folder(folder, names).done();
}

std::string folder_of(const std::string& path) {
    size_t slash = path.find_last_of(path_separators);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string executable_path() {
    return system_calls().executable_path();
}

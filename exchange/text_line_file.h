#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/io_error.h"
#include "exchange/publication.h"
#include "exchange/system_calls.h"

// Line-oriented reading and writing of one file at a time, and the few file-system helpers the
// exchange needs. With the publication of message files (publication.h), this is the only way
// the system reaches files; both reach the operating system through the system seam
// (system_calls.h).
//
// Sharing between programs, also on different computers sharing the folder: a file is open
// either for reading by any number of programs or for writing by exactly one; an open that
// would break this fails at once with code 32. The exclusion is a lock over the whole file,
// taken right after opening (SystemCalls::lock).
class TextLineFile {
  public:
    TextLineFile() = default;
    ~TextLineFile();
    TextLineFile(const TextLineFile&) = delete;
    TextLineFile& operator=(const TextLineFile&) = delete;

    // Opens an existing file for reading. The path may be a symbolic link, but it must end at a
    // regular file (anything else is refused with code 5 rather than opened).
    void open_read(const std::string& path);
    // Creates the file, or empties it once the write lock is held, and opens it for writing.
    void create_write(const std::string& path);

    Text read_line();
    int32_t read_number();
    bool at_end();
    // The file's bytes from its start, exactly as they are, the end-of-file mark and whatever
    // follows it included: for a reader that must see the file whole before it can tell how
    // its text is written. At most `limit` bytes; called right after open_read, before any
    // other reading.
    Text read_bytes(size_t limit);

    void write_line(std::string_view text);
    void write_number(int32_t number);

    // Hands the buffered output over and releases the file. For a staged file (below) it
    // abandons the staging and removes the temporary file.
    void close();

    // Message files are written whole into a private temporary file in their folder and then
    // published under their name in one step, so that no reader ever sees one half-written
    // (publication.h tells how).
    //
    // Opens a new private temporary file in `folder` (which ends in "/") for writing.
    void create_staged(const std::string& folder);
    // Publishes the staged file under `path` only if no entry of that name exists. Gives false,
    // without an error, when the name is taken; the staged content is kept for another try.
    // Gives true once published; the file is then closed.
    bool publish_new(const std::string& path);
    // Publishes the staged file under `path`, replacing the file of that name in one step;
    // readers that have the old file open go on reading the old content. Gives what file the
    // name stands for now.
    Entry publish_replace(const std::string& path);
    // As publish_replace, for a file that must outlive a crash of the computer: its bytes are on
    // the disk before it takes its name, so that the name holds either the old content or the
    // new one, whole.
    Entry publish_replace_durably(const std::string& path);

    // Opens a message file for reading. Gives false, without an error, when no regular file of
    // that name exists: a missing name, a symbolic link, a folder, a FIFO or a device all count
    // as absent and are never followed or opened for reading. Anybody can put a file in the
    // shared folder, so only its first message_limit bytes are read, as if the data ended there:
    // a huge file costs no more than an ordinary one.
    bool open_message(const std::string& path);
    static constexpr size_t message_limit = 64 * 1024;
    // The message file open for reading: what file it is, and the account it belongs to (empty
    // when the file system cannot tell). Nothing while no message file is being read.
    const Entry& entry() const { return entry_; }
    std::string owner();

    bool is_open() const { return file_ != FileHandle::none || state_ == State::staged_closed; }

  private:
    enum class State { closed, reading, writing, staged_closed };

    void start_reading(FileHandle file, const std::string& path, uint64_t allowed);
    void require_reading();
    void require_writing();
    void fill();
    int peek();
    void skip_line();
    void hand_over();
    void close_staged(bool durably = false);
    Entry replace_with_staged(const std::string& path, bool durably);
    void release();
    void fail(int code);
    [[noreturn]] void fail(const Outcome& failure);

    State state_ = State::closed;
    FileHandle file_ = FileHandle::none;
    std::string path_;
    Entry entry_;
    // Reading: a window on the file. Bytes before the end of the data only; the first end-of-file
    // mark ends the data as the real end of the file does.
    unsigned char in_[4096];
    size_t in_pos_ = 0;
    size_t in_len_ = 0;
    bool in_ended_ = false;
    uint64_t in_allowed_ = 0;  // bytes that may still be read before the data counts as ended
    // Writing: bytes not yet handed to the file system.
    static constexpr size_t buffer_size = 128;
    char out_[buffer_size];
    size_t out_len_ = 0;
    // Staging: the temporary file that is being written, or waits for its publication.
    Publication publication_;
};

// The value of a number token as read_number converts it: decimal with an optional sign, or
// hexadecimal after "$", "x", "X", "0x" or "0X". false when the token is not a number.
bool parse_number(std::string_view token, int32_t& value);

// What stands under a name: nothing, a regular file, or an entry of another kind (a symbolic
// link, a folder, a FIFO, a socket, a device). One request to the file system; opens nothing.
enum class EntryKind { none, file, other };
EntryKind entry_kind(const std::string& path);
// yes only if an entry of that name exists and is a regular file.
bool file_exists(const std::string& path);
// Deletes the file if it can: never a file that one of the system's programs has open, never
// a folder or special entry. yes when no regular file of that name is left: deleted now, or
// none there.
bool delete_file(const std::string& path);
// Removes an empty folder if it can; yes when it is gone.
bool remove_folder(const std::string& path);
// The names in a folder (ending in "/"), in one request; false when it cannot be listed.
bool folder_names(const std::string& folder, std::vector<std::string>& names);
// Creates the folder and every missing folder above it; nothing for those that exist. Any
// other failure, a file standing under one of the names included, raises an I/O error.
void make_folder(const std::string& path);
// The path up to and including its last path separator (path_separators: "/" on Linux; "\\",
// "/" or ":" on Windows); empty when it holds none.
std::string folder_of(const std::string& path);
// The full path of the running executable.
std::string executable_path();

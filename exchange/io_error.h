#pragma once

#include <exception>
#include <string>

// Text as the system keeps it: single-byte Windows-1251, one byte per character. Files hold
// exactly these bytes; only the windows convert to and from Unicode.
using Text = std::string;

// The one kind of failure the system reports. Every failed file operation raises it at once;
// the event handler it ends shows it in an error box (see error_box_text).
class IoError : public std::exception {
  public:
    // An error whose message is the one the system gives its code.
    explicit IoError(int code);
    // An error with a message of its own (Windows-1251), for failures that have no standard text.
    IoError(int code, Text message);

    int code() const { return code_; }
    const Text& message() const { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

  private:
    int code_;
    Text message_;
};

// Codes of the system's own, beside the operating system's error numbers.
namespace io_code {
constexpr int file_not_found = 2;
constexpr int path_not_found = 3;
constexpr int too_many_open_files = 4;
constexpr int access_denied = 5;
constexpr int no_more_files = 18;
constexpr int sharing_violation = 32;
constexpr int file_not_open = 103;
constexpr int not_open_for_input = 104;
constexpr int not_open_for_output = 105;
constexpr int invalid_numeric_input = 106;
constexpr int disk_full = 112;
}  // namespace io_code

// The message the system gives an error code: "File not found", ..., "I/O error 32".
Text io_error_message(int code);

// The text of the error box for an error: its message, with a full stop appended when the
// message is not empty and its last byte lies above that of ".".
Text error_box_text(const IoError& error);

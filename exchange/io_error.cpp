/*
 * Turns error codes into message texts, fixed when the error is constructed, and messages into
 * error box texts.
 */
#include "exchange/io_error.h"

#include <utility>

IoError::IoError(int code) : code_(code), message_(io_error_message(code)) {}

IoError::IoError(int code, Text message) : code_(code), message_(std::move(message)) {}

Text io_error_message(int code) {
    switch (code) {
        case 2:
            return "File not found";
        case 3:
            return "Invalid filename";
        case 4:
            return "Too many open files";
        case 5:
            return "File access denied";
        case 100:
            return "Read beyond end of file";
        case 101:
            return "Disk full";
        case 106:
            return "Invalid numeric input";
        default:
            return "I/O error " + std::to_string(code);
    }
}

Text error_box_text(const IoError& error) {
    Text text = error.message();
    // Without the cast, Cyrillic letters (bytes above 0x7F) would be negative where char is signed
    // and get no full stop; an ending "!" or ")" lies below "." and gets none.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

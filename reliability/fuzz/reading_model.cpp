/*
 * Reads text lines and number tokens from a private copy of the data through one moving position.
 * Each read leaves that position just past a line feed or at the end of the data, so the two kinds
 * of read can follow each other in any order. The value of a token is worked out separately, by
 * number_of_token.
 */
#include "reliability/fuzz/reading_model.h"

namespace {

constexpr char end_of_file_mark = 26;

// The cast matters where char is signed: bytes from 128 up would be negative there and count as
// separators.
bool is_separator(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

bool all_of_digits(std::string_view digits, int base) {
    if (digits.empty()) return false;
    for (char c : digits) {
        bool decimal = c >= '0' && c <= '9';
        bool hex = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!decimal && !(base == 16 && hex)) return false;
    }
    return true;
}

std::string_view without_leading_zeros(std::string_view digits) {
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    return digits;
}

}  // namespace

// Without a mark, find gives npos and substr keeps everything.
ReadingModel::ReadingModel(std::string_view bytes)
    : data_(bytes.substr(0, bytes.find(end_of_file_mark))) {}

std::string ReadingModel::read_line() {
    std::string text;
    while (position_ < data_.size()) {
        char c = data_[position_];
        if (c == '\n') break;
        if (c == '\r' && position_ + 1 < data_.size() && data_[position_ + 1] == '\n') break;
        // A carriage return with no line feed after it is dropped and the line goes on.
        if (c != '\r') text += c;
        ++position_;
    }
    skip_past_line_end();
    return text;
}

std::optional<int32_t> ReadingModel::read_number() {
    while (position_ < data_.size() && is_separator(data_[position_])) ++position_;
    if (at_end()) return 0;
    std::string token;
    // A token is cut at 32 characters and the rest of its line is skipped, so "12 34" gives 12 and
    // the 34 is lost.
    while (position_ < data_.size() && token.size() < 32 && !is_separator(data_[position_]))
        token += data_[position_++];
    skip_past_line_end();
    return number_of_token(token);
}

void ReadingModel::skip_past_line_end() {
    while (position_ < data_.size())
        if (data_[position_++] == '\n') return;
}

std::optional<int32_t> number_of_token(std::string_view token) {
    bool negative = false;
    if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
        negative = token[0] == '-';
        token.remove_prefix(1);
    }
    size_t prefix = 0;
    if (token.starts_with("0x") || token.starts_with("0X"))
        prefix = 2;
    else if (token.starts_with("$") || token.starts_with("x") || token.starts_with("X"))
        prefix = 1;
    if (prefix > 0) {
        std::string_view hex = token.substr(prefix);
        if (!all_of_digits(hex, 16)) return std::nullopt;
        hex = without_leading_zeros(hex);
        if (hex.size() > 8) return std::nullopt;
        uint32_t bits = static_cast<uint32_t>(std::stoul(std::string(hex), nullptr, 16));
        // Negating the unsigned bits avoids signed overflow: "-$1" becomes FFFFFFFF, which is -1.
        if (negative) bits = ~bits + 1;
        return static_cast<int32_t>(bits);
    }
    if (!all_of_digits(token, 10)) return std::nullopt;
    token = without_leading_zeros(token);
    // Ten digits fit in 64 bits, so stoll cannot overflow before the range check.
    if (token.size() > 10) return std::nullopt;
    int64_t value = std::stoll(std::string(token));
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The reading rules of the system's text files, written a second time as plainly as they can be
// said, over bytes held in memory: the fuzz targets compare TextLineFile with it, operation by
// operation. It shares no code with the file layer, so a fault in one shows as a difference.
class ReadingModel {
  public:
    explicit ReadingModel(std::string_view bytes);

    // The current line without its line end; empty at the end of the data.
    std::string read_line();
    // The next number token's value, or nothing when the token is not a number (the file
    // layer's code 106). 0 at the end of the data.
    std::optional<int32_t> read_number();
    bool at_end() const { return position_ == data_.size(); }

  private:
    void skip_past_line_end();

    std::string data_;  // up to the first end-of-file mark
    size_t position_ = 0;
};

// The value of a number token by the rules of the system's files, or nothing when the token is
// not a number.
std::optional<int32_t> number_of_token(std::string_view token);

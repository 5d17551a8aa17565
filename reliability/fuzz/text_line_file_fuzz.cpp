// read_line, read_number and at_end of TextLineFile over arbitrary bytes, checked step by step
// against ReadingModel. The first byte of the input is the script: its low 7 bits give how many
// of the following bytes are operations, its top bit whether the file is opened as a message
// file or as the bank is; the rest of the input is the content of the file.

#include <cstdint>
#include <string>

#include "exchange/text_line_file.h"
#include "reliability/fuzz/fuzz_support.h"
#include "reliability/fuzz/reading_model.h"

namespace {

enum Operation { line, number, end_test };

std::string step_name(int step, const char* operation) {
    return "step " + std::to_string(step) + " (" + operation + ")";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t operations = std::min<size_t>(data[0] & 0x7F, size - 1);
    const bool as_message = (data[0] & 0x80) != 0;
    const std::string_view script(reinterpret_cast<const char*>(data) + 1, operations);
    const std::string_view content(reinterpret_cast<const char*>(data) + 1 + operations,
                                   size - 1 - operations);
    const std::string path = put_fuzz_file("file", content);

    TextLineFile file;
    if (as_message)
        require(file.open_message(path), "a regular file reads as no message");
    else
        file.open_read(path);
    // A message file's data ends after its first bytes, however long the file.
    ReadingModel model(as_message ? content.substr(0, TextLineFile::message_limit) : content);
    // After an error the file layer has released the file, and every further read is a misuse.
    bool open = true;
    for (size_t step = 0; step < script.size(); ++step) {
        const int operation = static_cast<unsigned char>(script[step]) % 3;
        int code = 0;
        try {
            if (operation == line) {
                const std::string got = file.read_line();
                require(open, "read_line read a released file");
                const std::string expected = model.read_line();
                require(got == expected, step_name(step, "read_line") + ": got \"" +
                                             printable(got) + "\", expected \"" +
                                             printable(expected) + "\"");
            } else if (operation == number) {
                const int32_t got = file.read_number();
                require(open, "read_number read a released file");
                const std::optional<int32_t> expected = model.read_number();
                require(expected.has_value(), step_name(step, "read_number") + ": got " +
                                                  std::to_string(got) + ", expected code 106");
                require(got == *expected, step_name(step, "read_number") + ": got " +
                                              std::to_string(got) + ", expected " +
                                              std::to_string(*expected));
            } else {
                const bool got = file.at_end();
                require(open, "at_end read a released file");
                require(got == model.at_end(), step_name(step, "at_end") + " differs");
            }
        } catch (const IoError& e) {
            code = e.code();
        }
        if (code == 0) continue;
        require(!file.is_open(), "an error left the file open");
        if (!open) {
            require(code == 104, "a read after an error gave code " + std::to_string(code));
            continue;
        }
        require(operation == number, step_name(step, "") + " raised code " + std::to_string(code));
        require(code == 106, "read_number raised code " + std::to_string(code));
        require(!model.read_number().has_value(),
                step_name(step, "read_number") + ": code 106 for a number");
        open = false;
    }
    if (open) file.close();
    require(!file.is_open(), "the file stayed open after close");
    return 0;
}

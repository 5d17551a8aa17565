#include "host/question_bank.h"

#include <memory>
#include <string_view>

#include "exchange/code_page.h"

namespace {

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

// A line that holds nothing but bytes the number reading passes over: blanks, tabs and other
// control bytes.
bool is_blank(const Text& line) {
    for (char c : line)
        if (static_cast<unsigned char>(c) > 32) return false;
    return true;
}

bool is_blank(const vopros& record) {
    if (!is_blank(record.question)) return false;
    for (const Text& answer : record.answers)
        if (!is_blank(answer)) return false;
    return true;
}

bool has_high_byte(const Text& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 128) return true;
    return false;
}

[[noreturn]] void refuse(TextLineFile& file, const Text& message) {
    file.close();
    throw IoError(QuestionBank::refused_code, message);
}

}  // namespace

void QuestionBank::load(TextLineFile& file, const std::string& path) {
    // The new questions go into a bank of their own, which takes the place of this one only
    // once the whole file has been read: a file that fails half-way leaves the game's bank,
    // its count and the game's position in it exactly as they were.
    auto fresh = std::make_unique<QuestionBank>();
    fresh->read_records(file, path);
    records_.swap(fresh->records_);
    question_count_ = fresh->question_count_;
}

void QuestionBank::read_records(TextLineFile& file, const std::string& path) {
    file.open_read(path);
    uint16_t n = 0;
    for (;;) {
        vopros record;
        record.question = file.read_line();
        for (Text& answer : record.answers) answer = file.read_line();
        int32_t correct = file.read_number();
        bool last = file.at_end();
        // Empty lines after the last record are no question: the number reading passed over
        // them all and found the end.
        if (last && correct == 0 && is_blank(record)) break;
        if (n == capacity)
            refuse(file, cp1251_from_utf8("В файле больше " + std::to_string(capacity) +
                                          " вопросов, а в игру помещается не больше " +
                                          std::to_string(capacity)));
        if (correct < 1 || correct > 4)
            refuse(file, cp1251_from_utf8("Вопрос " + std::to_string(n + 1) +
                                          " в файле: номер правильного ответа должен быть от "
                                          "1 до 4, а указан " +
                                          std::to_string(correct)));
        record.correct = static_cast<uint8_t>(correct);
        records_[++n] = std::move(record);
        if (last) break;
    }
    if (n == 0) refuse(file, cp1251_from_utf8("В файле нет ни одного вопроса"));
    file.close();
    question_count_ = n;
    if (holds_utf8()) convert_from_utf8();
}

// A Windows-1251 bank with Russian text is practically never valid UTF-8, and a bank of plain
// ASCII reads the same either way; so valid UTF-8 with anything beyond ASCII (a byte-order
// mark included) is taken for a file written in UTF-8. Line ends are ASCII, so no character
// of such a file is split between two lines.
bool QuestionBank::holds_utf8() const {
    bool beyond_ascii = false;
    for (int p = 1; p <= question_count_; ++p) {
        const vopros& record = records_[p];
        if (!is_valid_utf8(record.question)) return false;
        beyond_ascii = beyond_ascii || has_high_byte(record.question);
        for (const Text& answer : record.answers) {
            if (!is_valid_utf8(answer)) return false;
            beyond_ascii = beyond_ascii || has_high_byte(answer);
        }
    }
    return beyond_ascii;
}

void QuestionBank::convert_from_utf8() {
    Text& first = records_[1].question;
    if (first.starts_with(utf8_bom)) first.erase(0, utf8_bom.size());
    for (int p = 1; p <= question_count_; ++p) {
        vopros& record = records_[p];
        record.question = cp1251_from_utf8(record.question);
        for (Text& answer : record.answers) answer = cp1251_from_utf8(answer);
    }
}

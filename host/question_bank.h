#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "exchange/text_line_file.h"
#include "host/bank_report.h"
#include "host/bank_text.h"

// One question of the bank.
struct vopros {
    Text question;
    std::array<Text, 4> answers;  // answers[0] is answer 1
    uint8_t correct = 0;          // the right answer's number, 1 to 4
};

// The questions of the game, loaded from a bank file of six-line records: the question, four
// answers and the right answer's number.
class QuestionBank {
  public:
    static constexpr int capacity = 1000;
    // The code of the error that refuses a bank file the game cannot play: too many questions,
    // a right answer that is no answer box, no question at all. Windows calls it "The data is
    // invalid"; the quiz master sees only the Russian message that comes with it.
    static constexpr int refused_code = 13;

    // A bank file is read whole; a larger file is no bank.
    static constexpr size_t size_limit = 64 * 1024 * 1024;

    // Loads the bank file; on any error the bank stays exactly as it was. Empty lines at the end
    // of the file are no question. A file written in UTF-8, UTF-16 or another Cyrillic
    // encoding is converted to Windows-1251 (bank_text.h). A file the game cannot play is
    // refused with a Russian message that says where the mistake is, what was found there and
    // what was expected: a right answer's line that holds no number (code 106, as every number
    // that is not one), and with refused_code a right answer that is not 1 to 4, a question
    // cut short by the end of the file, no question or more than 1000, a file that is not text.
    // The file-system errors keep their own messages.
    void load(TextLineFile& file, const std::string& path);

    uint16_t question_count() const { return question_count_; }
    // position from 1 to question_count.
    const vopros& at(int position) const { return records_[position]; }
    // What the last successful load found: the encoding and the warnings the logic can tell
    // (characters that became "?", a question with the text of the one before it); the window
    // adds those of texts too long for its boxes.
    const BankReport& report() const { return report_; }

  private:
    void read_records(const BankText& text);
    void note_replaced(const BankText& text);
    void note_repeated_questions();

    // Position 0 holds nothing; records are numbered from 1.
    std::array<vopros, capacity + 1> records_{};
    uint16_t question_count_ = 0;
    BankReport report_;
};

#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "exchange/text_line_file.h"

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

    // Loads the bank file; on any error the bank stays exactly as it was. Empty lines at the end
    // of the file are no question. A file of no question, of more than 1000, or with a right
    // answer that is not 1 to 4 is refused with refused_code and a Russian message. A file
    // written in UTF-8 is converted to Windows-1251.
    void load(TextLineFile& file, const std::string& path);

    uint16_t question_count() const { return question_count_; }
    // position from 1 to question_count.
    const vopros& at(int position) const { return records_[position]; }

  private:
    void read_records(TextLineFile& file, const std::string& path);
    bool holds_utf8() const;
    void convert_from_utf8();

    // Position 0 holds nothing; records are numbered from 1.
    std::array<vopros, capacity + 1> records_{};
    uint16_t question_count_ = 0;
};

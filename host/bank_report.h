#pragma once

// What the quiz master is told after a bank has been loaded: how many questions it holds, the
// encoding it was written in, and warnings of what will look wrong to the pupils. A warning
// never refuses the bank.

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/io_error.h"

// One warning: where it is and what it says (Windows-1251, beginning with the place).
struct BankNote {
    uint16_t question = 0;
    int line = 0;
    Text text;
};

struct BankReport {
    uint16_t question_count = 0;
    Text encoding;                  // "Windows-1251", "UTF-8", "UTF-16 LE", "KOI8-R", ...
    bool encoding_guessed = false;  // judged by the letters alone (bank_text.h)
    // The line of the file that holds the text of question p, at index p - 1; its answers
    // follow on the next four lines.
    std::vector<int> question_lines;
    std::vector<BankNote> notes;  // in the order of the file
};

// The place a message begins with: "Вопрос 7, строка 42: ".
Text bank_place(int question, int line);

// Which box of the quiz master's window a text goes to: 0 the question box, 1 to 4 the answers.
// The window measures, since only it knows the boxes and their fonts.
BankNote too_long_note(const BankReport& report, int question, int box, int lines_needed,
                       int lines_shown);

// Puts a note among the others in the order of the file.
void add_note(BankReport& report, BankNote note);

// "35 вопросов, кодировка файла UTF-8."
Text bank_summary(const BankReport& report);
// "Предупреждений: 3." followed by the first `at_most` notes, one a line, and "… и ещё N." for
// the rest. Empty when there is no note.
Text bank_warnings(const BankReport& report, size_t at_most);

// "1 вопрос", "2 вопроса", "5 вопросов": a count with the Russian noun form it takes, given
// the forms for 1, 2 and 5 (UTF-8).
Text counted(long count, const char* one, const char* few, const char* many);

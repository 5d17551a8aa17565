#pragma once

#include <array>
#include <string>
#include <vector>

#include "exchange/io_error.h"

// A question of a check's bank, in Windows-1251 as the files hold it.
struct BankQuestion {
    Text question;
    std::array<Text, 4> answers;
    int correct;  // 1 to 4
};

// Questions "Вопрос N" with answers "Ответ N.1" to "Ответ N.4"; the right one varies.
std::vector<BankQuestion> numbered_questions(int count);

// Writes the bank file: six lines per question, CR LF.
void write_bank_file(const std::string& path, const std::vector<BankQuestion>& questions);

// The points an answer earns: 15 when right and in answer file 1, 10 when right, else 0.
int points_for(int answer, int correct, int answer_file);

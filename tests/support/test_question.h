#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/exchange_folder.h"
#include "exchange/io_error.h"

// A question of a test's bank, in Windows-1251 as the files hold it.
struct TestQuestion {
    Text question;
    std::array<Text, 4> answers;
    int correct;  // 1 to 4
};

// Windows-1251 of a UTF-8 literal, as a teacher's or a pupil's text reaches the files.
Text ru(std::string_view utf8);

// Questions "Вопрос N" with answers "Ответ N.1" to "Ответ N.4"; the right one varies.
std::vector<TestQuestion> numbered_questions(int count);

// The bytes of a bank file of these questions: six lines per question, each ended by CR LF.
std::string bank_file(const std::vector<TestQuestion>& questions);

// The five lines of a question file as the host writes it, each ended by CR LF.
std::string question_file(std::string_view question, std::string_view a1, std::string_view a2,
                          std::string_view a3, std::string_view a4);
std::string question_file(const TestQuestion& question);

// The points an answer earns: 15 when right and in answer file 1 (sent first), 10 when right
// and sent later, 0 otherwise. The rule as a teacher states it, against which the game's
// scoreboard is checked.
int points_for(int answer, int correct, int place_in_sending_order);

// The rows of a results file as a test compares them: "pupil:answer/points/total/place" for each
// row in order, separated by blanks ("2:1/15/15/1 4:3/0/10/2").
std::string results_rows(const QuestionResults& results);

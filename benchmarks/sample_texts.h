#pragma once

#include <string>

#include "exchange/exchange_folder.h"

// What the measured operations carry: texts of the length a classroom question has, in
// Windows-1251 as the files hold them.
namespace sample {

// Question n of a bank: a question of about 150 characters and four answers.
QuestionTexts question(int n);
// The bytes of the question file that publishes question n.
std::string question_file(int n);
// A bank file of `count` six-line records.
std::string bank_file(int count);
// A player's name, as the registration file holds it.
Text name(int player);
// The bytes of an answer file.
std::string answer_file(int player, int answer);

}  // namespace sample

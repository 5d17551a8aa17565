/*
 * Builds texts and file bytes from fixed literals and the numbers passed in, so equal arguments
 * give equal bytes; a bank is made of question files, each followed by one more line.
 */
#include "benchmarks/sample_texts.h"

#include "exchange/code_page.h"

namespace sample {

QuestionTexts question(int n) {
    QuestionTexts texts;
    texts.question = cp1251_from_utf8(
        "Вопрос " + std::to_string(n) +
        ". Какая планета Солнечной системы самая большая, и сколько у неё известных "
        "спутников было открыто к началу нынешнего учебного года?");
    const char* answers[4] = {"Марс, два спутника", "Юпитер, больше девяноста",
                              "Сатурн, около восьмидесяти", "Венера, ни одного"};
    for (int i = 0; i < 4; ++i) texts.answers[i] = cp1251_from_utf8(answers[i]);
    return texts;
}

std::string question_file(int n) {
    QuestionTexts texts = question(n);
    std::string bytes = texts.question + "\r\n";
    // The last answer ends in CRLF too, so bank_file() can append its sixth line directly.
    for (const Text& answer : texts.answers) bytes += answer + "\r\n";
    return bytes;
}

std::string bank_file(int count) {
    std::string bytes;
    for (int n = 1; n <= count; ++n) {
        bytes += question_file(n);
        // Cycles through 1 to 4: question 1 gets 2, question 3 gets 4, question 4 gets 1.
        bytes += std::to_string(n % 4 + 1) + "\r\n";
    }
    return bytes;
}

Text name(int player) {
    return cp1251_from_utf8("Иванова Мария, ученица " + std::to_string(player));
}

// Player first, then answer, the order in which read_answer() takes them; digits need no
// conversion to Windows-1251.
std::string answer_file(int player, int answer) {
    return std::to_string(player) + "\r\n" + std::to_string(answer) + "\r\n";
}

}  // namespace sample

/*
 * Makes the inputs of game tests and the values their outcomes are compared with. Question texts
 * are converted to Windows-1251 when a question is built; the file builders then only join bytes
 * with CR LF, so whatever is passed to them must be converted already.
 */
#include "tests/support/test_question.h"

#include "exchange/code_page.h"

Text ru(std::string_view utf8) {
    return cp1251_from_utf8(std::string(utf8));
}

std::vector<TestQuestion> numbered_questions(int count) {
    std::vector<TestQuestion> questions;
    for (int q = 1; q <= count; ++q) {
        const std::string n = std::to_string(q);
        // The right answer runs 4, 3, 2, 1 and then repeats: for question 1, 7 % 4 + 1 = 4; for
        // question 2, 14 % 4 + 1 = 3.
        TestQuestion question{ru("Вопрос " + n), {}, (q * 7) % 4 + 1};
        for (int a = 1; a <= 4; ++a)
            question.answers[a - 1] = ru("Ответ " + n + "." + std::to_string(a));
        questions.push_back(question);
    }
    return questions;
}

std::string bank_file(const std::vector<TestQuestion>& questions) {
    std::string bytes;
    for (const TestQuestion& q : questions) {
        bytes += q.question + "\r\n";
        for (const Text& answer : q.answers) bytes += answer + "\r\n";
        bytes += std::to_string(q.correct) + "\r\n";
    }
    return bytes;
}

std::string question_file(std::string_view question, std::string_view a1, std::string_view a2,
                          std::string_view a3, std::string_view a4) {
    std::string bytes;
    for (std::string_view line : {question, a1, a2, a3, a4}) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

// The number of the right answer is left out.
std::string question_file(const TestQuestion& q) {
    return question_file(q.question, q.answers[0], q.answers[1], q.answers[2], q.answers[3]);
}

int points_for(int answer, int correct, int place_in_sending_order) {
    // Place counts wrong answers too: if the first sender is wrong, a right answer in place 2
    // earns 10 and nobody gets 15.
    if (answer != correct) return 0;
    return place_in_sending_order == 1 ? 15 : 10;
}

std::string results_rows(const QuestionResults& results) {
    std::string shown;
    for (int i = 0; i < results.count; ++i) {
        const QuestionResults::Row& row = results.rows[i];
        if (!shown.empty()) shown += " ";
        shown += std::to_string(row.player) + ":" + std::to_string(row.answer) + "/" +
                 std::to_string(row.points) + "/" + std::to_string(row.total) + "/" +
                 std::to_string(row.place);
    }
    return shown;
}

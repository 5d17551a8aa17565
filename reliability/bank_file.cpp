/*
 * Generates sample question banks in CP1251, writes them as six-line records, and scores single
 * answers.
 */
#include "reliability/bank_file.h"

#include <fstream>
#include <stdexcept>

#include "exchange/code_page.h"

std::vector<BankQuestion> numbered_questions(int count) {
    std::vector<BankQuestion> questions;
    for (int q = 1; q <= count; ++q) {
        const std::string n = std::to_string(q);
        // The correct answer is 1-based and cycles 4, 3, 2, 1 as q grows: q=1 gives 7 % 4 + 1 = 4.
        BankQuestion question{cp1251_from_utf8("Вопрос " + n), {}, (q * 7) % 4 + 1};
        for (int a = 1; a <= 4; ++a)
            question.answers[a - 1] = cp1251_from_utf8("Ответ " + n + "." + std::to_string(a));
        questions.push_back(question);
    }
    return questions;
}

void write_bank_file(const std::string& path, const std::vector<BankQuestion>& questions) {
    // Binary mode keeps Windows from expanding "\r\n" to "\r\r\n".
    std::ofstream out(path, std::ios::binary);
    for (const BankQuestion& q : questions) {
        out << q.question << "\r\n";
        for (const Text& answer : q.answers) out << answer << "\r\n";
        out << q.correct << "\r\n";
    }
    // Stream errors stick, so this also catches a failed open.
    if (!out) throw std::runtime_error("cannot write the bank " + path);
}

int points_for(int answer, int correct, int answer_file) {
    if (answer != correct) return 0;
    return answer_file == 1 ? 15 : 10;
}

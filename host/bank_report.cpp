/*
 * Builds the Russian messages about a loaded bank as Windows-1251 text, converting the UTF-8
 * literals piece by piece as they are joined. A text that overflows its box becomes a note through
 * too_long_note, and add_note files it by line. bank_warnings then relies on that order when it
 * shows only the first notes.
 */
#include "host/bank_report.h"

#include <algorithm>

#include "exchange/code_page.h"

Text counted(long count, const char* one, const char* few, const char* many) {
    // The last two digits are tested before the last one, since 11 to 14 take the "many" form: 21
    // gives "one", but 11 and 112 give "many".
    const long tens = count % 100, units = count % 10;
    const char* form = (tens >= 11 && tens <= 14) ? many
                       : units == 1               ? one
                       : units >= 2 && units <= 4 ? few
                                                  : many;
    return std::to_string(count) + " " + cp1251_from_utf8(form);
}

Text bank_place(int question, int line) {
    return cp1251_from_utf8("Вопрос " + std::to_string(question) + ", строка " +
                            std::to_string(line) + ": ");
}

BankNote too_long_note(const BankReport& report, int question, int box, int lines_needed,
                       int lines_shown) {
    const int line = report.question_lines.at(question - 1) + box;
    const std::string what = box == 0 ? "вопрос" : "ответ " + std::to_string(box);
    Text text = bank_place(question, line) +
                cp1251_from_utf8(what + " не помещается в своё поле: нужно ") +
                counted(lines_needed, "строка", "строки", "строк") +
                cp1251_from_utf8(", а видно " + std::to_string(lines_shown) +
                                 ". Конец текста игроки не увидят.");
    return {static_cast<uint16_t>(question), line, text};
}

void add_note(BankReport& report, BankNote note) {
    // The search needs notes already sorted by line; a note for an equal line goes after those
    // present.
    auto later =
        std::upper_bound(report.notes.begin(), report.notes.end(), note,
                         [](const BankNote& a, const BankNote& b) { return a.line < b.line; });
    report.notes.insert(later, std::move(note));
}

Text bank_summary(const BankReport& report) {
    return counted(report.question_count, "вопрос", "вопроса", "вопросов") +
           cp1251_from_utf8(", кодировка файла ") + report.encoding + "." +
           (report.encoding_guessed
                ? cp1251_from_utf8(" Кодировка узнана по буквам: если вопросы выглядят "
                                   "бессмыслицей, сохраните файл в кодировке UTF-8.")
                : Text());
}

Text bank_warnings(const BankReport& report, size_t at_most) {
    if (report.notes.empty()) return {};
    Text text = cp1251_from_utf8("Предупреждений: " + std::to_string(report.notes.size()) + ".");
    // With 5 notes and at_most 3, three are listed and the closing line counts 2.
    const size_t shown = std::min(at_most, report.notes.size());
    for (size_t k = 0; k < shown; ++k) text += "\n" + report.notes[k].text;
    if (shown < report.notes.size())
        text += cp1251_from_utf8("\n… и ещё " + std::to_string(report.notes.size() - shown) + ".");
    return text;
}

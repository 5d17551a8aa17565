/*
 * Lays the class's results out as rows of separated text and hands them on in two forms:
 * results_table joins them into one string, write_results_file sends them line by line to a staged
 * file and then publishes it. Both take the rows from rows_of, so the layout is decided in one
 * place. Names and question texts are converted to UTF-8 first and then pass through cell, which
 * escapes them. Naming the file is separate string work that touches no results.
 */
#include "host/results_file.h"

#include <vector>

#include "exchange/code_page.h"

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

std::string cell(std::string_view utf8) {
    std::string text(utf8);
    // The apostrophe goes in before the quoting, so it lands inside the quotes: =A1;"x" becomes
    // "'=A1;""x""".
    if (!text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@'))
        text.insert(0, "'");
    if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string text_cell(const Text& text) {
    return cell(utf8_from_cp1251(text));
}

std::string row_of(const std::vector<std::string>& cells) {
    std::string row;
    for (size_t i = 0; i < cells.size(); ++i) row += (i > 0 ? ";" : "") + cells[i];
    return row;
}

std::vector<std::string> rows_of(const ClassResults& results) {
    std::vector<std::string> header = {"Номер", "Участник"};
    // A question's header begins with its number, so a text like "=2+2?" becomes "1. =2+2?" and
    // needs no apostrophe.
    for (int k = 1; k <= results.question_count(); ++k)
        header.push_back(
            cell(std::to_string(k) + ". " + utf8_from_cp1251(results.question(k).text)));
    header.push_back("Всего");
    header.push_back("Место");

    std::vector<StandingsRow> standings = results.standings();
    // Standings come by rank; this index puts them back in number order. Numbers nobody holds stay
    // null. The pointers lead into standings, which must not change while they are used.
    std::vector<const StandingsRow*> by_number(ClassResults::max_players + 1, nullptr);
    for (const StandingsRow& row : standings) by_number[row.number] = &row;

    std::vector<std::string> rows = {row_of(header)};
    for (const StandingsRow* pupil : by_number) {
        if (pupil == nullptr) continue;
        std::vector<std::string> cells = {std::to_string(pupil->number), text_cell(pupil->name)};
        // An empty cell still takes its column, so later points stay under their own questions; 0
        // means the pupil took part and scored nothing.
        for (int points : pupil->points)
            cells.push_back(points == ClassResults::no_part ? "" : std::to_string(points));
        cells.push_back(std::to_string(pupil->total));
        cells.push_back(std::to_string(pupil->place));
        rows.push_back(row_of(cells));
    }
    return rows;
}

}  // namespace

std::string results_table(const ClassResults& results) {
    std::string bytes(byte_order_mark);
    for (const std::string& row : rows_of(results)) bytes += row + "\r\n";
    return bytes;
}

void write_results_file(TextLineFile& file, const std::string& path, const ClassResults& results) {
    file.create_staged(folder_of(path));
    std::vector<std::string> rows = rows_of(results);
    // The mark must be the file's first bytes, so it joins the header row; written by itself it
    // would become a line of its own.
    rows[0].insert(0, byte_order_mark);
    for (const std::string& row : rows) file.write_line(row);
    file.publish_replace_durably(path);
}

std::string results_file_name(std::string_view moment, std::string_view bank_path) {
    // Without a separator find_last_of gives npos, and npos + 1 is 0, so the whole path is the
    // name. "banks/quiz.v2.txt" ends as "quiz.v2"; a dot in first place is kept.
    std::string_view bank = bank_path.substr(bank_path.find_last_of("/\\") + 1);
    const size_t dot = bank.rfind('.');
    if (dot != std::string_view::npos && dot > 0) bank = bank.substr(0, dot);
    std::string name = "Кругозорка " + std::string(moment);
    if (!bank.empty()) name += " " + std::string(bank);
    // Characters that Windows refuses in a file name, and control characters.
    for (char& c : name) {
        // The cast matters: where char is signed, the bytes of Cyrillic letters are negative and
        // would all turn into underscores.
        if (std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos ||
            static_cast<unsigned char>(c) < 32)
            c = '_';
    }
    return name + ".csv";
}

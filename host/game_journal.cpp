/*
 * Stores an interrupted game as plain lines in a fixed order and rebuilds it from them. The lines
 * carry no field names, so write_journal and read_journal must change together. next_player comes
 * before the seats because it sets how many seat entries follow and how many points each question
 * has. Numbers are range-checked on reading, and a bad one ends in an IoError instead of a
 * half-restored game.
 */
#include "host/game_journal.h"

#include <cstdio>

#include "exchange/code_page.h"

namespace {

// The first line, which tells a journal from any other file.
constexpr std::string_view heading = "krugozorka game journal 1";

[[noreturn]] void not_a_journal(const std::string& path) {
    throw IoError(io_code::invalid_numeric_input,
                  cp1251_from_utf8("Файл незавершённой игры повреждён: " + path));
}

// Checks for the end first, so a file cut short is reported as damaged, and checks the range
// before callers narrow the value to a bool, uint8_t or Seat.
int32_t number_in(TextLineFile& file, const std::string& path, int32_t low, int32_t high) {
    if (file.at_end()) not_a_journal(path);
    const int32_t value = file.read_number();
    if (value < low || value > high) not_a_journal(path);
    return value;
}

}  // namespace

void write_journal(TextLineFile& file, const std::string& path, const GameJournal& journal) {
    file.create_staged(folder_of(path));
    file.write_line(heading);
    file.write_line(journal.game_folder);
    file.write_line(journal.bank_path);
    file.write_line(journal.results_path);
    file.write_number(journal.position);
    file.write_number(journal.question_open);
    file.write_number(journal.registration_finished);
    file.write_number(journal.question_asked);
    file.write_number(journal.next_player);
    // Vacant seats are written too, with empty names: each seat takes three lines, which the
    // reader counts on.
    for (int number = 1; number < journal.next_player; ++number) {
        file.write_number(static_cast<int>(journal.seats[number]));
        file.write_line(journal.results.pupil(number).name);
        file.write_line(journal.results.pupil(number).shown_name);
    }
    file.write_number(journal.results.question_count());
    for (int k = 1; k <= journal.results.question_count(); ++k) {
        const ClassResults::Question& question = journal.results.question(k);
        file.write_line(question.text);
        for (int number = 1; number < journal.next_player; ++number)
            file.write_number(question.points[number]);
    }
    file.publish_replace_durably(path);
}

std::optional<GameJournal> read_journal(TextLineFile& file, const std::string& path) {
    if (!file_exists(path)) return std::nullopt;
    file.open_read(path);
    if (file.read_line() != heading) {
        // This check stands before the try block, so it has to close the file itself.
        file.close();
        not_a_journal(path);
    }
    GameJournal journal;
    try {
        journal.game_folder = file.read_line();
        journal.bank_path = file.read_line();
        journal.results_path = file.read_line();
        journal.position = number_in(file, path, 0, 1000);
        journal.question_open = number_in(file, path, 0, 1);
        journal.registration_finished = number_in(file, path, 0, 1);
        journal.question_asked = number_in(file, path, 0, 1);
        // 101 means that all 100 numbers are given out; 1 means none.
        journal.next_player = number_in(file, path, 1, ClassResults::max_players + 1);
        for (int number = 1; number < journal.next_player; ++number) {
            // The file holds the enumerator's value, so reordering Seat would change what existing
            // journals say.
            journal.seats[number] = static_cast<GameJournal::Seat>(number_in(file, path, 0, 2));
            const Text name = file.read_line();
            const Text shown = file.read_line();
            // Skipped only after both names are read, or the next seat would start on the wrong
            // line.
            if (journal.seats[number] == GameJournal::Seat::vacant) continue;
            journal.results.add_pupil(number, name, shown);
            // Must follow add_pupil, which resets the left mark.
            if (journal.seats[number] == GameJournal::Seat::left) journal.results.take_out(number);
        }
        const int questions = number_in(file, path, 0, 65535);
        for (int k = 1; k <= questions; ++k) {
            std::array<int, ClassResults::max_players + 1> points;
            points.fill(ClassResults::no_part);
            const Text text = file.read_line();
            // With next_player 4, three numbers are read for each question; the rest stay no_part.
            for (int number = 1; number < journal.next_player; ++number)
                points[number] = number_in(file, path, ClassResults::no_part, 15);
            journal.results.add_question(text, points);
        }
    } catch (...) {
        // The caller's file object is handed back closed on failure as well.
        if (file.is_open()) file.close();
        throw;
    }
    file.close();
    return journal;
}

std::string journal_file_name(std::string_view game_folder) {
    // FNV-1a over the folder's bytes: the same folder always gives the same name.
    uint64_t hash = 14695981039346656037ull;
    for (char c : game_folder) {
        // Without the cast, a byte such as 0xE0 could be sign-extended where char is signed,
        // giving another name for the same folder.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    // Sixteen hex digits and the terminating null.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::string("Кругозорка незавершённая игра ") + hex + ".txt";
}

#include "exchange/exchange_folder.h"

ExchangeFolder::ExchangeFolder(TextLineFile& file, const std::string& executable_path)
    : file_(file), folder_(folder_of(executable_path)) {}

std::string ExchangeFolder::message_path(std::string_view stem, int number) const {
    std::string path = folder_;
    path += stem;
    if (number > 0) path += std::to_string(number);
    return path;
}

bool ExchangeFolder::message_exists(std::string_view stem, int number) const {
    return file_exists(message_path(stem, number));
}

ExchangeFolder::Found ExchangeFolder::find_message(std::string_view stem, int number) const {
    switch (entry_kind(message_path(stem, number))) {
        case EntryKind::none:
            return Found::nothing;
        case EntryKind::file:
            return Found::message;
        case EntryKind::other:
            return Found::no_message;
    }
    return Found::nothing;
}

uint8_t ExchangeFolder::claim_first_free(std::string_view stem,
                                         std::initializer_list<MessageLine> lines) {
    // The content is written once, privately; then it is published under the lowest number
    // free at that moment. A number another player takes between the test and the publication
    // makes the publication fail, and the claim goes on with the next number.
    stage(lines);
    for (int number = 1; number <= highest_number; ++number) {
        if (message_exists(stem, number)) continue;
        if (file_.publish_new(message_path(stem, number))) return static_cast<uint8_t>(number);
    }
    file_.close();
    throw IoError(io_code::no_more_files, "No free file number");
}

void ExchangeFolder::stage(std::initializer_list<MessageLine> lines) {
    file_.create_staged(folder_);
    for (const MessageLine& line : lines) {
        if (line.is_number)
            file_.write_number(line.number);
        else
            file_.write_line(line.text);
    }
}

void ExchangeFolder::begin_question() {
    file_.create_staged(folder_);
}

void ExchangeFolder::write_question_line(std::string_view text) {
    file_.write_line(text);
}

Entry ExchangeFolder::publish_question() {
    return file_.publish_replace(message_path(stem::question));
}

Entry ExchangeFolder::write_question(const QuestionTexts& texts) {
    begin_question();
    write_question_line(texts.question);
    for (const Text& answer : texts.answers) write_question_line(answer);
    return publish_question();
}

bool ExchangeFolder::question_is(const Entry& published, const QuestionTexts& texts) {
    if (!file_.open_message(message_path(stem::question))) return false;
    bool same = file_.entry().same_file(published) && file_.read_line() == texts.question;
    for (const Text& answer : texts.answers) same = same && file_.read_line() == answer;
    same = same && file_.at_end();
    file_.close();
    return same;
}

std::optional<QuestionTexts> ExchangeFolder::read_question() {
    // The opening is the existence test: it finds no question file as cheaply as a look at
    // the name would, and saves that look on every tick while the file is there.
    if (!file_.open_message(message_path(stem::question))) return std::nullopt;
    QuestionTexts texts;
    texts.question = file_.read_line();
    for (Text& answer : texts.answers) answer = file_.read_line();
    file_.close();
    return texts;
}

bool ExchangeFolder::open_written(std::string_view stem, int number, bool take_empty) {
    if (!file_.open_message(message_path(stem, number))) return false;
    if (take_empty || !file_.at_end()) return true;
    file_.close();
    return false;
}

namespace {

// The last line of a results file: a file without it was cut short.
constexpr std::string_view results_end = "end";

bool within(int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
}

}  // namespace

void ExchangeFolder::write_results(const QuestionResults& results) {
    file_.create_staged(folder_);
    file_.write_number(results.position);
    file_.write_line(std::string_view(results.question).substr(0, QuestionResults::question_limit));
    file_.write_number(results.correct);
    file_.write_number(results.game_over ? 1 : 0);
    file_.write_number(results.count);
    for (int i = 0; i < results.count && i < QuestionResults::max_rows; ++i) {
        const QuestionResults::Row& row = results.rows[i];
        for (int32_t number : {int32_t{row.player}, int32_t{row.answer}, int32_t{row.points},
                               int32_t{row.total}, int32_t{row.place}})
            file_.write_number(number);
    }
    file_.write_line(results_end);
    file_.publish_replace(message_path(stem::results));
}

std::optional<QuestionResults> ExchangeFolder::read_results() {
    if (!file_.open_message(message_path(stem::results))) return std::nullopt;
    QuestionResults results;
    bool whole = true;
    try {
        whole = read_results_body(results);
    } catch (const IoError& error) {
        // A word where a number belongs: no results file of a host; the file is released.
        if (error.code() != io_code::invalid_numeric_input) throw;
        return std::nullopt;
    }
    file_.close();
    if (!whole) return std::nullopt;
    return results;
}

// Every number is checked against what a host writes, so that whatever the file holds, the
// pupil's window is told nothing it could not show.
bool ExchangeFolder::read_results_body(QuestionResults& results) {
    const int32_t position = file_.read_number();
    if (!within(position, 1, UINT16_MAX)) return false;
    results.position = static_cast<uint16_t>(position);
    results.question = file_.read_line();
    if (results.question.size() > QuestionResults::question_limit) return false;
    const int32_t correct = file_.read_number();
    const int32_t game_over = file_.read_number();
    const int32_t count = file_.read_number();
    if (!within(correct, 0, 4) || !within(game_over, 0, 1) ||
        !within(count, 0, QuestionResults::max_rows))
        return false;
    results.correct = static_cast<uint8_t>(correct);
    results.game_over = game_over == 1;
    results.count = static_cast<uint8_t>(count);
    std::array<bool, QuestionResults::max_rows + 1> listed{};
    for (int i = 0; i < count; ++i) {
        const int32_t player = file_.read_number();
        const int32_t answer = file_.read_number();
        const int32_t points = file_.read_number();
        const int32_t total = file_.read_number();
        const int32_t place = file_.read_number();
        if (!within(player, 1, QuestionResults::max_rows) || listed[player] ||
            !within(answer, 0, 4) || !within(points, 0, UINT16_MAX) ||
            !within(total, 0, UINT16_MAX) || !within(place, 1, count))
            return false;
        listed[player] = true;
        results.rows[i] = {static_cast<uint8_t>(player), static_cast<uint8_t>(answer),
                           static_cast<uint16_t>(points), static_cast<uint16_t>(total),
                           static_cast<uint8_t>(place)};
    }
    return file_.read_line() == results_end;
}

std::optional<Text> ExchangeFolder::read_registration(int number, std::string* owner,
                                                      bool take_empty) {
    if (!open_written(stem::registration, number, take_empty)) return std::nullopt;
    if (owner) *owner = file_.owner();
    Text name = file_.read_line();
    file_.close();
    return name;
}

std::optional<ExchangeFolder::Answer> ExchangeFolder::read_answer(int number, bool take_empty) {
    if (!open_written(stem::answer, number, take_empty)) return std::nullopt;
    // Only the low 8 bits of each number count.
    Answer answer;
    answer.file = file_.entry();
    answer.owner = file_.owner();
    answer.player = static_cast<uint8_t>(file_.read_number());
    answer.answer = static_cast<uint8_t>(file_.read_number());
    file_.close();
    return answer;
}

Entry ExchangeFolder::message_entry(std::string_view stem, int number) const {
    return system_calls().stat(message_path(stem, number));
}

bool ExchangeFolder::delete_message(std::string_view stem, int number) {
    const std::string path = message_path(stem, number);
    if (!delete_file(path)) return false;
    // Where claims make no folders, this finds none: one request more per deletion.
    remove_folder(claim_folder_of(path));
    return true;
}

namespace {

// The number of a name "stem" followed by a number from 1 to `highest`, as message names are
// formed (no leading zero); 0 for any other name.
int number_in(std::string_view name, std::string_view stem, int highest) {
    if (name.size() <= stem.size() || name.size() > stem.size() + 3 ||
        name.substr(0, stem.size()) != stem || name[stem.size()] == '0')
        return 0;
    int number = 0;
    for (char c : name.substr(stem.size())) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
    }
    return number <= highest ? number : 0;
}

}  // namespace

bool ExchangeFolder::delete_range(std::string_view stem, int count) {
    std::vector<std::string> names;
    if (!folder_names(folder_, names)) {
        bool all_gone = true;
        for (int number = 1; number <= count; ++number)
            all_gone = delete_message(stem, number) && all_gone;
        return all_gone;
    }
    // Messages first, then the claim folders of those that went.
    std::array<bool, highest_number + 1> listed{}, claimed{};
    for (const std::string& name : names) {
        std::string_view seen = name;
        if (int number = number_in(seen, stem, count)) listed[number] = true;
        if (seen.substr(0, claim_prefix.size()) == claim_prefix)
            if (int number = number_in(seen.substr(claim_prefix.size()), stem, count))
                claimed[number] = true;
    }
    bool all_gone = true;
    for (int number = 1; number <= count; ++number) {
        const std::string path = message_path(stem, number);
        if (listed[number] && !delete_file(path)) {
            all_gone = false;
            continue;
        }
        if (claimed[number]) remove_folder(claim_folder_of(path));
    }
    return all_gone;
}

bool ExchangeFolder::claim_host_mark(const HostMark& mark) {
    stage({mark.computer, mark.process, mark.start});
    if (file_.publish_new(message_path(stem::host_mark))) return true;
    file_.close();
    return false;
}

void ExchangeFolder::replace_host_mark(const HostMark& mark) {
    stage({mark.computer, mark.process, mark.start});
    file_.publish_replace(message_path(stem::host_mark));
}

std::optional<HostMark> ExchangeFolder::read_host_mark() {
    if (!file_.open_message(message_path(stem::host_mark))) return std::nullopt;
    HostMark mark;
    mark.computer = file_.read_line();
    try {
        mark.process = file_.read_number();
        mark.start = file_.read_number();
    } catch (const IoError& error) {
        // Anybody can write into the folder: a mark without its numbers names no process, and
        // the file is released already.
        if (error.code() != io_code::invalid_numeric_input) throw;
        return HostMark{mark.computer, 0, 0};
    }
    file_.close();
    return mark;
}

void ExchangeFolder::delete_host_mark() {
    delete_message(stem::host_mark);
}

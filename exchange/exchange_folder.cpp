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

std::optional<Text> ExchangeFolder::read_registration(int number, std::string* owner) {
    if (!file_.open_message(message_path(stem::registration, number))) return std::nullopt;
    if (owner) *owner = file_.owner();
    Text name = file_.read_line();
    file_.close();
    return name;
}

std::optional<ExchangeFolder::Answer> ExchangeFolder::read_answer(int number) {
    if (!file_.open_message(message_path(stem::answer, number))) return std::nullopt;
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

void ExchangeFolder::delete_message(std::string_view stem, int number) {
    delete_file(message_path(stem, number));
}

void ExchangeFolder::delete_range(std::string_view stem, int count) {
    for (int number = 1; number <= count; ++number) delete_message(stem, number);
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

#include "host/question_bank.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

#include "exchange/code_page.h"

namespace {

constexpr char end_of_file_mark = 26;

// The converted text of a bank file, read by the rules of the system's text files (as
// TextLineFile reads a file: a line ends at LF or CR LF, a lone CR is left out, the first
// end-of-file mark ends the data; a number is the first token after blanks and line ends, and
// the rest of its line is passed over), keeping count of the lines for the messages.
class BankLines {
  public:
    explicit BankLines(std::string_view text)
        : data_(text.substr(0, text.find(end_of_file_mark))),
          ended_by_mark_(data_.size() < text.size()) {}

    int line() const { return line_; }
    bool at_end() const { return position_ == data_.size(); }
    bool ended_by_mark() const { return ended_by_mark_; }

    Text read_line() {
        Text text;
        while (position_ < data_.size()) {
            char c = data_[position_++];
            if (c == '\n') {
                ++line_;
                break;
            }
            if (c == '\r') {
                if (position_ < data_.size() && data_[position_] == '\n') {
                    ++position_;
                    ++line_;
                    break;
                }
                continue;
            }
            text += c;
        }
        return text;
    }

    struct Token {
        std::string_view text;  // at most 32 bytes, as the number reading takes it
        std::string_view rest;  // the token and what follows it on its line
        int line;
    };

    // The next token, or nothing at the end of the data.
    std::optional<Token> read_token() {
        while (position_ < data_.size() && static_cast<unsigned char>(data_[position_]) <= ' ') {
            if (data_[position_] == '\n') ++line_;
            ++position_;
        }
        if (at_end()) return std::nullopt;
        const size_t start = position_;
        while (position_ < data_.size() && position_ - start < 32 &&
               static_cast<unsigned char>(data_[position_]) > ' ')
            ++position_;
        Token token{data_.substr(start, position_ - start), {}, line_};
        size_t end = data_.find('\n', start);
        if (end == std::string_view::npos) end = data_.size();
        token.rest = data_.substr(start, end - start);
        while (!token.rest.empty() && static_cast<unsigned char>(token.rest.back()) <= ' ')
            token.rest.remove_suffix(1);
        position_ = end == data_.size() ? end : end + 1;
        if (end < data_.size()) ++line_;
        return token;
    }

  private:
    std::string_view data_;
    bool ended_by_mark_;
    size_t position_ = 0;
    int line_ = 1;
};

// A line that holds nothing but bytes the number reading passes over: blanks, tabs and other
// control bytes.
bool is_blank(std::string_view line) {
    return std::all_of(line.begin(), line.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

bool is_blank(const vopros& record) {
    return is_blank(record.question) &&
           std::all_of(record.answers.begin(), record.answers.end(),
                       [](const Text& answer) { return is_blank(answer); });
}

Text ru(const std::string& utf8) {
    return cp1251_from_utf8(utf8);
}

// A text quoted in a message: in «», cut at 40 characters.
Text quoted(std::string_view text) {
    constexpr size_t shown = 40;
    Text quote = ru("«") + Text(text.substr(0, shown));
    if (text.size() > shown) quote += ru("…");
    return quote + ru("»");
}

[[noreturn]] void refuse(int code, const Text& message) {
    throw IoError(code, message);
}

const char* const what_is_missing[] = {
    "вопрос, четыре ответа и номер правильного ответа",
    "ещё четыре ответа и номер правильного ответа",
    "ещё ответы 2, 3, 4 и номер правильного ответа",
    "ещё ответы 3, 4 и номер правильного ответа",
    "ещё ответ 4 и номер правильного ответа",
    "ещё номер правильного ответа",
};

const std::string six_lines = ": у каждого вопроса шесть строк.";

// The record has `present` of its five text lines when the file ends: the end comes where
// its next line should be.
[[noreturn]] void refuse_cut_short(int question, int first_line, int present, const Text& last,
                                   const BankLines& lines) {
    const int last_line = first_line + present - 1;
    Text found;
    int line;
    if (lines.ended_by_mark()) {
        line = lines.line();
        found = ru("здесь стоит знак конца файла (Ctrl-Z, код 26), и дальше файл не читается. ");
    } else {
        line = last_line;
        found = ru("после строки ") + quoted(last) + ru(" файл кончается. ");
    }
    const char* expected = present == 5 ? "Ожидается " : "Ожидаются ";
    refuse(QuestionBank::refused_code, bank_place(question, line) + found + ru(expected) +
                                           ru(what_is_missing[present]) + ru(six_lines));
}

// Where the number was looked for and what stood there: the record's sixth line, or, when
// that line and maybe more were empty, the first line after them that holds something.
Text found_at(int number_line, const BankLines::Token& token, const Text& what) {
    if (token.line == number_line) return what;
    Text empty = token.line == number_line + 1
                     ? ru("строка " + std::to_string(number_line) + " пуста")
                     : ru("строки " + std::to_string(number_line) + "–" +
                          std::to_string(token.line - 1) + " пусты");
    return empty + ru(", а на строке " + std::to_string(token.line) + " стоит ") +
           quoted(token.rest);
}

// A number from 1 to 4, and nothing else, on the line.
bool holds_answer_number(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    int32_t value = 0;
    return parse_number(text, value) && value >= 1 && value <= 4;
}

// A fourth answer that is a right answer's number, after three that are not numbers, tells of
// an answer line left out: the number moved up into the answer's place, and the next
// question's text into the number's.
Text answer_line_missing(const vopros& record, int line) {
    if (!holds_answer_number(record.answers[3])) return {};
    for (int k = 0; k < 3; ++k)
        if (holds_answer_number(record.answers[k])) return {};
    return ru(" Похоже, пропущена строка ответа: номер стоит уже на строке " +
              std::to_string(line) + ", на месте ответа 4.");
}

}  // namespace

void QuestionBank::load(TextLineFile& file, const std::string& path) {
    file.open_read(path);
    // A failed read releases the file as it raises its error.
    const Text bytes = file.read_bytes(size_limit + 1);
    file.close();
    if (bytes.size() > size_limit)
        refuse(refused_code, ru("Файл больше " + std::to_string(size_limit / (1024 * 1024)) +
                                " МБ: это не банк вопросов. Ожидается простой текст, в котором "
                                "не больше " +
                                std::to_string(capacity) + " вопросов."));
    const char* unconvertible = nullptr;
    const std::optional<BankText> text = decode_bank(bytes, &unconvertible);
    if (!text)
        refuse(refused_code, ru("Файл записан в кодировке ") + unconvertible +
                                 ru(", а игра её не читает. Ожидается простой текст: сохраните "
                                    "файл в кодировке UTF-8 или Windows-1251."));
    // The new questions go into a bank of their own, which takes the place of this one only
    // once the whole file has been read: a file that fails half-way leaves the game's bank,
    // its count and the game's position in it exactly as they were.
    auto fresh = std::make_unique<QuestionBank>();
    try {
        fresh->read_records(*text);
    } catch (const IoError&) {
        // A picture or a document chosen by mistake fails as a bank of nonsense would; the
        // quiz master is told what it is rather than where its first nonsense stands.
        if (std::optional<Text> kind = non_text_kind(bytes))
            refuse(refused_code,
                   ru("Это не текстовый файл: похоже, это ") + *kind +
                       ru(". Ожидается простой текст: вопросы, записанные в Блокноте или другом "
                          "редакторе простого текста, в кодировке UTF-8 или Windows-1251."));
        throw;
    }
    fresh->report_.encoding = text->encoding;
    fresh->report_.encoding_guessed = text->guessed;
    fresh->note_replaced(*text);
    fresh->note_repeated_questions();
    records_.swap(fresh->records_);
    question_count_ = fresh->question_count_;
    report_ = std::move(fresh->report_);
}

void QuestionBank::read_records(const BankText& text) {
    BankLines lines(text.text);
    uint16_t n = 0;
    for (;;) {
        vopros record;
        const int first_line = lines.line();
        int present = 0;
        Text* last = &record.question;
        for (Text* line : {&record.question, &record.answers[0], &record.answers[1],
                           &record.answers[2], &record.answers[3]}) {
            if (lines.at_end()) break;
            *line = lines.read_line();
            last = line;
            ++present;
        }
        const int number_line = first_line + 5;
        const std::optional<BankLines::Token> token = lines.read_token();
        int32_t correct = 0;
        const bool is_number = !token || parse_number(token->text, correct);
        const bool end = lines.at_end();
        // Empty lines after the last record are no question: the number reading passed over
        // them all and found the end.
        if (end && is_number && correct == 0 && is_blank(record)) break;
        if (!is_number)
            refuse(
                io_code::invalid_numeric_input,
                bank_place(n + 1, number_line) +
                    found_at(number_line, *token,
                             ru("вместо номера правильного ответа стоит ") + quoted(token->rest)) +
                    ru(". Ожидается число от 1 до 4.") +
                    answer_line_missing(record, number_line - 1));
        if (n == capacity)
            refuse(refused_code, bank_place(n + 1, first_line) +
                                     ru("в игру помещается не больше " + std::to_string(capacity) +
                                        " вопросов. Ожидается файл, в котором их не больше " +
                                        std::to_string(capacity) + ": разделите его на два."));
        if (!token) refuse_cut_short(n + 1, first_line, present, *last, lines);
        if (correct < 1 || correct > 4)
            refuse(refused_code,
                   bank_place(n + 1, number_line) +
                       found_at(number_line, *token,
                                ru("номер правильного ответа — " + std::to_string(correct))) +
                       ru(". Ожидается число от 1 до 4: ответов четыре."));
        record.correct = static_cast<uint8_t>(correct);
        records_[++n] = std::move(record);
        report_.question_lines.push_back(first_line);
        if (end) break;
    }
    if (n == 0)
        refuse(refused_code, ru("В файле нет ни одного вопроса. Ожидаются вопросы по шесть строк: "
                                "вопрос, четыре ответа и номер правильного ответа."));
    question_count_ = n;
    report_.question_count = n;
}

namespace {

constexpr char32_t replacement_character = 0xFFFD;

Text code_point(char32_t c) {
    static const char digits[] = "0123456789ABCDEF";
    Text text = "U+";
    const int width = c > 0xFFFF ? 6 : 4;
    for (int shift = (width - 1) * 4; shift >= 0; shift -= 4) text += digits[(c >> shift) & 0xF];
    return text;
}

}  // namespace

// A character without a Windows-1251 form shows as "?" on every screen. Only the texts that
// pupils see count: what follows a right answer's number on its line is never shown.
void QuestionBank::note_replaced(const BankText& text) {
    const std::vector<int>& starts = report_.question_lines;
    size_t counted_to = 0;
    int line = 1;
    size_t k = 0;
    while (k < text.replaced.size()) {
        line += static_cast<int>(std::count(text.text.begin() + counted_to,
                                            text.text.begin() + text.replaced[k].offset, '\n'));
        counted_to = text.replaced[k].offset;
        std::vector<char32_t> characters;
        // Every replaced character of this line.
        size_t line_end = text.text.find('\n', counted_to);
        while (k < text.replaced.size() && text.replaced[k].offset < line_end) {
            if (std::find(characters.begin(), characters.end(), text.replaced[k].character) ==
                characters.end())
                characters.push_back(text.replaced[k].character);
            ++k;
        }
        auto after = std::upper_bound(starts.begin(), starts.end(), line);
        if (after == starts.begin() || line > *(after - 1) + 4) continue;
        const int question = static_cast<int>(after - starts.begin());
        Text names;
        int missing = 0;
        for (char32_t c : characters) {
            if (c == replacement_character) continue;
            names += (names.empty() ? "" : ", ") + code_point(c);
            ++missing;
        }
        Text note = bank_place(question, line);
        if (missing > 0)
            note += ru(missing == 1 ? "знака " : "знаков ") + names +
                    ru(missing == 1 ? " нет в Windows-1251, на экране вместо него будет «?»."
                                    : " нет в Windows-1251, на экране вместо них будут «?».");
        if (missing < static_cast<int>(characters.size()))
            note += ru(missing > 0 ? " " : "") +
                    ru("байты, которые в кодировке файла не складываются в знак, на экране "
                       "станут «?».");
        report_.notes.push_back({static_cast<uint16_t>(question), line, note});
    }
}

// Pupils' programs know a new question by its text: after a question with the same text as
// the one before, a pupil who answered that one could not send an answer.
void QuestionBank::note_repeated_questions() {
    for (int p = 2; p <= question_count_; ++p) {
        if (records_[p].question != records_[p - 1].question) continue;
        const int line = report_.question_lines[p - 1];
        add_note(report_, {static_cast<uint16_t>(p), line,
                           bank_place(p, line) +
                               ru("тот же текст вопроса, что у вопроса " + std::to_string(p - 1) +
                                  ". Кто ответил на вопрос " + std::to_string(p - 1) +
                                  ", не сможет ответить на этот: игра узнаёт новый вопрос по его "
                                  "тексту.")});
    }
}

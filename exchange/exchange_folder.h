#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "exchange/host_mark.h"
#include "exchange/text_line_file.h"

// The five texts of the question file: the question and its four answers.
struct QuestionTexts {
    Text question;
    std::array<Text, 4> answers;  // answers[0] is answer 1

    bool operator==(const QuestionTexts&) const = default;
};

// One line of a message file a player writes: a text or a number.
struct MessageLine {
    MessageLine(Text text) : is_number(false), text(std::move(text)) {}
    MessageLine(int32_t number) : is_number(true), number(number) {}

    bool is_number;
    Text text;
    int32_t number = 0;
};

// What the closing of a question tells the pupils (итоги, the results): the question it closes,
// its right answer, and each pupil's points, total and place.
struct QuestionResults {
    // The question's text is kept to its first bytes: enough to tell the question on a pupil's
    // screen, and the file stays small however long the bank's texts are.
    static constexpr size_t question_limit = 4096;
    static constexpr int max_rows = 100;  // one row per pupil; pupils are numbered 1 to 100

    struct Row {
        uint8_t player = 0;  // 1 to 100
        uint8_t answer = 0;  // the answer the host counted: 1 to 4, 0 for none
        uint16_t points = 0;
        uint16_t total = 0;
        uint8_t place = 0;  // 1 to `count`; pupils of the same total share a place
    };

    uint16_t position = 0;   // the question's number in the game, from 1
    Text question;           // its text, up to question_limit bytes
    uint8_t correct = 0;     // 1 to 4, or 0 when the question names no box
    bool game_over = false;  // the last question of the bank
    uint8_t count = 0;       // rows in use: the class, highest total first
    std::array<Row, max_rows> rows{};
};

namespace stem {
constexpr std::string_view registration = "start";
constexpr std::string_view question = "vopros";
constexpr std::string_view answer = "otvet";
constexpr std::string_view results = "itogi";
// Not a message: the mark of the host program that holds the folder's game (ведущий, the
// quiz master). Players never read it; it keeps a second host out of a game going on.
constexpr std::string_view host_mark = "vedushchiy";
}  // namespace stem

// The message files through which the host and the players cooperate, all in the folder of
// the running executable: registration files startN, the question file vopros, answer files
// otvetN and the results file itogi. Numbers are decimal from 1, without leading zeros, and no
// larger than 255.
class ExchangeFolder {
  public:
    static constexpr int highest_number = 255;

    ExchangeFolder(TextLineFile& file, const std::string& executable_path);

    const std::string& folder() const { return folder_; }

    // Full name of a message file; `number` 0 gives the stem alone (the question file).
    std::string message_path(std::string_view stem, int number = 0) const;
    bool message_exists(std::string_view stem, int number = 0) const;
    // What a reader in sequence finds under a number: nothing yet, a message, or an entry that
    // is no message (a folder, a link, a FIFO ...). Claims pass over such an entry as over a
    // taken number, so no message will ever come under it and readers pass over it too.
    enum class Found { nothing, message, no_message };
    Found find_message(std::string_view stem, int number) const;

    // Writes the lines under the lowest free number of the stem and gives that number. The file
    // appears complete under its name; a number another program takes at the same moment is
    // passed over. When every number up to 255 is taken, an I/O error.
    uint8_t claim_first_free(std::string_view stem, std::initializer_list<MessageLine> lines);

    // Publishing a question, in steps, so the host can show each text as it is written:
    // begin, write the question and then the four answers, publish. Players see the previous
    // question until the publication replaces it whole.
    void begin_question();
    void write_question_line(std::string_view text);
    // Gives what file was published: the host keeps it, since anybody can put another file
    // under the name.
    Entry publish_question();
    // All three steps at once.
    Entry write_question(const QuestionTexts& texts);
    // yes while the question file is the one `published` and holds exactly these texts: no
    // other file was put under its name and nothing was written into it.
    bool question_is(const Entry& published, const QuestionTexts& texts);

    // The question file's five texts (lines missing at the end read as empty); nothing when
    // there is no question file.
    std::optional<QuestionTexts> read_question();
    // Publishes the results file whole, replacing the one of the previous question, as the
    // question file is published.
    void write_results(const QuestionResults& results);
    // The results file; nothing when there is none, and nothing when it is not a whole,
    // consistent results file as a host writes it: anybody can write into the folder, and a
    // pupil can do nothing about a broken file, which the next closing replaces.
    std::optional<QuestionResults> read_results();
    // The name in registration file N; nothing when the file has gone since it was seen, or is
    // still empty: on a share whose claims create the file before they write it, an empty
    // message is one still being written, and is read at a later poll. A reader that has waited
    // long enough for it passes `take_empty`: the file is then read as it stands, so that a file
    // left empty for good holds back nobody after it. With `owner`, the account the file belongs
    // to (empty when the file system cannot tell).
    std::optional<Text> read_registration(int number, std::string* owner = nullptr,
                                          bool take_empty = false);

    struct Answer {
        uint8_t player;  // low 8 bits of the first number
        uint8_t answer;  // low 8 bits of the second number
        Entry file;      // the file read
        // The account the file belongs to; empty when the file system cannot tell.
        std::string owner;
    };
    // The two numbers of answer file N; nothing when the file has gone since it was seen, or is
    // still empty (as for registrations, also with `take_empty`).
    std::optional<Answer> read_answer(int number, bool take_empty = false);

    // What stands under the name now, without opening it.
    Entry message_entry(std::string_view stem, int number = 0) const;

    // Deletes the message and then its claim folder, if it has one. yes when the message is
    // gone; a message that stays (a share refuses to delete a file a program has open) keeps
    // its claim folder, so that no claim takes its number.
    bool delete_message(std::string_view stem, int number = 0);
    // delete_message of the numbers 1 to count: one listing of the folder finds which of them
    // are there, so that only those cost a request each. yes when all of them are gone.
    bool delete_range(std::string_view stem, int count);

    // The host mark, three lines: the computer, the process number, the start number. It is
    // made with the exclusive creation that claims use, which holds between computers also on
    // shares that keep no locks: of two hosts that make it at the same moment, one fails.
    // false, leaving everything as it was, when a mark is there already.
    bool claim_host_mark(const HostMark& mark);
    // Replaces whatever mark is there, in one step.
    void replace_host_mark(const HostMark& mark);
    // The mark in the folder; nothing when there is none.
    std::optional<HostMark> read_host_mark();
    void delete_host_mark();

  private:
    // Opens message file N for reading; false when it is not there, or still empty and not
    // `take_empty`.
    bool open_written(std::string_view stem, int number, bool take_empty);
    // The results file's lines after its opening; false when they are not what a host writes.
    bool read_results_body(QuestionResults& results);
    // A new staged file holding the lines, not yet published.
    void stage(std::initializer_list<MessageLine> lines);

    TextLineFile& file_;
    std::string folder_;
};

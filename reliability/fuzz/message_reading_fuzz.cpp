// The readers of the message files over arbitrary content: read_question, read_registration
// and read_answer give what ReadingModel reads from the same bytes, or the invalid-number error;
// read_results gives nothing or results that a host could have written, never an error; none
// leaves the file open.

#include <cstdint>
#include <string>

#include "exchange/exchange_folder.h"
#include "reliability/fuzz/fuzz_support.h"
#include "reliability/fuzz/reading_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    put_fuzz_file("vopros", content);
    put_fuzz_file("start7", content);
    put_fuzz_file("otvet7", content);
    put_fuzz_file("itogi", content);
    TextLineFile file;
    ExchangeFolder folder(file, fuzz_folder() + "quizhost");
    // A message file's data ends after its first bytes, however long the file.
    const std::string_view read = content.substr(0, TextLineFile::message_limit);
    // No text before the end-of-file mark: a registration or answer file its writer has not
    // filled yet, which the readers leave for a later poll.
    const bool unwritten = read.substr(0, read.find('\x1a')).empty();

    {
        ReadingModel model(read);
        std::optional<QuestionTexts> texts = folder.read_question();
        require(texts.has_value(), "the question file reads as absent");
        require(texts->question == model.read_line(), "question text differs");
        for (int n = 0; n < 4; ++n)
            require(texts->answers[n] == model.read_line(),
                    "answer " + std::to_string(n + 1) + " differs: \"" +
                        printable(texts->answers[n]) + "\"");
        require(!file.is_open(), "read_question left the file open");
    }
    {
        ReadingModel model(read);
        std::optional<Text> name = folder.read_registration(7);
        if (unwritten) {
            require(!name.has_value(), "an empty registration file reads as a name");
        } else {
            require(name.has_value(), "the registration file reads as absent");
            require(*name == model.read_line(), "name differs: \"" + printable(*name) + "\"");
        }
        require(!file.is_open(), "read_registration left the file open");
    }
    {
        ReadingModel model(read);
        std::optional<int32_t> player = model.read_number();
        std::optional<int32_t> answer = player ? model.read_number() : std::nullopt;
        try {
            std::optional<ExchangeFolder::Answer> got = folder.read_answer(7);
            if (unwritten) {
                require(!got.has_value(), "an empty answer file reads as an answer");
            } else {
                require(got.has_value(), "the answer file reads as absent");
                require(player && answer, "read_answer read numbers where there are none");
                require(got->player == static_cast<uint8_t>(*player), "player number differs");
                require(got->answer == static_cast<uint8_t>(*answer), "answer number differs");
            }
        } catch (const IoError& e) {
            require(e.code() == 106, "read_answer raised code " + std::to_string(e.code()));
            require(!(player && answer), "code 106 for an answer file of two numbers");
        }
        require(!file.is_open(), "read_answer left the file open");
    }
    {
        std::optional<QuestionResults> got;
        try {
            got = folder.read_results();
        } catch (const IoError& e) {
            require(false, "read_results raised code " + std::to_string(e.code()));
        }
        require(!file.is_open(), "read_results left the file open");
        if (got) {
            require(got->position >= 1 && got->correct <= 4 && got->count <= 100 &&
                        got->question.size() <= QuestionResults::question_limit,
                    "read_results gave a header out of range");
            for (int i = 0; i < got->count; ++i) {
                const QuestionResults::Row& row = got->rows[i];
                require(row.player >= 1 && row.player <= 100 && row.answer <= 4 && row.place >= 1 &&
                            row.place <= got->count,
                        "read_results gave a row out of range");
            }
            // What was read is what a host writes: written again, it reads back the same.
            folder.write_results(*got);
            const std::optional<QuestionResults> again = folder.read_results();
            require(again && again->position == got->position && again->question == got->question &&
                        again->correct == got->correct && again->game_over == got->game_over &&
                        again->count == got->count,
                    "the results written again read back otherwise");
            for (int i = 0; i < got->count; ++i) {
                const QuestionResults::Row& a = got->rows[i];
                const QuestionResults::Row& b = again->rows[i];
                require(a.player == b.player && a.answer == b.answer && a.points == b.points &&
                            a.total == b.total && a.place == b.place,
                        "row " + std::to_string(i + 1) + " written again reads back otherwise");
            }
        }
    }
    return 0;
}

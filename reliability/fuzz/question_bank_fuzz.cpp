// The bank loader over arbitrary files. A file is either refused, with the loader's own code or
// the invalid-number error, and then the bank that was loaded before stays exactly as it was; or
// it is loaded, and then it holds the records that ReadingModel reads from the same bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "host/question_bank.h"
#include "reliability/fuzz/fuzz_support.h"
#include "reliability/fuzz/reading_model.h"

namespace {

const char good_bank[] =
    "2 + 2?\r\n3\r\n4\r\n5\r\n22\r\n2\r\n"
    "The capital of France?\r\nLyon\r\nNice\r\nParis\r\nLille\r\n3\r\n";

struct Record {
    std::string texts[5];
    int32_t correct;
};

// The records as the loader reads them: five lines and a number each, until the number reading
// reaches the end; an empty record at the end is no question. Nothing when the file would be
// refused.
std::optional<std::vector<Record>> model_records(std::string_view content) {
    ReadingModel model(content);
    std::vector<Record> records;
    for (;;) {
        Record r;
        for (std::string& text : r.texts) text = model.read_line();
        std::optional<int32_t> correct = model.read_number();
        if (!correct) return std::nullopt;
        r.correct = *correct;
        bool last = model.at_end();
        bool blank = true;
        for (const std::string& text : r.texts)
            for (char c : text) blank = blank && static_cast<unsigned char>(c) <= 32;
        if (last && r.correct == 0 && blank) break;
        if (records.size() == QuestionBank::capacity) return std::nullopt;
        if (r.correct < 1 || r.correct > 4) return std::nullopt;
        records.push_back(r);
        if (last) break;
    }
    if (records.empty()) return std::nullopt;
    return records;
}

bool plain_ascii(std::string_view bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 128) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    static const std::string good_path = put_fuzz_file("good.txt", good_bank);
    const std::string path = put_fuzz_file("bank.txt", content);

    TextLineFile file;
    static QuestionBank bank;
    bank.load(file, good_path);
    // A file that begins with a UTF-16 or UTF-32 byte-order mark is converted, or refused,
    // before its lines are read: the model of the lines does not hold for it.
    const bool wide = content.starts_with("\xFF\xFE") || content.starts_with("\xFE\xFF") ||
                      content.starts_with(std::string_view("\0\0\xFE\xFF", 4));
    const std::optional<std::vector<Record>> expected = model_records(content);
    try {
        bank.load(file, path);
    } catch (const IoError& e) {
        require(!file.is_open(), "a refused bank left the file open");
        require(e.code() == QuestionBank::refused_code || e.code() == 106,
                "the loader raised code " + std::to_string(e.code()));
        require(wide || !expected.has_value(),
                "a bank the reading rules accept was refused: " + printable(e.message()));
        require(bank.question_count() == 2 && bank.at(2).question == "The capital of France?" &&
                    bank.at(2).correct == 3,
                "a refused file changed the bank");
        return 0;
    }
    require(!file.is_open(), "the loader left the file open");
    if (wide) return 0;
    require(expected.has_value(), "a bank the reading rules refuse was loaded");
    require(bank.question_count() == expected->size(),
            "loaded " + std::to_string(bank.question_count()) + " questions, expected " +
                std::to_string(expected->size()));
    for (size_t p = 1; p <= expected->size(); ++p) {
        const Record& r = (*expected)[p - 1];
        const vopros& got = bank.at(static_cast<int>(p));
        require(got.correct == r.correct, "question " + std::to_string(p) + ": right answer");
        // Texts beyond ASCII may have been taken for UTF-8 and converted; plain ones never are.
        if (!plain_ascii(content)) continue;
        require(got.question == r.texts[0], "question " + std::to_string(p) + ": text");
        for (int n = 0; n < 4; ++n)
            require(got.answers[n] == r.texts[n + 1],
                    "question " + std::to_string(p) + ": answer " + std::to_string(n + 1));
    }
    return 0;
}

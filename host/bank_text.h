#pragma once

// The text of a bank file as the game keeps it, Windows-1251, whatever encoding the teacher's
// editor saved it in. Windows Notepad writes Windows-1251 ("ANSI"), UTF-8 or UTF-16 ("Юникод",
// with a byte-order mark); editors of other systems and old DOS programs also write KOI8-R,
// CP866 or ISO-8859-5. The conversion uses small tables of its own, so it works the same on
// every platform the game is built for.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "exchange/io_error.h"

// A character that has no Windows-1251 form and stands as "?" in the converted text.
struct ReplacedCharacter {
    size_t offset;       // where its "?" stands in the converted text
    char32_t character;  // U+FFFD for bytes that formed no character of the file's encoding
};

struct BankText {
    Text text;  // Windows-1251; an end-of-file mark and what follows it are kept as they were
    const char* encoding = "Windows-1251";  // the name the quiz master knows it by
    // yes when the encoding was judged by the letters alone, which can be wrong
    bool guessed = false;
    std::vector<ReplacedCharacter> replaced;  // in the order of the text
};

// The bytes of a bank file as Windows-1251 text. A UTF-16 file is known by its byte-order mark,
// a UTF-8 one by being valid UTF-8 with something beyond ASCII (a Windows-1251 file with
// Russian in it practically never is). Any other file is one byte per character, and it is
// Windows-1251 unless its letters cannot be Russian in Windows-1251 but are in KOI8-R, CP866 or
// ISO-8859-5 (likely_single_byte_encoding tells how that is judged). Gives nothing for a file
// whose encoding the game cannot convert (UTF-32), naming it in `unconvertible`.
std::optional<BankText> decode_bank(std::string_view bytes, const char** unconvertible);

// The single-byte encoding the letters of the bytes are most likely written in: "Windows-1251",
// "KOI8-R", "CP866" or "ISO-8859-5". Only the bytes up to the first end-of-file mark count.
const char* likely_single_byte_encoding(std::string_view bytes);

// What kind of file that is not text the bytes look like, in Russian (Windows-1251): "картинка
// PNG", "архив ZIP", ...; nothing when they may well be text.
std::optional<Text> non_text_kind(std::string_view bytes);

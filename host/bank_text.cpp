#include "host/bank_text.h"

#include <algorithm>
#include <array>
#include <utility>

#include "exchange/code_page.h"

namespace {

// The characters of bytes 128 to 255 in the single-byte Cyrillic encodings other than
// Windows-1251, whose table belongs to the system's own code page (code_page.h).
constexpr char16_t koi8_r[128] = {
    0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524, 0x252C, 0x2534, 0x253C, 0x2580,
    0x2584, 0x2588, 0x258C, 0x2590, 0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248,
    0x2264, 0x2265, 0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7, 0x2550, 0x2551, 0x2552, 0x0451,
    0x2553, 0x2554, 0x2555, 0x2556, 0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x255C, 0x255D, 0x255E,
    0x255F, 0x2560, 0x2561, 0x0401, 0x2562, 0x2563, 0x2564, 0x2565, 0x2566, 0x2567, 0x2568, 0x2569,
    0x256A, 0x256B, 0x256C, 0x00A9, 0x044E, 0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433,
    0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x044F, 0x0440, 0x0441,
    0x0442, 0x0443, 0x0436, 0x0432, 0x044C, 0x044B, 0x0437, 0x0448, 0x044D, 0x0449, 0x0447, 0x044A,
    0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413, 0x0425, 0x0418, 0x0419, 0x041A,
    0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x042F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0416, 0x0412,
    0x042C, 0x042B, 0x0417, 0x0428, 0x042D, 0x0429, 0x0427, 0x042A,
};
constexpr char16_t cp866[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433,
    0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C, 0x044D, 0x044E, 0x044F, 0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};
constexpr char16_t iso_8859_5[128] = {
    0x0080, 0x0081, 0x0082, 0x0083, 0x0084, 0x0085, 0x0086, 0x0087, 0x0088, 0x0089, 0x008A, 0x008B,
    0x008C, 0x008D, 0x008E, 0x008F, 0x0090, 0x0091, 0x0092, 0x0093, 0x0094, 0x0095, 0x0096, 0x0097,
    0x0098, 0x0099, 0x009A, 0x009B, 0x009C, 0x009D, 0x009E, 0x009F, 0x00A0, 0x0401, 0x0402, 0x0403,
    0x0404, 0x0405, 0x0406, 0x0407, 0x0408, 0x0409, 0x040A, 0x040B, 0x040C, 0x00AD, 0x040E, 0x040F,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433,
    0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C, 0x044D, 0x044E, 0x044F, 0x2116, 0x0451, 0x0452, 0x0453, 0x0454, 0x0455, 0x0456, 0x0457,
    0x0458, 0x0459, 0x045A, 0x045B, 0x045C, 0x00A7, 0x045E, 0x045F,
};

constexpr char32_t replacement = 0xFFFD;
constexpr char end_of_file_mark = 26;

// Windows-1251 as the system's code page defines it: the character of each byte from 128 up,
// and the way back, sorted by character.
struct Windows1251 {
    std::array<char32_t, 128> of_byte{};
    std::array<std::pair<char32_t, unsigned char>, 128> by_character{};
    size_t characters = 0;
};

char32_t first_character(std::string_view utf8);

const Windows1251& windows_1251() {
    static const Windows1251 table = [] {
        Windows1251 t;
        for (int byte = 128; byte < 256; ++byte) {
            char32_t c = first_character(utf8_from_cp1251(std::string(1, static_cast<char>(byte))));
            t.of_byte[byte - 128] = c;
            if (c != replacement)
                t.by_character[t.characters++] = {c, static_cast<unsigned char>(byte)};
        }
        std::sort(t.by_character.begin(), t.by_character.begin() + t.characters);
        return t;
    }();
    return table;
}

// The UTF-8 sequence at the start of `bytes`: its character and its length; U+FFFD and 1 for a
// byte that begins no valid sequence.
std::pair<char32_t, size_t> utf8_sequence(std::string_view bytes) {
    auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) return {lead, 1};
    size_t length;
    char32_t min;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, min = 0x10000;
    } else {
        return {replacement, 1};
    }
    if (bytes.size() < length) return {replacement, 1};
    char32_t value = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        auto next = static_cast<unsigned char>(bytes[k]);
        if ((next & 0xC0) != 0x80) return {replacement, 1};
        value = (value << 6) | (next & 0x3F);
    }
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return {replacement, 1};
    return {value, length};
}

char32_t first_character(std::string_view utf8) {
    return utf8.empty() ? replacement : utf8_sequence(utf8).first;
}

// Appends the Windows-1251 form of a character, or "?" noted as replaced.
void put(char32_t c, BankText& out) {
    if (c < 0x80) {
        out.text += static_cast<char>(c);
        return;
    }
    const Windows1251& table = windows_1251();
    auto end = table.by_character.begin() + table.characters;
    auto found = std::lower_bound(table.by_character.begin(), end, std::pair(c, '\0'),
                                  [](const auto& a, const auto& b) { return a.first < b.first; });
    if (found != end && found->first == c) {
        out.text += static_cast<char>(found->second);
        return;
    }
    out.replaced.push_back({out.text.size(), c});
    out.text += '?';
}

void decode_utf8(std::string_view bytes, BankText& out) {
    while (!bytes.empty()) {
        auto [c, length] = utf8_sequence(bytes);
        put(c, out);
        bytes.remove_prefix(length);
    }
}

void decode_utf16(std::string_view bytes, bool big_endian, BankText& out) {
    auto unit = [&](size_t i) -> char32_t {
        auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return big_endian ? (a << 8 | b) : (b << 8 | a);
    };
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
            char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (c >= 0xD800 && c <= 0xDFFF) c = replacement;
        put(c, out);
    }
    if (i < bytes.size()) put(replacement, out);  // half a character at the end
}

void decode_single_byte(std::string_view bytes, const char16_t* table, BankText& out) {
    for (char byte : bytes) {
        auto b = static_cast<unsigned char>(byte);
        put(b < 0x80 ? b : table[b - 0x80], out);
    }
}

struct SingleByte {
    const char* name;
    const char16_t* table;  // nullptr for Windows-1251
};

constexpr SingleByte single_byte_encodings[] = {
    {"Windows-1251", nullptr},
    {"KOI8-R", koi8_r},
    {"CP866", cp866},
    {"ISO-8859-5", iso_8859_5},
};

// The ten most frequent letters of Russian text: о е а и н т с р в л. Together they make about
// two thirds of the letters of any Russian text of some length, while the letters that another
// encoding's bytes show in their place make about a third.
bool frequent_russian_letter(char32_t c) {
    if (c >= 0x0410 && c <= 0x042F) c += 0x20;  // lower case
    switch (c) {
        case U'о':
        case U'е':
        case U'а':
        case U'и':
        case U'н':
        case U'т':
        case U'с':
        case U'р':
        case U'в':
        case U'л':
            return true;
        default:
            return false;
    }
}

char32_t character_of(const SingleByte& encoding, unsigned char byte) {
    if (encoding.table == nullptr) return windows_1251().of_byte[byte - 0x80];
    return encoding.table[byte - 0x80];
}

bool starts_with(std::string_view bytes, std::string_view mark) {
    return bytes.substr(0, mark.size()) == mark;
}

// Many valid UTF-8 sequences of two or more bytes and few bytes that fit none: a UTF-8 file
// spoilt in a few places. In Windows-1251 Russian, a capital letter followed by a byte of 128 to
// 191 (the only valid sequences there can be) is rare.
bool mostly_utf8(std::string_view bytes) {
    size_t valid = 0, invalid = 0;
    while (!bytes.empty()) {
        auto [c, length] = utf8_sequence(bytes);
        if (length > 1) ++valid;
        if (c == replacement && length == 1) ++invalid;
        bytes.remove_prefix(length);
    }
    return valid >= 8 && invalid * 10 <= valid;
}

size_t likely_single_byte(std::string_view bytes);

bool has_high_byte(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

// The share of the bytes from 128 up that stand for one of the ten frequent letters, in each
// encoding. Windows-1251 keeps the file unless its share is low (under 0.45: correctly read
// Russian gives 0.55 to 0.75, another encoding's Russian about 0.3) and another encoding's
// share is high (0.5 or more) and clearly higher. With fewer than 24 such bytes nothing is
// judged: the file stays Windows-1251. So the test errs only on files that are not Russian
// prose: a bank of a few short words, of abbreviations, or in another language written with a
// single-byte encoding, may be taken for Windows-1251 when it is not (and then shows as
// garbage, as before), or, far more rarely, for one of the others.
const char* likely_single_byte_encoding(std::string_view bytes) {
    return single_byte_encodings[likely_single_byte(bytes.substr(0, bytes.find(end_of_file_mark)))]
        .name;
}

namespace {

size_t likely_single_byte(std::string_view bytes) {
    size_t high = 0;
    size_t frequent[std::size(single_byte_encodings)] = {};
    for (char byte : bytes) {
        auto b = static_cast<unsigned char>(byte);
        if (b < 0x80) continue;
        ++high;
        for (size_t e = 0; e < std::size(single_byte_encodings); ++e)
            if (frequent_russian_letter(character_of(single_byte_encodings[e], b))) ++frequent[e];
    }
    const size_t windows = 0;
    if (high < 24) return windows;
    const double own = static_cast<double>(frequent[0]) / high;
    if (own >= 0.45) return windows;
    size_t best = 0;
    for (size_t e = 1; e < std::size(single_byte_encodings); ++e)
        if (frequent[e] > frequent[best]) best = e;
    const double other = static_cast<double>(frequent[best]) / high;
    if (other >= 0.5 && other >= own + 0.15) return best;
    return windows;
}

}  // namespace

std::optional<BankText> decode_bank(std::string_view bytes, const char** unconvertible) {
    BankText out;
    out.text.reserve(bytes.size());
    if (starts_with(bytes, std::string_view("\xFF\xFE\0\0", 4)) ||
        starts_with(bytes, std::string_view("\0\0\xFE\xFF", 4))) {
        *unconvertible = "UTF-32";
        return std::nullopt;
    }
    if (starts_with(bytes, "\xFF\xFE") || starts_with(bytes, "\xFE\xFF")) {
        const bool big_endian = bytes[0] == '\xFE';
        out.encoding = big_endian ? "UTF-16 BE" : "UTF-16 LE";
        decode_utf16(bytes.substr(2), big_endian, out);
        return out;
    }
    // Nothing after the first end-of-file mark is ever read, so only what stands before it
    // tells the encoding; the mark and the rest are kept as they are.
    const std::string_view data = bytes.substr(0, bytes.find(end_of_file_mark));
    constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";
    if (has_high_byte(data) &&
        (is_valid_utf8(data) || starts_with(data, utf8_mark) || mostly_utf8(data))) {
        out.encoding = "UTF-8";
        std::string_view text = data;
        if (starts_with(text, utf8_mark)) text.remove_prefix(utf8_mark.size());
        decode_utf8(text, out);
        out.text.append(bytes.substr(data.size()));
        return out;
    }
    const SingleByte& encoding = single_byte_encodings[likely_single_byte(data)];
    out.encoding = encoding.name;
    out.guessed = encoding.table != nullptr;
    if (encoding.table == nullptr) {
        out.text.assign(bytes);  // the system's own code page: taken byte for byte
        return out;
    }
    decode_single_byte(data, encoding.table, out);
    out.text.append(bytes.substr(data.size()));
    return out;
}

std::optional<Text> non_text_kind(std::string_view bytes) {
    static const std::pair<std::string_view, const char*> signatures[] = {
        {"\x89PNG", "картинка PNG"},
        {"\xFF\xD8\xFF", "фотография JPEG"},
        {"GIF8", "картинка GIF"},
        {"%PDF", "документ PDF"},
        {"PK\x03\x04", "архив ZIP (так записаны и документы Word .docx, LibreOffice .odt)"},
        {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", "документ Word или Excel (.doc, .xls)"},
        {"{\\rtf", "документ RTF (Word, WordPad)"},
        {"Rar!", "архив RAR"},
        {"7z\xBC\xAF\x27\x1C", "архив 7z"},
        {"\x1F\x8B", "архив gzip"},
    };
    for (const auto& [signature, kind] : signatures)
        if (starts_with(bytes, signature)) return cp1251_from_utf8(kind);
    // Text holds no byte 0 and hardly any other control byte; tabs, line ends, form feeds and
    // the end-of-file mark are text.
    const std::string_view start = bytes.substr(0, 64 * 1024);
    size_t control = 0;
    for (char byte : start) {
        auto b = static_cast<unsigned char>(byte);
        if (b == 0) return cp1251_from_utf8("файл программы или данных: в нём есть нулевые байты");
        if (b < 32 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != end_of_file_mark)
            ++control;
    }
    if (control > 0 && control * 20 >= start.size())
        return cp1251_from_utf8("файл программы или данных: в нём много управляющих байтов");
    return std::nullopt;
}

#include "exchange/code_page.h"

#include <array>
#include <cstdint>

// Windows-1251 is converted by a table of its own, the same on every system: the systems' own
// converters differ (Windows picks a "best fit", so that "Ł" would become "L"), and a name must
// read the same on a Linux and a Windows computer in one classroom.

namespace {

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";
constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

// The characters of bytes 128 to 255; 0 for the one byte, 152, that has none.
constexpr std::array<char16_t, 128> upper_half = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The byte for a character, or none.
int cp1251_byte(char32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    for (std::size_t i = 0; i < upper_half.size(); ++i)
        if (upper_half[i] != 0 && upper_half[i] == c) return static_cast<int>(0x80 + i);
    return -1;
}

// One UTF-8 sequence from the start of `bytes`: its character and length, or character -1
// and the length to skip (the lead byte and the continuation bytes it claims) when it is no
// valid UTF-8.
struct Decoded {
    std::int32_t character;
    std::size_t length;
};

Decoded decode_one(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) return {lead, 1};
    std::size_t expected;
    char32_t value, min;
    if ((lead & 0xE0) == 0xC0) {
        expected = 2, value = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        expected = 3, value = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        expected = 4, value = lead & 0x07, min = 0x10000;
    } else {
        return {-1, 1};
    }
    std::size_t length = 1;
    while (length < expected && length < bytes.size() &&
           (static_cast<unsigned char>(bytes[length]) & 0xC0) == 0x80)
        value = value << 6 | (static_cast<unsigned char>(bytes[length++]) & 0x3F);
    // Cut off, overlong, a surrogate or past Unicode: no character.
    if (length < expected || value < min || value > 0x10FFFF ||
        (value >= 0xD800 && value <= 0xDFFF))
        return {-1, length};
    return {static_cast<std::int32_t>(value), length};
}

}  // namespace

Text cp1251_from_utf8(std::string_view utf8) {
    Text text;
    text.reserve(utf8.size());
    while (!utf8.empty()) {
        const Decoded d = decode_one(utf8);
        const int byte = d.character < 0 ? -1 : cp1251_byte(static_cast<char32_t>(d.character));
        text += byte < 0 ? '?' : static_cast<char>(byte);
        utf8.remove_prefix(d.length);
    }
    return text;
}

std::string utf8_from_cp1251(std::string_view text) {
    std::string utf8;
    utf8.reserve(text.size() * 2);
    for (char byte : text) {
        const auto b = static_cast<unsigned char>(byte);
        if (b < 0x80) {
            utf8 += byte;
        } else if (char16_t c = upper_half[b - 0x80]; c != 0) {
            append_utf8(utf8, c);
        } else {
            utf8 += replacement_character;
        }
    }
    return utf8;
}

bool is_valid_utf8(std::string_view bytes) {
    if (bytes.substr(0, utf8_bom.size()) == utf8_bom) bytes.remove_prefix(utf8_bom.size());
    while (!bytes.empty()) {
        const Decoded d = decode_one(bytes);
        if (d.character < 0) return false;
        bytes.remove_prefix(d.length);
    }
    return true;
}

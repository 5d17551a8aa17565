#include "exchange/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace {

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

// One conversion through iconv. `replacement` stands in for each character the target cannot
// hold or each byte the source does not define; conversion then goes on after it.
std::string convert(const char* to, const char* from, std::string_view input,
                    std::string_view replacement) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
    std::string output;
    char buffer[256];
    char* in = const_cast<char*>(input.data());
    size_t in_left = input.size();
    while (in_left > 0) {
        char* out = buffer;
        size_t out_left = sizeof buffer;
        size_t result = iconv(cd, &in, &in_left, &out, &out_left);
        output.append(buffer, out - buffer);
        if (result != static_cast<size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        // EILSEQ: a character without a form in the target, or a byte the source does not
        // define. EINVAL: a sequence cut off at the end. Either way one character is replaced.
        output += replacement;
        if (std::string_view(from) == "UTF-8") {
            // Skip the whole UTF-8 sequence: its lead byte and the continuation bytes it claims.
            auto lead = static_cast<unsigned char>(*in);
            size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            size_t length = 1;
            while (length < expected && length < in_left &&
                   (static_cast<unsigned char>(in[length]) & 0xC0) == 0x80)
                ++length;
            in += length;
            in_left -= length;
        } else {
            ++in;
            --in_left;
        }
    }
    iconv_close(cd);
    return output;
}

}  // namespace

Text cp1251_from_utf8(std::string_view utf8) {
    return convert("CP1251", "UTF-8", utf8, "?");
}

std::string utf8_from_cp1251(std::string_view text) {
    return convert("UTF-8", "CP1251", text, "\xEF\xBF\xBD");
}

bool is_valid_utf8(std::string_view bytes) {
    if (bytes.substr(0, utf8_bom.size()) == utf8_bom) bytes.remove_prefix(utf8_bom.size());
    size_t i = 0;
    while (i < bytes.size()) {
        auto lead = static_cast<unsigned char>(bytes[i]);
        size_t length;
        unsigned min;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, min = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, min = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, min = 0x10000;
        } else {
            return false;
        }
        if (i + length > bytes.size()) return false;
        unsigned value = lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            value = (value << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are not UTF-8.
        if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

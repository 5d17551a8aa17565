// The code page conversions over arbitrary bytes, as the windows apply them to every name and
// question they show or take: Windows-1251 to UTF-8 always gives valid UTF-8, and converting
// back gives the original bytes, except 0x98, which has no character and comes back as "?".
// UTF-8 of any kind, broken or not, converts without a fault.

#include <cstdint>
#include <string>

#include "exchange/code_page.h"
#include "reliability/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string utf8 = utf8_from_cp1251(bytes);
    require(is_valid_utf8(utf8), "not UTF-8: " + printable(utf8));
    std::string expected(bytes);
    for (char& c : expected)
        if (static_cast<unsigned char>(c) == 0x98) c = '?';
    const Text back = cp1251_from_utf8(utf8);
    require(back == expected, "round trip gave \"" + printable(back) + "\"");

    // The same bytes taken as UTF-8 typed into a window.
    const Text text = cp1251_from_utf8(bytes);
    require(text.size() <= bytes.size(), "a conversion to Windows-1251 grew");
    if (is_valid_utf8(bytes)) {
        const std::string again = utf8_from_cp1251(text);
        require(is_valid_utf8(again), "not UTF-8 after a round trip");
    }
    return 0;
}

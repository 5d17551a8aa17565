#pragma once

#include <string>
#include <string_view>

#include "exchange/io_error.h"

// Conversions between the system's Windows-1251 text and UTF-8, the encoding of the screen and
// of this source code. Characters that Windows-1251 cannot hold become "?"; bytes that have no
// character in Windows-1251 become U+FFFD.
Text cp1251_from_utf8(std::string_view utf8);
std::string utf8_from_cp1251(std::string_view text);

// yes when the bytes form valid UTF-8 (a leading byte-order mark allowed).
bool is_valid_utf8(std::string_view bytes);

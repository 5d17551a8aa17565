#include "exchange/code_page.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(CodePage, RussianTextRoundTrips) {
    const std::string utf8 = "Кругозорка: Ёлка, ёж, «Да» — №1";
    Text text = cp1251_from_utf8(utf8);
    EXPECT_EQ(text.size(), 31u);  // one byte per character
    EXPECT_EQ(text.substr(0, 3), "\xca\xf0\xf3");
    EXPECT_EQ(utf8_from_cp1251(text), utf8);
}

TEST(CodePage, CharactersWithoutAWindows1251FormBecomeQuestionMarks) {
    EXPECT_EQ(cp1251_from_utf8("a€b"),
              "a\x88"
              "b");  // the euro sign has one
    EXPECT_EQ(cp1251_from_utf8("a中b😀c"), "a?b?c");
    EXPECT_EQ(cp1251_from_utf8("\xff\xfe"
                               "x"),
              "??x");  // not UTF-8 at all
}

TEST(CodePage, UndefinedByteShowsAsReplacementCharacter) {
    EXPECT_EQ(utf8_from_cp1251("a\x98"
                               "b"),
              "a\xEF\xBF\xBD"
              "b");
}

// Every byte but 152 (which Windows-1251 leaves undefined) stands for one character of its own
// and comes back from it unchanged; the Cyrillic alphabet lies where Windows puts it.
TEST(CodePage, EveryByteHasItsOwnCharacterAndComesBack) {
    std::set<std::string> characters;
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE("byte " + std::to_string(b));
        const Text byte(1, static_cast<char>(b));
        const std::string utf8 = utf8_from_cp1251(byte);
        EXPECT_TRUE(is_valid_utf8(utf8));
        if (b == 0x98) {
            EXPECT_EQ(utf8, "\xEF\xBF\xBD");
            continue;
        }
        EXPECT_EQ(cp1251_from_utf8(utf8), byte);
        EXPECT_TRUE(characters.insert(utf8).second) << "shared with another byte: " << utf8;
    }
    EXPECT_EQ(characters.size(), 255u);
    EXPECT_EQ(utf8_from_cp1251("\xC0\xDF\xE0\xFF\xA8\xB8\xB9\x88\x96\xAB\xBB"), "АЯаяЁё№€–«»");
}

// No "best fit": a character Windows-1251 lacks becomes "?", however much it looks like one it
// has, so that a name reads the same on every computer.
TEST(CodePage, LookalikesAreNotSubstituted) {
    struct Case {
        const char* utf8;
        const char* cp1251;
    };
    const Case cases[] = {
        {"Łukasz", "?ukasz"},
        {"Müller", "M?ller"},
        {"café", "caf?"},
        {"straße", "stra?e"},
        {"Ǆ", "?"},
        {"ﬁne", "?ne"},
        {"½", "?"},
        {"Ω", "?"},
        {"\xEF\xBB\xBF"
         "a",
         "?a"},
    };
    for (const Case& c : cases) EXPECT_EQ(cp1251_from_utf8(c.utf8), c.cp1251) << c.utf8;
}

TEST(CodePage, RecognisesValidUtf8) {
    EXPECT_TRUE(is_valid_utf8("plain ascii"));
    EXPECT_TRUE(is_valid_utf8("Кругозорка"));
    EXPECT_TRUE(
        is_valid_utf8("\xEF\xBB\xBF"
                      "Да"));
    EXPECT_FALSE(is_valid_utf8("\xca\xf0\xf3"));  // Windows-1251 Cyrillic
    EXPECT_FALSE(is_valid_utf8("\xC0\x80"));      // overlong
    EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));  // surrogate
    EXPECT_FALSE(is_valid_utf8("\xD0"));          // cut off
}

}  // namespace

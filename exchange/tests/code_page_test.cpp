#include "exchange/code_page.h"

#include <gtest/gtest.h>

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

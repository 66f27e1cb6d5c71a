/*
 * Tests conversion between byte strings in a given code page and UTF-16, and between UTF-16 and
 * UTF-8 or little-endian bytes. Round trips show that decoding and encoding agree. Characters a
 * page cannot hold become '?', and an unsupported page number falls back to the system page.
 */
#include <gtest/gtest.h>

#include "platform/CodePages.h"

using namespace kvd;

TEST(CodePages, Cyrillic1251RoundTrips) {
    const std::string bytes = "\xcf\xf0\xe8\xe2\xe5\xf2";  // "Привет" in 1251
    std::u16string text = AnsiToUnicode(1251, bytes);
    EXPECT_EQ(Utf16ToUtf8(text), "Привет");
    EXPECT_EQ(UnicodeToAnsi(1251, text), bytes);
}

TEST(CodePages, Japanese932RoundTrips) {
    std::u16string text = Utf8ToUtf16("日本語テキスト");
    std::string bytes = UnicodeToAnsi(932, text);
    EXPECT_EQ(bytes.size(), 14u);  // two bytes per character
    EXPECT_EQ(AnsiToUnicode(932, bytes), text);
}

TEST(CodePages, CharacterOutside1252BecomesQuestionMark) {
    std::u16string text = Utf8ToUtf16("a\u0416b\u20ACc");  // Zhe is not in 1252, the euro sign is
    EXPECT_EQ(UnicodeToAnsi(1252, text), "a?b\x80" "c");
    // A character outside the basic plane is one "?", not two.
    EXPECT_EQ(UnicodeToAnsi(1252, Utf8ToUtf16("x\U0001F600y")), "x?y");
}

TEST(CodePages, UnusablePageFallsBackToTheSystemPage) {
    EXPECT_FALSE(IsCodePageSupported(12345));
    // 12345 is not supported, so the system page does the work in both directions.
    EXPECT_EQ(Utf16ToUtf8(AnsiToUnicode(12345, "caf\xe9")), "café");
    EXPECT_EQ(UnicodeToAnsi(12345, u"caf\u00e9"), "caf\xe9");
    EXPECT_EQ(AnsiToUnicode(1252, ""), u"");
}

TEST(CodePages, SpecialPagesResolve) {
    EXPECT_TRUE(IsCodePageSupported(CP_ACP));
    EXPECT_TRUE(IsCodePageSupported(CP_OEMCP));
    EXPECT_TRUE(IsCodePageSupported(CP_MACCP));
    EXPECT_TRUE(IsCodePageSupported(1361));
    EXPECT_EQ(Utf16ToUtf8(AnsiToUnicode(CP_OEMCP, "\x82")), "é");
}

TEST(CodePages, Utf8AndUtf16LeBytes) {
    std::u16string t = Utf8ToUtf16("é€\U0001F600");
    // The character outside the basic plane takes a surrogate pair, so there are four code units.
    EXPECT_EQ(t.size(), 4u);
    EXPECT_EQ(Utf16ToUtf8(t), "é€\U0001F600");
    EXPECT_EQ(Utf16ToBytes(u"Ab"), std::string("A\0b\0", 4));
    // An odd trailing byte is dropped.
    EXPECT_EQ(BytesToUtf16(std::string("A\0b\0c", 5)), u"Ab");
}

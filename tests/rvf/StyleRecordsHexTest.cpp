/*
 * Checks the hex codes used for list format strings. FormatStringToCode writes each byte as two
 * upper-case digits and FormatStringWToCode writes each UTF-16 unit as four digits, most
 * significant first. CodeToFormatString and CodeToFormatStringW accept digits in either case and
 * turn malformed codes into empty or shortened strings.
 */
#include <gtest/gtest.h>

#include "rvf/StyleRecords.h"

namespace kvd {
namespace {

TEST(FormatStringCode, BytesAsTwoUpperCaseDigits) {
    EXPECT_EQ(FormatStringToCode("ABC"), "414243");
    EXPECT_EQ(FormatStringToCode("\xB7"), "B7");
    EXPECT_EQ(FormatStringToCode(std::string("\x00\xFF%", 3)), "00FF25");
    // An empty string encodes to an empty code, with no marker of its own.
    EXPECT_EQ(FormatStringToCode(""), "");
}

TEST(FormatStringCode, UnicodeAsFourDigitsMostSignificantFirst) {
    EXPECT_EQ(FormatStringWToCode(u"\u2022"), "2022");
    EXPECT_EQ(FormatStringWToCode(u"A\uFFFF"), "0041FFFF");
}

struct DecodeCase {
    const char* Code;
    std::string Expected;
};

class FormatStringDecode : public ::testing::TestWithParam<DecodeCase> {};

// Each DecodeCase pairs a code with the 8-bit string it must decode to.
TEST_P(FormatStringDecode, EightBit) { EXPECT_EQ(CodeToFormatString(GetParam().Code), GetParam().Expected); }

// The length is checked before any digit. "414" and "4" decode to nothing at all, not to their
// whole leading pairs. A bad digit keeps the pairs before it: "41G243" gives "A" and "4142-3"
// gives "AB".
INSTANTIATE_TEST_SUITE_P(Cases, FormatStringDecode,
                         ::testing::Values(DecodeCase{"414243", "ABC"}, DecodeCase{"b7", "\xB7"},
                                           DecodeCase{"414", ""}, DecodeCase{"4", ""}, DecodeCase{"", ""},
                                           DecodeCase{"41G243", "A"}, DecodeCase{"4 4243", ""},
                                           DecodeCase{"4142-3", "AB"}));

TEST(FormatStringDecode, Unicode) {
    EXPECT_EQ(CodeToFormatStringW("2022"), u"\u2022");
    EXPECT_EQ(CodeToFormatStringW("0041fffF"), u"A\uFFFF");
    // A length that is not a multiple of four yields nothing. A bad digit stops decoding after the
    // whole groups before it, as "2022004x" shows.
    EXPECT_EQ(CodeToFormatStringW("202"), u"");
    EXPECT_EQ(CodeToFormatStringW("20221"), u"");
    EXPECT_EQ(CodeToFormatStringW("2022004x"), u"\u2022");
}

TEST(FormatStringDecode, RoundTripOfEveryByte) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    // Every byte value 0 to 255, NUL and bytes above 0x7F included, must survive encoding and
    // decoding unchanged.
    EXPECT_EQ(CodeToFormatString(FormatStringToCode(all)), all);
}

}  // namespace
}  // namespace kvd

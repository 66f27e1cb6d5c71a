// Character properties from ICU as layout uses them: upper case for all-capitals styles, reading direction
// for right-to-left reordering, line-break classes and dictionary breaks for Unicode text. The cases lie
// beyond small hand-made tables: Armenian, Georgian, supplementary characters, Hebrew with digits, Thai.
#include <gtest/gtest.h>

#include <string>

#include "layout/RVLineBreak.h"
#include "platform/Unicode.h"

namespace kvd {
namespace {

TEST(UnicodeProperties, UpperCaseCoversEveryScriptAndKeepsTheLength) {
    struct TCase {
        std::u16string In, Out;
    };
    const TCase cases[] = {
        {u"abc \u00e9\u00ff", u"ABC \u00c9\u0178"},
        {u"\u0562\u0561\u0580\u0587",
         u"\u0532\u0531\u0550\u0587"},                   // Armenian; the ligature has no simple upper
        {u"\u10d0\u10d1\u10d2", u"\u1c90\u1c91\u1c92"},  // Georgian Mkhedruli to Mtavruli
        {u"\u03c3\u03c2\u1f00", u"\u03a3\u03a3\u1f08"},  // Greek, final sigma, extended
        {u"\u0458\u04cf", u"\u0408\u04c0"},              // Cyrillic beyond the basic block
        {u"\U00010428x", u"\U00010400X"},                // Deseret: a surrogate pair
        {u"\u00df\u0149", u"\u00df\u0149"},              // no one-for-one upper case: unchanged, never longer
    };
    for (const TCase& c : cases) {
        std::u16string s = c.In;
        UnicodeUpperCase(s);
        EXPECT_EQ(s, c.Out);
    }
}

TEST(UnicodeProperties, ReadingDirectionOfStrongWeakAndSupplementaryCharacters) {
    const std::u16string hebrew = u"\u05e9\u05dc\u05d5\u05dd 123";
    EXPECT_EQ(UnicodeDirection(CodePointAt(hebrew, 0)), udRightToLeft);
    EXPECT_EQ(UnicodeDirection(CodePointAt(hebrew, hebrew.size() - 1)), udNeutral);  // a digit is weak
    EXPECT_EQ(UnicodeDirection(u'\u0627'), udRightToLeft);                           // Arabic letter
    EXPECT_EQ(UnicodeDirection(u'\u0661'), udNeutral);                               // Arabic-Indic digit
    EXPECT_EQ(UnicodeDirection(u'\u07ca'), udRightToLeft);                           // NKo
    EXPECT_EQ(UnicodeDirection(u'\u200f'), udRightToLeft);                           // right-to-left mark
    EXPECT_EQ(UnicodeDirection(u'\u0531'), udLeftToRight);                           // Armenian
    EXPECT_EQ(UnicodeDirection(u'\u0300'), udNeutral);                               // combining mark
    const std::u16string adlam = u"\U0001E900";
    EXPECT_EQ(UnicodeDirection(CodePointAt(adlam, 0)), udRightToLeft);  // either half of the pair
    EXPECT_EQ(UnicodeDirection(CodePointAt(adlam, 1)), udRightToLeft);
}

TEST(UnicodeProperties, LineBreakClassesBeyondLatin1) {
    struct TCase {
        char16_t Ch;
        TRVLineBreakClass Class;
    };
    const TCase cases[] = {
        {u'\u3001', lbCL}, {u'\u300c', lbOP}, {u'\u3041', lbNS}, {u'\u4e00', lbID},
        {u'\uac00', lbID}, {u'\u0301', lbCM}, {u'\u200b', lbZW}, {u'\u2014', lbB2},
        {u'\u2026', lbIN}, {u'\u0e51', lbNU}, {u'\u1100', lbID},  // a hangul leading consonant
        {u'\u05be', lbBA},                                        // Hebrew maqaf
        {u'\u0531', lbAL},
    };
    for (const TCase& c : cases) EXPECT_EQ(RVLineBreakClass(c.Ch), c.Class) << std::hex << int(c.Ch);
    // The rows the format gives for Latin-1 stay as it gives them.
    EXPECT_EQ(RVLineBreakClass(u'\u00b4'), lbBB);
    EXPECT_EQ(RVLineBreakClass(u'$'), lbPR);
}

// Thai writes words without spaces: a long line breaks where a word ends, not nowhere and not inside one.
TEST(UnicodeProperties, ThaiBreaksAtWordEnds) {
    // "ภาษา" "ไทย" "ง่าย" "นิด" "เดียว": language, Thai, easy, a little (words end after 3, 6, 10, 13).
    const std::u16string thai =
        u"\u0e20\u0e32\u0e29\u0e32\u0e44\u0e17\u0e22\u0e07\u0e48\u0e32\u0e22"
        u"\u0e19\u0e34\u0e14\u0e40\u0e14\u0e35\u0e22\u0e27";
    const int b = RVFindBreakUnicode(thai, 9);
    EXPECT_TRUE(b == 6 || b == 3) << b;  // after "ไทย" (or after "ภาษา")
    const int later = RVFindBreakUnicode(thai, 15);
    EXPECT_TRUE(later == 13 || later == 10) << later;  // after "นิด" (or "ง่าย")
}

}  // namespace
}  // namespace kvd

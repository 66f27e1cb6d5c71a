#include <gtest/gtest.h>

#include "layout/CRVFData.h"

using namespace kvd;

TEST(DrawItemText, PiecesOfTheDisplayTextWithASoftHyphenAtTheWrap) {
    const std::u16string stored = u"hy\u00ADphen";
    const std::u16string display = stored;
    struct TCase {
        int Offs, Length;
        std::u16string Expected;
    };
    for (const TCase& c : {TCase{1, 3, u"hy-"},            // wraps after the soft hyphen: shown
                           TCase{4, 4, u"phen"},           // the rest
                           TCase{1, 7, u"hy\u00ADphen"},   // no wrap there: left as it is
                           TCase{7, 5, u"n"},              // clipped to the text
                           TCase{9, 2, u""},               // past the end
                           TCase{1, 0, u""}}) {
        SCOPED_TRACE(c.Offs);
        EXPECT_EQ(DrawItemText(display, stored, c.Offs, c.Length), c.Expected);
    }
}

TEST(DrawItemText, AStoredTextShorterThanTheDisplayTextIsNotReadPastItsEnd) {
    EXPECT_EQ(DrawItemText(u"abcdef", u"ab", 1, 4), u"abcd");
}

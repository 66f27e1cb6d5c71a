// Line breaking, justification, alignment and spacing on the fixed-metrics canvas (8 px per character,
// ascent 10, descent 3: a line of one style is 13 pixels high).
#include <gtest/gtest.h>

#include "tests/layout/FormatTestUtil.h"

namespace kvd::test {
namespace {

// "aaaa bbbb cccc" is 14 characters, 112 pixels, over the 100-pixel width. The break falls at the
// space after "bbbb", and that space is dropped. Offsets count from 1, so the second piece starts
// at 11, the first "c". Two lines of 13 give a height of 26.
TEST(FormatLines, SpaceAtWrapPointIsTrimmed) {
    TFormatEnv e;
    e.Text("aaaa bbbb cccc");
    e.Format();
    ASSERT_EQ(e.Count(), 2);
    EXPECT_EQ(e.DText(0), "aaaa bbbb");
    // The nine characters "aaaa bbbb" at 8 pixels each make 72; the trimmed space adds nothing to
    // the width.
    EXPECT_EQ(e.DI(0).Width, 72);
    EXPECT_EQ(e.DText(1), "cccc");
    EXPECT_EQ(e.DI(1).Offs, 11);
    EXPECT_TRUE(e.DI(1).FromNewLine);
    EXPECT_EQ(e.DI(1).Left, 0);
    EXPECT_EQ(e.DI(0).Top, 0);
    EXPECT_EQ(e.DI(1).Top, 13);
    EXPECT_EQ(e.D().DocumentHeight, 26);
}

TEST(FormatLines, WithoutTrimmingTheSpaceStaysAtTheLineEnd) {
    TFormatEnv e;
    // Clearing rvflTrimLineSpaces from the default flags keeps the wrap-point space inside the
    // first piece, so that piece ends in a space.
    e.Settings.SetFlags(rvflDefaultViewFlags & ~rvflTrimLineSpaces);
    e.Text("aaaa bbbb cccc");
    e.Format();
    ASSERT_EQ(e.Count(), 2);
    EXPECT_EQ(e.DText(0), "aaaa bbbb ");
    EXPECT_EQ(e.DText(1), "cccc");
}

TEST(FormatLines, LongWordOnFreshLineIsCut) {
    TFormatEnv e;
    // 100 pixels hold 12 characters (96 pixels), so a 26-character word is cut into pieces of 12,
    // 12 and 2.
    e.Host.MaxText = e.Host.MinText = 100;  // the application's fixed text width
    e.Text("abcdefghijklmnopqrstuvwxyz");
    e.Format();
    ASSERT_EQ(e.Count(), 3);
    EXPECT_EQ(e.DText(0), "abcdefghijkl");
    EXPECT_EQ(e.DText(1), "mnopqrstuvwx");
    EXPECT_EQ(e.DText(2), "yz");
}

TEST(FormatLines, LongWordAfterOtherTextMovesToNextLineFirst) {
    TFormatEnv e;
    e.Host.MaxText = e.Host.MinText = 100;  // the application's fixed text width
    // "xyz " and "abcdefghijklmnop" are separate items on the same line. The 16-character word
    // (128 pixels) does not fit beside "xyz", so it moves to a fresh line first and is only cut
    // there.
    e.Text("xyz ");
    e.Text("abcdefghijklmnop", 0, -1);
    e.Format();
    ASSERT_EQ(e.Count(), 3);
    EXPECT_EQ(e.DText(0), "xyz");  // the trailing space was dropped at the wrap
    EXPECT_EQ(e.DI(0).Width, 24);
    EXPECT_EQ(e.DText(1), "abcdefghijkl");
    EXPECT_TRUE(e.DI(1).FromNewLine);
    EXPECT_EQ(e.DText(2), "mnop");
}

TEST(FormatLines, LineWithoutRoomGetsOneCharacter) {
    TFormatEnv e;
    // Five pixels hold no 8-pixel character, yet each line still takes one, so "abc" becomes three
    // pieces of length 1.
    e.Host.MaxText = e.Host.MinText = 5;
    e.Text("abc");
    e.Format();
    ASSERT_EQ(e.Count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(e.DI(i).Length, 1);
}

TEST(FormatLines, NoLineStartsWithSpaceWhenTrimming) {
    TFormatEnv e;
    // The double space after the 11-character word falls near a wrap. Every line but the first
    // must not start with a space, and every line but the last must not end with one.
    e.Text("aaaaaaaaaaa  bbb ccc ddd eee fff");
    e.Format();
    for (int i = 0; i < e.Count(); ++i) {
        std::string t = e.DText(i);
        ASSERT_FALSE(t.empty());
        if (i > 0) {
            EXPECT_NE(t.front(), ' ') << i;
        }
        if (i + 1 < e.Count()) {
            EXPECT_NE(t.back(), ' ') << i;
        }
    }
}

TEST(FormatLines, JustifiedLinesFillTheTextWidth) {
    TFormatEnv e;
    e.Para(0).Alignment = rvaJustify;
    e.Text("aa bb cc dd ee ff gg");
    e.Format();
    // Line 1: "aa" " bb" " cc" " dd" (88 px) stretched to 100: 4 px into each of the three spaced pieces;
    // the lone space that would end the line is dropped.
    ASSERT_EQ(e.Count(), 7);
    EXPECT_EQ(e.DText(3), " dd");
    EXPECT_EQ(e.DI(0).JustifyExtra(), 0);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(e.DI(i).JustifyExtra(), 4) << i;
    EXPECT_EQ(e.DI(3).Left + e.DI(3).Width, 100);
    // The pieces abut, each one starting at the previous piece's right edge, so the extra pixels
    // widen the pieces rather than leaving gaps.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(e.DI(i).Left, e.DI(i - 1).Left + e.DI(i - 1).Width);
    // The last line keeps its natural widths.
    EXPECT_TRUE(e.DI(4).FromNewLine);
    EXPECT_EQ(e.DText(4), "ee");
    EXPECT_EQ(e.DI(6).JustifyExtra(), 0);
    // The last line, "ee ff gg", is 8 characters, 64 pixels, with no extra.
    EXPECT_EQ(e.DI(6).Left + e.DI(6).Width, 64);
}

TEST(FormatLines, JustifiedRemainderGoesToTheLastPieces) {
    TFormatEnv e;
    e.Para(0).Alignment = rvaJustify;
    e.Host.Width = 90;
    e.Text("aa bb cc dd ee");
    e.Format();
    // Line 1 is "aa bb cc dd" (88 px): 2 px over three pieces -> 0, 1, 1.
    EXPECT_EQ(e.DI(1).JustifyExtra(), 0);
    EXPECT_EQ(e.DI(2).JustifyExtra(), 1);
    EXPECT_EQ(e.DI(3).JustifyExtra(), 1);
    // Once both leftover pixels are placed, the last piece ends exactly at the 90-pixel width.
    EXPECT_EQ(e.DI(3).Left + e.DI(3).Width, 90);
}

struct AlignCase {
    TRVAlignment Align;
    int Width;  // client width
    int Left;   // expected left of the 5-character line
};
class FormatAlign : public ::testing::TestWithParam<AlignCase> {};
TEST_P(FormatAlign, LineShift) {
    TFormatEnv e;
    e.Para(0).Alignment = GetParam().Align;
    // No-wrap keeps "abcde" (40 pixels) on one line, so only the alignment moves it.
    e.Para(0).Options = rvpaoNoWrap;
    e.Host.Width = GetParam().Width;
    e.Host.MaxText = GetParam().Width;  // lines at the client width even when the text is wider
    e.Text("abcde");
    e.Format();
    ASSERT_EQ(e.Count(), 1);
    EXPECT_EQ(e.DI(0).Left, GetParam().Left);
}
// Right at 100 gives 100 - 40 = 60 and centre gives 30. A 30-pixel client, narrower than the line,
// puts the centred line at 0 rather than at -5.
INSTANTIATE_TEST_SUITE_P(Cases, FormatAlign,
                         ::testing::Values(AlignCase{rvaLeft, 100, 0}, AlignCase{rvaRight, 100, 60},
                                           AlignCase{rvaCenter, 100, 30}, AlignCase{rvaCenter, 30, 0}));

// SetBR on the second item starts "cc" on a new line. The justified line before it, "aa" and "
// bb", is not stretched, so " bb" stays at 16 with no extra.
TEST(FormatLines, BreakAfterJustifiedLineWithNewLineItemIsLeftAligned) {
    TFormatEnv e;
    e.Para(0).Alignment = rvaJustify;
    e.Text("aa bb");
    e.Text("cc", 0, -1);
    e.D().GetItem(1)->SetBR(true);
    e.Format();
    ASSERT_EQ(e.Count(), 3);
    EXPECT_EQ(e.DI(1).JustifyExtra(), 0);
    EXPECT_EQ(e.DI(1).Left, 16);
    EXPECT_TRUE(e.DI(2).FromNewLine);
}

// Paragraph style 1 adds 5 before and 7 after each paragraph. The second top is 5 + 13 + 7 + 5 =
// 30, and the height adds its 13-pixel line and its 7 after.
TEST(FormatLines, ParagraphSpacingAddsUp) {
    TFormatEnv e;
    e.Para(1).SpaceBefore = 5;
    e.Para(1).SpaceAfter = 7;
    e.Text("one", 0, 1);
    e.Text("two", 0, 1);
    e.Format();
    ASSERT_EQ(e.Count(), 2);
    EXPECT_EQ(e.DI(0).Top, 5);
    EXPECT_EQ(e.DI(1).Top, 5 + 13 + 7 + 5);
    EXPECT_EQ(e.D().DocumentHeight, 30 + 13 + 7);
}

struct SpacingCase {
    TRVLineSpacingType Type;
    int Value;
    int Below;  // SpacingBelow of the first line
};
// In the cases, 150 percent of a 13-pixel line gives 6 below, 200 gives 13, 50 gives -6 and 49
// gives 0. Space-between adds its value as it stands.
class FormatLineSpacing : public ::testing::TestWithParam<SpacingCase> {};
TEST_P(FormatLineSpacing, SecondLineMovesBySpacing) {
    TFormatEnv e;
    e.Para(0).LineSpacingType = GetParam().Type;
    e.Para(0).LineSpacing = GetParam().Value;
    e.Text("aaaa bbbb cccc");
    e.Format();
    ASSERT_EQ(e.Count(), 2);
    EXPECT_EQ(e.DI(0).SpacingBelow(), GetParam().Below);
    EXPECT_EQ(e.DI(1).Top, 13 + GetParam().Below);
    // The height counts each line's spacing below, the last line's included.
    EXPECT_EQ(e.D().DocumentHeight, 26 + GetParam().Below + e.DI(1).SpacingBelow());
}
INSTANTIATE_TEST_SUITE_P(Cases, FormatLineSpacing,
                         ::testing::Values(SpacingCase{rvlsPercent, 100, 0}, SpacingCase{rvlsPercent, 150, 6},
                                           SpacingCase{rvlsPercent, 200, 13}, SpacingCase{rvlsPercent, 49, 0},
                                           SpacingCase{rvlsPercent, 50, -6},
                                           SpacingCase{rvlsSpaceBetween, 4, 4}));

TEST(FormatLines, DocumentHeightFormula) {
    TFormatEnv e;
    e.Host.Top = 5;
    e.Host.Bottom = 7;
    e.Para(0).SpaceAfter = 3;
    e.Text("x");
    e.Format();
    // Y (baseline) 15 + descent 3 + bottom margin 7 + space after 3.
    EXPECT_EQ(e.D().DocumentHeight, 28);
    // The host's document area is given the same height.
    EXPECT_EQ(e.Host.AreaHeight, 28);
}

// The break sits under "a" at 13, is 11 high and spans the whole 100-pixel width, so "b" starts at
// 13 + 11 = 24.
TEST(FormatLines, BreakItemIsElevenPixelsHigh) {
    TFormatEnv e;
    e.Text("a");
    e.Item(std::make_unique<TRVBreakItemInfo>(), 0);
    e.Text("b");
    e.Format();
    ASSERT_EQ(e.Count(), 3);
    EXPECT_EQ(e.DI(1).Top, 13);
    EXPECT_EQ(e.DI(1).Height, 11);
    EXPECT_EQ(e.DI(1).Width, 100);
    EXPECT_EQ(e.DI(2).Top, 24);
}

// An empty text item still gets a 13-pixel line of zero width and length at offset 1. Setting the
// dash to 5 pixels checks that no dash width leaks into the piece.
TEST(FormatLines, EmptyTextHasHeightOfDash) {
    TFormatEnv e;
    e.Canvas.SetCharWidth(u'-', 5);
    e.Text("");
    e.Format();
    ASSERT_EQ(e.Count(), 1);
    EXPECT_EQ(e.DI(0).Width, 0);
    EXPECT_EQ(e.DI(0).Height, 13);
    EXPECT_EQ(e.DI(0).Length, 0);
    EXPECT_EQ(e.DI(0).Offs, 1);
}

TEST(FormatLines, FirstAndLeftIndents) {
    TFormatEnv e;
    e.Para(0).LeftIndent = 10;
    e.Para(0).FirstIndent = 6;
    e.Para(0).RightIndent = 4;
    e.Text("aaaa bbbb cccc");
    e.Format();
    // Line 1 starts at 16 and is 100 - 16 - 4 = 80 wide: "aaaa bbbb" (72) fits.
    ASSERT_EQ(e.Count(), 2);
    EXPECT_EQ(e.DI(0).Left, 16);
    // Later lines start at LeftIndent alone; FirstIndent adds to the first line only.
    EXPECT_EQ(e.DI(1).Left, 10);
}

// MaxLengthValue 4 cuts "abcdefghij" into "abcd", "efgh" and "ij", though the 1000-pixel width
// would hold all ten characters.
TEST(FormatLines, MaxLengthCapsCharactersPerLine) {
    TFormatEnv e;
    e.Host.Width = 1000;
    e.Settings.MaxLengthValue = 4;
    e.Text("abcdefghij");
    e.Format();
    ASSERT_EQ(e.Count(), 3);
    EXPECT_EQ(e.DText(0), "abcd");
    EXPECT_EQ(e.DText(2), "ij");
}

// Seven characters fit in 60 pixels. "ab (cde" would fill them, but no break may follow "(", so
// the break falls at the space before it.
TEST(FormatLines, UnicodeBreaksNeverAfterOpeningParenthesis) {
    TFormatEnv e;
    e.Style.TextStyles()[0].Unicode = true;
    e.Host.Width = 60;  // 7 characters
    e.Text("ab (cdef gh");
    e.Format();
    ASSERT_GE(e.Count(), 2);
    EXPECT_EQ(e.DText(0), "ab");
    EXPECT_EQ(e.DText(1), "(cdef");
}

TEST(FormatLines, UnicodeBreaksBetweenIdeographs) {
    TFormatEnv e;
    e.Host.MaxText = e.Host.MinText = 24;  // 3 characters
    e.Style.TextStyles()[0].Unicode = true;
    std::string s;
    // Each UTF-16 code unit is stored low byte first.
    for (char16_t c : std::u16string(u"\u4E00\u4E01\u4E02\u4E03\u4E04")) {
        s.push_back(static_cast<char>(c & 0xFF));
        s.push_back(static_cast<char>(c >> 8));
    }
    e.D().AppendText(s, 0, 0, TRVTag(), false);
    // The five ideographs have no spaces, so the breaks fall between ideographs: 3 per 24-pixel
    // line, then 2.
    e.Format();
    ASSERT_EQ(e.Count(), 2);
    EXPECT_EQ(e.DI(0).Length, 3);
    EXPECT_EQ(e.DI(1).Length, 2);
}

TEST(FormatLines, ReformatFromSameWidthGivesSameLayout) {
    TFormatEnv e;
    e.Host.Width = 90;
    for (int i = 0; i < 5; ++i) e.Text("the quick brown fox jumps over the lazy dog");
    e.Format();
    std::vector<std::tuple<int, int, int, int>> first;
    for (int i = 0; i < e.Count(); ++i)
        first.emplace_back(e.DI(i).Left, e.DI(i).Top, e.DI(i).Width, e.DI(i).Length);
    // Widening to 300 pixels must give fewer draw items than at 90 pixels.
    e.Host.Width = 300;
    e.D().ResizeFormat();
    EXPECT_LT(e.Count(), static_cast<int>(first.size()));
    e.Host.Width = 90;
    e.D().ResizeFormat();
    // Narrowing back to 90 with ResizeFormat must give every piece its first Left, Top, Width and
    // Length again.
    ASSERT_EQ(e.Count(), static_cast<int>(first.size()));
    for (int i = 0; i < e.Count(); ++i)
        EXPECT_EQ(first[i], std::make_tuple(e.DI(i).Left, e.DI(i).Top, e.DI(i).Width, e.DI(i).Length));
}

}  // namespace
}  // namespace kvd::test

namespace kvd::test {
namespace {

// Gives each code unit low byte first, the same byte layout UnicodeBreaksBetweenIdeographs builds
// inline.
std::string Utf16Bytes(std::u16string_view s) {
    std::string b;
    for (char16_t c : s) {
        b.push_back(static_cast<char>(c & 0xFF));
        b.push_back(static_cast<char>(c >> 8));
    }
    return b;
}

TEST(FormatUnicode, SoftHyphenAtWrapShowsAHyphen) {
    TFormatEnv e;
    e.Style.TextStyles()[0].Unicode = true;
    // 40 pixels hold five characters, so the wrap comes right after the soft hyphen at offset 5.
    e.Host.MinText = e.Host.MaxText = 40;
    e.D().AppendText(Utf16Bytes(u"abcd\u00ADefgh"), 0, 0, TRVTag(), false);
    e.Format();
    ASSERT_EQ(e.Count(), 2);
    EXPECT_EQ(e.DI(0).Length, 5);      // "abcd" and the soft hyphen
    EXPECT_EQ(e.DI(0).Width, 32 + 8);  // the hyphen's width is added at the wrap
    // The second line starts at "e", offset 6, after the hyphen.
    EXPECT_EQ(e.DI(1).Offs, 6);
}

TEST(FormatUnicode, RightToLeftParagraphReversesRightToLeftRuns) {
    TFormatEnv e;
    e.Style.TextStyles()[0].Unicode = true;
    // In a right-to-left paragraph, the first right-to-left item takes the right position (16) and
    // the second takes 0.
    e.Para(0).BiDiMode = rvbdRightToLeft;
    e.D().AppendText(Utf16Bytes(u"\u05D0\u05D1"), 0, 0, TRVTag(), false);
    e.D().AppendText(Utf16Bytes(u"\u05D2\u05D3"), 0, -1, TRVTag(), false);
    e.Format();
    ASSERT_EQ(e.Count(), 2);
    EXPECT_EQ(e.DI(0).Left, 16);
    EXPECT_EQ(e.DI(1).Left, 0);
}

TEST(FormatUnicode, LeftToRightRunsKeepTheirOrderInRightToLeftParagraph) {
    TFormatEnv e;
    e.Style.TextStyles()[0].Unicode = true;
    // Left-to-right items in a right-to-left paragraph keep their order: "ab" at 0, "cd" at 16.
    e.Para(0).BiDiMode = rvbdRightToLeft;
    e.D().AppendText(Utf16Bytes(u"ab"), 0, 0, TRVTag(), false);
    e.D().AppendText(Utf16Bytes(u"cd"), 0, -1, TRVTag(), false);
    e.Format();
    ASSERT_EQ(e.Count(), 2);
    EXPECT_EQ(e.DI(0).Left, 0);
    EXPECT_EQ(e.DI(1).Left, 16);
}

}  // namespace
}  // namespace kvd::test

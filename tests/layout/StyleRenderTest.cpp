// The style sheet's rendering operations on the fixed-metrics and recording canvases.
#include <gtest/gtest.h>

#include "model/RVStyle.h"
#include "tests/support/TestCanvas.h"

namespace kvd::test {
namespace {

// The face name is matched regardless of letter case: the canvas keeps "ARIAL" and its height, and
// only bold is applied. A different face and size replace them.
TEST(StyleRenderFont, CharScale100LeavesMatchingFontUntouched) {
    TRVStyle st;
    TFontInfo& f = st.TextStyles()[0];
    f.FontName = "Arial";
    f.Size = 10;
    f.Style = fsBold;
    TFixedMetricsCanvas c;
    c.Font().Name = "ARIAL";
    c.Font().SetSize(10);
    // Kept to show that a matching face leaves the height as it was.
    int height = c.Font().Height;
    // Copied so that only the letter case of the name differs between canvas and style.
    c.Font().Charset = f.Charset;
    st.ApplyFont(c, 0, rvbdUnspecified);
    EXPECT_EQ(c.Font().Name, "ARIAL");  // same face in another letter case: kept
    EXPECT_EQ(c.Font().Height, height);
    EXPECT_TRUE(c.Font().Bold());
    f.FontName = "Courier New";
    f.Size = 12;
    st.ApplyFont(c, 0, rvbdUnspecified);
    EXPECT_EQ(c.Font().Name, "Courier New");
    EXPECT_EQ(c.Font().Size(), 12);
}

// The canvas measures 8 pixels per character. CharScale 50 sets the average width to 4, so "ab"
// measures 8. CharScale 100 sets the width back to 0.
TEST(StyleRenderFont, CharScaleHalvesAverageWidth) {
    TRVStyle st;
    st.TextStyles()[0].CharScale = 50;
    TFixedMetricsCanvas c(8, 10, 3);
    st.ApplyFont(c, 0, rvbdUnspecified);
    EXPECT_EQ(c.Font().Width, 4);
    EXPECT_EQ(c.TextWidth(u"ab"), 8);
    st.TextStyles()[0].CharScale = 100;
    st.ApplyFont(c, 0, rvbdUnspecified);
    EXPECT_EQ(c.Font().Width, 0);
}

// For an unspecified direction, CharSpacing 3 becomes the canvas character extra. Right-to-left
// sets RTL reading and zero extra.
TEST(StyleRenderFont, DirectionDecidesSpacingAndReading) {
    TRVStyle st;
    st.TextStyles()[0].CharSpacing = 3;
    TFixedMetricsCanvas c;
    st.ApplyFont(c, 0, rvbdUnspecified);
    EXPECT_EQ(c.TextCharacterExtra(), 3);
    EXPECT_FALSE(c.RightToLeftReading());
    st.ApplyFont(c, 0, rvbdRightToLeft);
    EXPECT_EQ(c.TextCharacterExtra(), 0);
    EXPECT_TRUE(c.RightToLeftReading());
}

// The hook runs on every ApplyFont. For style 0 it leaves doDefault false, so its "Hooked" name
// stays. For style 1 doDefault is true, and the default then applies style 1's font over it.
TEST(StyleRenderFont, HookWithoutDoDefaultReplacesTheDefault) {
    TRVStyle st;
    int calls = 0;
    st.OnApplyStyle = [&](TRVStyle&, TCanvas& c, int no, bool& doDefault) {
        ++calls;
        c.Font().Name = "Hooked";
        doDefault = no != 0;
    };
    TFixedMetricsCanvas c;
    st.ApplyFont(c, 0, rvbdUnspecified);
    EXPECT_EQ(c.Font().Name, "Hooked");
    st.ApplyFont(c, 1, rvbdUnspecified);
    EXPECT_EQ(c.Font().Name, st.TextStyles()[1].FontName);
    EXPECT_EQ(calls, 2);
}

// Style 4 has no hover colour of its own, so the sheet's HoverColor is used; with no back colour
// the brush is clear. Once the sheet colour is clNone as well, the style no longer counts as hover
// sensitive.
TEST(StyleRenderColors, HoverUsesSheetColourWhenStyleHasNone) {
    TRVStyle st;
    TFontInfo& f = st.TextStyles()[4];
    f.HoverColor = clNone;
    f.BackColor = clNone;
    f.HoverBackColor = clNone;
    st.HoverColor = 0x0000FF;
    EXPECT_TRUE(st.IsHoverSensitive(4));
    TFixedMetricsCanvas c;
    st.ApplyColors(c, 4, rvtsHover, false, rvcmColor);
    EXPECT_EQ(c.Font().Color, 0x0000FF);
    EXPECT_EQ(c.Brush().Style, bsClear);
    st.HoverColor = clNone;
    EXPECT_FALSE(st.IsHoverSensitive(4));
}

// A focused selection uses SelColor for the brush; because SelTextColor is clNone, the style's own
// text colour stays. Without focus the inactive colours apply, on a solid brush.
TEST(StyleRenderColors, SelectionFocusedAndInactive) {
    TRVStyle st;
    st.SelColor = 0x111111;
    st.InactiveSelColor = 0x222222;
    st.SelTextColor = clNone;
    st.InactiveSelTextColor = 0x333333;
    st.TextStyles()[0].Color = 0x444444;
    TFixedMetricsCanvas c;
    st.ApplyColors(c, 0, rvtsSelected | rvtsControlFocused, false, rvcmColor);
    EXPECT_EQ(c.Brush().Color, 0x111111);
    EXPECT_EQ(c.Font().Color, 0x444444);
    st.ApplyColors(c, 0, rvtsSelected, false, rvcmColor);
    EXPECT_EQ(c.Brush().Color, 0x222222);
    EXPECT_EQ(c.Font().Color, 0x333333);
    EXPECT_EQ(c.Brush().Style, bsSolid);
}

struct BwCase {
    TColor Text, Back;
    TColor WantText, WantBack;
};
class StyleRenderBlackWhite : public ::testing::TestWithParam<BwCase> {};
// Black-and-white printing: pure yellow and dark text go black, white and light text go white, a
// light or dark background goes white or black, and clNone stays clNone.
TEST_P(StyleRenderBlackWhite, Printing) {
    TRVStyle st;
    st.TextStyles()[0].Color = GetParam().Text;
    st.TextStyles()[0].BackColor = GetParam().Back;
    TFixedMetricsCanvas c;
    st.ApplyColors(c, 0, 0, true, rvcmBlackAndWhite);
    EXPECT_EQ(c.Font().Color, GetParam().WantText);
    EXPECT_EQ(c.Brush().Color, GetParam().WantBack);
}
INSTANTIATE_TEST_SUITE_P(Cases, StyleRenderBlackWhite,
                         ::testing::Values(BwCase{0x00FFFF, clNone, clBlack, clNone},
                                           BwCase{0xFFFFFF, clNone, clWhite, clNone},
                                           BwCase{0x202020, 0xE0E0E0, clBlack, clWhite},
                                           BwCase{0xE0E0E0, 0x202020, clWhite, clBlack}));

// System colours map to fixed printer colours: button face to 0xC0C0C0, window text to 0. GrayOf
// repeats the luminance 77 (0x4D) in all three bytes.
TEST(StyleRenderColors, Conversions) {
    EXPECT_EQ(PrinterColor(clBtnFace), 0xC0C0C0);
    EXPECT_EQ(PrinterColor(clWindowText), 0);
    EXPECT_EQ(PrinterColor(clNone), clNone);
    EXPECT_EQ(Luminance(0x0000FF), 77);  // 0.3 * 255 = 76.5
    EXPECT_EQ(GrayOf(0x0000FF), 0x4D4D4D);
    EXPECT_EQ(GrayOf(clNone), clNone);
    EXPECT_EQ(RVConvertColorForBorder(0x123456, rvcmBlackOnWhite), clBlack);
    EXPECT_EQ(RVConvertColorForBorder(clWhite, rvcmBlackAndWhite), clWhite);
    EXPECT_EQ(RVConvertColorForBack(0x123456, rvcmBlackAndWhite), clWhite);
    EXPECT_EQ(RVConvertColorForBack(clBtnShadow, rvcmPrinterColor), 0x808080);
}

// Four 10-pixel characters measure 40 against a width of 47. The 7 extra pixels go out as 1, 2, 2,
// 2, giving dx 11 12 12 12, which sums to 47.
TEST(StyleRenderText, FitToWidthSpreadsTheDifference) {
    TRVStyle st;
    TRecordingCanvas c(10, 10, 3);
    c.Brush().Style = bsClear;
    st.DrawStyledText(u"abcd", c, 0, 0, 5, 7, 47, 13, 0, true, true, rvcmColor, rvbdUnspecified);
    EXPECT_EQ(c.Log("ExtTextOut,TextOut"), std::vector<std::string>{"ExtTextOut(5,7,\"abcd\",dx=11 12 12 12)"});
}

// The 6 pixels before the text are filled with the solid brush from x 5 to 11, over the full
// 13-pixel height. The text starts at 5 + 6 = 11, and the brush is left clear afterwards.
TEST(StyleRenderText, PlainOutputAndSpaceBeforeFill) {
    TRVStyle st;
    TRecordingCanvas c(10, 10, 3);
    c.Brush().Style = bsSolid;
    c.Brush().Color = 0x00FF00;
    st.DrawStyledText(u"ab", c, 0, 6, 5, 7, 26, 13, 0, false, false, rvcmColor, rvbdUnspecified);
    EXPECT_EQ(c.Log("ExtTextOut,TextOut,FillRect"),
              (std::vector<std::string>{"TextOut(11,7,\"ab\")", "FillRect(5,7,11,20)"}));
    EXPECT_EQ(c.Brush().Style, bsClear);
}

// The style's overline runs along y 0 across the full 24-pixel width, after the canvas font's
// underline segment.
TEST(StyleRenderText, OverlineAndUnderlineContinuation) {
    TRVStyle st;
    st.TextStyles()[0].StyleEx = rvfsOverline;
    TRecordingCanvas c(10, 10, 3);
    c.SetOutline(-2, 2);
    c.Font().Style = cfsUnderline;
    st.DrawStyledText(u"ab", c, 0, 4, 0, 0, 24, 13, 0, false, false, rvcmColor, rvbdUnspecified);
    // Underline under the blank: y = 0 - (-2) + 10 + 1 = 13, from 0 to 5; overline at the top.
    EXPECT_EQ(c.Log("LineTo"), (std::vector<std::string>{"LineTo(0,13-5,13)", "LineTo(0,0-24,0)"}));
}

TEST(StyleRenderText, SpecialCharactersMarkSpaces) {
    TRVStyle st;
    TRecordingCanvas c(10, 10, 3);
    // A 4-pixel dot, narrower than the 10-pixel space it marks, so the centring is visible.
    c.SetCharWidth(0xB7, 4);
    st.DrawStyledText(u"a b", c, 0, 0, 0, 0, 30, 13, rvtsSpecialCharacters, false, false, rvcmColor,
                      rvbdUnspecified);
    auto log = c.Log("TextOut");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "TextOut(13,0,\"\xC2\xB7\")");  // centred: 10 + (10 - 4) / 2
}

// The dashed line runs from 0 to 392 at y 100, and an 8-pixel triangle ends at the right edge,
// 400. It uses the sheet's PageBreakColor pen.
TEST(StyleRenderMarks, PageBreakMark) {
    TRVStyle st;
    TRecordingCanvas c;
    st.DrawPageBreakMark(c, 100, 0, rvpbPageBreak, nullptr, 400);
    EXPECT_EQ(c.Log("LineTo,Polygon"),
              (std::vector<std::string>{"LineTo(0,100-392,100)", "Polygon(392,100 400,108 392,108)"}));
    EXPECT_EQ(c.Calls()[0].Pen.Color, st.PageBreakColor);
}

// Only the first of the two calls draws: a circle of radius 2 around (10, 20) in
// CheckpointEvColor.
TEST(StyleRenderMarks, CheckpointMark) {
    TRVStyle st;
    TRecordingCanvas c;
    st.DrawCheckpointMark(c, 10, 20, 3, 0, true, nullptr);
    st.DrawCheckpointMark(c, 10, 20, -1, 0, false, nullptr);
    EXPECT_EQ(c.Log("Ellipse"), std::vector<std::string>{"Ellipse(8,18,12,22)"});
    EXPECT_EQ(c.Calls()[0].Pen.Color, st.CheckpointEvColor);
}

// The offsets widen the rectangle: left 10 - 2 = 8, bottom 30 + 3 = 33. Rectangle's right and
// bottom get one more, giving 51 and 34. Black-and-white mode draws no background.
TEST(StyleRenderPara, BackgroundWithOffsets) {
    TRVStyle st;
    TParaInfo& p = st.ParaStyles()[0];
    p.Background.Color = 0x00FFFF;
    p.Background.BorderOffsets.Left = 2;
    p.Background.BorderOffsets.Bottom = 3;
    TRecordingCanvas c;
    st.DrawParagraphBackground(c, 0, Rect(10, 10, 50, 30), rvcmColor);
    EXPECT_EQ(c.Log("Rectangle"), std::vector<std::string>{"Rectangle(8,10,51,34)"});
    c.Clear();
    st.DrawParagraphBackground(c, 0, Rect(10, 10, 50, 30), rvcmBlackAndWhite);
    EXPECT_TRUE(c.Log("Rectangle").empty());
}

// Only the top side is visible. Each of the two outlines draws it forward and back, the second one
// 2 pixels further out.
TEST(StyleRenderPara, DoubleBorderTwoOutlinesTwoPixelsApart) {
    TRVStyle st;
    TRVBorder& b = st.ParaStyles()[0].Border;
    b.Style = rvbDouble;
    b.Width = 1;
    b.InternalWidth = 1;
    b.VisibleBorders.Left = b.VisibleBorders.Right = b.VisibleBorders.Bottom = false;
    TRecordingCanvas c;
    st.DrawParagraphBorder(0, Rect(10, 10, 50, 30), c, rvcmColor);
    EXPECT_EQ(c.Log("LineTo"), (std::vector<std::string>{"LineTo(10,10-50,10)", "LineTo(50,10-10,10)",
                                                          "LineTo(8,8-52,8)", "LineTo(52,8-8,8)"}));
}

// Sixteen lines are drawn. The second uses a 2-pixel pen, the last a 1-pixel pen, and the canvas
// pen is left at width 1.
TEST(StyleRenderPara, ThickInsideDrawsTheInnerLineDouble) {
    TRVStyle st;
    TRVBorder& b = st.ParaStyles()[0].Border;
    b.Style = rvbThickInside;
    b.Width = 1;
    TRecordingCanvas c;
    st.DrawParagraphBorder(0, Rect(10, 10, 50, 30), c, rvcmColor);
    ASSERT_EQ(c.Log("LineTo").size(), 16u);
    EXPECT_EQ(c.Calls()[1].Pen.Width, 2);
    EXPECT_EQ(c.Calls().back().Pen.Width, 1);
    EXPECT_EQ(c.Pen().Width, 1);
}

// X is given without the 7-pixel margin that the test adds, and the expected position is shifted
// by the same 7.
struct TabStopCase {
    int X;  // x' (no margin)
    int A, B;
    int Want;
    TRVTabAlign WantAlign;
};
class StyleRenderTabs : public ::testing::TestWithParam<TabStopCase> {};
TEST_P(StyleRenderTabs, NextStop) {
    TRVStyle st;
    TParaInfo& p = st.ParaStyles()[0];
    p.Tabs.Add(50, rvtaLeft);
    p.Tabs.Add(120, rvtaRight, "-");
    st.DefTabWidth = 48;
    const TabStopCase& t = GetParam();
    TRVTabStop r = st.NextTabStop(0, t.X + 7, 7, t.A, t.B, rvbdLeftToRight);
    EXPECT_EQ(r.Position, t.Want + 7);
    EXPECT_EQ(r.Align, t.WantAlign);
}
// Past both stops, 130 goes to the next default multiple of 48, which is 144. 60 reaches the right
// stop at 120. With the last argument 30, x 10 stops at 30 before the stop at 50. 0 goes to 50.
INSTANTIATE_TEST_SUITE_P(Cases, StyleRenderTabs,
                         ::testing::Values(TabStopCase{130, 0, 0, 144, rvtaLeft},
                                           TabStopCase{60, 0, 0, 120, rvtaRight},
                                           TabStopCase{10, 0, 30, 30, rvtaLeft},
                                           TabStopCase{0, 0, 0, 50, rvtaLeft}));

// At 192 dpi against 96, the default tab of 48 scales to 96, so the first stop after 10 is 96.
TEST(StyleRenderTabs, ScaledForPrinter) {
    TRVStyle st;
    st.DefTabWidth = 48;
    TRVResolution r{96, 96, 192, 192};
    EXPECT_EQ(st.NextTabStop(0, 10, 0, 0, 0, rvbdLeftToRight, &r).Position, 96);
}

// The stop at 120 returns its "-" leader along with its position.
TEST(StyleRenderTabs, LeaderOfStop) {
    TRVStyle st;
    st.ParaStyles()[0].Tabs.Add(120, rvtaRight, "-");
    EXPECT_EQ(st.NextTabStop(0, 60, 0, 0, 0, rvbdLeftToRight).Leader, "-");
}

}  // namespace
}  // namespace kvd::test

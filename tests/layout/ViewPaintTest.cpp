// What the view draws where, on the recording canvas (drawing straight onto it, no off-screen image).
#include <gtest/gtest.h>

#include <algorithm>

#include "layout/RVRVData.h"
#include "layout/ZovaVave.h"
#include "model/RVItem.h"
#include "platform/CodePages.h"
#include "tests/layout/ViewTestPeer.h"
#include "tests/support/TestCanvas.h"

namespace kvd {
namespace {

// Formatting measures on Measure, and PaintTo records on Out. Both use the same 6-pixel character
// metrics, so recorded positions can be compared with draw item geometry. The view's name appears
// in the text shown when no style is set.
class ViewPaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApplyMainWindowStyleSheet(Style);
        View.SetName("ZovaVave1");
        View.SetStyle(&Style);
        View.SetFormatCanvas(&Measure);
        View.PaintThroughBuffer = false;
        View.WindowCreated(&Peer);
    }
    void TearDown() override { View.WindowDestroying(); }

    void Fill(int Count) {
        // Each line is its own paragraph, and the view is formatted once after all of them are
        // added.
        for (int i = 0; i < Count; ++i) View.RVData().AppendText("Line " + std::to_string(i), 0, 0, TRVTag());
        View.Format();
    }
    // The text drawings: text, x, y.
    struct TText {
        // One drawn text taken from the recording: the text in UTF-8, the top-left of its
        // rectangle, and its font colour.
        std::string Text;
        int X, Y;
        TColor Color;
    };
    std::vector<TText> Texts() const {
        // Only TextOut and ExtTextOut calls with non-empty text are kept, in the order they were
        // drawn.
        std::vector<TText> r;
        for (const test::TDrawCall& c : Out.Calls())
            if ((c.Op == "TextOut" || c.Op == "ExtTextOut") && !c.Text.empty())
                r.push_back({Utf16ToUtf8(c.Text), c.Rect.Left, c.Rect.Top, c.Font.Color});
        return r;
    }
    void Paint() {
        // Clearing first leaves only this paint's calls; the paint rectangle is the whole 300 by
        // 200 window.
        Out.Clear();
        View.PaintTo(Out, Rect(0, 0, 300, 200));
    }
    const TRVDrawLines& Lines() { return View.RVData().DrawItems(); }

    TRVStyle Style;
    test::TFixedMetricsCanvas Measure{6, 10, 3};
    test::TRecordingCanvas Out{6, 10, 3};
    test::TTestWindowPeer Peer{{300, 200}};
    VAdudUrev View;
};

// With no style, the window is filled with clWindow and a heading is drawn in clWindowText. The
// instruction text follows, split across several lines that each sit lower than the one before.
TEST_F(ViewPaintTest, WithoutAStyleSheetTheInstructionTextIsShown) {
    View.SetStyle(nullptr);
    Paint();
    ASSERT_FALSE(Out.Calls().empty());
    EXPECT_EQ(Out.Calls()[0].Op, "FillRect");
    EXPECT_EQ(Out.Calls()[0].Brush.Color, clWindow);
    auto t = Texts();
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[0].Text, "Style is not defined");
    std::string rest;
    for (size_t i = 1; i < t.size(); ++i) rest += t[i].Text;
    EXPECT_EQ(rest, "Create a TRVStyle object and assign it to ZovaVave1.Style");
    EXPECT_EQ(t[0].Color, clWindowText);
    for (size_t i = 1; i < t.size(); ++i) EXPECT_GT(t[i].Y, t[i - 1].Y);  // each on a line of its own
}

TEST_F(ViewPaintTest, TextIsDrawnAtItsDrawItemsShiftedByTheScrollPosition) {
    Fill(40);
    Paint();
    auto t = Texts();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t[0].Text, "Line 0");
    EXPECT_EQ(t[0].X, Lines()[0].Left);
    EXPECT_EQ(t[0].Y, Lines()[0].Top);
    View.SetVPos(3, true);
    Paint();
    t = Texts();
    auto it = std::find_if(t.begin(), t.end(), [](const TText& x) { return x.Text == "Line 5"; });
    ASSERT_NE(it, t.end());
    EXPECT_EQ(it->Y, Lines()[5].Top - 30);
}

TEST_F(ViewPaintTest, OnlyWhatIsVisibleIsDrawn) {
    Fill(2000);
    // Scrolling by AreaHeight goes to the very end of the 2000 lines.
    View.SetVPos(View.AreaHeight(), true);
    Paint();
    auto t = Texts();
    ASSERT_FALSE(t.empty());
    // A window of 200 pixels holds about a dozen lines; a few lines above it are visited for the anchor.
    EXPECT_LT(t.size(), 30u);
    EXPECT_EQ(t.back().Text, "Line 1999");
    for (const TText& x : t) EXPECT_GT(x.Y, -60);
}

TEST_F(ViewPaintTest, BackgroundIsFilledWithTheViewColour) {
    Fill(1);
    // The fill uses the view's Color over the whole paint rectangle, before anything else is
    // drawn.
    View.Color = 0x00AABBCC;
    Paint();
    ASSERT_FALSE(Out.Calls().empty());
    EXPECT_EQ(Out.Calls()[0].Op, "FillRect");
    EXPECT_EQ(Out.Calls()[0].Rect, Rect(0, 0, 300, 200));
    EXPECT_EQ(Out.Calls()[0].Brush.Color, 0x00AABBCC);
}

TEST_F(ViewPaintTest, VAlignBottomDrawsAShortDocumentAtTheBottom) {
    Fill(2);
    View.VAlign = tlBottom;
    Paint();
    auto t = Texts();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t[0].Y, Lines()[0].Top + 200 - View.RVData().DocumentHeight);
}

TEST_F(ViewPaintTest, PageBreakLineAboveTheItemOnlyWithShowPageBreaks) {
    for (int i = 0; i < 3; ++i) View.RVData().AppendText("Line " + std::to_string(i), 0, 0, TRVTag());
    View.RVData().SetPageBreakBefore(1, true);
    View.Format();
    Paint();
    // The break mark is a horizontal line one pixel above the item that has the break. The first
    // paint finds it, so the option is on in this setup.
    const int y = Lines()[1].Top - 1;
    EXPECT_NE(std::find_if(Out.Calls().begin(), Out.Calls().end(),
                           [&](const test::TDrawCall& c) {
                               return c.Op == "LineTo" && c.Points.size() == 2 && c.Points[0].Y == y &&
                                      c.Points[1].Y == y;
                           }),
              Out.Calls().end());
    View.SetOptions(View.Options() & ~RVSet(rvoShowPageBreaks));
    Paint();
    EXPECT_TRUE(Out.Log("LineTo").empty());
}

// A numbered list in the view: each marker drawn with its number before its text, and a page break before
// a list paragraph marked once, above the marker.
TEST_F(ViewPaintTest, ListMarkersShowTheirNumbersAndOnePageBreakMark) {
    // The level numbers in decimal with a "." after the number, and it indents text by 30 pixels,
    // with the marker at the left margin.
    TRVListLevel& lv = Style.ListStyles().Add().Levels.Add();
    lv.ListType = rvlstDecimal;
    lv.FormatString = "%0:s.";
    lv.LeftIndent = 30;
    lv.FirstIndent = 0;
    TCustomRVData& d = View.RVData();
    for (int i = 0; i < 3; ++i) {
        d.AppendItem("",
                     std::make_unique<TRVMarkerItemInfo>(&d, Style.ListStyles().Count() - 1, 0, 1, false));
        d.AppendText("Item", 0, -1, TRVTag());
    }
    // Items alternate marker and text, so item 2 is the second marker; its page break must give
    // exactly one line.
    d.SetPageBreakBefore(2, true);
    View.Format();
    Paint();
    std::vector<std::string> texts;
    for (const TText& t : Texts()) texts.push_back(t.Text + "@" + std::to_string(t.X));
    const std::string at = "@" + std::to_string(View.LeftMargin);
    const std::string textAt = "@" + std::to_string(View.LeftMargin + 30);
    EXPECT_EQ(texts, (std::vector<std::string>{"1." + at, "Item" + textAt, "2." + at, "Item" + textAt,
                                               "3." + at, "Item" + textAt}));
    EXPECT_EQ(Out.Log("LineTo").size(), 1u);
}

// A break item whose full-width painting always throws, to show how the view reports a failing
// item.
class TFailingBreak : public TRVBreakItemInfo {
public:
    using TRVBreakItemInfo::TRVBreakItemInfo;
    void PaintFullWidth(int, int, int, TCanvas&, TRVItemDrawStates, const TRVStyle&, bool,
                        const TRVDeviceRes*) override {
        throw EZovaVaveError("boom");
    }
};

TEST_F(ViewPaintTest, AnItemThatFailsToPaintShowsTheErrorInRed) {
    View.RVData().AppendText("Before", 0, 0, TRVTag());
    View.RVData().AppendItem("", std::make_unique<TFailingBreak>(&View.RVData()));
    View.RVData().AppendText("After", 0, 0, TRVTag());
    View.Format();
    Paint();
    auto t = Texts();
    ASSERT_FALSE(t.empty());
    // The error text is drawn after the other texts, at the canvas origin and in red; "Before" is
    // still drawn first.
    EXPECT_EQ(t.back().Text, "Error:boom");
    EXPECT_EQ(t.back().X, 0);
    EXPECT_EQ(t.back().Y, 0);
    EXPECT_EQ(t.back().Color, clRed);
    EXPECT_EQ(t.front().Text, "Before");
}

TEST_F(ViewPaintTest, OnPaintFollowsTheDocument) {
    Fill(1);
    int calls = 0;
    bool prepaint = true;
    // OnPaint receives the view as sender and the canvas passed to PaintTo.
    View.OnPaint = [&](TObject* Sender, TCanvas& c, bool Prepaint) {
        ++calls;
        prepaint = Prepaint;
        EXPECT_EQ(Sender, &View);
        EXPECT_EQ(&c, &Out);
    };
    Paint();
    // One PaintTo raises OnPaint once, with Prepaint false.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(prepaint);
}

TEST_F(ViewPaintTest, CheckpointMarksOnlyWithShowCheckpoints) {
    View.RVData().SetPendingCheckpoint("cp", false, TRVTag());
    Fill(2);
    Paint();
    EXPECT_TRUE(Out.Log("Ellipse").empty());
    View.SetOptions(View.Options() | RVSet(rvoShowCheckpoints));
    Paint();
    auto e = Out.Log("Ellipse");
    ASSERT_EQ(e.size(), 1u);
    const TRVDrawLineInfo& first = Lines()[0];
    auto it = std::find_if(Out.Calls().begin(), Out.Calls().end(),
                           [](const test::TDrawCall& c) { return c.Op == "Ellipse"; });
    // The mark is a 4 by 4 ellipse centred on the top-left corner of the first draw item.
    EXPECT_EQ(it->Rect, Rect(first.Left - 2, first.Top - 2, first.Left + 2, first.Top + 2));
}

TEST_F(ViewPaintTest, ParagraphMarksOnlyWithShowSpecialCharacters) {
    View.RVData().AppendText("One", 0, 0, TRVTag());
    View.RVData().AppendText("Two", 0, 0, TRVTag());
    // Marking "Two" with SetBR starts a new line inside the same paragraph, so "One" ends in a
    // line break and not a paragraph end.
    View.RVData().Items().Entry(1).Item->SetBR(true);
    View.RVData().AppendText("Three", 0, 0, TRVTag());
    View.Format();
    Paint();
    for (const TText& t : Texts()) EXPECT_NE(t.Text, "\u00B6");
    View.SetOptions(View.Options() | RVSet(rvoShowSpecialCharacters));
    Paint();
    std::vector<std::string> marks;
    for (const TText& t : Texts())
        if (t.Text == "\u00B6" || t.Text == "\u21B5") marks.push_back(t.Text);
    // "One" ends before a line break, "Two" before a paragraph, "Three" at the end.
    EXPECT_EQ(marks, (std::vector<std::string>{"\u21B5", "\u00B6", "\u00B6"}));
    auto t = Texts();
    auto it = std::find_if(t.begin(), t.end(), [](const TText& x) { return x.Text == "\u21B5"; });
    ASSERT_NE(it, t.end());
    // The line break mark sits just right of its line's last piece, 13 pixels above the line's
    // bottom.
    EXPECT_EQ(it->X, Lines()[0].Left + Lines()[0].Width);
    EXPECT_EQ(it->Y, Lines()[0].Top + Lines()[0].Height - 13);
}

TEST_F(ViewPaintTest, AHoveredJumpIsDrawnInHoverColoursInAllItsPieces) {
    TFontInfo& jump = Style.TextStyles().Add();
    jump.Jump = true;
    jump.Color = 0x00FF0000;
    const int jumpStyle = Style.TextStyles().Count() - 1;
    View.RVData().AppendText("plain", 0, 0, TRVTag());
    View.RVData().AppendText("a jump long enough to wrap over several lines", jumpStyle, 0, TRVTag());
    // At 80 pixels, about 13 characters fit on a line, so the jump wraps into at least three
    // pieces.
    View.MaxTextWidth = View.MinTextWidth = 80;
    View.Format();
    auto colours = [&](const std::string& Prefix) {
        std::vector<TColor> r;
        for (const TText& t : Texts())
            if (Prefix.empty() ? t.Text != "plain" : t.Text == Prefix) r.push_back(t.Color);
        return r;
    };
    Paint();
    const std::vector<TColor> normal = colours("");
    ASSERT_GE(normal.size(), 3u);  // the jump wraps
    for (TColor c : normal) EXPECT_EQ(c, 0x00FF0000);
    // Setting the hover state directly, without mouse input, tests only drawing: every piece
    // carrying this JumpID changes colour.
    View.RVData().HoverJumpID = View.RVData().GetItem(1)->JumpID;
    View.RVData().HoverTracking = true;
    Paint();
    const TColor hover = Style.HoverColor;
    ASSERT_NE(hover, clNone);
    for (TColor c : colours("")) EXPECT_EQ(c, hover);
    EXPECT_EQ(colours("plain"), std::vector<TColor>{Style.TextStyles()[0].Color});
    View.RVData().HoverTracking = false;
    Paint();
    for (TColor c : colours("")) EXPECT_EQ(c, 0x00FF0000);
}

// A table of contents: right tabs with dotted leaders. The dots are whole characters inside each tab's
// width, on one grid of the dot's width, so that the leaders of consecutive lines line up.
TEST_F(ViewPaintTest, TabLeadersFillTheTabWithWholeCharactersOnACommonGrid) {
    TParaInfo& para = Style.ParaStyles()[0];
    // One right-aligned tab stop at 200 with a "." leader, on paragraph style 0.
    para.Tabs.Add(200, rvtaRight, ".");
    const std::vector<std::pair<std::string, std::string>> toc = {{"Chapter 1", "5"}, {"Ch 2", "123"}};
    std::vector<int> tabItems;
    for (const auto& [title, page] : toc) {
        View.RVData().AppendText(title, 0, 0, TRVTag());
        auto tab = std::make_unique<TRVTabItemInfo>();
        tab->TextStyleNo = 0;
        // With ParaNo -1, the tab continues the title's paragraph.
        tab->ParaNo = -1;
        View.RVData().AppendItem("", std::move(tab));
        tabItems.push_back(View.RVData().ItemCount() - 1);
        View.RVData().AppendText(page, 0, -1, TRVTag());
    }
    View.Format();
    Paint();
    std::vector<std::vector<int>> dots(toc.size());
    for (const TText& t : Texts())
        for (size_t line = 0; line < toc.size(); ++line) {
            // DrawItemNo finds the draw item that holds the tab, whose Left and Width give the
            // leader's span.
            const TRVDrawLineInfo& tab = Lines()[View.RVData().GetItem(tabItems[line])->DrawItemNo];
            if (t.Text == "." && t.Y == tab.Top) {
                EXPECT_GE(t.X, tab.Left);
                EXPECT_LE(t.X + 6, tab.Left + tab.Width);
                // The grid starts at canvas x 0, so every dot starts at a multiple of the dot's
                // 6-pixel width.
                EXPECT_EQ(t.X % 6, 0) << "off the grid";
                dots[line].push_back(t.X);
            }
        }
    for (size_t line = 0; line < toc.size(); ++line) {
        const TRVDrawLineInfo& tab = Lines()[View.RVData().GetItem(tabItems[line])->DrawItemNo];
        // Every grid position that holds a whole dot holds one.
        const int first = (tab.Left + 5) / 6 * 6;
        EXPECT_EQ(static_cast<int>(dots[line].size()), (tab.Left + tab.Width - first) / 6) << line;
        // The page numbers end at the stop.
        EXPECT_EQ(tab.Left + tab.Width + 6 * static_cast<int>(toc[line].second.size()),
                  Lines()[View.RVData().GetItem(tabItems[line])->DrawItemNo + 1].Left +
                      Lines()[View.RVData().GetItem(tabItems[line])->DrawItemNo + 1].Width);
    }
    // The shorter title's leader starts further left, on the same grid.
    ASSERT_FALSE(dots[0].empty());
    ASSERT_FALSE(dots[1].empty());
    // "Ch 2" is shorter than "Chapter 1", so its tab, and with it its first dot, starts further
    // left.
    EXPECT_LT(dots[1].front(), dots[0].front());
}

}  // namespace
}  // namespace kvd

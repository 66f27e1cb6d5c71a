// Selection in the view with synthesized mouse input on a test window: hit testing, dragging (with
// auto-scroll), word and line selection, double and right click, the selection API, copying and painting.
#include <gtest/gtest.h>

#include "layout/RVHitTest.h"
#include "layout/RVRVData.h"
#include "layout/ZovaVave.h"
#include "platform/CodePages.h"
#include "platform/Streams.h"
#include "rvf/MainWindowSettings.h"
#include "tests/layout/ViewSelectionFixture.h"
#include "tests/support/RecordingClipboard.h"

namespace kvd {
namespace {

// The selection fixture unchanged, named for this file's tests.
class ViewSelectionTest : public test::TViewSelectionFixture {};

// Brute force over every pixel of a 120 by 60 area. The expected item is the first draw item whose
// half-open rectangle holds the point, or -1 in a gap. The search must agree with it with and
// without the start hint 4.
TEST(HitTest, BisectionFindsTheSameDrawItemAsAScanEverywhere) {
    // Three lines of different heights, pieces with gaps, and a line whose pieces have different tops.
    TRVDrawLines d;
    auto add = [&](int L, int T, int W, int H, bool NewLine) {
        // The draw item's item number is its own index, so each piece stands for a different item.
        d.Add(TRVDrawLineInfo(L, T, W, H, d.Count(), NewLine));
    };
    add(5, 5, 40, 13, true);
    add(50, 5, 30, 13, false);
    add(5, 18, 20, 20, true);
    add(30, 24, 20, 14, false);  // a smaller piece on the baseline
    add(5, 40, 100, 13, true);   // two pixels of spacing above
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x) {
            int expected = -1;
            for (int i = 0; i < d.Count() && expected < 0; ++i)
                if (d[i].Left <= x && x < d[i].Left + d[i].Width && d[i].Top <= y &&
                    y < d[i].Top + d[i].Height)
                    expected = i;
            ASSERT_EQ(RVFindDrawItemAtPos(d, x, y), expected) << x << "," << y;
            ASSERT_EQ(RVFindDrawItemAtPos(d, x, y, 4), expected) << "with a hint " << x << "," << y;
        }
}

// Selection offsets count from 1. A press in the left half of character 6 rounds to the boundary
// before it, which is offset 7. In the same way, At(1, 3) gives offset 4, so the selection ends
// after "sec". The drag raises OnSelect once.
TEST_F(ViewSelectionTest, DraggingSelectsFromThePressToTheReleaseAcrossLines) {
    Add("first line text");
    Add("second line");
    View.Format();
    Drag(At(0, 6), At(1, 3));
    EXPECT_EQ(SelText(), "line text\nsec");
    TRVSelPos s, e;
    ASSERT_TRUE(View.GetSelectionBounds(s, e));
    EXPECT_EQ(s, (TRVSelPos{0, 7}));
    EXPECT_EQ(e, (TRVSelPos{1, 4}));
    EXPECT_EQ(Selects, 1);
    // Backwards gives the same range.
    Drag(At(1, 3), At(0, 6));
    EXPECT_EQ(SelText(), "line text\nsec");
    // A click without moving selects nothing.
    Drag(At(0, 2), At(0, 2));
    EXPECT_FALSE(View.SelectionExists());
    EXPECT_EQ(SelText(), "");
}

TEST_F(ViewSelectionTest, ThePointIsRoundedToTheNearestCharacterBoundary) {
    Add("abcdef");
    View.Format();
    const TRVDrawLineInfo& d = Lines()[0];
    const int y = d.Top + 2;
    struct TCase {
        int X;
        int Offs;
    };
    // With 6-pixel characters, x within 2 pixels of a character's left edge rounds to before it,
    // and from 3 pixels on to after it. Points left of the piece clamp to offset 1, and points
    // past its end clamp to 7, just after "abcdef".
    for (TCase c : {TCase{0, 1},
                    {d.Left + 2, 1},
                    {d.Left + 3, 2},
                    {d.Left + 2 * test::kCharWidth + 4, 4},
                    {d.Left + d.Width - 1, 7},
                    {d.Left + d.Width + 50, 7}})
        EXPECT_EQ(View.GetPosAtClientPoint(c.X, y), (TRVSelPos{0, c.Offs})) << c.X;
}

TEST_F(ViewSelectionTest, WordModeGrowsBothEndsToWholeWords) {
    Style.SelectionMode = rvsmWord;
    Add("alpha beta gamma delta");
    View.Format();
    // The press falls before "p" and the release before the next "h"; within one word the
    // selection stays character by character.
    Drag(At(0, 2), At(0, 3));  // inside one word: characters
    EXPECT_EQ(SelText(), "p");
    Drag(At(0, 8), At(0, 13));  // from inside "beta" into "gamma"
    EXPECT_EQ(SelText(), "beta gamma");
    Drag(At(0, 13), At(0, 8));  // the same backwards
    EXPECT_EQ(SelText(), "beta gamma");
}

TEST_F(ViewSelectionTest, PressingInTheLeftMarginSelectsWholeLines) {
    Add("one two three four five six seven eight nine ten eleven twelve thirteen fourteen");
    Add("next");
    View.Format();
    ASSERT_GE(Lines().Count(), 3);  // the first paragraph wraps
    const int y0 = Lines()[0].Top + 2, y1 = Lines()[1].Top + 2;
    // x = 1 lies in the left margin, left of every draw item, where the line selection cursor is
    // shown.
    View.MouseMove(0, 1, y0);
    EXPECT_EQ(Peer.Shape, Style.LineSelectCursor);
    View.MouseDown(mbLeft, ssLeft, 1, y0);
    View.MouseUp(mbLeft, 0, 1, y0);
    const TRVDrawLineInfo& l0 = Lines()[0];
    // A click in the margin selects the whole first wrapped line, which is its draw item's Length
    // characters.
    EXPECT_EQ(View.GetSelText(), View.RVData().GetItemTextW(0).substr(0, static_cast<size_t>(l0.Length)));
    Drag({1, y0}, {1, y1});
    const TRVDrawLineInfo& l1 = Lines()[1];
    // Offs counts from 1, so the second line ends Offs + Length - 1 characters into the paragraph.
    EXPECT_EQ(View.GetSelText(),
              View.RVData().GetItemTextW(0).substr(0, static_cast<size_t>(l1.Offs + l1.Length - 1)));
}

TEST_F(ViewSelectionTest, DraggingBelowTheWindowSelectsWhatAutoScrollBringsIntoView) {
    for (int i = 0; i < 60; ++i) Add("line " + std::to_string(i));
    View.Format();
    const TPoint from = At(0, 0);
    View.MouseDown(mbLeft, ssLeft, from.X, from.Y);
    // The press itself starts the auto-scroll timer; a tick reads the pointer and keys from the
    // peer, so both are set before ticking.
    ASSERT_TRUE(View.AutoScrollTimerRunning());
    // The pointer rests 30 pixels below the window: every tick scrolls 10 steps, the selection follows.
    Peer.Cursor = {20, 230};
    Peer.Keys = ssLeft;
    View.MouseMove(ssLeft, 20, 230);
    const std::string before = SelText();
    View.TimerTick(rvAutoScrollTimerId);
    View.TimerTick(rvAutoScrollTimerId);
    // Two ticks of 10 steps each give VPos 20.
    EXPECT_EQ(View.VPos(), 20);
    const std::string after = SelText();
    EXPECT_GT(after.size(), before.size());
    // The selection reaches the line at the window's bottom edge.
    const TRVSelPos bottom = View.GetPosAtClientPoint(20, 199);
    TRVSelPos s, e;
    ASSERT_TRUE(View.GetSelectionBounds(s, e));
    // y 199 is the last pixel row of the 200-pixel window; the selection's end item matches what
    // lies there.
    EXPECT_EQ(e.ItemNo, bottom.ItemNo);
    // Releasing the button stops the timer.
    View.MouseUp(mbLeft, 0, 20, 230);
    EXPECT_FALSE(View.AutoScrollTimerRunning());
}

TEST_F(ViewSelectionTest, DoubleClickSelectsTheWordOnlyWhenSelectionIsAllowed) {
    Add("say hello, world");
    View.Format();
    std::u16string word;
    int style = -99;
    View.OnRVDblClick = [&](TObject*, const std::u16string& W, int S) {
        word = W;
        style = S;
    };
    const TPoint p = At(0, 6);  // inside "hello"
    View.MouseDown(mbLeft, ssLeft, p.X, p.Y);
    View.MouseUp(mbLeft, 0, p.X, p.Y);
    // The second press carries ssDouble; it selects "hello", the word under the pointer, and
    // reports it with text style 0.
    View.MouseDown(mbLeft, ssLeft | ssDouble, p.X, p.Y);
    View.MouseUp(mbLeft, 0, p.X, p.Y);
    EXPECT_EQ(SelText(), "hello");
    EXPECT_EQ(word, u"hello");
    EXPECT_EQ(style, 0);
    // The main window's options have no rvoAllowSelection: the word is reported, nothing is selected.
    View.Deselect();
    View.SetOptions(MainWindowViewOptions);
    // Character 12 lies inside "world". Without rvoAllowSelection, the press alone still reports
    // the word.
    View.MouseDown(mbLeft, ssLeft | ssDouble, At(0, 12).X, p.Y);
    EXPECT_FALSE(View.SelectionExists());
    EXPECT_EQ(word, u"world");
}

TEST_F(ViewSelectionTest, RightClickOutsideTheSelectionDeselectsInsideKeepsIt) {
    Add("some words to select here");
    View.Format();
    Drag(At(0, 5), At(0, 13));
    ASSERT_EQ(SelText(), "words to");
    // Character 7 lies inside the selected "words to", so the selection is kept.
    View.MouseDown(mbRight, ssRight, At(0, 7).X, At(0, 7).Y);
    View.MouseUp(mbRight, 0, At(0, 7).X, At(0, 7).Y);
    EXPECT_EQ(SelText(), "words to");
    const int selects = Selects;
    // Character 20 lies outside the selection; deselecting raises OnSelect one more time.
    View.MouseDown(mbRight, ssRight, At(0, 20).X, At(0, 20).Y);
    View.MouseUp(mbRight, 0, At(0, 20).X, At(0, 20).Y);
    EXPECT_FALSE(View.SelectionExists());
    EXPECT_EQ(Selects, selects + 1);
}

TEST_F(ViewSelectionTest, SelectionApiClampsAndGivesTextOfMixedItems) {
    Add("abc");
    // Items are "abc", a tab and "def" continuing the first paragraph, then "ghi" as a new one.
    View.RVData().AppendItem("", std::make_unique<TRVTabItemInfo>(&View.RVData()));
    View.RVData().GetItem(1)->ItemOptions |= rvifContinuePara;
    Add("def", false);
    Add("ghi");
    View.Format();
    // From after "a" in item 0 to before the third character of item 3; the tab is given as "\t"
    // and the paragraph end as "\n".
    View.SetSelectionBounds({3, 3}, {0, 2});  // either order
    EXPECT_EQ(SelText(), "bc\tdef\ngh");
    // Offset 99 clamps to the end of "abc", and the end point lies before the tab, so the range is
    // empty.
    View.SetSelectionBounds({0, 99}, {1, 0});  // end of "abc" to before the tab: nothing
    EXPECT_FALSE(View.SelectionExists());
    // Item numbers out of range clamp to the first and last items.
    View.SetSelectionBounds({-5, 0}, {42, 0});
    EXPECT_EQ(SelText(), "abc\tdef\nghi");
    View.SelectAll();
    EXPECT_EQ(SelText(), "abc\tdef\nghi");
}

TEST_F(ViewSelectionTest, CtrlCAndCtrlInsertCopyTextAndRVFAndRaiseOnCopy) {
    test::TClipboardScope clipboard;
    Add("Hello copy world");
    Add("second");
    View.Format();
    int copies = 0;
    View.OnCopy = [&](TObject*) { ++copies; };
    // Ctrl+C is still reported as handled when nothing is selected, but the clipboard is not
    // touched.
    EXPECT_TRUE(View.KeyDown('C', ssCtrl));  // nothing selected: nothing copied
    EXPECT_EQ(clipboard->Calls, 0);
    Drag(At(0, 6), At(1, 3));
    // Ctrl+C and Ctrl+Insert each make one clipboard call with the selected plain text and raise
    // OnCopy, hence 2 copies.
    for (int key : {int('C'), VK_INSERT}) {
        clipboard->Calls = 0;
        EXPECT_TRUE(View.KeyDown(key, ssCtrl));
        EXPECT_EQ(clipboard->Calls, 1);
        EXPECT_EQ(Utf16ToUtf8(clipboard->Text), "copy world\nsec");
    }
    EXPECT_EQ(copies, 2);
    // Adding Alt makes the key combination unhandled.
    EXPECT_FALSE(View.KeyDown('C', ssCtrl | ssAlt));
    // The RVF reads back as the selected part, two paragraphs.
    const std::string rvf = clipboard->Data(kRVFMimeType);
    ASSERT_FALSE(rvf.empty());
    TRVStyle style2;
    ApplyMainWindowStyleSheet(style2);
    VAdudUrev other;
    ASSERT_TRUE(ReadBack(rvf, other, style2));
    ASSERT_EQ(other.ItemCount(), 2);
    EXPECT_EQ(other.RVData().GetItemText(0), "copy world");
    EXPECT_EQ(other.RVData().GetItemText(1), "sec");
    EXPECT_TRUE(other.RVData().IsParagraphStart(0));
    EXPECT_TRUE(other.RVData().IsParagraphStart(1));
}

TEST_F(ViewSelectionTest, CtrlASelectsAllAndOtherKeysStillScroll) {
    for (int i = 0; i < 40; ++i) Add("line " + std::to_string(i));
    View.Format();
    EXPECT_TRUE(View.KeyDown('A', ssCtrl));
    // Ctrl+A selects text as long as the whole document's text.
    EXPECT_EQ(View.GetSelText().size(), RVGetDocumentText(View.RVData()).size());
    // Page Down is still handled after the selection keys and scrolls the view.
    EXPECT_TRUE(View.KeyDown(VK_NEXT, 0));
    EXPECT_GT(View.VPos(), 0);
}

TEST_F(ViewSelectionTest, ScrollToRangeBringsAFarRangeIntoViewAndLeavesAVisibleOneAlone) {
    for (int i = 0; i < 100; ++i) Add("line " + std::to_string(i));
    View.Format();
    // Item 2 is already visible, so the view does not scroll.
    View.ScrollToRange({2, 1}, {2, 3});
    EXPECT_EQ(View.VPos(), 0);
    // A range far below the window scrolls until its line fits wholly inside the 200-pixel window.
    View.ScrollToRange({80, 1}, {80, 3});
    const int top = View.DocumentTop();
    const TRVDrawLineInfo& d = Lines()[80];
    EXPECT_LE(top, d.Top);
    EXPECT_GE(top + 200, d.Top + d.Height);
    View.ScrollToRange({10, 1}, {10, 2});
    // Scrolling back up to item 10 brings its line fully into view again.
    EXPECT_LE(View.DocumentTop(), Lines()[10].Top);
    EXPECT_GE(View.DocumentTop() + 200, Lines()[10].Top + Lines()[10].Height);
}

TEST_F(ViewSelectionTest, APartlySelectedPieceShowsExactlyTheSelectedCharactersHighlighted) {
    Add("abcdefgh");
    View.Format();
    // Offsets 3 and 6 bound the third to fifth characters.
    View.SetSelectionBounds({0, 3}, {0, 6});  // "cde"
    test::TRecordingCanvas out{test::kCharWidth, 10, 3};
    View.PaintTo(out, Rect(0, 0, 300, 200));
    std::vector<test::TDrawCall> texts;
    for (const test::TDrawCall& c : out.Calls())
        if ((c.Op == "TextOut" || c.Op == "ExtTextOut") && !c.Text.empty()) texts.push_back(c);
    ASSERT_EQ(texts.size(), 2u);
    // The whole piece is drawn first, and the selected part is then drawn again over it, starting
    // 2 characters in.
    EXPECT_EQ(texts[0].Text, u"abcdefgh");
    EXPECT_EQ(texts[1].Text, u"cde");
    EXPECT_EQ(texts[1].Rect.Left, Lines()[0].Left + 2 * test::kCharWidth);
    // Not focused: the inactive selection colours.
    EXPECT_EQ(texts[1].Brush.Color, Style.InactiveSelColor);
    EXPECT_EQ(texts[1].Font.Color, Style.InactiveSelTextColor);
    Peer.HasFocus = true;
    Style.SelColor = 0x00123456;
    View.SelectAll();
    out.Clear();
    View.PaintTo(out, Rect(0, 0, 300, 200));
    texts.clear();
    for (const test::TDrawCall& c : out.Calls())
        if ((c.Op == "TextOut" || c.Op == "ExtTextOut") && !c.Text.empty()) texts.push_back(c);
    // Once the whole piece is selected, it is drawn a single time, in the selection colours; with
    // focus this is SelColor.
    ASSERT_EQ(texts.size(), 1u);  // wholly selected: drawn once
    EXPECT_EQ(texts[0].Brush.Color, 0x00123456);
}

TEST_F(ViewSelectionTest, ANewDocumentForgetsTheSelection) {
    Add("some text");
    View.Format();
    View.SelectAll();
    // Clear empties the document and also drops the selection, so no selection remains after new
    // text is formatted.
    View.Clear();
    Add("x");
    View.Format();
    EXPECT_FALSE(View.SelectionExists());
}

}  // namespace
}  // namespace kvd

// Jumps in the view with synthesized mouse input: hover events and repaints, cursors, clicks, jump numbers
// with FirstJumpNo, the jump's container and item, and the y of checkpoints.
#include <gtest/gtest.h>

#include "layout/RVRVData.h"
#include "layout/ZovaVave.h"
#include "platform/Exceptions.h"
#include "tests/layout/ViewTestPeer.h"
#include "tests/support/TestCanvas.h"

namespace kvd {
namespace {

// Each test gets a fresh view in a 300 by 200 test window, laid out on a canvas with fixed 6-pixel
// characters. SetUp adds one jump text style. OnRVMouseMove and OnJump append every reported
// number to Moves and Jumps, so a test can compare the whole sequence of reports and not just the
// last one.
class ViewJumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApplyMainWindowStyleSheet(Style);
        TFontInfo& link = Style.TextStyles().Add();
        link.Jump = true;
        link.JumpCursor = crHandPoint;
        // The style just added is the last in the list, so its index is Count() - 1; Link() writes
        // text in this style.
        LinkStyle = Style.TextStyles().Count() - 1;
        View.SetStyle(&Style);
        View.SetFormatCanvas(&Canvas);
        View.PaintThroughBuffer = false;
        // The style and the format canvas are set before the window exists. TearDown's
        // WindowDestroying pairs with this call.
        View.WindowCreated(&Peer);
        View.OnRVMouseMove = [this](TObject*, int id) { Moves.push_back(id); };
        View.OnJump = [this](TObject*, int id) { Jumps.push_back(id); };
    }
    void TearDown() override { View.WindowDestroying(); }

    void Text(const std::string& S, bool NewPara = false) {
        // A paragraph number of 0 starts a new paragraph and -1 continues the current one, as the
        // tests use them.
        View.RVData().AppendText(S, 0, NewPara ? 0 : -1, TRVTag());
    }
    void Link(const std::string& S, const char* Target) {
        // Links always continue the current paragraph; the target travels in the item's tag.
        View.RVData().AppendText(S, LinkStyle, -1, TRVTag::FromString(Target));
    }
    // A client point inside the n-th jump record (pieces in list order).
    TPoint InRecord(size_t N, int DX = 1) {
        const TRVJumpInfo& j = View.RVData().Jumps().at(N);
        // Converts the record's document position to client coordinates by subtracting the scroll
        // offsets. For example, a record at Left 36 and Y 0, with no scrolling and DX 1, gives
        // (37, 2). at() throws if N is beyond the jump list.
        return {j.Left - View.HPos() + DX, j.Y - View.DocumentTop() + 2};
    }
    // Shift state 0 means no button is held, so this is a plain hover.
    void Move(TPoint P) { View.MouseMove(0, P.X, P.Y); }
    void Click(TPoint Down, TPoint Up) {
        // The release carries no button state, and it may land on another point than the press, as
        // the edge test needs.
        View.MouseDown(mbLeft, ssLeft, Down.X, Down.Y);
        View.MouseUp(mbLeft, 0, Up.X, Up.Y);
    }

    TRVStyle Style;
    int LinkStyle = 0;
    test::TFixedMetricsCanvas Canvas{6, 10, 3};
    test::TTestWindowPeer Peer{{300, 200}};
    VAdudUrev View;
    std::vector<int> Moves, Jumps;
};

// A move over plain text reports nothing. Entering a jump reports its number once, however often
// the pointer moves inside it. Going straight to an adjacent jump reports the new number with no
// -1 in between. Leaving all jumps reports a single -1.
TEST_F(ViewJumpTest, MouseMoveIsRaisedOnEnteringAndLeavingJumpsOnly) {
    Text("plain ", true);
    Link("one", "#a");
    Link("two", "#b");  // adjacent to the first
    Text(" tail");
    View.Format();
    ASSERT_EQ(View.RVData().Jumps().size(), 2u);
    // Draw item 0 is "plain "; at 6 pixels per character, offsets 1 and 7 fall inside its first
    // two characters.
    const TRVDrawLineInfo& plain = View.RVData().DrawItems()[0];
    Move({plain.Left + 1, plain.Top + 2});
    Move({plain.Left + 7, plain.Top + 2});
    EXPECT_TRUE(Moves.empty());
    Move(InRecord(0));
    Move(InRecord(0, 4));  // still the same jump
    Move(InRecord(1));     // straight onto the next one
    EXPECT_EQ(Moves, (std::vector<int>{0, 1}));
    // Draw item 3 is " tail"; offsets 3 and 9 are both inside it, so the second move adds no
    // report.
    Move({View.RVData().DrawItems()[3].Left + 3, plain.Top + 2});  // plain text
    Move({View.RVData().DrawItems()[3].Left + 9, plain.Top + 2});
    EXPECT_EQ(Moves, (std::vector<int>{0, 1, -1}));
    // Leaving the window over a jump.
    Move(InRecord(0));
    // Leaving the window while over a jump reports -1 and clears HoverJumpID.
    View.MouseLeave();
    EXPECT_EQ(Moves, (std::vector<int>{0, 1, -1, 0, -1}));
    EXPECT_EQ(View.RVData().HoverJumpID, -1);
}

// With FirstJumpNo 10, stored jump 0 is reported as 10 and stored jump 1 as 11, in both hover and
// click reports. GetJumpItem expects the reported number: 11 maps to item 2 ("second", after
// "first" and " and "). The stored number 1 finds nothing, giving nullptr and -1.
TEST_F(ViewJumpTest, FirstJumpNoIsAddedToEveryReportedNumber) {
    Link("first", "#a");
    Text(" and ");
    Link("second", "#b");
    View.SetFirstJumpNo(10);
    View.Format();
    Move(InRecord(0));
    Move(InRecord(1));
    Click(InRecord(1), InRecord(1));
    EXPECT_EQ(Moves, (std::vector<int>{10, 11}));
    EXPECT_EQ(Jumps, std::vector<int>{11});
    TCustomRVFormattedData* data = nullptr;
    int item = -1;
    View.GetJumpItem(11, data, item);
    EXPECT_EQ(data, &View.RVData());
    EXPECT_EQ(item, 2);
    View.GetJumpItem(1, data, item);  // a stored number, not a reported one
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(item, -1);
}

TEST_F(ViewJumpTest, AJumpWrappedOverTwoLinesHasOneNumberAndIsHoveredWhole) {
    // A text width of 90 pixels holds 15 characters, so the 27-character link wraps into at least
    // two jump records that share one number.
    View.MaxTextWidth = View.MinTextWidth = 90;
    Link("a long link text that wraps", "#x");
    View.Format();
    ASSERT_GE(View.RVData().Jumps().size(), 2u);
    Move(InRecord(0));
    Move(InRecord(1));
    // Moving from the first record to the second stays inside the same jump, so only one report is
    // made.
    EXPECT_EQ(Moves, std::vector<int>{0});
    EXPECT_TRUE(View.RVData().HoverTracking);
    EXPECT_TRUE(View.RVData().IsItemHovered(0));
}

// Hovering a jump invalidates the window and takes the style's JumpCursor; leaving restores
// crDefault. With HoverColor set to clNone, entering is still reported but HoverTracking stays
// off. The style's OnStyleHoverSensitive hook can turn tracking back on.
TEST_F(ViewJumpTest, HoverFollowsTheSheetAndRepaintsTheJump) {
    Link("link", "#a");
    Text(" text");
    View.Format();
    // The main window's sheet: red hover colour, full redraw.
    int before = Peer.Invalidations;
    Move(InRecord(0));
    EXPECT_TRUE(View.RVData().HoverTracking);
    EXPECT_GT(Peer.Invalidations, before);
    EXPECT_EQ(Peer.Shape, crHandPoint);
    const TRVDrawLineInfo& plain = View.RVData().DrawItems()[1];
    Move({plain.Left + 6, plain.Top + 2});
    EXPECT_FALSE(View.RVData().HoverTracking);
    EXPECT_EQ(Peer.Shape, crDefault);
    // No hover colour anywhere: the jump is reported but not drawn hovered.
    Style.HoverColor = clNone;
    Move(InRecord(0));
    EXPECT_FALSE(View.RVData().HoverTracking);
    EXPECT_EQ(Moves.back(), 0);
    // Moving off the jump first makes the next Move count as entering it again.
    Move({plain.Left + 6, plain.Top + 2});
    // The sheet's hook has the last word.
    Style.OnStyleHoverSensitive = [](TRVStyle&, int, bool& Sensitive) { Sensitive = true; };
    Move(InRecord(0));
    EXPECT_TRUE(View.RVData().HoverTracking);
}

// The edge point x = Left + Width lies just past the jump record. Hover testing does not count it
// as inside, but the click still raises OnJump for jump 0. A press on the jump that is released 20
// pixels further right raises nothing.
TEST_F(ViewJumpTest, ClicksCountOnTheRightEdgeWhereHoverDoesNot) {
    Link("link", "#a");
    Text(" text");
    View.Format();
    const TRVJumpInfo& j = View.RVData().Jumps()[0];
    const TPoint edge{j.Left + j.Width - View.HPos(), j.Y - View.DocumentTop() + 2};
    Move(edge);
    EXPECT_TRUE(Moves.empty());
    Click(edge, edge);
    EXPECT_EQ(Jumps, std::vector<int>{0});
    // Pressed on the jump, released elsewhere: nothing.
    Click(InRecord(0), {edge.X + 20, edge.Y});
    EXPECT_EQ(Jumps, std::vector<int>{0});
}

TEST_F(ViewJumpTest, NoJumpWhenTheClickEndsASelection) {
    // Both allowing selection and character selection mode are set, so that a drag inside the link
    // makes a real selection.
    View.SetOptions(View.Options() | RVSet(rvoAllowSelection));
    Style.SelectionMode = rvsmChar;
    Link("a long link", "#a");
    View.Format();
    View.MouseDown(mbLeft, ssLeft, InRecord(0).X, InRecord(0).Y);
    // 30 pixels is 5 characters into "a long link", so the drag selects text inside the jump.
    View.MouseMove(ssLeft, InRecord(0, 30).X, InRecord(0).Y);
    View.MouseUp(mbLeft, 0, InRecord(0, 30).X, InRecord(0).Y);
    EXPECT_TRUE(View.SelectionExists());
    EXPECT_TRUE(Jumps.empty());
    // A plain click (empty selection) follows the link.
    Click(InRecord(0), InRecord(0));
    EXPECT_EQ(Jumps, std::vector<int>{0});
}

// The item index given to OnRVMouseDown and OnRVMouseUp is 1 for "world" and -1 for the empty area
// at (250, 150). The right click reports the word under the pointer together with its text style.
TEST_F(ViewJumpTest, MouseButtonEventsNameTheItemAndRightClickTheWord) {
    Text("hello ", true);
    Link("world", "#w");
    View.Format();
    std::vector<int> downs, ups;
    std::u16string word;
    int style = -1;
    View.OnRVMouseDown = [&](TObject*, TMouseButton, TShiftState, int ItemNo, int, int) {
        downs.push_back(ItemNo);
    };
    View.OnRVMouseUp = [&](TObject*, TMouseButton, TShiftState, int ItemNo, int, int) {
        ups.push_back(ItemNo);
    };
    View.OnRVRightClick = [&](TObject*, const std::u16string& W, int S, int, int) {
        word = W;
        style = S;
    };
    // 8 pixels into the only jump record, inside "world", which is item 1 after "hello ".
    const TPoint p = InRecord(0, 8);
    View.MouseDown(mbRight, ssRight, p.X, p.Y);
    View.MouseUp(mbRight, 0, p.X, p.Y);
    View.MouseDown(mbLeft, ssLeft, 250, 150);  // below the text
    View.MouseUp(mbLeft, 0, 250, 150);
    EXPECT_EQ(downs, (std::vector<int>{1, -1}));
    EXPECT_EQ(ups, (std::vector<int>{1, -1}));
    EXPECT_EQ(word, u"world");
    EXPECT_EQ(style, LinkStyle);
}

TEST_F(ViewJumpTest, CheckpointYIsTheItemsTopAndTheDocumentHeightAtTheEnd) {
    Text("first", true);
    // A pending checkpoint attaches to the next appended item, here "second" as item 1. The one
    // set after the last item stays pending.
    View.RVData().SetPendingCheckpoint("second", false, TRVTag());
    Text("second", true);
    View.RVData().SetPendingCheckpoint("end", false, TRVTag());
    View.Format();
    TRVCPInfo* second = View.RVData().GetItemCheckpoint(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(View.GetCheckpointY(second), View.RVData().DrawItems()[1].Top);
    ASSERT_NE(View.RVData().PendingCheckpoint(), nullptr);
    // A checkpoint with no item after it reports the document height as its y; a null checkpoint
    // throws.
    EXPECT_EQ(View.GetCheckpointY(View.RVData().PendingCheckpoint()), View.RVData().DocumentHeight);
    EXPECT_THROW(View.GetCheckpointY(nullptr), EZovaVaveError);
}

}  // namespace
}  // namespace kvd

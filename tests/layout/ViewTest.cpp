// The view on a test window with fixed character metrics: defaults, scrolling of a formatted document,
// MaxTextWidth without Format, resizing, auto-scroll, checkpoint events, loading and saving.
#include <gtest/gtest.h>

#include "layout/RVRVData.h"
#include "layout/ZovaVave.h"
#include "rvf/RVFReader.h"
#include "rvf/RVFWriter.h"
#include "tests/layout/ViewTestPeer.h"
#include "tests/support/TestCanvas.h"

namespace kvd {
namespace {

// Builds the text of the n-th test paragraph. Fill appends one such text item per paragraph.
std::string Para(int n) { return "Paragraph number " + std::to_string(n) + " of the test document"; }

// A view of 300 x 200 client pixels showing Count paragraphs of one line each.
class ViewTest : public ::testing::Test {
protected:
    // The style sheet and the format canvas are attached before WindowCreated hands the view its
    // peer. TearDown undoes only the window link, with WindowDestroying.
    void SetUp() override {
        ApplyMainWindowStyleSheet(Style);
        View.SetName("ZovaVave1");
        View.SetStyle(&Style);
        View.SetFormatCanvas(&Canvas);
        View.WindowCreated(&Peer);
    }
    void TearDown() override { View.WindowDestroying(); }

    // Appends every paragraph first and then formats once, so DrawItems covers all of them.
    // Calling Fill again adds to the existing items, and the next Format lays out the whole
    // document again.
    void Fill(int Count) {
        for (int i = 0; i < Count; ++i) View.RVData().AppendText(Para(i), 0, 0, TRVTag());
        View.Format();
    }
    // These are the formatted lines, one draw item per one-line paragraph here. They exist only
    // after Format.
    const TRVDrawLines& Lines() { return View.RVData().DrawItems(); }

    TRVStyle Style;
    // With fixed character metrics, every width, height and step the tests compare comes out
    // exact.
    test::TFixedMetricsCanvas Canvas{6, 10, 3};
    // The 300 x 200 client size is what the page sizes and edge cases below are computed from.
    test::TTestWindowPeer Peer{{300, 200}};
    // View is declared last, so it is destroyed before the peer, canvas and style it points to.
    VAdudUrev View;
};

// A view built alone, with no style, canvas or window; these are the values every other test
// starts from.
TEST(ViewDefaults, PublishedDefaults) {
    VAdudUrev v;
    EXPECT_EQ(v.Options(), rvoDefaultOptions);
    EXPECT_EQ(v.RVFOptions(), rvfoDefaultOptions);
    EXPECT_EQ(v.RVFTextStylesReadMode(), rvf_sInsertMerge);
    EXPECT_EQ(v.RVFParaStylesReadMode(), rvf_sInsertMerge);
    EXPECT_EQ(v.Style(), nullptr);
    EXPECT_EQ(v.LeftMargin, 5);
    EXPECT_EQ(v.RightMargin, 5);
    EXPECT_EQ(v.TopMargin, 5);
    EXPECT_EQ(v.BottomMargin, 5);
    EXPECT_EQ(v.MinTextWidth, 0);
    EXPECT_EQ(v.MaxTextWidth, 0);
    EXPECT_EQ(v.VAlign, tlTop);
    EXPECT_EQ(v.Color, clNone);
    EXPECT_EQ(v.BorderStyle(), bsSingle);
    EXPECT_EQ(v.BiDiMode(), rvbdUnspecified);
    EXPECT_TRUE(v.VScrollVisible());
    EXPECT_TRUE(v.HScrollVisible());
    EXPECT_TRUE(v.Tracking);
    EXPECT_EQ(v.WheelStep, 2);
    EXPECT_TRUE(v.UseXPThemes);
    EXPECT_EQ(v.DoInPaletteMode, rvpaCreateCopies);
    EXPECT_EQ(v.FirstJumpNo(), 0);
    EXPECT_EQ(v.TabNavigation, rvtnTab);
    EXPECT_EQ(v.MaxLength(), 0);
    EXPECT_EQ(v.CPEventKind, cpeNone);
    EXPECT_EQ(v.AnimationMode, rvaniManualStart);
    EXPECT_EQ(v.Cursor, 0);
    EXPECT_EQ(v.RTFOptions(), rvrtfDuplicateUnicode | rvrtfSaveEMFAsWMF | rvrtfSaveJpegAsJpeg);
    EXPECT_EQ(v.Flags(), 3331u);
    EXPECT_EQ(v.Width(), 100);
    EXPECT_EQ(v.Height(), 40);
    EXPECT_EQ(v.ScrollStep(), 1);
    EXPECT_TRUE(v.TabStop);
    EXPECT_TRUE(v.KeyboardScroll);
    EXPECT_EQ(v.ViewColor(), clWindow);
    EXPECT_EQ(v.DocProperties()->Count(), 0);
    // The data's back pointer leads to the same view that owns it.
    EXPECT_EQ(&v.RVData().View()->RVData(), &v.RVData());
    EXPECT_EQ(v.RVData().ClassName(), "VAdudUrevRVData");
}

// The size check makes sure each hex escape yields exactly one byte; the characters after the
// escapes are not hex digits.
TEST(ViewDefaults, DelimitersAreTheTwentySevenWordEnds) {
    VAdudUrev v;
    EXPECT_EQ(v.Delimiters, std::string(" .;,:(){}\"/\\<>!?[]\x91\x92\x93\x94-+*=\xA0"));
    EXPECT_EQ(v.Delimiters.size(), 27u);
}

// The data holds none of these values itself but asks the view, so setting them on the view is
// enough.
TEST(ViewDefaults, TheContainerAsksTheView) {
    VAdudUrev v;
    TRVStyle s;
    v.SetStyle(&s);
    v.SetOptions(RVSet(rvoTagsArePChars));
    v.SetRVFOptions(RVSet(rvfoSaveBack));
    EXPECT_EQ(v.RVData().GetRVStyle(), &s);
    EXPECT_EQ(v.RVData().GetOptions(), RVSet(rvoTagsArePChars));
    EXPECT_EQ(v.RVData().GetRVFOptions(), RVSet(rvfoSaveBack));
    EXPECT_EQ(v.RVData().GetFlags(), 3331u);
    EXPECT_EQ(v.RVData().GetDocProperties(), v.DocProperties());
    EXPECT_EQ(v.RVData().GetParentControl(), &v);
}

// Lookup order: the view's own Color, then the style's Color, then clWindow. With the view at
// clNone, the style's 0x123456 shows; once the style is clNone too, clWindow shows; an explicit
// view Color wins over both.
TEST(ViewDefaults, ColorFallsBackToTheStyleSheetThenTheWindowColour) {
    VAdudUrev v;
    TRVStyle s;
    s.Color = 0x123456;
    v.SetStyle(&s);
    EXPECT_EQ(v.ViewColor(), 0x123456);
    s.Color = clNone;
    EXPECT_EQ(v.ViewColor(), clWindow);
    v.Color = 0x00FF00;
    EXPECT_EQ(v.ViewColor(), 0x00FF00);
}

// AreaHeight is DocumentHeight in steps, rounded up. For example, h = 755 gives (755 + 9) / 10 =
// 76 steps, which is more than the 20-step page, so the bar is needed.
TEST_F(ViewTest, TheDocumentAreaCoversTheWholeDocument) {
    Fill(50);
    const int h = View.RVData().DocumentHeight;
    ASSERT_GT(h, 3 * 200);
    EXPECT_EQ(View.ScrollStep(), 10);
    EXPECT_EQ(View.AreaHeight(), (h + 9) / 10);
    EXPECT_TRUE(Peer.BarShown(sbVertical));
}

// SetVPos clamps to AreaHeight - VPage. With h = 755 that is 76 - 20 = 56, so the bottom edge is
// 560 + 200 = 760. That is 5 pixels past the document, which is under 10 + 200 % 10 = 10.
TEST_F(ViewTest, SetVPosBeyondTheEndShowsTheLastPage) {
    Fill(50);
    View.SetVPos(100000, true);
    EXPECT_EQ(View.VPos(), View.AreaHeight() - View.VPage());
    // The last pixel rows of the document are in view, and no more than a step lies beyond them.
    const int bottom = View.VPos() * View.ScrollStep() + View.ClientHeight();
    EXPECT_GE(bottom, View.RVData().DocumentHeight);
    EXPECT_LT(bottom - View.RVData().DocumentHeight,
              View.ScrollStep() + View.ClientHeight() % View.ScrollStep());
}

// The scBottom action ends at the same clamp as SetVPos, and the peer's bar is updated to that
// position.
TEST_F(ViewTest, TheBarsBottomIsTheLastPageToo) {
    Fill(50);
    View.ScrollBarAction(sbVertical, scBottom, 0);
    EXPECT_EQ(View.VPos(), View.AreaHeight() - View.VPage());
    EXPECT_EQ(Peer.Bars[sbVertical].Pos, View.VPos());
}

// Y is a document pixel row; VPos is the expected position in 10-pixel steps.
struct TScrollToCase {
    int Y, VPos;
};

class ViewScrollToTest : public ViewTest, public ::testing::WithParamInterface<TScrollToCase> {};

// ScrollTo rounds down to a whole step and clamps at 0. So 59 gives 5, 60 gives 6, and -5 gives 0.
TEST_P(ViewScrollToTest, StopsAtTheStepAbove) {
    Fill(50);
    View.ScrollTo(GetParam().Y);
    EXPECT_EQ(View.VPos(), GetParam().VPos);
}

INSTANTIATE_TEST_SUITE_P(Ys, ViewScrollToTest,
                         ::testing::Values(TScrollToCase{0, 0}, TScrollToCase{9, 0}, TScrollToCase{10, 1},
                                           TScrollToCase{55, 5}, TScrollToCase{59, 5}, TScrollToCase{60, 6},
                                           TScrollToCase{-5, 0}));

// A -120 delta is one notch down and moves WheelStep (2) steps. At WheelStep 0 MouseWheel reports
// the event unhandled and VPos stays where it was.
TEST_F(ViewTest, WheelScrollsTwoStepsPerNotchAndNotAtWheelStepZero) {
    Fill(50);
    EXPECT_TRUE(View.MouseWheel(0, -120, {}));
    EXPECT_EQ(View.VPos(), 2);
    View.WheelStep = 0;
    EXPECT_FALSE(View.MouseWheel(0, -120, {}));
    EXPECT_EQ(View.VPos(), 2);
}

// A page is 200 / 10 = 20 steps. End lands on AreaHeight - 20, Up goes back one step, and Home
// returns to 0; each key reports itself handled.
TEST_F(ViewTest, KeysScrollTheDocument) {
    Fill(50);
    EXPECT_TRUE(View.KeyDown(VK_NEXT, 0));
    EXPECT_EQ(View.VPos(), 20);
    EXPECT_TRUE(View.KeyDown(VK_END, 0));
    EXPECT_EQ(View.VPos(), View.AreaHeight() - 20);
    EXPECT_TRUE(View.KeyDown(VK_UP, 0));
    EXPECT_EQ(View.VPos(), View.AreaHeight() - 21);
    EXPECT_TRUE(View.KeyDown(VK_HOME, 0));
    EXPECT_EQ(View.VPos(), 0);
}

// MaxTextWidth and MinTextWidth are plain fields. Setting them neither lays out nor invalidates;
// only the next Format wraps the lines at 60 pixels.
TEST_F(ViewTest, MaxTextWidthWithoutFormatChangesNothing) {
    Fill(3);
    const int width = Lines()[0].Width;
    const int invalidations = Peer.Invalidations;
    View.MaxTextWidth = 60;
    View.MinTextWidth = 60;
    EXPECT_EQ(Lines()[0].Width, width);
    EXPECT_EQ(Lines().Count(), 3);
    EXPECT_EQ(Peer.Invalidations, invalidations);
    View.Format();
    EXPECT_GT(Lines().Count(), 3);  // now wrapped at 60 pixels
    EXPECT_LE(Lines()[0].Width, 60);
}

// The options hold rvoFormatInvalidate at first. With it cleared, Format lays out again without
// asking the peer to repaint.
TEST_F(ViewTest, FormatInvalidatesOnlyWithFormatInvalidate) {
    Fill(3);
    int before = Peer.Invalidations;
    View.Format();
    EXPECT_GT(Peer.Invalidations, before);
    View.SetOptions(View.Options() & ~RVSet(rvoFormatInvalidate));
    before = Peer.Invalidations;
    View.Format();
    EXPECT_EQ(Peer.Invalidations, before);
}

// A height-only change keeps the draw items and just updates the page to 150 / 10 = 15 steps. A
// narrower width lays the text out again, with no line wider than before.
TEST_F(ViewTest, ResizingKeepsTheLayoutWhenTheWidthsStay) {
    Fill(30);
    // A mark in the first record stays as long as no layout pass makes the records again.
    const int width = Lines()[0].Width;
    View.RVData().DrawItems()[0].Width = -12345;
    Peer.Client = {300, 150};
    View.WindowResized();
    EXPECT_EQ(Lines()[0].Width, -12345);  // same draw items: no layout pass
    EXPECT_EQ(View.VPage(), 15);
    Peer.Client = {200, 150};
    View.WindowResized();
    EXPECT_NE(Lines()[0].Width, -12345);
    EXPECT_LE(Lines()[0].Width, width);
}

// Two lines fit well inside 200 pixels, so the leftover space is split for tlCenter and all of it
// goes above for tlBottom. DocumentTop is that offset negated. The 52 paragraphs after the second
// Fill overflow the window, so the offset returns to 0.
TEST_F(ViewTest, VAlignMovesAShortDocumentDown) {
    Fill(2);
    const int h = View.RVData().DocumentHeight;
    ASSERT_LT(h, 200);
    EXPECT_EQ(View.VAlignOffset(), 0);
    View.VAlign = tlCenter;
    EXPECT_EQ(View.VAlignOffset(), (200 - h) / 2);
    View.VAlign = tlBottom;
    EXPECT_EQ(View.VAlignOffset(), 200 - h);
    EXPECT_EQ(View.DocumentTop(), -(200 - h));
    Fill(50);
    EXPECT_EQ(View.VAlignOffset(), 0);  // taller than the window
}

// MouseDown with the left button starts the auto-scroll timer at 100 ms. A move 30 pixels below
// the window is more than 20 pixels out, so DY is 10 steps, and each tick scrolls by DY.
TEST_F(ViewTest, AutoScrollWhileTheLeftButtonIsHeldBelowTheWindow) {
    Fill(50);
    View.MouseDown(mbLeft, ssLeft, 10, 10);
    ASSERT_EQ(Peer.Timers.count(rvAutoScrollTimerId), 1u);
    EXPECT_EQ(Peer.Timers[rvAutoScrollTimerId], 100);
    Peer.Cursor = {10, 230};
    View.MouseMove(ssLeft, 10, 230);  // 30 pixels below the window
    EXPECT_EQ(View.AutoScrollDY(), 10);
    View.TimerTick(rvAutoScrollTimerId);
    EXPECT_EQ(View.VPos(), 10);
    View.TimerTick(rvAutoScrollTimerId);
    EXPECT_EQ(View.VPos(), 20);
    // Back inside the window: the next tick's synthesized move finds nothing to scroll.
    Peer.Cursor = {10, 100};
    // From the positions, this tick still scrolls by the old DY of 10 first. Its move, taken from
    // the peer's cursor inside the window, then resets DY to 0.
    View.TimerTick(rvAutoScrollTimerId);
    EXPECT_EQ(View.VPos(), 30);
    EXPECT_EQ(View.AutoScrollDY(), 0);
    View.TimerTick(rvAutoScrollTimerId);
    EXPECT_EQ(View.VPos(), 30);
    // MouseUp stops the timer, and the peer no longer lists it.
    View.MouseUp(mbLeft, 0, 10, 100);
    EXPECT_EQ(Peer.Timers.count(rvAutoScrollTimerId), 0u);
    EXPECT_FALSE(View.AutoScrollTimerRunning());
}

// P is the mouse's client y; Dir is the expected AutoScrollDY.
struct TDirCase {
    int P, Dir;
};

class AutoScrollDirectionTest : public ViewTest, public ::testing::WithParamInterface<TDirCase> {};

// No document and no MouseDown are needed: a left-button move alone sets the direction. Rows 0
// through 200 give 0, up to 20 pixels outside gives ±1, and further out gives ±10. For example,
// 220 gives 1 and 221 gives 10; -20 gives -1 and -21 gives -10.
TEST_P(AutoScrollDirectionTest, Vertical) {
    View.MouseMove(ssLeft, 10, GetParam().P);
    EXPECT_EQ(View.AutoScrollDY(), GetParam().Dir);
    EXPECT_EQ(View.AutoScrollDX(), 0);
}

INSTANTIATE_TEST_SUITE_P(Edges, AutoScrollDirectionTest,
                         ::testing::Values(TDirCase{-21, -10}, TDirCase{-20, -1}, TDirCase{-1, -1},
                                           TDirCase{0, 0}, TDirCase{200, 0}, TDirCase{201, 1},
                                           TDirCase{220, 1}, TDirCase{221, 10}));

// Clear also stops a running auto-scroll timer, and drops the draw items and the document
// properties along with the items.
TEST_F(ViewTest, ClearStopsAutoScrollAndEmptiesTheDocument) {
    Fill(5);
    View.DocProperties()->Add("PageWidthMM=210");
    View.MouseDown(mbLeft, ssLeft, 0, 0);
    View.Clear();
    EXPECT_FALSE(View.AutoScrollTimerRunning());
    EXPECT_EQ(Peer.Timers.count(rvAutoScrollTimerId), 0u);
    EXPECT_EQ(View.ItemCount(), 0);
    EXPECT_EQ(Lines().Count(), 0);
    EXPECT_EQ(View.DocProperties()->Count(), 0);
}

// The pending checkpoint attaches to the next appended item, which is item 1. Its y is only known
// after Format, where it equals the top of draw item 1. A null checkpoint throws with the shown
// message.
TEST_F(ViewTest, CheckpointYAndErrors) {
    View.RVData().AppendText(Para(0), 0, 0, TRVTag());
    View.RVData().SetPendingCheckpoint("second", false, TRVTag());
    View.RVData().AppendText(Para(1), 0, 0, TRVTag());
    TRVCPInfo* cp = View.RVData().GetItemCheckpoint(1);
    ASSERT_NE(cp, nullptr);
    EXPECT_THROW(View.GetCheckpointY(cp), EZovaVaveError);  // not formatted
    View.Format();
    EXPECT_EQ(View.GetCheckpointY(cp), Lines()[1].Top);
    try {
        View.GetCheckpointY(nullptr);
        FAIL();
    } catch (const EZovaVaveError& e) {
        EXPECT_STREQ(e.what(), "Parameter can't be NIL");
    }
}

// The checkpoint set at i == 30 lands on item 30. With cpeWhenVisible the handler gets the
// checkpoint when it enters the window and null when it leaves; null is recorded as "-".
// ScrollTo(y - 100) puts it 100 pixels into the 200-pixel window.
TEST_F(ViewTest, CheckpointVisibleWhenScrolledIntoView) {
    for (int i = 0; i < 50; ++i) {
        if (i == 30) View.RVData().SetPendingCheckpoint("thirty", true, TRVTag());
        View.RVData().AppendText(Para(i), 0, 0, TRVTag());
    }
    View.Format();
    std::vector<std::string> reports;
    View.CPEventKind = cpeWhenVisible;
    View.OnCheckpointVisible = [&](TObject*, TRVCPInfo* cp) { reports.push_back(cp ? cp->Name : "-"); };
    const int y = View.GetCheckpointY(View.RVData().GetItemCheckpoint(30));
    View.ScrollTo(y - 100);  // the checkpoint is in the window's lower half
    ASSERT_EQ(reports, std::vector<std::string>{"thirty"});
    View.SetVPos(View.VPos() + 1, true);  // still visible: nothing new
    EXPECT_EQ(reports.size(), 1u);
    View.SetVPos(0, true);  // below the window now
    EXPECT_EQ(reports, (std::vector<std::string>{"thirty", "-"}));
}

// With no jumps in the document, both out parameters are overwritten: data becomes null and the
// preset 7 becomes -1.
TEST_F(ViewTest, GetJumpItemWithoutJumpsFindsNothing) {
    Fill(3);
    TCustomRVFormattedData* data = &View.RVData();
    int itemNo = 7;
    View.GetJumpItem(0, data, itemNo);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(itemNo, -1);
}

// The right-to-left mode moves the vertical bar to the left through the peer.
TEST_F(ViewTest, SetBiDiModeFormatsAndMovesTheBar) {
    Fill(3);
    View.SetBiDiMode(rvbdRightToLeft);
    EXPECT_TRUE(Peer.BarOnLeft);
    EXPECT_EQ(View.BiDiMode(), rvbdRightToLeft);
}

// The layout flags make the margin and MaxTextWidth travel with the stream. The second view has no
// window and is never formatted, so its draw items stay empty.
TEST_F(ViewTest, SaveAndLoadRoundTrip) {
    RegisterRVFReader();
    RegisterRVFWriter();
    Fill(3);
    View.LeftMargin = 17;
    View.MaxTextWidth = 333;
    View.SetRVFOptions(View.RVFOptions() | RVSet(rvfoSaveLayout, rvfoLoadLayout));
    TMemoryStream s;
    ASSERT_TRUE(View.SaveDocumentStream(s, false));
    VAdudUrev other;
    other.SetStyle(&Style);
    other.SetRVFOptions(View.RVFOptions());
    s.Seek(0, TSeekOrigin::soBeginning);
    ASSERT_TRUE(other.LoadDocumentStream(s));
    EXPECT_EQ(other.ItemCount(), 3);
    EXPECT_EQ(other.LeftMargin, 17);
    EXPECT_EQ(other.MaxTextWidth, 333);
    EXPECT_FALSE(other.RVData().Formatted());  // loading does not format
}

// A failed open returns false before anything is read, so both Color and the two items stay as
// they were.
TEST_F(ViewTest, AFileThatCannotBeOpenedLeavesTheViewAsItWas) {
    RegisterRVFReader();
    Fill(2);
    View.Color = 0x112233;
    EXPECT_FALSE(View.LoadDocumentFile("/nonexistent/file.kvd"));
    EXPECT_EQ(View.Color, 0x112233);
    EXPECT_EQ(View.ItemCount(), 2);
}

// A stand-in reader: one item, a colour and a layout record, so that what the view takes over is exact.
// The real reader, when it was registered, is registered again afterwards.
class ViewLoadTest : public ViewTest {
protected:
    // Remembers whether the real reader was registered, then replaces it. The replacement ignores
    // the stream, so an empty TMemoryStream is enough, and it fills the layout record only when
    // one is passed.
    void SetUp() override {
        ViewTest::SetUp();
        HadRealReader = RVFReaderRegistered();
        SetRVFReaderProc([](TCustomRVData& Data, TStream&, TRVFReadParams& P) {
            Data.AppendText("loaded", 0, 0, TRVTag());
            *P.Color = 0x00ABCDEF;
            if (P.Layout) {
                P.Layout->Loaded = true;
                P.Layout->LeftMargin = 11;
                P.Layout->RightMargin = 12;
                P.Layout->TopMargin = 13;
                P.Layout->BottomMargin = 14;
                P.Layout->MinTextWidth = 150;
                P.Layout->MaxTextWidth = 250;
                P.Layout->BiDiMode = rvbdRightToLeft;
            }
            return true;
        });
    }
    // Puts the reader back the way SetUp found it before the base TearDown runs.
    void TearDown() override {
        if (HadRealReader)
            RegisterRVFReader();
        else
            SetRVFReaderProc(nullptr);
        ViewTest::TearDown();
    }
    bool HadRealReader = false;
};

// Every field of the layout record is taken over, and the right-to-left mode reaches the peer as a
// left-side bar.
TEST_F(ViewLoadTest, TheLayoutRecordIsTakenOverWithLoadLayout) {
    View.SetRVFOptions(View.RVFOptions() | RVSet(rvfoLoadLayout));
    TMemoryStream s;
    ASSERT_TRUE(View.LoadDocumentStream(s));
    EXPECT_EQ(View.ItemCount(), 1);
    EXPECT_EQ(View.Color, 0x00ABCDEF);
    EXPECT_EQ(View.LeftMargin, 11);
    EXPECT_EQ(View.RightMargin, 12);
    EXPECT_EQ(View.TopMargin, 13);
    EXPECT_EQ(View.BottomMargin, 14);
    EXPECT_EQ(View.MinTextWidth, 150);
    EXPECT_EQ(View.MaxTextWidth, 250);
    EXPECT_EQ(View.BiDiMode(), rvbdRightToLeft);
    EXPECT_TRUE(Peer.BarOnLeft);
    EXPECT_FALSE(View.RVData().Formatted());  // neither loading nor the direction change formats
}

// Without rvfoLoadLayout, the margins, widths and direction keep their defaults; only the colour
// is still replaced.
TEST_F(ViewLoadTest, WithoutLoadLayoutOnlyTheColourChanges) {
    TMemoryStream s;
    ASSERT_TRUE(View.LoadDocumentStream(s));
    EXPECT_EQ(View.Color, 0x00ABCDEF);
    EXPECT_EQ(View.LeftMargin, 5);
    EXPECT_EQ(View.MaxTextWidth, 0);
    EXPECT_EQ(View.BiDiMode(), rvbdUnspecified);
}

}  // namespace
}  // namespace kvd

// The scroller on a test window: position limits, scroll-bar messages, keys, the wheel rule.
#include <gtest/gtest.h>

#include "layout/RVScroll.h"
#include "tests/layout/ViewTestPeer.h"

namespace kvd {
namespace {

// Exposes the protected FFullRedraw and FLineFactor fields so tests can switch the scroller into
// fixed-background repainting or multiply its line steps; the constructors are inherited
// unchanged.
class TProbeScroller : public TRVScroller {
public:
    using TRVScroller::TRVScroller;
    void SetFullRedraw(bool v) { FFullRedraw = v; }
    void SetLineFactor(int v) { FLineFactor = v; }
};

// A bare control that the tests parent to the scroller, so they can watch its Top and Tag move
// when the view scrolls.
class TProbeControl : public TControl {
public:
    std::string ClassName() const override { return "TProbeControl"; }
};

// Client 300 x 200 at ScrollStep 10: a vertical page is 20 steps. The area is 500 pixels by 100 steps.
class ScrollerTest : public ::testing::Test {
protected:
    // UpdateScrollBars only takes effect once a window exists, so WindowCreated must come first.
    // The call sets an area of 500 pixels by 100 steps. The scroll handlers are attached after
    // this first update, so the counters start at zero for each test.
    void SetUp() override {
        S.WindowCreated(&Peer);
        S.UpdateScrollBars(500, 100, false, true);
        S.OnVScrolled = [this](TObject*) { ++VScrolledCount; };
        S.OnHScrolled = [this](TObject*) { ++HScrolledCount; };
    }
    // Detaches the scroller from Peer at the end of each test.
    void TearDown() override { S.WindowDestroying(); }

    // Records what the scroller asks of the window: scrolled pixel offsets, invalidations,
    // updates, the border flag and the bar ranges.
    test::TTestWindowPeer Peer;
    TProbeScroller S;
    int VScrolledCount = 0;
    int HScrolledCount = 0;
};

// Before WindowCreated the step stays 1. Position changes and bar updates leave every value at 0
// and raise no OnVScrolled.
TEST(ScrollerNoWindow, RequestsBeforeTheWindowExistAreIgnored) {
    TRVScroller s;
    EXPECT_EQ(s.ScrollStep(), 1);
    int scrolled = 0;
    s.OnVScrolled = [&](TObject*) { ++scrolled; };
    s.SetVPos(5, true);
    s.SetHPos(5);
    s.UpdateScrollBars(1000, 1000, false, true);
    EXPECT_EQ(s.VPos(), 0);
    EXPECT_EQ(s.HPos(), 0);
    EXPECT_EQ(s.AreaHeight(), 0);
    EXPECT_EQ(scrolled, 0);
}

// With a step of 10 and a client height of 200, a page is 20 steps. Bar ranges start at 0, so Max
// is the area less one: 99 steps and 499 pixels. The horizontal page is the 300-pixel client
// width.
TEST_F(ScrollerTest, WindowCreationSetsTheStepToTen) {
    EXPECT_EQ(S.ScrollStep(), 10);
    EXPECT_EQ(S.VPage(), 20);
    EXPECT_TRUE(Peer.Border);
    const TScrollBarInfo& v = Peer.Bars[sbVertical];
    EXPECT_EQ(v.Max, 99);
    EXPECT_EQ(v.Page, 20);
    const TScrollBarInfo& h = Peer.Bars[sbHorizontal];
    EXPECT_EQ(h.Max, 499);
    EXPECT_EQ(h.Page, 300);
}

// The highest position is the area height less a page: 100 - 20 = 80. A negative request clamps to
// 0.
TEST_F(ScrollerTest, SetVPosBeyondTheEndStopsAtTheLastFullPage) {
    S.SetVPos(1000, true);
    EXPECT_EQ(S.VPos(), 80);
    EXPECT_EQ(Peer.Bars[sbVertical].Pos, 80);
    S.SetVPos(-5, true);
    EXPECT_EQ(S.VPos(), 0);
}

TEST_F(ScrollerTest, BottomPutsTheLastPageInView) {
    S.VScroll(scBottom, 0);
    EXPECT_EQ(S.VPos() + S.VPage(), S.AreaHeight());
    S.VScroll(scTop, 0);
    EXPECT_EQ(S.VPos(), 0);
}

// Three steps of 10 pixels give one pixel scroll of (0, -30). The child's Top moves from 100 to
// 70, its Tag follows it, and OnVScrolled fires once.
TEST_F(ScrollerTest, ScrollingMovesPixelsAndControlsByTheStepDistance) {
    TProbeControl child;
    child.SetBounds(10, 100, 20, 20);
    child.SetTag(100);  // placed controls keep their y in the window in Tag
    child.SetParent(&S);
    S.SetVPos(3, true);
    ASSERT_EQ(Peer.Scrolls.size(), 1u);
    EXPECT_EQ(Peer.Scrolls[0], (TPoint{0, -30}));
    EXPECT_EQ(child.Top(), 70);
    EXPECT_EQ(child.Tag(), 70);
    EXPECT_GE(Peer.Updates, 1);
    EXPECT_EQ(VScrolledCount, 1);
    // Unparented before the local control goes out of scope at the end of the test.
    child.SetParent(nullptr);
}

// With redraw off the window pixels are not scrolled. The child still moves 2 x 10 = 20 pixels,
// from 50 to 30, and the event still fires.
TEST_F(ScrollerTest, WithoutRedrawOnlyTheControlsMove) {
    TProbeControl child;
    child.SetBounds(0, 50, 10, 10);
    child.SetTag(50);
    child.SetParent(&S);
    S.SetVPos(2, false);
    EXPECT_TRUE(Peer.Scrolls.empty());
    EXPECT_EQ(child.Top(), 30);
    EXPECT_EQ(VScrolledCount, 1);
    child.SetParent(nullptr);
}

// With FFullRedraw set, the scroller invalidates the window instead of asking the peer to move
// pixels.
TEST_F(ScrollerTest, AFixedBackgroundRepaintsInsteadOfMovingPixels) {
    S.SetFullRedraw(true);
    const int before = Peer.Invalidations;
    S.SetVPos(4, true);
    EXPECT_TRUE(Peer.Scrolls.empty());
    EXPECT_GT(Peer.Invalidations, before);
}

// At position 0, a line up leaves the position where it is, so there is neither an event nor a
// pixel scroll.
TEST_F(ScrollerTest, AnUnchangedPositionReportsNoScroll) {
    S.SetVPos(0, true);
    S.VScroll(scLineUp, 0);
    EXPECT_EQ(VScrolledCount, 0);
    EXPECT_TRUE(Peer.Scrolls.empty());
}

// One scroll-bar message, its position argument, and the VPos it must produce from a start of 40.
struct TBarCase {
    TScrollCode Code;
    int Pos;
    int Expected;  // from position 40
};

class ScrollerBarMessageTest : public ScrollerTest, public ::testing::WithParamInterface<TBarCase> {};

TEST_P(ScrollerBarMessageTest, VerticalMessages) {
    S.SetVPos(40, true);
    S.VScroll(GetParam().Code, GetParam().Pos);
    EXPECT_EQ(S.VPos(), GetParam().Expected);
}

// Lines move by 1 and pages by VPage 20. Position and track go to the given Pos, top goes to 0 and
// bottom to 100 - 20 = 80. scEndScroll ignores its Pos and keeps 40.
INSTANTIATE_TEST_SUITE_P(Codes, ScrollerBarMessageTest,
                         ::testing::Values(TBarCase{scLineUp, 0, 39}, TBarCase{scLineDown, 0, 41},
                                           TBarCase{scPageUp, 0, 20}, TBarCase{scPageDown, 0, 60},
                                           TBarCase{scPosition, 7, 7}, TBarCase{scTrack, 12, 12},
                                           TBarCase{scTop, 0, 0}, TBarCase{scBottom, 0, 80},
                                           TBarCase{scEndScroll, 3, 40}));

// With Tracking off, thumb drags (scTrack) are ignored. The final scPosition still moves the view.
TEST_F(ScrollerTest, ThumbTrackingFollowsOnlyWithTracking) {
    S.Tracking = false;
    S.VScroll(scTrack, 30);
    EXPECT_EQ(S.VPos(), 0);
    S.VScroll(scPosition, 30);
    EXPECT_EQ(S.VPos(), 30);
}

TEST_F(ScrollerTest, TheLineFactorMultipliesLineSteps) {
    S.SetLineFactor(10);
    S.VScroll(scLineDown, 0);
    EXPECT_EQ(S.VPos(), 10);
    S.HScroll(scLineDown, 0);
    EXPECT_EQ(S.HPos(), 100);
}

// A horizontal line is one step of 10 pixels. A page is the 300-pixel client width, so 10 + 300 =
// 310 is cut back to the limit of 200.
TEST_F(ScrollerTest, HorizontalMessagesWorkInPixels) {
    S.HScroll(scLineDown, 0);
    EXPECT_EQ(S.HPos(), 10);
    EXPECT_EQ(HScrolledCount, 1);
    S.HScroll(scPageDown, 0);
    EXPECT_EQ(S.HPos(), 200);  // limited: area 500, client 300
    S.HScroll(scTop, 0);
    EXPECT_EQ(S.HPos(), 0);
    S.HScroll(scBottom, 0);
    EXPECT_EQ(S.HPos(), 200);
    EXPECT_EQ(Peer.Scrolls.back(), (TPoint{-200, 0}));
}

// A key and the positions expected after pressing it from VPos 40 and HPos 100.
struct TKeyCase {
    int Key;
    int VPos, HPos;  // from (40, 100)
};

class ScrollerKeyTest : public ScrollerTest, public ::testing::WithParamInterface<TKeyCase> {};

TEST_P(ScrollerKeyTest, KeysScroll) {
    S.SetVPos(40, true);
    S.SetHPos(100);
    EXPECT_TRUE(S.KeyDown(GetParam().Key, 0));
    EXPECT_EQ(S.VPos(), GetParam().VPos);
    EXPECT_EQ(S.HPos(), GetParam().HPos);
}

// PgUp and PgDn move by VPage 20, End goes to 80 and Home to 0, all without touching HPos. Left
// and Right move horizontally by one 10-pixel step.
INSTANTIATE_TEST_SUITE_P(Keys, ScrollerKeyTest,
                         ::testing::Values(TKeyCase{VK_PRIOR, 20, 100}, TKeyCase{VK_NEXT, 60, 100},
                                           TKeyCase{VK_END, 80, 100}, TKeyCase{VK_HOME, 0, 100},
                                           TKeyCase{VK_UP, 39, 100}, TKeyCase{VK_DOWN, 41, 100},
                                           TKeyCase{VK_LEFT, 40, 90}, TKeyCase{VK_RIGHT, 40, 110}));

// With KeyboardScroll off, KeyDown reports the key as unhandled and does not scroll. With it on, a
// key that does not scroll also returns false.
TEST_F(ScrollerTest, KeysDoNothingWithoutKeyboardScrolling) {
    S.KeyboardScroll = false;
    EXPECT_FALSE(S.KeyDown(VK_NEXT, 0));
    EXPECT_EQ(S.VPos(), 0);
    S.KeyboardScroll = true;
    EXPECT_FALSE(S.KeyDown('A', 0));
}

// The wheel step setting, the lines per notch, and the expected steps per notch. For example, 5 x
// 1 / 3 = 1.67 rounds to 2, and 1 x 1 / 3 = 0.33 rounds to 0.
struct TWheelCase {
    int WheelStep, Lines, Steps;
};

class WheelRuleTest : public ::testing::TestWithParam<TWheelCase> {};

// The last argument, 20, is the page size that page mode returns.
TEST_P(WheelRuleTest, StepsPerNotch) {
    EXPECT_EQ(TRVScroller::WheelNotchSteps(GetParam().WheelStep, GetParam().Lines, 20), GetParam().Steps);
}

// WheelStep x lines / 3, rounded to nearest; a negative line count is page mode.
INSTANTIATE_TEST_SUITE_P(Rule, WheelRuleTest,
                         ::testing::Values(TWheelCase{2, 3, 2}, TWheelCase{1, 3, 1}, TWheelCase{2, 1, 1},
                                           TWheelCase{1, 1, 0}, TWheelCase{5, 1, 2}, TWheelCase{2, 6, 4},
                                           TWheelCase{3, 5, 5}, TWheelCase{0, 3, 0}, TWheelCase{2, -1, 20}));

// A delta of -120 is one notch down: 2 steps, so a pixel scroll of (0, -20). +120 returns the view
// to 0.
TEST_F(ScrollerTest, OneWheelNotchWithTheDefaultsScrollsTwoSteps) {
    EXPECT_EQ(S.WheelStep, 2);
    EXPECT_TRUE(S.MouseWheel(0, -120, {}));
    EXPECT_EQ(S.VPos(), 2);
    EXPECT_EQ(Peer.Scrolls.back(), (TPoint{0, -20}));
    EXPECT_TRUE(S.MouseWheel(0, 120, {}));
    EXPECT_EQ(S.VPos(), 0);
}

// The first half notch moves nothing. The second completes the notch and scrolls 2 steps, so the
// remainder carries over between calls.
TEST_F(ScrollerTest, HalfNotchesAddUp) {
    EXPECT_TRUE(S.MouseWheel(0, -60, {}));
    EXPECT_EQ(S.VPos(), 0);
    EXPECT_TRUE(S.MouseWheel(0, -60, {}));
    EXPECT_EQ(S.VPos(), 2);
}

// A WheelStep of 0 leaves the wheel event unhandled, so MouseWheel returns false.
TEST_F(ScrollerTest, WheelStepZeroLeavesTheWheelUnhandled) {
    S.WheelStep = 0;
    EXPECT_FALSE(S.MouseWheel(0, -120, {}));
    EXPECT_EQ(S.VPos(), 0);
}

// A line count of -1 selects page mode: -240 is two notches of one 20-step page each, giving 40.
TEST_F(ScrollerTest, WheelInPageModeScrollsAPage) {
    Peer.WheelLines = -1;
    S.MouseWheel(0, -240, {});
    EXPECT_EQ(S.VPos(), 40);
}

// The area shrinks to 400 by 50. The limits drop to 50 - 20 = 30 steps and 400 - 300 = 100 pixels,
// the positions are pulled back to them, and the window is repainted.
TEST_F(ScrollerTest, ASmallerAreaPullsThePositionBackAndRepaints) {
    S.SetVPos(80, true);
    S.SetHPos(200);
    const int before = Peer.Invalidations;
    S.UpdateScrollBars(400, 50, false, true);
    EXPECT_EQ(S.VPos(), 30);
    EXPECT_EQ(S.HPos(), 100);
    EXPECT_GT(Peer.Invalidations, before);
}

// An area of 200 x 15 fits the 300-pixel-wide, 20-step-high client, so both bars are hidden and
// any position clamps to 0.
TEST_F(ScrollerTest, AnAreaWithinThePageHidesTheBar) {
    S.UpdateScrollBars(200, 15, false, true);
    EXPECT_FALSE(Peer.BarShown(sbVertical));
    EXPECT_FALSE(Peer.BarShown(sbHorizontal));
    S.SetVPos(5, true);
    EXPECT_EQ(S.VPos(), 0);
}

// Hiding a bar does not lift the limit: VPos still stops at 80.
TEST_F(ScrollerTest, HiddenBarsStillLimitThePosition) {
    S.SetVScrollVisible(false);
    EXPECT_FALSE(Peer.BarShown(sbVertical));
    S.SetVPos(500, true);
    EXPECT_EQ(S.VPos(), 80);
    S.SetHScrollVisible(false);
    EXPECT_FALSE(Peer.BarShown(sbHorizontal));
    EXPECT_EQ(S.HPos(), 0);
}

// OnResize fires once per UpdateScrollBars, even when the sizes are unchanged.
TEST_F(ScrollerTest, UpdatingTheBarsRaisesOnResize) {
    int resized = 0;
    S.OnResize = [&](TObject*) { ++resized; };
    S.UpdateScrollBars(500, 100, false, true);
    EXPECT_EQ(resized, 1);
}

}  // namespace
}  // namespace kvd

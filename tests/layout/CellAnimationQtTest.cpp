// Animated pictures inside table cells, nested tables included: they move on the view's animation timer,
// each tick repaints only the boxes of the pictures whose frame changed (where the cell shows them on the
// screen, scrolling included), and stopping, clearing or deleting the table ends it safely.
#include <gtest/gtest.h>

#include <algorithm>

#include "layout/RVRVData.h"
#include "layout/RVTableLayout.h"
#include "layout/ZovaVave.h"
#include "model/RVItem.h"
#include "model/RVStyle.h"
#include "model/RVTable.h"
#include "platform/Canvas.h"
#include "platform/GifImage.h"
#include "platform/Graphics.h"
#include "rvf/MainWindowSettings.h"
#include "tests/layout/ViewTestPeer.h"
#include "tests/platform/GraphicsTestImages.h"
#include "tests/support/QtTestApp.h"

namespace kvd::test {
namespace {

// The test GIF's pixel (0, 0) of frame f has colour f % 4: red, green, blue, then red again (frames of
// 100 ms, two ticks of the timer).
constexpr uint32_t kFrameColor[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFF0000u};

std::unique_ptr<TRVGraphicItemInfo> GifItem(int Frames) {
    auto gif = std::make_unique<TGIFImage>();
    gif->LoadFromBytes(MakeGif(6, 6, Frames, false));
    auto item = std::make_unique<TRVGraphicItemInfo>(nullptr, std::move(gif), 0);
    item->ParaNo = 0;
    return item;
}

bool Less(const TRect& A, const TRect& B) {
    return std::tie(A.Top, A.Left, A.Bottom, A.Right) < std::tie(B.Top, B.Left, B.Bottom, B.Right);
}

std::vector<TRect> Sorted(std::vector<TRect> R) {
    std::sort(R.begin(), R.end(), Less);
    return R;
}

class CellAnimation : public ::testing::Test {
protected:
    // "before" / a 2x2 table: (0, 0) text, (0, 1) an animated picture, (1, 0) a 1x1 table whose cell holds
    // an animated picture, (1, 1) a still picture / "after" lines below, so the view can scroll.
    void SetUp() override {
        QtTestApp();
        ApplyMainWindowStyleSheet(Style);
        View.SetStyle(&Style);
        View.WindowCreated(&Peer);
        Populate();
    }
    void TearDown() override { View.WindowDestroying(); }

    void Populate() {
        TCustomRVData& data = View.RVData();
        data.AppendText("before", 0, 0, TRVTag(), true);
        auto table = std::make_unique<TRVTableItemInfo>(2, 2, &data);
        Table = table.get();
        data.AppendItem("", std::move(table));
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) Table->Cells(r, c)->Clear();
        Table->Cells(0, 0)->AppendText("text", 0, 0, TRVTag(), true);
        Outer = Add(*Table->Cells(0, 1), GifItem(3));
        auto inner = std::make_unique<TRVTableItemInfo>(1, 1, Table->Cells(1, 0));
        Inner = inner.get();
        Table->Cells(1, 0)->AppendItem("", std::move(inner));
        Inner->Cells(0, 0)->Clear();
        Nested = Add(*Inner->Cells(0, 0), GifItem(3));
        Still = Add(*Table->Cells(1, 1), GifItem(1));
        for (int i = 0; i < 20; ++i) data.AppendText("after", 0, 0, TRVTag(), true);
        View.Format();
    }

    static TRVGraphicItemInfo* Add(TCustomRVData& Cell, std::unique_ptr<TRVGraphicItemInfo> Item) {
        TRVGraphicItemInfo* p = Item.get();
        Cell.AppendItem("gif", std::move(Item));
        return p;
    }
    // Where the cell's document shows the picture, in client coordinates.
    TRect Box(const TRVGraphicItemInfo& Item, const TRVTableCellData& Cell) {
        const TRVTableCellFormattedData* doc = View.RVData().CellDocuments.Find(&Cell);
        EXPECT_NE(doc, nullptr);
        if (!doc) return {};
        const TRVDrawLineInfo& d = doc->DrawItems()[Item.DrawItemNo];
        const TPoint o = doc->GetOrigin();
        const int x = o.X + d.Left - View.HPos(), y = o.Y + d.Top - View.DocumentTop();
        return Rect(x, y, x + d.Width, y + d.Height);
    }
    TRect OuterBox() { return Box(*Outer, *Table->Cells(0, 1)); }
    TRect NestedBox() { return Box(*Nested, *Inner->Cells(0, 0)); }
    TRect StillBox() { return Box(*Still, *Table->Cells(1, 1)); }
    // The colour the view paints at the picture's pixel (0, 0) (inside the 1-pixel spacing of its box).
    uint32_t Shown(const TRect& Box) {
        TRasterImage target(Peer.Client.cx, Peer.Client.cy, 0xFFFFFFFFu);
        {
            auto canvas = CreateImageCanvas(target, 96, 96);
            View.PaintTo(*canvas, Rect(0, 0, Peer.Client.cx, Peer.Client.cy));
        }
        return target.Pixel(Box.Left + 1, Box.Top + 1);
    }
    void Ticks(int N) {
        for (int i = 0; i < N; ++i) View.TimerTick(rvAnimationTimerId);
    }

    TRVStyle Style;
    TTestWindowPeer Peer{{300, 150}};
    VAdudUrev View;
    TRVTableItemInfo* Table = nullptr;
    TRVTableItemInfo* Inner = nullptr;
    TRVGraphicItemInfo* Outer = nullptr;
    TRVGraphicItemInfo* Nested = nullptr;
    TRVGraphicItemInfo* Still = nullptr;
};

TEST_F(CellAnimation, CellPicturesMoveAndOnlyTheirBoxesAreRepainted) {
    // The boxes are 8 x 8 (6 x 6 and the spacing) and lie inside the client.
    for (const TRect& b : {OuterBox(), NestedBox()}) {
        EXPECT_EQ(b.Width(), 8);
        EXPECT_EQ(b.Height(), 8);
        EXPECT_GT(b.Top, 0);
        EXPECT_LT(b.Bottom, Peer.Client.cy);
    }
    EXPECT_EQ(Shown(OuterBox()), kFrameColor[0]);
    EXPECT_EQ(Shown(NestedBox()), kFrameColor[0]);
    const uint32_t still = Shown(StillBox());
    View.StartAnimation();
    ASSERT_EQ(Peer.Timers.count(rvAnimationTimerId), 1u);
    ASSERT_EQ(Peer.Timers[rvAnimationTimerId], 50);
    for (int f = 1; f <= 3; ++f) {
        Peer.InvalidRects.clear();
        Ticks(1);  // half a frame: nothing changed, nothing repainted
        EXPECT_TRUE(Peer.InvalidRects.empty()) << "frame " << f;
        Ticks(1);
        EXPECT_EQ(Sorted(Peer.InvalidRects), Sorted({OuterBox(), NestedBox()})) << "frame " << f;
        EXPECT_EQ(Shown(OuterBox()), kFrameColor[f]) << "frame " << f;
        EXPECT_EQ(Shown(NestedBox()), kFrameColor[f]) << "frame " << f;
        EXPECT_EQ(Shown(StillBox()), still);
    }
    // Scrolled, the repainted boxes are where the pictures show now.
    const TRect before = NestedBox();
    View.SetVPos(1, false);
    ASSERT_EQ(NestedBox().Top, before.Top - View.ScrollStep());
    Peer.InvalidRects.clear();
    Ticks(2);
    EXPECT_EQ(Sorted(Peer.InvalidRects), Sorted({OuterBox(), NestedBox()}));
}

TEST_F(CellAnimation, ABoxOutsideTheClientIsNotRepainted) {
    // Scrolled until the table's first row is above the client: only the nested picture remains in view.
    View.StartAnimation();
    const int step = View.ScrollStep();
    View.SetVPos((OuterBox().Bottom + step) / step, false);
    ASSERT_LE(OuterBox().Bottom, 0);
    ASSERT_GT(NestedBox().Bottom, 0);
    Peer.InvalidRects.clear();
    Ticks(2);
    EXPECT_EQ(Peer.InvalidRects, std::vector<TRect>{NestedBox()});
    // The hidden one moved on too: scrolled back, it shows the next frame.
    View.SetVPos(0, false);
    EXPECT_EQ(Shown(OuterBox()), kFrameColor[1]);
}

TEST_F(CellAnimation, StoppingClearingOrDeletingTheTableEndsTheMovement) {
    struct Case {
        const char* Name;
        std::function<void()> Act;
        bool TimerStops;
    };
    const std::vector<Case> cases = {
        {"StopAnimation", [&] { View.StopAnimation(); }, true},
        {"Clear", [&] { View.Clear(); }, true},
        // Freed while the timer runs: its pictures leave the list the ticks walk.
        {"table deleted", [&] { View.RVData().DeleteItems(1, 1); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        View.Clear();
        Populate();
        View.StartAnimation();
        Ticks(2);
        ASSERT_EQ(Shown(OuterBox()), kFrameColor[1]);
        c.Act();
        EXPECT_EQ(Peer.Timers.count(rvAnimationTimerId), c.TimerStops ? 0u : 1u);
        EXPECT_EQ(View.Animating(), !c.TimerStops);
        Peer.InvalidRects.clear();
        Ticks(4);
        EXPECT_TRUE(Peer.InvalidRects.empty());
        if (c.TimerStops && View.RVData().ItemCount() > 0) {
            // The pictures draw their first frame again.
            EXPECT_EQ(Outer->Animator, nullptr);
            EXPECT_EQ(Nested->Animator, nullptr);
            EXPECT_EQ(Shown(OuterBox()), kFrameColor[0]);
            EXPECT_EQ(Shown(NestedBox()), kFrameColor[0]);
        }
    }
}

TEST_F(CellAnimation, StartingAgainKeepsEachPictureOnceAndWhereItWas) {
    View.StartAnimation();
    Ticks(2);
    // A second start (every Format with rvaniOnFormat) neither restarts the frames nor lists twice.
    View.StartAnimation();
    View.Format();
    Peer.InvalidRects.clear();
    Ticks(2);
    EXPECT_EQ(Sorted(Peer.InvalidRects), Sorted({OuterBox(), NestedBox()}));
    EXPECT_EQ(Shown(OuterBox()), kFrameColor[2]);
}

TEST(CellAnimationNone, ADocumentWithoutAnimatedPicturesStartsNoTimer) {
    QtTestApp();
    TRVStyle style;
    ApplyMainWindowStyleSheet(style);
    for (TRVAnimationMode mode : {rvaniManualStart, rvaniOnFormat}) {
        TTestWindowPeer peer{{300, 150}};
        VAdudUrev view;
        view.SetStyle(&style);
        view.AnimationMode = mode;
        view.WindowCreated(&peer);
        // Still pictures only: a one-frame GIF in a cell, a bitmap in a nested table's cell.
        auto table = std::make_unique<TRVTableItemInfo>(1, 2, &view.RVData());
        table->Cells(0, 0)->Clear();
        table->Cells(0, 0)->AppendItem("gif", GifItem(1));
        auto inner = std::make_unique<TRVTableItemInfo>(1, 1, table->Cells(0, 1));
        inner->Cells(0, 0)->Clear();
        auto bmp = std::make_unique<TBitmap>();
        bmp->SetRaster(TRasterImage(4, 4, 0xFF000000u));
        auto pic = std::make_unique<TRVGraphicItemInfo>(nullptr, std::move(bmp), 0);
        pic->ParaNo = 0;
        inner->Cells(0, 0)->AppendItem("bmp", std::move(pic));
        table->Cells(0, 1)->AppendItem("", std::move(inner));
        view.RVData().AppendItem("", std::move(table));
        view.Format();
        view.StartAnimation();
        EXPECT_FALSE(view.Animating()) << mode;
        EXPECT_TRUE(peer.Timers.empty()) << mode;
        view.WindowDestroying();
    }
}

}  // namespace
}  // namespace kvd::test

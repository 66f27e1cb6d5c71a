// Tabs, jumps, document measures, printer scaling and the draw item list.
#include <gtest/gtest.h>

#include "layout/DLines.h"
#include "tests/layout/FormatTestUtil.h"

namespace kvd::test {
namespace {

std::unique_ptr<TRVTabItemInfo> Tab() {
    auto t = std::make_unique<TRVTabItemInfo>();
    t->TextStyleNo = 0;
    return t;
}

// "ab" TAB "cd" in one paragraph.
void TabLine(TFormatEnv& e) {
    e.Text("ab");
    e.Item(Tab());
    e.Text("cd", 0, -1);
    e.Format();
    ASSERT_EQ(e.Count(), 3);
}

TEST(FormatTabs, ImplicitStopsFollowDefTabWidth) {
    TFormatEnv e;
    e.Host.Width = 200;
    TabLine(e);
    EXPECT_EQ(e.DI(1).Left, 16);
    EXPECT_EQ(e.DI(1).Width, 32);  // to 48
    EXPECT_EQ(e.DI(2).Left, 48);
}

TEST(FormatTabs, StopExactlyAtTabPositionGoesToTheNextOne) {
    TFormatEnv e;
    e.Host.Width = 200;
    e.Style.DefTabWidth = 16;
    TabLine(e);
    EXPECT_EQ(e.DI(2).Left, 32);
}

struct TabCase {
    TRVTabAlign Align;
    int TabWidth, TextLeft;
};
class FormatTabAlign : public ::testing::TestWithParam<TabCase> {};
TEST_P(FormatTabAlign, TextAfterTab) {
    TFormatEnv e;
    e.Host.Width = 100;
    e.Para(0).Tabs.Add(80, GetParam().Align);
    TabLine(e);
    EXPECT_EQ(e.DI(1).Width, GetParam().TabWidth);
    EXPECT_EQ(e.DI(2).Left, GetParam().TextLeft);
}
// Left: text starts at 80; right: "cd" ends at 80; centre: "cd" is centred on 80.
INSTANTIATE_TEST_SUITE_P(Cases, FormatTabAlign,
                         ::testing::Values(TabCase{rvtaLeft, 64, 80}, TabCase{rvtaRight, 48, 64},
                                           TabCase{rvtaCenter, 56, 72}));

TEST(FormatTabs, LeaderIsStoredInTheTabItem) {
    TFormatEnv e;
    e.Para(0).Tabs.Add(80, rvtaLeft, ".");
    TabLine(e);
    EXPECT_EQ(static_cast<TRVTabItemInfo*>(e.D().GetItem(1))->Leader, ".");
}

TEST(FormatTabs, RightTabResolvedBeforeNextTab) {
    TFormatEnv e;
    e.Host.Width = 200;
    e.Para(0).Tabs.Add(80, rvtaRight);
    e.Para(0).Tabs.Add(120, rvtaLeft);
    e.Text("ab");
    e.Item(Tab());
    e.Text("cd", 0, -1);
    e.Item(Tab());
    e.Text("ef", 0, -1);
    e.Format();
    ASSERT_EQ(e.Count(), 5);
    EXPECT_EQ(e.DI(2).Left + e.DI(2).Width, 80);
    EXPECT_EQ(e.DI(4).Left, 120);
}

TEST(FormatWidths, FixedTextWidthWrapsAtWWhetherWindowIsWiderOrNarrower) {
    for (int client : {400, 100}) {
        TFormatEnv e;
        e.Host.Width = client;
        e.Host.Left = 5;
        e.Host.Right = 5;
        e.Host.MinText = e.Host.MaxText = 200;
        e.Text("aaaa bbbb cccc dddd eeee ffff gggg");
        e.Format();
        EXPECT_EQ(e.D().TextWidth, 200);
        EXPECT_EQ(e.D().DocumentWidth, std::max(client - 10, 200));
        EXPECT_EQ(e.Host.AreaWidth, 5 + e.D().DocumentWidth + 5);
        for (int i = 0; i < e.Count(); ++i) EXPECT_LE(e.DI(i).Left + e.DI(i).Width, 5 + 200);
        EXPECT_EQ(e.DText(0), "aaaa bbbb cccc dddd eeee");  // 24 characters = 192 pixels
    }
}

TEST(FormatWidths, LongWordWidensDocumentButNotText) {
    TFormatEnv e;
    e.Host.MinText = e.Host.MaxText = 200;
    e.Para(0).LeftIndent = 4;
    e.Text(std::string(30, 'x'));
    e.Format();
    EXPECT_EQ(e.D().DocumentWidth, 244);
    EXPECT_EQ(e.D().TextWidth, 200);
}

TEST(FormatWidths, ClientTextWidthOption) {
    TFormatEnv e;
    e.Settings.SetOptions(e.Settings.Options() | RVSet(rvoClientTextWidth));
    e.Host.Width = 300;
    e.Host.MaxText = 100;
    e.Text("x");
    e.Format();
    EXPECT_EQ(e.D().TextWidth, 300);
}

TEST(FormatWidths, UnlimitedMaxTextWidthFollowsClient) {
    TFormatEnv e;
    e.Host.Width = 300;
    e.Text("x");
    e.Format();
    EXPECT_EQ(e.D().DocumentWidth, 300);
    EXPECT_EQ(e.D().TextWidth, 300);
}

TEST(FormatJumps, NumberedInDocumentOrder) {
    TFormatEnv e;
    e.Host.MinText = e.Host.MaxText = 100;
    e.Text("link one here", 4);   // wraps: two pieces, one number
    e.Text("plain", 0, -1);
    e.Text("two", 5, -1);
    e.Text("", 4);                // empty: -3, no record
    e.Text("three", 4);
    e.Format();
    EXPECT_EQ(e.D().GetItem(0)->JumpID, 0);
    EXPECT_EQ(e.D().GetItem(2)->JumpID, 1);
    EXPECT_EQ(e.D().GetItem(3)->JumpID, -3);
    EXPECT_EQ(e.D().GetItem(4)->JumpID, 2);
    std::vector<int> ids;
    for (const TRVJumpInfo& j : e.D().Jumps()) ids.push_back(j.JumpID);
    EXPECT_EQ(ids, (std::vector<int>{0, 0, 1, 2}));
    const TRVJumpInfo& j = e.D().Jumps()[3];
    EXPECT_EQ(j.Y, e.DI(j.DrawItemNo).Top);
    EXPECT_EQ(j.Width, 40);
    e.Format();  // a new pass numbers from 0 again
    EXPECT_EQ(e.D().GetItem(4)->JumpID, 2);
    EXPECT_EQ(e.D().NextJumpNo, 3);
}

TEST(FormatJumps, JustifiedJumpPiecesShareTheNumber) {
    TFormatEnv e;
    e.Para(0).Alignment = rvaJustify;
    e.Text("aa bb", 4);
    e.Text("cc", 4, -1);
    e.Format();
    std::vector<int> ids;
    for (const TRVJumpInfo& j : e.D().Jumps()) ids.push_back(j.JumpID);
    EXPECT_EQ(ids, (std::vector<int>{0, 0, 1}));
}

TEST(FormatScale, PrinterResolutionScalesStyleLengths) {
    auto data = std::make_unique<TScaledData>();
    data->DevicePPI = 600;
    TFormatEnv e(std::move(data));
    e.Canvas = TFixedMetricsCanvas(8, 10, 3, 600, 600);
    e.Host.Width = 1000;
    e.Host.Left = 10;
    e.Host.Top = 3;
    e.Para(0).SpaceBefore = 5;
    e.Para(0).FirstIndent = 7;
    e.Text("x");
    e.Item(std::make_unique<TRVBreakItemInfo>(), 0);
    e.Format();
    ASSERT_EQ(e.Count(), 2);
    EXPECT_EQ(e.DI(0).Left, 63 + 44);  // MulDiv(10, 600, 96) = 62.5 -> 63; 7 -> 43.75 -> 44
    EXPECT_EQ(e.DI(0).Top, 19 + 31);   // 3 -> 18.75 -> 19; 5 -> 31.25 -> 31
    EXPECT_EQ(e.DI(1).Height, 2 * 31 + 1);
    EXPECT_EQ(e.DI(1).Left, 63);
    EXPECT_EQ(e.D().DocumentWidth, 1000 - 63);
}

TEST(FormatPosition, ReformatKeepsTheAnchorLine) {
    TFormatEnv e;
    for (int i = 0; i < 20; ++i) e.Text("para");
    e.Format();
    e.Host.ScrollPos = 13 * 10 + 4;  // inside line 10
    e.D().Reformat();
    // The anchor is two lines back (line 8 at 104): the view scrolls to 104 + 30.
    EXPECT_EQ(e.Host.ScrolledTo, 134);
}

TEST(FormatPosition, OnlyTailFormatsAppendedItems) {
    TFormatEnv e;
    e.Para(0).SpaceAfter = 2;
    e.Host.Bottom = 4;
    e.Text("one");
    e.Format();
    e.Text("two");
    e.D().FormatDocument(false, true, false, true, true);
    ASSERT_EQ(e.Count(), 2);
    EXPECT_EQ(e.DI(1).Top, 13 + 2);
    TFormatEnv f;
    f.Para(0).SpaceAfter = 2;
    f.Host.Bottom = 4;
    f.Text("one");
    f.Text("two");
    f.Format();
    EXPECT_EQ(e.D().DocumentHeight, f.D().DocumentHeight);
}

TEST(FormatLookups, UnformattedItemRaises) {
    TFormatEnv e;
    e.Text("x");
    EXPECT_THROW(e.D().GetItemY(0), EZovaVaveError);
    EXPECT_THROW(e.D().GetCheckpointY(nullptr), EZovaVaveError);
    e.Format();
    EXPECT_EQ(e.D().GetItemY(0), 0);
}

TEST(DrawLines, ReuseWindow) {
    TRVDrawLines l;
    for (int i = 0; i < 5; ++i) {
        auto d = std::make_unique<TRVDrawLineInfo>();
        d->ItemNo = i;
        l.Add(std::move(d));
    }
    l.MarkForDelete(1, 3);
    EXPECT_EQ(l.ReuseStart, 1);
    EXPECT_EQ(l.ReuseCount, 3);
    EXPECT_EQ(l.Count(), 5);
    auto d = std::make_unique<TRVDrawLineInfo>();
    d->ItemNo = 10;
    l.Insert(1, std::move(d));
    EXPECT_EQ(l.Count(), 5);
    EXPECT_EQ(l[1].ItemNo, 10);
    EXPECT_EQ(l.ReuseStart, 2);
    EXPECT_EQ(l.ReuseCount, 2);
    l.Delete(1);
    EXPECT_EQ(l.ReuseStart, 1);
    EXPECT_EQ(l.ReuseCount, 3);
    l.DeleteMarked();
    EXPECT_EQ(l.Count(), 2);
    EXPECT_EQ(l[1].ItemNo, 4);
    l.Insert(1, std::make_unique<TRVDrawLineInfo>());
    EXPECT_EQ(l.Count(), 3);
}

}  // namespace
}  // namespace kvd::test

// Tabs, jumps, document measures, printer scaling and the draw item list.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "layout/DLines.h"
#include "model/RVItem.h"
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
    e.Text("link one here", 4);  // wraps: two pieces, one number
    e.Text("plain", 0, -1);
    e.Text("two", 5, -1);
    e.Text("", 4);  // empty: -3, no record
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
    e.D().FormatDocument({.Force = true, .FullFlag = true, .OnlyTail = true});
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

TRVDrawLineInfo Record(int ItemNo) {
    TRVDrawLineInfo d;
    d.ItemNo = ItemNo;
    return d;
}

TEST(DrawLines, ReuseWindow) {
    TRVDrawLines l;
    for (int i = 0; i < 5; ++i) l.Add(Record(i));
    l.MarkForDelete(1, 3);
    EXPECT_EQ(l.ReuseStart, 1);
    EXPECT_EQ(l.ReuseCount, 3);
    EXPECT_EQ(l.Count(), 5);
    EXPECT_EQ(l.Get(2), nullptr);
    EXPECT_NE(l.Get(4), nullptr);
    l.Insert(1, Record(10));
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
    l.Insert(1, TRVDrawLineInfo());
    EXPECT_EQ(l.Count(), 3);
}

// Justification and line spacing are kept in 16 bits: values beyond are cut to the limit, never wrapped
// round to the other sign.
TEST(DrawLines, JustificationAndSpacingAreCutToSixteenBits) {
    const std::pair<int, int> cases[] = {{0, 0}, {-7, -7}, {32767, 32767}, {40000, 32767}, {-40000, -32768}};
    for (const auto& [value, kept] : cases) {
        TRVDrawLineInfo d(1, 2, 3, 1 << 29, 4, true);
        d.SetJustifyExtra(value);
        d.SetSpacingBelow(value);
        EXPECT_EQ(d.JustifyExtra(), kept) << value;
        EXPECT_EQ(d.SpacingBelow(), kept) << value;
        EXPECT_EQ(d.Height, 1 << 29);
        EXPECT_TRUE(d.FromNewLine);
    }
}

// Records span several blocks: inserting and deleting in the middle keep every record in order, and
// parts stay with their record.
TEST(DrawLines, InsertAndDeleteAcrossBlocksKeepOrderAndParts) {
    TRVDrawLines l;
    std::vector<int> expected;
    const int n = 10000;
    for (int i = 0; i < n; ++i) {
        l.Add(Record(i));
        expected.push_back(i);
    }
    auto parts = [] { return std::make_unique<TRVMultiDrawItemInfo>(nullptr, 10, TRVDeviceRes{}); };
    l.Insert(5000, Record(-5), parts());
    expected.insert(expected.begin() + 5000, -5);
    TRVMultiDrawItemInfo* kept = l.Parts(5000);
    ASSERT_NE(kept, nullptr);
    l.Insert(5000, Record(-6));  // right before the record with parts
    expected.insert(expected.begin() + 5000, -6);
    const int last = -1;  // the list's end at the time
    for (int at : {0, 4095, 4096, 8191, 8192, last}) {
        if (at == last) at = l.Count();
        l.Insert(at, Record(-at - 100));
        expected.insert(expected.begin() + at, -at - 100);
    }
    for (int at : {3, 4100, last, 0}) {
        if (at == last) at = l.Count() - 1;
        l.Delete(at);
        expected.erase(expected.begin() + at);
    }
    const int partsAt = static_cast<int>(std::find(expected.begin(), expected.end(), -5) - expected.begin());
    l.MarkForDelete(6000, 9000);
    l.DeleteMarked();
    expected.erase(expected.begin() + 6000, expected.begin() + 9001);
    ASSERT_EQ(l.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < l.Count(); ++i) ASSERT_EQ(l[i].ItemNo, expected[static_cast<size_t>(i)]) << i;
    for (int i = 0; i < l.Count(); ++i) EXPECT_EQ(l.Parts(i) != nullptr, i == partsAt) << i;
    EXPECT_EQ(l.Parts(partsAt), kept);
    EXPECT_EQ(l.Parts(partsAt + 1), nullptr);
    // A freed record loses its parts.
    l.Delete(partsAt);
    for (int i = 0; i < l.Count(); ++i) EXPECT_EQ(l.Parts(i), nullptr) << i;
}

}  // namespace
}  // namespace kvd::test

namespace kvd::test {
namespace {

TEST(FormatFitCount, SameLinesAsTheInterpolationSearch) {
    for (int width : {40, 77, 100, 163}) {
        TFormatEnv e;
        e.Host.MinText = e.Host.MaxText = width;
        e.Canvas.SetCharWidth(u'i', 3);
        e.Canvas.SetCharWidth(u'm', 13);
        e.Text("minimum items in a milling machine imitate timing; mmmmmmmmmmmmmmmmmmmmmmmm iiii");
        e.Format();
        std::vector<std::pair<int, int>> search;
        for (int i = 0; i < e.Count(); ++i) search.emplace_back(e.DI(i).Offs, e.DI(i).Length);
        RVFitCountMeasurement() = true;
        e.Format();
        RVFitCountMeasurement() = false;
        std::vector<std::pair<int, int>> fit;
        for (int i = 0; i < e.Count(); ++i) fit.emplace_back(e.DI(i).Offs, e.DI(i).Length);
        EXPECT_EQ(search, fit) << width;
    }
}

}  // namespace
}  // namespace kvd::test

namespace kvd::test {
namespace {

TEST(FormatLists, MarkerIndentsAndTextAfterTheMarker) {
    TFormatEnv e;
    TRVListInfo& list = e.Style.ListStyles().Add();
    TRVListLevel& level = list.Levels.Add();
    level.MarkerIndent = 5;
    level.FirstIndent = 10;
    level.LeftIndent = 20;
    auto marker = std::make_unique<TRVMarkerItemInfo>(&e.D(), 0, 0, 1, false);
    marker->ParaNo = 0;
    e.D().AppendItem("", std::move(marker));
    e.Text("aaaa bbb cccc", 0, -1);  // 70 pixels remain after the marker: "aaaa bbb" (64) fits
    e.Format();
    ASSERT_EQ(e.Count(), 3);
    EXPECT_EQ(e.DI(0).Left, 5);    // the marker at MarkerIndent
    EXPECT_EQ(e.DI(0).Width, 25);  // reaches FirstIndent + LeftIndent
    EXPECT_EQ(e.DI(1).Left, 30);
    EXPECT_EQ(e.DText(1), "aaaa bbb");
    EXPECT_EQ(e.DI(2).Left, 20);  // later lines at the level's LeftIndent
}

}  // namespace
}  // namespace kvd::test

namespace kvd::test {
namespace {

// The marker reaches its left part to the left of its position (MarkerIndent) and the paragraph's text
// starts gap = FirstIndent + LeftIndent - MarkerIndent after that position unless the marker's right part
// is longer.
struct TMarkerCase {
    TRVMarkerAlignment Align;
    const char* Text;  // 8 pixels per character
    int MarkerLeft, MarkerWidth, TextLeft;
};

class FormatMarkerPlacement : public ::testing::TestWithParam<TMarkerCase> {};

TEST_P(FormatMarkerPlacement, MarkerAndTextPositions) {
    const TMarkerCase& p = GetParam();
    TFormatEnv e;
    e.Host.Width = 400;
    e.Host.Left = 40;
    TRVListInfo& list = e.Style.ListStyles().Add();
    TRVListLevel& level = list.Levels.Add();
    level.ListType = rvlstBullet;
    level.FormatString = p.Text;
    level.MarkerIndent = 5;
    level.FirstIndent = 10;
    level.LeftIndent = 20;
    level.MarkerAlignment = p.Align;
    auto marker = std::make_unique<TRVMarkerItemInfo>(&e.D(), 0, 0, 1, false);
    marker->ParaNo = 0;
    e.D().AppendItem("", std::move(marker));
    static_cast<TRVMarkerItemInfo*>(e.D().GetItem(0))->MarkerText = p.Text;
    e.Text("text", 0, -1);
    e.Format();
    ASSERT_EQ(e.Count(), 2);
    EXPECT_EQ(e.DI(0).Left, p.MarkerLeft);
    EXPECT_EQ(e.DI(0).Width, p.MarkerWidth);
    EXPECT_EQ(e.DI(1).Left, p.TextLeft);
    EXPECT_EQ(e.DI(0).Left + e.DI(0).Width, e.DI(1).Left);
}

INSTANTIATE_TEST_SUITE_P(Alignments, FormatMarkerPlacement,
                         ::testing::Values(TMarkerCase{rvmaLeft, "abc", 45, 25, 70},
                                           TMarkerCase{rvmaRight, "abc", 21, 49, 70},
                                           TMarkerCase{rvmaCenter, "abc", 33, 37, 70},
                                           TMarkerCase{rvmaCenter, "abcdefgh", 13, 64, 77},
                                           TMarkerCase{rvmaRight, "abcdefgh", -19, 89, 70}));

// A pass after a width change fills the freed slots of the previous pass: the result is the layout a
// fresh container gets, with no slot left empty, whether the new layout needs more or fewer draw items.
TEST(FormatPosition, ReformatIntoFreedSlotsEqualsAFreshLayout) {
    auto build = [](TFormatEnv& e) {
        e.Para(1).Alignment = rvaJustify;
        e.Style.TextStyles()[0].Jump = true;
        e.Text("alpha beta  gamma delta epsilon", 0, 0);
        e.Text("zeta eta   theta iota kappa lambda mu", 1, 1);  // wrapping inside runs of spaces
        e.Text("nu xi omicron", 1, -1);
        e.Text("pi rho sigma tau upsilon phi chi psi omega", 0, 0);
    };
    TFormatEnv e;
    build(e);
    e.Style.TextStyles().Add();
    e.Host.Width = 120;
    e.Format();
    for (int width : {60, 200, 75, 120, 41}) {
        e.Host.Width = width;
        e.D().ResizeFormat();
        TFormatEnv f;
        build(f);
        f.Style.TextStyles().Add();
        f.Host.Width = width;
        f.Format();
        ASSERT_EQ(e.Count(), f.Count()) << width;
        for (int i = 0; i < e.Count(); ++i) {
            ASSERT_NE(e.D().DrawItems().Get(i), nullptr) << width << " " << i;
            const TRVDrawLineInfo &a = e.DI(i), &b = f.DI(i);
            EXPECT_EQ(std::make_tuple(a.ItemNo, a.Offs, a.Length, a.Left, a.Top, a.Width, a.FromNewLine),
                      std::make_tuple(b.ItemNo, b.Offs, b.Length, b.Left, b.Top, b.Width, b.FromNewLine))
                << width << " " << i;
        }
        EXPECT_EQ(e.D().DrawItems().ReuseCount, 0);
        EXPECT_EQ(e.D().Jumps().size(), f.D().Jumps().size());
        EXPECT_EQ(e.D().DocumentHeight, f.D().DocumentHeight);
        for (int k = 0; k < e.D().ItemCount(); ++k)
            EXPECT_EQ(e.D().GetFirstDrawItemNo(k), f.D().GetFirstDrawItemNo(k));
    }
}

}  // namespace
}  // namespace kvd::test

namespace kvd::test {
namespace {

// Records the end-of-pass notifications; a full-line item can be made to fail its layout.
class TNotifiedData : public TCustomRVFormattedData {
public:
    std::vector<int> Told;
    bool FailFullLine = false;
    int FullLinePasses = 0;  // full-line items laid out, over all passes
    TSize FormatFullLineItem(int ItemNo, int AvailWidth, bool ReformatFlag, bool FullFlag, int& XOffset,
                             bool& ChangesFont) override {
        ++FullLinePasses;
        if (FailFullLine) throw EZovaVaveError("full-line item failed");
        return TCustomRVFormattedData::FormatFullLineItem(ItemNo, AvailWidth, ReformatFlag, FullFlag, XOffset,
                                                          ChangesFont);
    }

protected:
    void ItemsFormatted(int LastItem) override { Told.push_back(LastItem); }
};

// A host whose client narrows when the document area is set (a scroll bar appears): a second pass runs.
class TScrollBarHost : public TTestFormatHost {
public:
    // A client 100 pixels wide (90 once the scroll bar comes) and ClientHeight high, measuring on Cv.
    TScrollBarHost(TCanvas* Cv, int ClientHeight) {
        Canvas = Cv;
        Width = 100;
        Height = ClientHeight;
    }
    void SetDocumentAreaSize(int W, int H, bool Redraw) override {
        TTestFormatHost::SetDocumentAreaSize(W, H, Redraw);
        if (H > Height) Width = 90;
    }
};

// The pass that follows a scroll bar lays the items out again only when a width it depends on changed
// with the client: a fixed text width keeps the first pass's lines, a width that follows the client re-wraps
// them, and so does the document width of a paragraph that does not wrap.
TEST(FormatPosition, ScrollBarPassRunsTheItemLoopOnlyWhenTheWidthsChange) {
    struct TCase {
        int MinText, MaxText;
        bool NoWrap;
        int Loops;  // item loops run by one Format
        int Lines;  // lines of the text item afterwards
    };
    // 12 characters of 8 pixels; the client narrows from 100 to 90 pixels when the scroll bar comes.
    const TCase cases[] = {
        {0, 0, false, 2, 2}, {96, 96, false, 1, 1}, {40, 40, false, 1, 3}, {96, 96, true, 2, 1}};
    for (const TCase& c : cases) {
        auto owned = std::make_unique<TNotifiedData>();
        TNotifiedData& d = *owned;
        TFormatEnv e(std::move(owned));
        TScrollBarHost host(&e.Canvas, 30);  // no line starts below twice this: the first pass is not cut short
        host.MinText = c.MinText;
        host.MaxText = c.MaxText;
        d.SetFormatHost(&host);
        if (c.NoWrap) e.Para(0).Options = rvpaoNoWrap;
        e.Text("aaaa bbb ccc");
        e.Text("x");
        e.Text("y");
        auto line = std::make_unique<TRVFullLineItemInfo>(&d);
        line->StyleNo = -60;
        e.Item(std::move(line), 0);
        e.Format();
        SCOPED_TRACE(testing::Message() << c.MaxText << (c.NoWrap ? " no wrap" : ""));
        EXPECT_EQ(host.Width, 90);
        EXPECT_EQ(d.FullLinePasses, c.Loops);
        int lines = 0;
        for (int i = 0; i < e.Count(); ++i) lines += e.DI(i).ItemNo == 0 && e.DI(i).FromNewLine;
        EXPECT_EQ(lines, c.Lines);
        for (int i = 0; i < e.Count(); ++i) EXPECT_NE(d.DrawItems().Get(i), nullptr);
        EXPECT_EQ(d.Told, std::vector<int>({3}));
    }
}

// A document that turns out much taller than the client of a view that showed a short one: the pass at
// the width without the scroll bar stops early, and the one after the bar came lays out everything, as a
// view of that width from the start would.
TEST(FormatPosition, PassBeforeTheScrollBarStopsOnceTheDocumentIsTallEnough) {
    auto fill = [](TFormatEnv& E, int Paragraphs) {
        for (int i = 0; i < Paragraphs; ++i) E.Text("aaaa bbb ccc");
        auto line = std::make_unique<TRVFullLineItemInfo>(&E.D());
        line->StyleNo = -60;
        E.Item(std::move(line), 0);
    };
    for (int paragraphs : {2, 40}) {
        SCOPED_TRACE(paragraphs);
        TFormatEnv e(std::make_unique<TNotifiedData>()), f(std::make_unique<TNotifiedData>());
        auto& shown = static_cast<TNotifiedData&>(e.D());
        TScrollBarHost host(&e.Canvas, 20);
        shown.SetFormatHost(&host);
        fill(e, paragraphs);
        e.Format();
        f.Host.Width = 90;
        f.Host.Height = 20;
        fill(f, paragraphs);
        f.Format();
        // Two lines of 13 pixels per paragraph at 90 pixels: 2 paragraphs stay below twice the client.
        EXPECT_EQ(host.Width, 90);
        EXPECT_EQ(shown.FullLinePasses, paragraphs == 2 ? 2 : 1);
        EXPECT_EQ(shown.Told, std::vector<int>({paragraphs}));
        EXPECT_EQ(shown.DocumentHeight, f.D().DocumentHeight);
        EXPECT_EQ(host.AreaHeight, f.D().DocumentHeight);
        ASSERT_EQ(e.Count(), f.Count());
        for (int i = 0; i < e.Count(); ++i)
            EXPECT_EQ(std::tie(e.DI(i).ItemNo, e.DI(i).Offs, e.DI(i).Length, e.DI(i).Left, e.DI(i).Top),
                      std::tie(f.DI(i).ItemNo, f.DI(i).Offs, f.DI(i).Length, f.DI(i).Left, f.DI(i).Top));
        for (int k = 0; k < shown.ItemCount(); ++k)
            EXPECT_EQ(shown.GetFirstDrawItemNo(k), f.D().GetFirstDrawItemNo(k));
    }
}

TEST(FormatPosition, ItemsAreToldOncePerPassAlsoWhenItFails) {
    auto owned = std::make_unique<TNotifiedData>();
    TNotifiedData& d = *owned;
    TFormatEnv e(std::move(owned));
    TScrollBarHost host(&e.Canvas, 20);
    d.SetFormatHost(&host);
    e.Text("one two three four five six");
    e.Text("seven");
    e.Format();  // runs twice (the narrower client), is told once
    EXPECT_EQ(d.Told, std::vector<int>({1}));
    auto line = std::make_unique<TRVFullLineItemInfo>(&d);
    line->StyleNo = -60;
    e.Item(std::move(line), 0);
    e.D().FormatDocument({.Force = true, .FullFlag = true, .OnlyTail = true});  // only the new tail
    EXPECT_EQ(d.Told, std::vector<int>({1, 2}));
    d.FailFullLine = true;
    EXPECT_THROW(e.Format(), EZovaVaveError);
    EXPECT_EQ(d.Told, std::vector<int>({1, 2, 2}));
    EXPECT_EQ(d.LastItemFormatted, 2);
    EXPECT_EQ(d.DrawItems().ReuseCount, 0);
    for (int i = 0; i < d.DrawItems().Count(); ++i) EXPECT_NE(d.DrawItems().Get(i), nullptr);
}

}  // namespace
}  // namespace kvd::test

namespace kvd::test {
namespace {

// ANSI text of ASCII bytes is widened directly only where the code page maps those bytes to ASCII: the
// text formatting measures is the converter's text in every character set.
class FormatAnsiText : public ::testing::TestWithParam<int> {};

TEST_P(FormatAnsiText, DrawItemTextIsTheConvertedText) {
    TFormatEnv e;
    e.Style.TextStyles()[0].Charset = static_cast<uint8_t>(GetParam());
    const std::string bytes = "C:\\dir~1 a|b";
    e.Text(bytes);
    e.Format();
    ASSERT_EQ(e.Count(), 1);
    std::u16string expected = AnsiToUnicode(e.D().GetStyleCodePage(0), bytes);
    EXPECT_EQ(e.D().GetDrawItemText(0), expected);
    EXPECT_EQ(e.D().GetItemDisplayText(0), expected);
    EXPECT_EQ(e.DI(0).Width, 8 * static_cast<int>(expected.size()));
}

INSTANTIATE_TEST_SUITE_P(Charsets, FormatAnsiText, ::testing::Values(0, 1, 128, 129, 130, 204, 222));

}  // namespace
}  // namespace kvd::test

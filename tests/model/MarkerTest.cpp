// List markers: number texts, marker templates, counting across a document and its table cells, and the
// numbering block.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "model/RVMarker.h"
#include "model/RVTable.h"
#include "tests/model/ModelTestUtil.h"

namespace kvd::test {
namespace {

// Letters count in base 26 with no zero digit: 26 is "z", 27 is "AA", 702 is "ZZ" and 703 is
// "AAA". Zero or negative numbers give "" for letters and "?" for Roman numerals, while decimal
// keeps the sign. Bullet and picture kinds give no number text.
TEST(MarkerNumberText, KindsAndLimits) {
    struct Case {
        int N;
        TRVListType Kind;
        const char* Text;
    } cases[] = {
        {1, rvlstDecimal, "1"},
        {-3, rvlstDecimal, "-3"},
        {7, rvlstImageListCounter, "7"},
        {1, rvlstLowerAlpha, "a"},
        {26, rvlstLowerAlpha, "z"},
        {27, rvlstUpperAlpha, "AA"},
        {28, rvlstLowerAlpha, "ab"},
        {702, rvlstUpperAlpha, "ZZ"},
        {703, rvlstUpperAlpha, "AAA"},
        {0, rvlstLowerAlpha, ""},
        {-5, rvlstUpperAlpha, ""},
        {1994, rvlstUpperRoman, "MCMXCIV"},
        {4, rvlstLowerRoman, "iv"},
        {4000, rvlstUpperRoman, "MMMM"},
        {0, rvlstLowerRoman, "?"},
        {-1, rvlstUpperRoman, "?"},
        {3, rvlstBullet, ""},
        {3, rvlstPicture, ""},
        {3, rvlstUnicodeBullet, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(RVNumberText(c.N, c.Kind), c.Text) << c.N << " kind " << c.Kind;
    // The largest values neither overflow nor take long.
    EXPECT_EQ(RVNumberText(INT_MAX, rvlstUpperAlpha), "FXSHRXW");
    // Roman numerals have no M limit below a million, so 999999 is 999 M's then "CMXCIX"; from
    // 1000000 up, the plain decimal digits are returned.
    EXPECT_EQ(RVNumberText(999999, rvlstUpperRoman), std::string(999, 'M') + "CMXCIX");
    EXPECT_EQ(RVNumberText(1000000, rvlstLowerRoman), "1000000");
    EXPECT_EQ(RVNumberText(INT_MAX, rvlstUpperRoman), "2147483647");
}

TEST(MarkerTemplate, Specifiers) {
    // Arguments are indexed 0 to 255, and index 3 is left empty.
    std::array<std::string, 256> args;
    args[0] = "III";
    args[1] = "b";
    args[2] = "7";
    args[255] = "last";
    struct Case {
        const char* Template;
        const char* Text;
    } cases[] = {
        {"%0:s.%1:s.", "III.b."},
        {"%s/%s/%s", "III/b/7"},
        {"%1:s-%s", "b-7"},  // an index moves the next argument on
        {"100%% %2:s", "100% 7"},
        {"(%4s|%-4s|%.1s)", "( III|b   |7)"},
        {"%255:s", "last"},
        {"x%256:sy", "x%256:sy"},  // no such argument: the rest stays as written
        {"a%d", "a%d"},
        {"a%", "a%"},
        {"%3:s", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(RVFormatMarkerText(c.Template, args), c.Text) << c.Template;
}

// A document of list paragraphs: each marker followed by a text item.
struct TListFixture : TModelFixture {
    // Each level's format names the numbers of its ancestor levels by index; for example, level
    // 1's "%0:s.%1:s." joins the level 0 and level 1 numbers.
    TListFixture() {
        // List 0: level 0 upper Roman, level 1 lower letters, level 2 decimal; list 1: one decimal level.
        TRVListInfo& list = Style.ListStyles().Add();
        const TRVListType kinds[] = {rvlstUpperRoman, rvlstLowerAlpha, rvlstDecimal};
        const char* formats[] = {"%0:s.", "%0:s.%1:s.", "%0:s.%1:s.%2:s"};
        for (int i = 0; i < 3; ++i) {
            TRVListLevel& lv = list.Levels.Add();
            lv.ListType = kinds[i];
            lv.FormatString = formats[i];
        }
        TRVListLevel& other = Style.ListStyles().Add().Levels.Add();
        other.ListType = rvlstDecimal;
        other.FormatString = "%0:s)";
    }
    // Appends a marker and then a text item, so each marker starts its own paragraph. The returned
    // pointer stays valid only while D holds the item.
    TRVMarkerItemInfo* Add(TCustomRVData& D, int List, int Level, int StartFrom = 1, bool Reset = false) {
        auto m = std::make_unique<TRVMarkerItemInfo>(&D, List, Level, StartFrom, Reset);
        TRVMarkerItemInfo* raw = m.get();
        D.AppendItem("", std::move(m));
        D.AppendText("item", 0, -1, TRVTag());
        return raw;
    }
    TRVMarkerItemInfo* Add(int List, int Level, int StartFrom = 1, bool Reset = false) {
        return Add(Data, List, Level, StartFrom, Reset);
    }
    // Counters and Texts read through MarkerList, which is what brings the numbers up to date, as
    // the table test shows. It may return null, hence the guard in the loop.
    std::vector<int> Counters() {
        std::vector<int> out;
        TRVMarkerList* list = Data.MarkerList();
        for (int i = 0; list && i < list->Count(); ++i) out.push_back((*list)[i]->Counter);
        return out;
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        TRVMarkerList* list = Data.MarkerList();
        for (int i = 0; list && i < list->Count(); ++i) out.push_back((*list)[i]->MarkerText);
        return out;
    }
    TRVListLevel& Level(int List, int L) { return Style.ListStyles()[List].Levels[L]; }
};

TEST(MarkerCounting, Sequences) {
    struct Marker {
        int List, Level, StartFrom;
        bool Reset;
    };
    struct Case {
        const char* Name;
        bool Level1Resets;
        std::vector<Marker> Markers;
        std::vector<int> Counters;
    } cases[] = {
        {"flat", true, {{0, 0, 1, false}, {0, 0, 1, false}, {0, 0, 1, false}}, {1, 2, 3}},
        {"reset", true, {{0, 0, 1, false}, {0, 0, 10, true}, {0, 0, 1, false}}, {1, 10, 11}},
        {"nested",
         true,
         {{0, 0, 1, false}, {0, 1, 1, false}, {0, 1, 1, false}, {0, 0, 1, false}},
         {1, 1, 2, 2}},
        {"level restarts",
         true,
         {{0, 0, 1, false}, {0, 1, 1, false}, {0, 1, 1, false}, {0, 0, 1, false}, {0, 1, 1, false}},
         {1, 1, 2, 2, 1}},
        {"level continues",
         false,
         {{0, 0, 1, false}, {0, 1, 1, false}, {0, 1, 1, false}, {0, 0, 1, false}, {0, 1, 1, false}},
         {1, 1, 2, 2, 3}},
        {"only deeper before", true, {{0, 1, 1, false}, {0, 1, 1, false}, {0, 0, 1, false}}, {1, 2, 2}},
        {"other list skipped",
         true,
         {{0, 0, 1, false}, {1, 0, 1, false}, {1, 0, 1, false}, {0, 0, 1, false}, {1, 0, 4, true}},
         {1, 1, 2, 2, 4}},
        {"no list", true, {{0, 0, 1, false}, {-1, 0, 1, false}, {0, 0, 1, false}}, {1, 1, 2}},
    };
    for (const Case& c : cases) {
        TListFixture f;
        // Assigns rather than adds the flag, so rvloContinuous becomes the level's only option.
        if (!c.Level1Resets) f.Level(0, 1).Options = rvloContinuous;
        for (const Marker& m : c.Markers) f.Add(m.List, m.Level, m.StartFrom, m.Reset);
        EXPECT_EQ(f.Counters(), c.Counters) << c.Name;
    }
}

TEST(MarkerCounting, LevelStartFromIsUsed) {
    TListFixture f;
    f.Level(0, 0).StartFrom = 5;
    f.Add(0, 0);
    f.Add(0, 0);
    f.Add(0, 1);  // deeper: not counted with level 0
    f.Add(0, 0);
    // The level's StartFrom sets where level 0 begins (5, then 6). The deeper marker counts from
    // its own level's start of 1, and level 0 resumes at 7.
    EXPECT_EQ(f.Counters(), (std::vector<int>{5, 6, 1, 7}));
}

TEST(MarkerText, HierarchyAndLegalNumbering) {
    TListFixture f;
    f.Add(0, 0);
    f.Add(0, 0);
    f.Add(0, 0);
    f.Add(0, 1);
    f.Add(0, 1);  // III.b.
    // Three level 0 markers make "III" and two level 1 markers make "b".
    EXPECT_EQ(f.Texts().back(), "III.b.");
    f.Level(0, 1).Options |= rvloLegalStyleNumbering;
    // Changing a level's options does not renumber by itself; RecalcMarkers is called so the legal
    // style turns the parent into "3".
    f.Data.RecalcMarkers();
    EXPECT_EQ(f.Texts().back(), "3.b.");
}

TEST(MarkerText, MissingParentsShowTheLevelsStartValues) {
    TListFixture f;
    f.Level(0, 0).StartFrom = 4;
    f.Level(0, 1).StartFrom = 2;
    f.Add(1, 0);  // another list: no parent
    f.Add(0, 2);
    // The list 1 marker is no parent to list 0, so levels 0 and 1 show their start values 4 and 2
    // as "IV" and "b", and level 2 shows its own counter 1.
    EXPECT_EQ(f.Texts(), (std::vector<std::string>{"1)", "IV.b.1"}));
}

TEST(MarkerText, LevelBeyondTheListUsesTheLastLevel) {
    TListFixture f;
    f.Add(0, 0);
    f.Add(0, 1);
    TRVMarkerItemInfo* deep = f.Add(0, 5);
    EXPECT_EQ(deep->GetLevelInfo(&f.Style), &f.Level(0, 2));
    // Levels 2..4 have no marker: their start values; level 5 itself is decimal.
    f.Level(0, 2).FormatString = "%0:s.%1:s.%2:s.%5:s";
    f.Data.RecalcMarkers();
    // "I" and "a" come from the earlier markers, level 2 shows its start value 1, and the marker's
    // own counter 1 is decimal because it uses level 2's settings.
    EXPECT_EQ(deep->MarkerText, "I.a.1.1");
}

TEST(MarkerText, KindsWithoutNumbers) {
    TListFixture f;
    TRVListLevel& bullet = f.Style.ListStyles().Add().Levels.Add();  // list 2: the default bullet
    TRVListLevel& pic = f.Style.ListStyles().Add().Levels.Add();     // list 3: a picture
    pic.ListType = rvlstPicture;
    TRVMarkerItemInfo* b = f.Add(2, 0);
    TRVMarkerItemInfo* p = f.Add(3, 0);
    TRVMarkerItemInfo* none = f.Add(7, 0);  // no such list style
    // Called only for its effect of computing the marker texts checked below.
    f.Data.MarkerList();
    EXPECT_EQ(b->MarkerText, bullet.FormatString);
    EXPECT_EQ(p->MarkerText, "");
    EXPECT_EQ(none->GetLevelInfo(&f.Style), nullptr);
    EXPECT_EQ(none->MarkerText, "");
}

TEST(MarkerList, NumbersAcrossTableCellsInDocumentOrder) {
    TListFixture f;
    f.Add(0, 0);
    // A table of one row and two cells, each cleared so it holds only the markers added next.
    auto table = std::make_unique<TRVTableItemInfo>(1, 2, &f.Data);
    TRVTableCellData* left = table->Cells(0, 0);
    TRVTableCellData* right = table->Cells(0, 1);
    left->Clear();
    right->Clear();
    f.Add(*right, 0, 0);
    f.Add(*left, 0, 0);
    f.Add(*left, 0, 0);
    f.Data.AppendItem("", std::move(table));
    TRVMarkerItemInfo* after = f.Add(0, 0);
    // The right cell's marker was added first but counts 4, after the left cell's two, because
    // numbering follows document order.
    EXPECT_EQ(f.Counters(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(after->Counter, 5);
    EXPECT_EQ(f.Data.MarkerList()->Count(), 5);
    // Freeing the table renumbers what follows it.
    f.Data.DeleteItems(2, 1);
    EXPECT_EQ(after->Counter, 5);  // not yet asked for
    EXPECT_EQ(f.Counters(), (std::vector<int>{1, 2}));
}

TEST(MarkerList, RemovingAndClearing) {
    TListFixture f;
    f.Add(0, 0);
    f.Add(0, 0);
    f.Add(0, 0);
    EXPECT_EQ(f.Counters(), (std::vector<int>{1, 2, 3}));
    // Removes the first marker and its text item.
    f.Data.DeleteItems(0, 2);  // the first paragraph
    EXPECT_EQ(f.Counters(), (std::vector<int>{1, 2}));
    f.Data.Clear();
    EXPECT_EQ(f.Data.MarkerList(), nullptr);  // an emptied list is freed
}

TEST(MarkerNumberingBlock, RoundTripAndDamage) {
    TListFixture f;
    f.Add(0, 0);
    f.Add(0, 1, 7, true);
    const std::string block = EncodeMarkerNumbering(*f.Data.MarkerList());
    // An 8-byte header plus 17 bytes for each of the two markers.
    ASSERT_EQ(block.size(), 8u + 2 * 17u);
    std::unique_ptr<TRVMarkerList> back = DecodeMarkerNumbering(block);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->Count(), 2);
    EXPECT_EQ((*back)[1]->Level, 1);
    EXPECT_TRUE((*back)[1]->Reset);
    EXPECT_EQ((*back)[1]->StartFrom, 7);
    // A reset marker's counter starts at its own StartFrom of 7.
    EXPECT_EQ((*back)[1]->Counter, 7);
    // A block cut short by one byte, a damaged header or a too-short input all give null rather
    // than a partial list.
    EXPECT_EQ(DecodeMarkerNumbering(block.substr(0, block.size() - 1)), nullptr);
    EXPECT_EQ(DecodeMarkerNumbering(std::string("\0\0\0\0\xff\xff\xff\xff", 8)), nullptr);
    EXPECT_EQ(DecodeMarkerNumbering("abc"), nullptr);
}

TEST(MarkerNumberingBlock, APreviousListContinuesTheHierarchy) {
    TListFixture f;
    auto prev = std::make_unique<TRVMarkerList>();
    // OwnsItems makes the list responsible for the raw new marker added below.
    prev->OwnsItems = true;
    auto* parent = new TRVMarkerItemInfo(nullptr, 0, 0, 1, false);
    parent->Counter = 4;
    prev->Add(parent);
    f.Data.SetPrevMarkerList(std::move(prev));
    TRVMarkerItemInfo* child = f.Add(0, 1);
    f.Data.MarkerList();
    // The previous list's level 0 counter of 4 shows as "IV", and the first level 1 marker shows
    // as "a".
    EXPECT_EQ(child->MarkerText, "IV.a.");
}

}  // namespace
}  // namespace kvd::test

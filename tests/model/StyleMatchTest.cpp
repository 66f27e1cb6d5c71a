// Style matching: the similarity scores, equality of style pairs, and merging incoming collections into a
// sheet in merge and map modes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/RVStyleMatch.h"
#include "platform/Exceptions.h"
#include "tests/model/ModelTestUtil.h"

namespace kvd::test {
namespace {

// For ValueLikeness(a, b, weight): 10 and 12 with weight 10000 give 10000 × (1 − 2/10) = 8000. 4
// and 5 with weight 2 give 2 × (1 − 1/4) = 1.5, rounded to 2. −3 and 3 with weight 100 give 100 ×
// (1 − 6/3) = −100.
TEST(StyleLikeness, ValueAndColorScores) {
    EXPECT_EQ(ValueLikeness(0, 0, 1000), 1000);
    EXPECT_EQ(ValueLikeness(10, 12, 10000), 8000);
    EXPECT_EQ(ValueLikeness(0, 3, 10), -20);
    EXPECT_EQ(ValueLikeness(4, 5, 2), 2);  // 1.5: ties go to the even number
    EXPECT_EQ(ValueLikeness(4, 7, 2), 0);  // 0.5
    EXPECT_EQ(ValueLikeness(-3, 3, 100), -100);
    EXPECT_EQ(ValueLikeness(2147483647, -2147483647, 1000), -1000);  // no overflow
    // Two clNone colours score 3 × 3333 + 3000 = 12999, while clNone against a real colour scores
    // 0.
    EXPECT_EQ(ColorLikeness(clNone, clNone, 3333, 3000), 12999);
    EXPECT_EQ(ColorLikeness(clNone, 0x000000, 10000, 50000), 0);
    EXPECT_EQ(ColorLikeness(0x000000, 0xFFFFFF, 255, 7), -765);  // one bright, one not: no bonus
    EXPECT_EQ(ColorLikeness(0x808080, 0x808080, 3333, 3000), 3000);
    EXPECT_EQ(ColorLikeness(0x202020, 0x000000, 255, 100), 4);        // neither bright: the bonus
    EXPECT_EQ(ColorLikeness(clWindowText, 0x000000, 255, 100), 100);  // system colours are resolved
}

// One change applied to b, with the expected result of a full comparison and of one that ignores
// references to other styles.
template <class T>
struct TPairCase {
    const char* Name;
    std::function<void(T&)> Change;
    bool Same;
    bool SameIgnoringReferences;
};

TEST(SameStyle, TextStylePairs) {
    const std::vector<TPairCase<TFontInfo>> cases = {
        {"nothing", [](TFontInfo&) {}, true, true},
        {"name", [](TFontInfo& f) { f.StyleName = "Other"; }, true, true},
        {"face in other case", [](TFontInfo& f) { f.FontName = "ARIAL"; }, true, true},
        {"base and standard", [](TFontInfo& f) { f.BaseStyleNo = 3, f.Standard = false; }, true, true},
        {"size", [](TFontInfo& f) { f.Size = 11; }, false, false},
        {"bold", [](TFontInfo& f) { f.Style = fsBold; }, false, false},
        {"all caps", [](TFontInfo& f) { f.StyleEx = rvfsAllCaps; }, false, false},
        {"back colour", [](TFontInfo& f) { f.BackColor = 0xFF; }, false, false},
        {"hover colour of a plain style", [](TFontInfo& f) { f.HoverColor = 0xFF; }, true, true},
        {"unicode", [](TFontInfo& f) { f.Unicode = true; }, false, false},
        {"protection", [](TFontInfo& f) { f.Protection = rvprRVFInsertProtect; }, false, false},
        {"template", [](TFontInfo& f) { f.StyleTemplateId = 5; }, false, false},
        {"next style", [](TFontInfo& f) { f.NextStyleNo = 1; }, false, true},
    };
    // a.SameStyle(b, false, false) is the full comparison, and b.SameStyle(a, true, false) ignores
    // references. Among the text cases, only "next style" differs between the two. Name, face
    // case, base style, standard flag and a plain style's hover colour are ignored by both.
    for (const auto& c : cases) {
        TFontInfo a, b;
        c.Change(b);
        EXPECT_EQ(a.SameStyle(b, false, false), c.Same) << c.Name;
        EXPECT_EQ(b.SameStyle(a, true, false), c.SameIgnoringReferences) << c.Name;
    }
    // For two hyperlink styles the hover colour is compared even when references are ignored.
    TFontInfo link1, link2;
    link1.Jump = link2.Jump = true;
    link2.HoverColor = 0xFF;
    EXPECT_FALSE(link1.SameStyle(link2, true, true)) << "hover colours count for hyperlinks";
}

TEST(SameStyle, ParagraphStylePairs) {
    const std::vector<TPairCase<TParaInfo>> cases = {
        {"nothing", [](TParaInfo&) {}, true, true},
        {"name", [](TParaInfo& p) { p.StyleName = "x"; }, true, true},
        {"indent", [](TParaInfo& p) { p.LeftIndent = 4; }, false, false},
        {"tab", [](TParaInfo& p) { p.Tabs.Add(40); }, false, false},
        {"hidden border side", [](TParaInfo& p) { p.Border.VisibleBorders.Top = false; }, false, false},
        {"background offset", [](TParaInfo& p) { p.Background.BorderOffsets.Left = 2; }, false, false},
        {"line spacing", [](TParaInfo& p) { p.LineSpacing = 150; }, false, false},
        {"keep with next", [](TParaInfo& p) { p.Options = rvpaoKeepWithNext; }, false, false},
        {"next paragraph", [](TParaInfo& p) { p.NextParaNo = 2; }, false, true},
        {"default text style", [](TParaInfo& p) { p.DefStyleNo = 1; }, false, true},
    };
    // Among the paragraph cases, the next paragraph and the default text style are the references,
    // so only they pass when references are ignored.
    for (const auto& c : cases) {
        TParaInfo a, b;
        c.Change(b);
        EXPECT_EQ(a.SameStyle(b, false, false), c.Same) << c.Name;
        EXPECT_EQ(b.SameStyle(a, true, false), c.SameIgnoringReferences) << c.Name;
    }
}

TEST(SameStyle, ListStylePairs) {
    // Both lists get identifier 77 and one decimal level, so only the case's change tells them
    // apart.
    auto make = [](TRVListInfo& L) {
        L.SetListId(77);
        TRVListLevel& lv = L.Levels.Add();
        lv.ListType = rvlstDecimal;
        lv.FormatString = "%0:s.";
    };
    struct Case {
        const char* Name;
        std::function<void(TRVListInfo&)> Change;
        bool Same, SameIgnoringId;
    } cases[] = {
        {"nothing", [](TRVListInfo&) {}, true, true},
        {"identifier", [](TRVListInfo& L) { L.SetListId(78); }, false, true},
        {"default font made", [](TRVListInfo& L) { L.Levels[0].Font(); }, true, true},
        {"font in other case", [](TRVListInfo& L) { L.Levels[0].Font().Name = "ARIAL"; }, true, true},
        {"bigger font", [](TRVListInfo& L) { L.Levels[0].Font().SetSize(12); }, false, false},
        {"start", [](TRVListInfo& L) { L.Levels[0].StartFrom = 0; }, false, false},
        {"one more level", [](TRVListInfo& L) { L.Levels.Add(); }, false, false},
        {"picture", [](TRVListInfo& L) { L.Levels[0].SetPicture(Bitmap()); }, false, false},
    };
    for (const Case& c : cases) {
        TRVListInfo a, b;
        make(a);
        make(b);
        c.Change(b);
        // The third argument, when true, leaves the list identifier out. Creating the default font
        // or changing the font name's case does not count as a difference.
        EXPECT_EQ(a.SameStyle(b, true, false), c.Same) << c.Name;
        EXPECT_EQ(b.SameStyle(a, true, true), c.SameIgnoringId) << c.Name;
    }
    TRVListInfo fresh1, fresh2;  // identifiers never drawn: different lists
    EXPECT_FALSE(fresh1.SameStyle(fresh2, true, false));
    EXPECT_FALSE(fresh1.HasListId());
}

// Same face in another case, size 24 against 22, and bold scores above the same style with a green
// colour, which scores above a default style.
TEST(StyleLikeness, MoreAlikeScoresHigher) {
    TFontInfo incoming;
    incoming.FontName = "Times New Roman";
    incoming.Size = 22;
    incoming.Style = fsBold;
    TFontInfo plain, heading, other;
    heading.FontName = "times new roman";
    heading.Size = 24;
    heading.Style = fsBold;
    other = heading;
    other.Color = 0x00FF00;
    EXPECT_GT(incoming.Likeness(heading), incoming.Likeness(other));
    EXPECT_GT(incoming.Likeness(other), incoming.Likeness(plain));

    TParaInfo para, near, far;
    para.LeftIndent = 20;
    near.LeftIndent = 24;
    far.LeftIndent = 20;
    far.Alignment = rvaCenter;  // 50000 for the alignment outweighs the indent
    EXPECT_GT(para.Likeness(near), para.Likeness(far));
}

// A sheet of text styles with the given sizes (all else default).
void Sizes(TFontInfos& Styles, std::initializer_list<int> SizesList) {
    Styles.Clear();
    for (int s : SizesList) Styles.Add().Size = s;
}

// In rvf_sInsertMerge, each incoming style maps to an equal sheet style, preferring the one at its
// own index, and those without a match are appended. map holds the sheet index for each incoming
// index, and appended styles are not standard.
TEST(MergeCollection, MergeModeReusesEqualStylesAtTheirIndexFirst) {
    TRVStyle sheet;
    TFontInfos incoming(&sheet);
    Sizes(sheet.TextStyles(), {8, 9, 12, 12});
    Sizes(incoming, {12, 9, 11, 12});
    TRVIntegerList map;
    MergeCollection(sheet.TextStyles(), incoming, rvf_sInsertMerge, map);
    // 0 equals sheet 2 and 3: the first; 1 sits at its own index; 2 is new; 3 stays at 3.
    EXPECT_EQ(map.Items(), (std::vector<int>{2, 1, 4, 3}));
    ASSERT_EQ(sheet.TextStyles().Count(), 5);
    EXPECT_EQ(sheet.TextStyles()[4].Size, 11);
    EXPECT_FALSE(sheet.TextStyles()[4].Standard);
}

// Incoming 1 and 2 have no equal and are appended at 1 and 2. Their BaseStyleNo 2 and NextStyleNo
// 0 go through the map as 2→2 and 0→0.
TEST(MergeCollection, AppendedStylesHaveTheirReferencesRenumbered) {
    TRVStyle sheet;
    Sizes(sheet.TextStyles(), {10});
    TFontInfos incoming(&sheet);
    Sizes(incoming, {10, 30, 40});
    incoming[1].BaseStyleNo = 2;
    incoming[1].NextStyleNo = 0;
    TRVIntegerList map;
    MergeCollection(sheet.TextStyles(), incoming, rvf_sInsertMerge, map);
    EXPECT_EQ(map.Items(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(sheet.TextStyles()[1].BaseStyleNo, 2);
    EXPECT_EQ(sheet.TextStyles()[1].NextStyleNo, 0);

    // Paragraph styles: DefStyleNo through the text mapping.
    TParaInfos paras(&sheet);
    paras.Add().DefStyleNo = 1;
    paras[0].LeftIndent = 99;
    TRVIntegerList textMap;
    textMap.Add(5);
    textMap.Add(7);
    TRVIntegerList paraMap;
    const int before = sheet.ParaStyles().Count();
    MergeCollection(sheet.ParaStyles(), paras, rvf_sInsertMerge, paraMap, &textMap);
    EXPECT_EQ(paraMap.Items(), (std::vector<int>{before}));
    EXPECT_EQ(sheet.ParaStyles()[before].DefStyleNo, 7);

    // A reference beyond the incoming styles fails the merge.
    TFontInfos broken(&sheet);
    Sizes(broken, {55});
    broken[0].BaseStyleNo = 3;
    EXPECT_THROW(MergeCollection(sheet.TextStyles(), broken, rvf_sInsertMerge, map), EListError);
}

// Equality includes the mapped next style. Incoming 1 (size 10, next 0) matches sheet 0 because
// incoming 0 maps to sheet 1, which is the style that follows sheet 0.
TEST(MergeCollection, NextStyleReferencesMustCorrespond) {
    TRVStyle sheet;
    Sizes(sheet.TextStyles(), {10, 20, 10});
    sheet.TextStyles()[0].NextStyleNo = 1;  // 10 followed by 20
    TFontInfos incoming(&sheet);
    Sizes(incoming, {20, 10});
    incoming[1].NextStyleNo = 0;  // 10 followed by 20
    TRVIntegerList map;
    MergeCollection(sheet.TextStyles(), incoming, rvf_sInsertMerge, map);
    EXPECT_EQ(map.Items(), (std::vector<int>{1, 0}));
    incoming[1].NextStyleNo = -1;  // 10 followed by nothing: not sheet 0
    MergeCollection(sheet.TextStyles(), incoming, rvf_sInsertMerge, map);
    EXPECT_EQ(map.Items(), (std::vector<int>{1, 2}));
    EXPECT_EQ(sheet.TextStyles()[0].NextStyleNo, 1) << "testing never changes the sheet";
    EXPECT_EQ(sheet.TextStyles().Count(), 3);
}

// Incoming 0 takes sheet list 0. Incoming 1 is equal as well, but a numbered sheet list goes to
// one incoming list only, so it is appended at 1 and keeps identifier 42.
TEST(MergeCollection, NumberedListsNeverShareASheetList) {
    TRVStyle sheet;
    auto numbered = [](TRVListInfo& L) {
        L.SetListId(42);
        L.Levels.Add().ListType = rvlstDecimal;
    };
    sheet.ListStyles().Clear();
    numbered(sheet.ListStyles().Add());
    TRVListInfos incoming(&sheet);
    numbered(incoming.Add());
    numbered(incoming.Add());
    TRVIntegerList map;
    MergeCollection(sheet.ListStyles(), incoming, rvf_sInsertMerge, map);
    EXPECT_EQ(map.Items(), (std::vector<int>{0, 1}));
    ASSERT_EQ(sheet.ListStyles().Count(), 2);
    EXPECT_EQ(sheet.ListStyles()[1].ListId(), 42);

    // Bulleted lists may share.
    TRVListInfos bullets(&sheet);
    for (int i = 0; i < 2; ++i) {
        bullets.Add().SetListId(9);
        bullets[i].Levels.Add();
    }
    // Neither bullet list equals the sheet's numbered lists, so the first is appended at 2 and the
    // second shares it.
    MergeCollection(sheet.ListStyles(), bullets, rvf_sInsertMerge, map);
    EXPECT_EQ(map.Items(), (std::vector<int>{2, 2}));
}

// In rvf_sInsertMap, each incoming style maps to the most alike sheet style and nothing is added.
// With an empty sheet every entry is -1.
TEST(MergeCollection, MapModePicksTheMostAlikeAndAddsNothing) {
    TRVStyle sheet;
    sheet.TextStyles().Clear();
    TFontInfos incoming(&sheet);
    Sizes(incoming, {10, 30});
    TRVIntegerList map;
    MergeCollection(sheet.TextStyles(), incoming, rvf_sInsertMap, map);
    EXPECT_EQ(map.Items(), (std::vector<int>{-1, -1})) << "an empty sheet";

    Sizes(sheet.TextStyles(), {10, 28, 28, 9});
    sheet.TextStyles()[3].Jump = true;
    incoming[0].Jump = true;  // a link maps to the only link, however different
    MergeCollection(sheet.TextStyles(), incoming, rvf_sInsertMap, map);
    // Incoming 1 (size 30) scores the same against the 28 styles at 1 and 2.
    EXPECT_EQ(map.Items(), (std::vector<int>{3, 1}));  // equal scores: the lower index
    EXPECT_EQ(sheet.TextStyles().Count(), 4);
}

// Merging a copy of the sheet maps each style to its own index. This includes the 10 at index 2,
// which also equals index 0, and the 1↔3 next links, which stay consistent through the map.
TEST(MergeCollection, ASheetMergedIntoItselfStaysAsItIs) {
    TRVStyle sheet;
    Sizes(sheet.TextStyles(), {10, 12, 10, 14});
    sheet.TextStyles()[1].NextStyleNo = 3;
    sheet.TextStyles()[3].NextStyleNo = 1;
    TFontInfos copy(&sheet);
    copy.Assign(sheet.TextStyles());
    TRVIntegerList map;
    MergeCollection(sheet.TextStyles(), copy, rvf_sInsertMerge, map);
    EXPECT_EQ(map.Items(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(sheet.TextStyles().Count(), 4);
}

}  // namespace
}  // namespace kvd::test

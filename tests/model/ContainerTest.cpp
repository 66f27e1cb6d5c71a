/*
 * Tests TCustomRVData, the item container, through TModelFixture's Data, Style and Host. It covers
 * how AppendItem normalizes paragraph flags and numbers, and how checkpoints are kept in a two-way
 * list and attached to items. It also covers deletion and clearing with host notifications,
 * ANSI/Unicode conversion and tab expansion, enumeration into table cells, and moving items
 * between containers. Each TEST_F starts from a fresh fixture. The parameterized suites derive
 * only from TestWithParam, so each builds its own TModelFixture.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "ModelTestUtil.h"
#include "model/CRVData.h"
#include "model/RVTable.h"

using namespace kvd;
using namespace kvd::test;

namespace {

// Returns a new break item. The tests use it as a full-line item, after which the next appended
// item starts a paragraph.
std::unique_ptr<TCustomRVItemInfo> Break() { return std::make_unique<TRVBreakItemInfo>(); }

// Builds a text item with a raw paragraph number and option flags. AppendItem reads ParaNo -1 as
// continuing the previous paragraph, while AppendItemAsIs stores it unchanged.
std::unique_ptr<TCustomRVItemInfo> TextItem(int ParaNo, uint8_t Options = 0) {
    auto t = std::make_unique<TRVTextItemInfo>();
    t->ParaNo = ParaNo;
    t->ItemOptions = Options;
    return t;
}

// Passes only if f throws EZovaVaveError whose what() equals Message. A normal return is a
// failure, and any other exception type escapes to gtest.
template <class F>
void ExpectZovaVaveError(F f, const char* Message) {
    try {
        f();
        ADD_FAILURE() << "no exception, expected: " << Message;
    } catch (const EZovaVaveError& e) {
        EXPECT_STREQ(e.what(), Message);
    }
}

// Adds TModelFixture, whose Data is wired to Host and Style, to the gtest fixture. Later tests
// rely on that wiring, for example a table cell reaching &Style.
class ContainerTest : public testing::Test, public TModelFixture {};

}  // namespace

// With no earlier item, a continuation has nothing to continue, so it becomes a paragraph start
// numbered 0.
TEST_F(ContainerTest, ContinuationOfAnEmptyDocumentStartsParagraphZero) {
    Data.AppendItem("a", TextItem(-1));
    EXPECT_TRUE(Data.IsParagraphStart(0));
    EXPECT_EQ(Data.GetItemParaNo(0), 0);
}

// The -1 item takes paragraph 2 from the item before it. Its requested NewLine and PageBreakBefore
// are replaced by ContinuePara alone, so it is not a line start.
TEST_F(ContainerTest, ContinuationTakesTheLastItemsParagraph) {
    Data.AppendItem("a", TextItem(2, rvifPageBreakBefore));
    Data.AppendItem("b", TextItem(-1, rvifNewLine | rvifPageBreakBefore));
    EXPECT_EQ(Data.GetItemParaNo(1), 2);
    EXPECT_EQ(Data.GetItem(1)->ItemOptions, rvifContinuePara);
    EXPECT_FALSE(Data.IsLineStart(1));
}

// A break or a table fills a whole line, so the item after it starts a paragraph even when it
// asked to continue. After the table with ParaNo 1, the -1 item at index 3 gets 0, not 1.
TEST_F(ContainerTest, ItemAfterFullLineItemStartsAParagraph) {
    Data.AppendItem("", Break());
    Data.AppendItem("a", TextItem(-1, rvifContinuePara));
    EXPECT_TRUE(Data.IsParagraphStart(1));
    EXPECT_EQ(Data.GetItemParaNo(1), 0);
    auto table = std::make_unique<TRVTableItemInfo>(1, 1, nullptr);
    table->ParaNo = 1;
    Data.AppendItem("", std::move(table));
    Data.AppendItem("b", TextItem(-1));
    EXPECT_TRUE(Data.IsParagraphStart(3));
    EXPECT_EQ(Data.GetItemParaNo(3), 0);
}

// A paragraph start appended right after a list marker gets an empty style-0 text item inserted
// before it, in the marker's paragraph. The count becomes 3 and "next" moves to index 2.
TEST_F(ContainerTest, ParagraphStartAfterListMarkerGetsAnEmptyTextItemFirst) {
    auto marker = std::make_unique<TRVMarkerItemInfo>(nullptr, 0, 0, 1, false);
    marker->ParaNo = 1;
    Data.AppendItem("", std::move(marker));
    Data.AppendItem("next", TextItem(2));
    ASSERT_EQ(Data.ItemCount(), 3);
    EXPECT_EQ(Data.GetItem(1)->StyleNo, 0);
    EXPECT_EQ(Data.GetItemTextR(1), "");
    EXPECT_FALSE(Data.IsLineStart(1));
    EXPECT_EQ(Data.GetItemParaNo(1), 1);
    EXPECT_TRUE(Data.GetItemTag(1).Empty());
    EXPECT_TRUE(Data.IsParagraphStart(2));
}

// NewLine is kept when set. With AllowParagraphs false, even a paragraph-start item (ParaNo 1) is
// stored as a line break. A break item still never carries NewLine and stays a paragraph start.
TEST_F(ContainerTest, NewLineKeptWhenSetOrParagraphsNotAllowed) {
    Data.AppendItem("a", TextItem(0));
    Data.AppendItem("b", TextItem(0, rvifNewLine));
    EXPECT_TRUE(Data.GetItem(1)->GetBR());
    Data.AllowParagraphs = false;
    Data.AppendItem("c", TextItem(1));
    EXPECT_TRUE(Data.GetItem(2)->GetBR());
    Data.AppendItem("", Break());
    EXPECT_FALSE(Data.GetItem(3)->GetBR());
    EXPECT_TRUE(Data.IsParagraphStart(3));
}

// AppendItemAsIs skips the normalization AppendItem applies, so ParaNo -1 and ContinuePara are
// stored as given.
TEST_F(ContainerTest, AppendItemAsIsKeepsFlags) {
    Data.AppendItemAsIs("a", TextItem(-1, rvifContinuePara));
    EXPECT_EQ(Data.GetItemParaNo(0), -1);
    EXPECT_EQ(Data.GetItem(0)->ItemOptions, rvifContinuePara);
}

TEST_F(ContainerTest, PendingCheckpointAttachesToTheNextItem) {
    // SetPendingCheckpoint returns the checkpoint's index in the list. The second call, made while
    // one is already pending, returns the same 0 and "ignored" is dropped, so CPCount stays 1.
    EXPECT_EQ(Data.SetPendingCheckpoint("one", true, TRVTag::FromString("t1")), 0);
    EXPECT_EQ(Data.SetPendingCheckpoint("ignored", false, TRVTag()), 0);
    EXPECT_EQ(Data.CPCount(), 1);
    // Appending an item hands it the pending checkpoint and clears the pending slot.
    Data.AppendText("a", 0, 0, TRVTag());
    EXPECT_EQ(Data.PendingCheckpoint(), nullptr);
    TRVCPInfo* cp = Data.GetItemCheckpoint(0);
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->Name, "one");
    EXPECT_EQ(cp->ItemInfo, Data.GetItem(0));
    EXPECT_EQ(Data.SetPendingCheckpoint("two", false, TRVTag()), 1);
    Data.AppendText("b", 0, 0, TRVTag());
    Data.AppendText("c", 0, 0, TRVTag());
    // "two" went to "b". "three" is still pending after "c", yet it has index 2 and is counted by
    // CPCount.
    EXPECT_EQ(Data.SetPendingCheckpoint("three", false, TRVTag()), 2);
    EXPECT_EQ(Data.CPCount(), 3);
    EXPECT_EQ(Data.FirstCP()->Name, "one");
    EXPECT_EQ(Data.FirstCP()->Next->Name, "two");
    EXPECT_EQ(Data.LastCP()->Prev, Data.FirstCP());
    // The search looks only at items before the given index. For 2 it finds "two" on item 1. For 0
    // there is nothing, even though item 0 itself holds "one".
    EXPECT_EQ(Data.FindCPBeforeItem(2)->Name, "two");
    EXPECT_EQ(Data.FindCPBeforeItem(0), nullptr);

    std::string name;
    TRVTag tag;
    bool raise = false;
    // Returns the name, the tag and the raise flag, which is the true passed when "one" was set.
    Data.GetCheckpointInfo(cp, name, tag, raise);
    EXPECT_EQ(name, "one");
    EXPECT_EQ(tag.AsString(), "t1");
    EXPECT_TRUE(raise);
    ExpectZovaVaveError([&] { Data.GetCheckpointInfo(nullptr, name, tag, raise); }, "Parameter can't be NIL");
}

TEST_F(ContainerTest, ItemArrivingWithACheckpoint) {
    auto item = TextItem(0);
    item->Checkpoint = new TRVCPInfo;
    item->Checkpoint->Name = "own";
    item->Checkpoint->Persistent = true;
    Data.AppendItem("a", std::move(item));
    ASSERT_NE(Data.GetItemCheckpoint(0), nullptr);
    EXPECT_EQ(Data.GetItemCheckpoint(0)->Name, "own");
    EXPECT_EQ(Data.CPCount(), 1);
    // With a checkpoint already pending, the pending one wins.
    Data.SetPendingCheckpoint("pending", false, TRVTag());
    item = TextItem(0);
    item->Checkpoint = new TRVCPInfo;
    item->Checkpoint->Name = "own2";
    Data.AppendItem("b", std::move(item));
    // The pending checkpoint takes the item's place, and "own2" is not counted: CPCount rises to
    // 2, not 3.
    EXPECT_EQ(Data.GetItemCheckpoint(1)->Name, "pending");
    EXPECT_EQ(Data.CPCount(), 2);
}

// InsertCheckpoint keeps the list in item order whatever the call order. Inserting at items 3, 0
// and 2 yields "abc".
TEST_F(ContainerTest, InsertCheckpointByPosition) {
    for (int i = 0; i < 4; ++i) Data.AppendText("x", 0, 0, TRVTag());
    auto add = [&](int itemNo, const char* name) {
        auto* cp = new TRVCPInfo;
        cp->Name = name;
        Data.InsertCheckpoint(itemNo, cp);
    };
    add(3, "c");
    add(0, "a");
    add(2, "b");
    std::string order;
    for (TRVCPInfo* cp = Data.FirstCP(); cp; cp = cp->Next) order += cp->Name;
    EXPECT_EQ(order, "abc");
    EXPECT_EQ(Data.LastCP()->Name, "c");
    // Deleting item 2 also removes its checkpoint "b" and relinks the neighbours. Walking Prev
    // from LastCP shows this.
    Data.DeleteItems(2, 1);
    order.clear();
    for (TRVCPInfo* cp = Data.LastCP(); cp; cp = cp->Prev) order += cp->Name;
    EXPECT_EQ(order, "ca");
    EXPECT_EQ(Data.CPCount(), 2);
}

// DeleteItems does nothing when the start is out of range (9 or -1). A count past the end (2, 100)
// stops at the last item. Each removed item reports rviaDestroying with its text, in order. The
// control item also reports rvcaDestroy with its index 3 and its control still set.
TEST_F(ContainerTest, DeleteItemsClipsAndReports) {
    std::vector<std::string> log;
    Host.OnItemAction = [&](TRVItemAction a, TCustomRVItemInfo*, std::string& text, TCustomRVData*) {
        if (a == rviaDestroying) log.push_back("destroying " + text);
    };
    Host.OnControlAction = [&](TCustomRVData*, TRVControlAction a, int itemNo, TControl*& c) {
        if (a == rvcaDestroy) log.push_back("control " + std::to_string(itemNo) + (c ? " set" : " nil"));
    };
    for (const char* s : {"a", "b", "c"}) Data.AppendText(s, 0, 0, TRVTag::FromString(s));
    Data.AppendItem("ctl",
                    std::make_unique<TRVControlItemInfo>(nullptr, std::make_unique<TTestControl>(), 0));
    Data.DeleteItems(9, 1);
    Data.DeleteItems(-1, 2);
    EXPECT_EQ(Data.ItemCount(), 4);
    Data.DeleteItems(2, 100);
    EXPECT_EQ(Data.ItemCount(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"destroying c", "destroying ctl", "control 3 set"}));
    EXPECT_EQ(Data.GetItemTextR(1), "b");
    Host.OnItemAction = nullptr;  // the log goes before the fixture's document
    Host.OnControlAction = nullptr;
}

// Clear removes items, attached and pending checkpoints, and the host's document properties, and
// resets State to 0.
TEST_F(ContainerTest, ClearEmptiesEverything) {
    Data.SetPendingCheckpoint("p", false, TRVTag());
    Data.AppendText("a", 0, 0, TRVTag());
    Data.SetPendingCheckpoint("q", false, TRVTag());
    Host.DocProperties()->Add("PageWidthMM=210");
    Data.State |= rvstFirstParaAborted | rvstLastParaAborted;
    Data.Clear();
    EXPECT_EQ(Data.ItemCount(), 0);
    EXPECT_EQ(Data.CPCount(), 0);
    EXPECT_EQ(Data.FirstCP(), nullptr);
    EXPECT_EQ(Data.PendingCheckpoint(), nullptr);
    EXPECT_EQ(Host.DocProperties()->Count(), 0);
    EXPECT_EQ(Data.State, 0u);
}

// The item keeps rvsDefStyle as stored. GetItemStyleNo resolves it through the paragraph's
// DefStyleNo: paragraph 0 gives style 0, and paragraph 1, with DefStyleNo 2, gives 2.
TEST_F(ContainerTest, ItemStyleNoResolvesTheParagraphDefault) {
    Style.TextStyles().Add();
    Style.TextStyles().Add();
    Style.ParaStyles()[1].DefStyleNo = 2;
    Data.AppendText("a", rvsDefStyle, 0, TRVTag());
    Data.AppendText("b", rvsDefStyle, 1, TRVTag());
    Data.AppendText("c", -5, 1, TRVTag());  // negative numbers mean the default too
    EXPECT_EQ(Data.GetItem(0)->StyleNo, rvsDefStyle);
    EXPECT_EQ(Data.GetItemStyleNo(0), 0);
    EXPECT_EQ(Data.GetItemStyleNo(1), 2);
    EXPECT_EQ(Data.GetItem(2)->StyleNo, rvsDefStyle);
}

// Item 1 follows a marker, so its page break is read from the marker: GetPageBreakBefore(1) is
// true while the item's own flag is false. Indices outside the items raise for both get and set.
TEST_F(ContainerTest, PageBreaks) {
    Data.AppendItem("", std::make_unique<TRVMarkerItemInfo>(nullptr, 0, 0, 1, false));
    Data.SetPageBreakBefore(0, true);
    Data.AppendText("after marker", 0, -1, TRVTag());
    EXPECT_TRUE(Data.GetPageBreakBefore(1));
    EXPECT_FALSE(Data.GetItem(1)->GetPageBreakBefore());
    ExpectZovaVaveError([&] { Data.GetPageBreakBefore(2); }, "Item index is out of bounds");
    ExpectZovaVaveError([&] { Data.GetPageBreakBefore(-1); }, "Item index is out of bounds");
    ExpectZovaVaveError([&] { Data.SetPageBreakBefore(5, true); }, "Item index is out of bounds");
    Data.GetItem(1)->SetBR(true);
    // Setting a page break on an item clears its NewLine, because the paragraph flags exclude each
    // other.
    Data.SetPageBreakBefore(1, true);
    EXPECT_FALSE(Data.GetItem(1)->GetBR());
}

// Out-of-range indices raise EListError here rather than EZovaVaveError, including on an empty
// container.
TEST_F(ContainerTest, GetItemOutOfRangeRaisesTheListError) {
    EXPECT_THROW(Data.GetItem(0), EListError);
    Data.AppendText("a", 0, 0, TRVTag());
    EXPECT_THROW(Data.GetItemTextR(1), EListError);
}

// CheckItemClass returns the item when it is of the class or derives from it. The text item fails
// with the error message.
TEST_F(ContainerTest, CheckItemClass) {
    Data.AppendText("a", 0, 0, TRVTag());
    Data.AppendItem("", Break());
    EXPECT_NE(Data.CheckItemClass<TRVBreakItemInfo>(1), nullptr);
    EXPECT_NE(Data.CheckItemClass<TRVNonTextItemInfo>(1), nullptr);
    ExpectZovaVaveError([&] { Data.CheckItemClass<TRVBreakItemInfo>(0); },
                        "Can't get or set this kind of information for this item");
}

// FindControlItem matches by control pointer and returns -1 for a control it does not hold. Extra
// int properties are refused (false) for the text item at index 0.
TEST_F(ContainerTest, FindControlItemAndExtraProperties) {
    auto c = std::make_unique<TTestControl>();
    TControl* raw = c.get();
    Data.AppendText("a", 0, 0, TRVTag());
    Data.AppendItem("ctl", std::make_unique<TRVControlItemInfo>(nullptr, std::move(c), 0));
    EXPECT_EQ(Data.FindControlItem(raw), 1);
    TTestControl other;
    EXPECT_EQ(Data.FindControlItem(&other), -1);
    int v = 0;
    EXPECT_TRUE(Data.SetItemExtraIntProperty(1, rvepResizable, 1));
    EXPECT_TRUE(Data.GetItemExtraIntProperty(1, rvepResizable, v));
    EXPECT_EQ(v, 1);
    EXPECT_FALSE(Data.GetItemExtraIntProperty(0, rvepResizable, v));
}

// One case: a font charset and the code page GetStyleCodePage must give for style 0.
struct CodePageCase {
    int Charset;
    int CodePage;
};
// DEFAULT_CHARSET falls back to the style sheet's DefCodePage, which each case sets to 1250.
class StyleCodePage : public testing::TestWithParam<CodePageCase> {};
TEST_P(StyleCodePage, ByCharset) {
    TModelFixture f;
    f.Style.DefCodePage = 1250;
    f.Style.TextStyles()[0].Charset = static_cast<uint8_t>(GetParam().Charset);
    EXPECT_EQ(f.Data.GetStyleCodePage(0), GetParam().CodePage);
}
INSTANTIATE_TEST_SUITE_P(
    Container, StyleCodePage,
    testing::Values(CodePageCase{DEFAULT_CHARSET, 1250}, CodePageCase{204, 1251}, CodePageCase{0, 1252},
                    CodePageCase{77, CP_MACCP}, CodePageCase{128, 932}, CodePageCase{129, 949},
                    CodePageCase{130, 1361}, CodePageCase{134, 936}, CodePageCase{136, 950},
                    CodePageCase{161, 1253}, CodePageCase{162, 1254}, CodePageCase{163, 1258},
                    CodePageCase{177, 1255}, CodePageCase{178, 1256}, CodePageCase{186, 1257},
                    CodePageCase{222, 874}, CodePageCase{238, 1250}, CodePageCase{255, CP_OEMCP},
                    CodePageCase{2, CP_ACP}));

// A negative style number gives DefCodePage. A container without a host or style sheet gives
// SystemAnsiCodePage.
TEST_F(ContainerTest, CodePageWithoutStyleSheetOrForNegativeStyles) {
    Style.DefCodePage = 1253;
    EXPECT_EQ(Data.GetStyleCodePage(-1), 1253);
    TCustomRVData bare;
    EXPECT_EQ(bare.GetStyleCodePage(0), SystemAnsiCodePage);
}

// The last AppendText flag turns on tab replacement, here to a single space. GetItemTextR returns
// the stored UTF-16 bytes, and GetItemText converts them back with the style's code page.
TEST_F(ContainerTest, UnicodeTextConversions) {
    TFontInfo& cyr = Style.TextStyles().Add();
    cyr.Unicode = true;
    cyr.Charset = 204;
    Style.SpacesInTab = 1;
    // ANSI text of a Unicode style is converted with the style's code page: 0xC0 in 1251 is U+0410.
    Data.AppendText("\xC0\tb", 1, 0, TRVTag(), true, true);
    EXPECT_TRUE(Data.GetItem(0)->IsUnicode());
    EXPECT_EQ(Data.GetItemTextR(0), std::string("\x10\x04 \0b\0", 6));
    EXPECT_EQ(Data.GetItemText(0), "\xC0 b");
}

// Unicode text with an odd byte count can't be converted. Empty strings convert to empty strings
// in both directions without error.
TEST_F(ContainerTest, OddLengthUnicodeTextRaises) {
    Style.TextStyles()[0].Unicode = true;
    Data.AppendText(std::string("a\0b", 3), 0, 0, TRVTag());
    ExpectZovaVaveError([&] { Data.GetItemText(0); }, "Can't perform Unicode operation");
    ExpectZovaVaveError([&] { Data.UnicodeToAnsi(1252, "abc"); }, "Can't perform Unicode operation");
    EXPECT_EQ(Data.UnicodeToAnsi(1252, ""), "");
    EXPECT_EQ(Data.AnsiToUnicode(1252, ""), "");
}

// One case: SpacesInTab, whether the host has a style sheet, and the text expected after "a\tb\t"
// has its tabs replaced.
struct TabCase {
    int SpacesInTab;
    bool HaveStyle;
    std::string Expected;
};
// Each tab becomes SpacesInTab spaces, and 0 removes tabs. Without a style sheet, 8 spaces are
// used whatever SpacesInTab says, as the third case shows. With the last flag false, the tabs
// stay.
class TabReplacement : public testing::TestWithParam<TabCase> {};
TEST_P(TabReplacement, ReplacesEachTab) {
    TModelFixture f;
    f.Style.SpacesInTab = GetParam().SpacesInTab;
    if (!GetParam().HaveStyle) f.Host.StyleSheet = nullptr;
    f.Data.AppendText("a\tb\t", 0, 0, TRVTag(), false, true);
    EXPECT_EQ(f.Data.GetItemTextR(0), GetParam().Expected);
    f.Data.AppendText("a\tb", 0, 0, TRVTag(), false, false);
    EXPECT_EQ(f.Data.GetItemTextR(1), "a\tb");
}
INSTANTIATE_TEST_SUITE_P(Container, TabReplacement,
                         testing::Values(TabCase{0, true, "ab"}, TabCase{2, true, "a  b  "},
                                         TabCase{4, false, "a        b        "}));

// The tab code unit becomes SpacesInTab (2) space code units, so the 4 input bytes grow to 6.
TEST_F(ContainerTest, TabsInUnicodeTextBecomeSpaceCodeUnits) {
    Style.TextStyles()[0].Unicode = true;
    Style.SpacesInTab = 2;
    Data.AppendText(std::string("\t\0\t\x01", 4), 0, 0, TRVTag(), false, true);
    // Only a whole tab code unit is replaced, not the 0x09 byte of U+0109.
    EXPECT_EQ(Data.GetItemTextR(0), std::string(" \0 \0\t\x01", 6));
}

// Each cell starts with one empty item, so the walk gives: the table's own item, cell (0,0)'s
// empty item, cell (0,1)'s empty item then "c01", cell (1,0) the same, and cell (1,1)'s empty
// item. EnumItems returns true after a full walk. Setting cont to false stops it at once and makes
// it return false.
TEST_F(ContainerTest, EnumItemsVisitsCellsInOrderAndStops) {
    Data.AppendText("a", 0, 0, TRVTag());
    auto table = std::make_unique<TRVTableItemInfo>(2, 2, &Data);
    TRVTableItemInfo* t = table.get();
    Data.AppendItem("", std::move(table));
    Data.AppendText("z", 0, 0, TRVTag());
    t->Cells(0, 1)->AppendText("c01", 0, 0, TRVTag());
    t->Cells(1, 0)->AppendText("c10", 0, 0, TRVTag());
    std::vector<std::string> seen;
    EXPECT_TRUE(Data.EnumItems([&](TCustomRVData* d, int i, bool&) { seen.push_back(d->GetItemTextR(i)); }));
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "", "", "", "c01", "", "c10", "", "z"}));
    seen.clear();
    EXPECT_FALSE(Data.EnumItems([&](TCustomRVData* d, int i, bool& cont) {
        seen.push_back(d->GetItemTextR(i));
        cont = d->GetItemTextR(i) != "c01";
    }));
    EXPECT_EQ(seen.back(), "c01");
    // Cells reach the style sheet and settings through the table's document.
    EXPECT_EQ(t->Cells(0, 0)->GetRVStyle(), &Style);
    EXPECT_EQ(t->Cells(0, 0)->GetRootData(), &Data);
    // A cell reaches the style sheet but not the document properties.
    EXPECT_EQ(t->Cells(0, 0)->GetDocProperties(), nullptr);
    EXPECT_EQ(t->Cells(0, 0)->GetItemParaNo(0), 0);
}

// Items 1 and 2 take number 2 from their paragraph start "a". With the argument 2, item 4 keeps
// its stored 0. With 100, which is beyond the last item, item 4 takes 1 from "d".
TEST_F(ContainerTest, NormalizeParaNumbers) {
    Data.AppendItemAsIs("a", TextItem(2));
    Data.AppendItemAsIs("b", TextItem(0, rvifContinuePara));
    Data.AppendItemAsIs("c", TextItem(1, rvifNewLine));
    Data.AppendItemAsIs("d", TextItem(1));
    Data.AppendItemAsIs("e", TextItem(0, rvifContinuePara));
    Data.NormalizeParaNumbers(2);
    EXPECT_EQ(Data.GetItemParaNo(1), 2);
    EXPECT_EQ(Data.GetItemParaNo(2), 2);
    EXPECT_EQ(Data.GetItemParaNo(4), 0);
    Data.NormalizeParaNumbers(100);
    EXPECT_EQ(Data.GetItemParaNo(4), 1);
}

// AppendFrom empties the source, bringing along tags and attached checkpoints. "b" still continues
// paragraph 2. The source's pending "end" becomes Data's pending checkpoint, so CPCount counts
// "first" and "end".
TEST_F(ContainerTest, AppendFromMovesItemsAndCheckpoints) {
    TCustomRVData source;
    source.SetHost(&Host);
    Data.AppendText("x", 0, 1, TRVTag());
    source.SetPendingCheckpoint("first", false, TRVTag::FromString("t"));
    source.AppendText("a", 0, 2, TRVTag::FromString("link"));
    source.AppendItemAsIs("b", TextItem(2, rvifContinuePara));
    source.SetPendingCheckpoint("end", false, TRVTag());
    Data.AppendFrom(source);
    EXPECT_EQ(source.ItemCount(), 0);
    EXPECT_EQ(source.CPCount(), 0);
    ASSERT_EQ(Data.ItemCount(), 3);
    EXPECT_EQ(Data.GetItemTag(1).AsString(), "link");
    EXPECT_EQ(Data.GetItemCheckpoint(1)->Name, "first");
    EXPECT_EQ(Data.GetItemCheckpoint(1)->Tag.AsString(), "t");
    EXPECT_FALSE(Data.IsLineStart(2));
    EXPECT_EQ(Data.GetItemParaNo(2), 2);
    ASSERT_NE(Data.PendingCheckpoint(), nullptr);
    EXPECT_EQ(Data.PendingCheckpoint()->Name, "end");
    EXPECT_EQ(Data.CPCount(), 2);
}

// The other host's options give tags of another kind, so the move is refused before anything moves
// and both item counts stay unchanged.
TEST_F(ContainerTest, AppendFromRefusesMismatchedTagKinds) {
    TRVDataHostSettings otherHost;
    otherHost.SetOptions(0);
    TCustomRVData source;
    source.SetHost(&otherHost);
    source.AppendText("a", 0, 0, TRVTag::FromInteger(5));
    ExpectZovaVaveError([&] { Data.AppendFrom(source); },
                        "Can't assign Kelvo to Kelvo - tags types mismatch");
    EXPECT_EQ(source.ItemCount(), 1);
    EXPECT_EQ(Data.ItemCount(), 0);
}

// rviaInserting may rewrite the text by reference. rviaInserted then sees the stored result,
// "[abc]", 5 bytes long.
TEST_F(ContainerTest, ItemActionMayChangeTheStoredText) {
    std::vector<int> inserted;
    Host.OnItemAction = [&](TRVItemAction a, TCustomRVItemInfo*, std::string& text, TCustomRVData*) {
        if (a == rviaInserting) text = "[" + text + "]";
        if (a == rviaInserted) inserted.push_back(static_cast<int>(text.size()));
    };
    Data.AppendText("abc", 0, 0, TRVTag());
    EXPECT_EQ(Data.GetItemTextR(0), "[abc]");
    EXPECT_EQ(inserted, std::vector<int>{5});
    Host.OnItemAction = nullptr;
}

// An exception from rviaInserting aborts the append with no item added. The pending checkpoint
// stays pending, not linked (FirstCP is null), but still counted.
TEST_F(ContainerTest, FailedInsertionKeepsTheCheckpointPending) {
    Host.OnItemAction = [&](TRVItemAction a, TCustomRVItemInfo*, std::string&, TCustomRVData*) {
        if (a == rviaInserting) throw EAbort("no");
    };
    Data.SetPendingCheckpoint("p", false, TRVTag());
    EXPECT_THROW(Data.AppendText("abc", 0, 0, TRVTag()), EAbort);
    EXPECT_EQ(Data.ItemCount(), 0);
    ASSERT_NE(Data.PendingCheckpoint(), nullptr);
    EXPECT_EQ(Data.FirstCP(), nullptr);
    EXPECT_EQ(Data.CPCount(), 1);
}

// The container reads and writes warnings, RVF options, tag kind, parent control and image lists
// through its host. RVFPictureNeeded without a handler gives nullptr. A container with no host has
// no style sheet or document properties.
TEST_F(ContainerTest, SettingsForwardToTheHost) {
    Host.SetRVFWarnings(rvrwUnknownStyle);
    EXPECT_EQ(Data.GetRVFWarnings(), rvrwUnknownStyle);
    Data.SetRVFOptions(RVSet(rvfoSaveBinary));
    EXPECT_EQ(Host.RVFOptions(), RVSet(rvfoSaveBinary));
    EXPECT_TRUE(Data.TagsArePChars());
    TTestParent parent;
    Host.ControlParent = &parent;
    EXPECT_EQ(Data.GetParentControl(), &parent);
    TCustomImageList images;
    images.SetTag(3);
    Host.OnRVFImageListNeeded = [&](int tag) { return tag == 3 ? &images : nullptr; };
    EXPECT_EQ(Data.RVFImageListNeeded(3), &images);
    EXPECT_EQ(Data.RVFPictureNeeded("pic", TRVTag()), nullptr);
    TCustomRVData bare;
    EXPECT_EQ(bare.GetRVStyle(), nullptr);
    EXPECT_EQ(bare.GetDocProperties(), nullptr);
}

namespace {
// A container that reports SharesItems and can take its items from another container through
// ShareItemsFrom.
class TSharingCopy : public TCustomRVData {
public:
    bool SharesItems() const override { return true; }
    void Attach(TCustomRVData& Source) { ShareItemsFrom(Source); }
};
}  // namespace

TEST(ContainerItems, AnItemFreesACheckpointItWasNeverAppendedWith) {
    auto item = std::make_unique<TRVTextItemInfo>();
    item->Checkpoint = new TRVCPInfo;  // freed with the item (checked under the sanitizers)
    item->Checkpoint->Tag = TRVTag::FromString("tag");
}

// The copy sees the very same item pointers. Clearing and destroying it leaves Data's items in
// place and readable.
TEST_F(ContainerTest, ASharingCopyNeverFreesTheItems) {
    Data.AppendText("a", 0, 0, TRVTag());
    Data.AppendText("b", 0, 0, TRVTag());
    {
        TSharingCopy copy;
        copy.Attach(Data);
        EXPECT_EQ(copy.ItemCount(), 2);
        EXPECT_EQ(copy.GetItem(1), Data.GetItem(1));
        copy.Clear();
    }
    ASSERT_EQ(Data.ItemCount(), 2);
    EXPECT_EQ(Data.GetItemTextR(1), "b");
}

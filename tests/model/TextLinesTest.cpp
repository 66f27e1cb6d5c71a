/*
 * Tests how AppendTextLines splits a string into items. Line breaks start new paragraphs, a form
 * feed adds a page break, and vertical tabs and tabs split a line into items that continue the
 * same paragraph. Tags and Unicode conversion are applied per item. Each case appends to the
 * fixture's Data and compares a Dump of the items with the expected lines. A case that needs
 * different settings changes Style or Host from the fixture before it appends.
 */
#include <gtest/gtest.h>

#include "ModelTestUtil.h"
#include "model/CRVData.h"
#include "model/RVTable.h"

using namespace kvd;
using namespace kvd::test;

namespace {

// One line per item: kind, text, ParaNo and paragraph flags.
std::vector<std::string> Dump(TCustomRVData& d) {
    std::vector<std::string> out;
    for (int i = 0; i < d.ItemCount(); ++i) {
        TCustomRVItemInfo* it = d.GetItem(i);
        // Tab items have no text, so they print as TAB; any other item shows its text in quotes,
        // so an empty item reads ''. In "'y' p2 cont" the item text is y, its ParaNo is 2 and it
        // continues the previous paragraph.
        std::string s = it->StyleNo == rvikTab ? "TAB" : "'" + d.GetItemTextR(i) + "'";
        s += " p" + std::to_string(it->ParaNo);
        if (it->GetSameAsPrev()) s += " cont";
        if (it->GetBR()) s += " br";
        if (it->GetPageBreakBefore()) s += " pb";
        out.push_back(s);
    }
    return out;
}

// Mixes TModelFixture into a gtest fixture, so each TEST_F starts with fresh Data, Style and Host.
class TextLines : public testing::Test, public TModelFixture {};

}  // namespace

TEST_F(TextLines, CrLfAndLfCrAreOneBreak) {
    // The last two arguments are paragraph numbers: the first piece gets 2 and every later piece
    // gets 1. A lone \r also breaks a line, so five pieces come out.
    EXPECT_TRUE(Data.AppendTextLines("a\r\nb\n\rc\rd\ne", 0, TRVTag(), 1, 2));
    EXPECT_EQ(Dump(Data), (std::vector<std::string>{"'a' p2", "'b' p1", "'c' p1", "'d' p1", "'e' p1"}));
}

TEST_F(TextLines, EmptyLinesAreEmptyParagraphs) {
    // The trailing \n yields a final empty item, so there are four items, not three.
    EXPECT_TRUE(Data.AppendTextLines("a\n\nb\n", 0, TRVTag(), 0, 0));
    EXPECT_EQ(Dump(Data), (std::vector<std::string>{"'a' p0", "'' p0", "'b' p0", "'' p0"}));
}

TEST_F(TextLines, FirstPieceContinuesWithoutFirstParagraphNumber) {
    Data.AppendText("x", 0, 2, TRVTag());
    // A first paragraph number of -1 makes 'y' continue the paragraph of 'x'. It keeps that
    // paragraph's number 2 and is flagged cont.
    EXPECT_TRUE(Data.AppendTextLines("y\nz", 0, TRVTag(), 1, -1));
    EXPECT_EQ(Dump(Data), (std::vector<std::string>{"'x' p2", "'y' p2 cont", "'z' p1"}));
}

TEST_F(TextLines, FormFeedBreaksThePageVerticalTabOnlyThePiece) {
    // \f starts a new paragraph for 'b' with a page break before it. \v only splits 'c' into its
    // own item, which continues that paragraph.
    EXPECT_TRUE(Data.AppendTextLines("a\fb\vc", 0, TRVTag(), 1, 0));
    EXPECT_EQ(Dump(Data), (std::vector<std::string>{"'a' p0", "'b' p1 pb", "'c' p1 cont"}));
}

TEST_F(TextLines, TableCellsTakeNoPageBreaks) {
    TRVTableItemInfo table(1, 1, &Data);
    TRVTableCellData* cell = table.Cells(0, 0);
    cell->Clear();
    // Inside a table cell \f still splits the line, but the new paragraph gets no pb flag.
    EXPECT_TRUE(cell->AppendTextLines("a\fb", 0, TRVTag(), 0, 0));
    EXPECT_EQ(Dump(*cell), (std::vector<std::string>{"'a' p0", "'b' p0"}));
}

TEST_F(TextLines, TabsBecomeTabItemsWhenSpacesInTabIsZero) {
    Style.SpacesInTab = 0;
    // Style 3 is kept by the tab item as its TextStyleNo. On the second line the empty '' item
    // opens the paragraph, so the tab after it is cont.
    EXPECT_TRUE(Data.AppendTextLines("a\tb\n\tc", 3, TRVTag(), 1, 0));
    EXPECT_EQ(Dump(Data), (std::vector<std::string>{"'a' p0", "TAB p0 cont", "'b' p0 cont", "'' p1",
                                                    "TAB p1 cont", "'c' p1 cont"}));
    auto* tab = dynamic_cast<TRVTabItemInfo*>(Data.GetItem(1));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->TextStyleNo, 3);
}

TEST_F(TextLines, TabsBecomeSpacesOtherwise) {
    Style.SpacesInTab = 3;
    // With 3 spaces per tab, the tab is replaced inside the text and one item 'a   b' results.
    EXPECT_TRUE(Data.AppendTextLines("a\tb", 0, TRVTag(), 0, 0));
    EXPECT_EQ(Dump(Data), (std::vector<std::string>{"'a   b' p0"}));
}

TEST_F(TextLines, EveryItemGetsItsOwnTag) {
    Style.SpacesInTab = 0;
    EXPECT_TRUE(Data.AppendTextLines("a\tb\nc", 0, TRVTag::FromString("tag"), 0, 0));
    ASSERT_EQ(Data.ItemCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Data.GetItemTag(i).AsString(), "tag");
    // The texts are equal but the pointers differ, so each item holds its own copy of the tag.
    EXPECT_NE(Data.GetItemTag(0).AsPChar(), Data.GetItemTag(3).AsPChar());
}

TEST_F(TextLines, ExceptionGivesFalseAndRestoresParagraphFlag) {
    int n = 0;
    // Throws on the second insertion, after 'a' is already in. That item stays and the call
    // reports false.
    Host.OnItemAction = [&](TRVItemAction a, TCustomRVItemInfo*, std::string&, TCustomRVData*) {
        if (a == rviaInserting && ++n == 2) throw EAbort("stop");
    };
    Data.AllowParagraphs = false;
    EXPECT_FALSE(Data.AppendTextLines("a\nb\nc", 0, TRVTag(), 0, 0));
    // The flag must read as it did before the call, even though the append stopped with an
    // exception.
    EXPECT_FALSE(Data.AllowParagraphs);
    EXPECT_EQ(Data.ItemCount(), 1);
    // Reset so that the handler does not outlive the counter n it captured.
    Host.OnItemAction = nullptr;
}

TEST_F(TextLines, AnsiTextIsConvertedForUnicodeStyles) {
    // A Unicode style with charset 204 makes the bytes decode through that charset's code page
    // before they are stored.
    Style.TextStyles()[0].Unicode = true;
    Style.TextStyles()[0].Charset = 204;
    EXPECT_TRUE(Data.AppendTextLines("\xE0\r\n\xE1", 0, TRVTag(), 0, 0));
    ASSERT_EQ(Data.ItemCount(), 2);
    EXPECT_TRUE(Data.GetItem(0)->IsUnicode());
    EXPECT_EQ(Text(0), "\xD0\xB0");  // U+0430
    EXPECT_EQ(Text(1), "\xD0\xB1");
}

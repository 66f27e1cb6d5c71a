// The text search behind the find bar: runs of a paragraph across items, case, whole words, table cells.
#include <gtest/gtest.h>

#include "app/DocumentSearch.h"
#include "app/Unit1.h"
#include "model/RVTable.h"
#include "tests/app/AppTestUtil.h"

using namespace kvd;
using namespace kvd::app;

namespace {

// Each test starts from a new form whose document is empty, so item and paragraph numbers begin at
// 0.
class DocumentSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvd::test::EnsureApp();
        form = std::make_unique<TForm1>();
    }
    TCustomRVData& Doc() { return form->ZovaVave1.RVData(); }
    // A new paragraph, or (Continue) more text of the current one in another item.
    void Text(const std::string& S, bool Continue = false) {
        // The third argument -1 appends to the current paragraph as a new item, while 0 starts a
        // new paragraph.
        Doc().AppendText(S, 0, Continue ? -1 : 0, TRVTag(), true);
    }
    std::vector<TSearchHit> Find(const QString& S, bool MatchCase = false, bool WholeWords = false) {
        // The options are given in the order {MatchCase, WholeWords}.
        return FindAll(Doc(), S, {MatchCase, WholeWords});
    }
    std::unique_ptr<TForm1> form;
};

TEST_F(DocumentSearchTest, MatchRunsAcrossItemsOfAParagraphButNotAcrossParagraphs) {
    Text("say Hel");
    Text("lo there", true);
    Text("Hel");
    Text("lo");
    // The first two calls form one paragraph, so "Hel" + "lo" matches there, while the last two
    // are separate paragraphs and do not match.
    const auto hits = Find("hello");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].Data, &Doc());
    EXPECT_EQ(hits[0].TopItemNo, 0);
    // Offsets count from 1 and End points just past the match: 'H' is the fifth character of "say
    // Hel", and "lo" ends before offset 3 of "lo there".
    EXPECT_EQ(hits[0].Start, (TTextPos{0, 5}));
    EXPECT_EQ(hits[0].End, (TTextPos{1, 3}));
}

TEST_F(DocumentSearchTest, MatchEndingAtAnItemEndStaysInThatItem) {
    Text("abc");
    Text("def", true);
    const auto hits = Find("bc");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].Start, (TTextPos{0, 2}));
    // "bc" ends at the end of "abc", so End is {0, 4} in the same item rather than the start of
    // the next one.
    EXPECT_EQ(hits[0].End, (TTextPos{0, 4}));
}

TEST_F(DocumentSearchTest, CaseAndWholeWords) {
    Text("Cat concatenate cat_x CAT, cat");
    struct {
        const char* Needle;
        bool MatchCase, WholeWords;
        std::vector<int> Starts;
    } cases[] = {
        {"cat", false, false, {1, 8, 17, 23, 28}},
        {"cat", true, false, {8, 17, 28}},
        {"cat", false, true, {1, 23, 28}},
        {"cat", true, true, {28}},
        {"CAT,", true, true, {23}},
        {"dog", false, false, {}},
        {"", false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Needle);
        std::vector<int> starts;
        for (const TSearchHit& h : Find(c.Needle, c.MatchCase, c.WholeWords)) starts.push_back(h.Start.Offs);
        EXPECT_EQ(starts, c.Starts);
    }
}

TEST_F(DocumentSearchTest, CellsAreSearchedWhereTheirTableStands) {
    Text("one needle");
    auto table = std::make_unique<TRVTableItemInfo>(2, 2, &Doc());
    TRVTableItemInfo* t = table.get();
    Doc().AppendItem("", std::move(table));
    Text("needle after");
    t->Cells(0, 1)->AppendText("cell needle", 0, 0, TRVTag(), true);
    t->Cells(1, 0)->AppendText("Needle", 0, 0, TRVTag(), true);
    // Hits come in document order: the cells are searched where the table stands (item 1), in row
    // order, between the paragraphs before and after it.
    const auto hits = Find("needle");
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].Data, &Doc());
    EXPECT_EQ(hits[1].Data, t->Cells(0, 1));
    EXPECT_EQ(hits[1].TopItemNo, 1);
    EXPECT_EQ(hits[1].Start.Offs, 6);
    EXPECT_EQ(hits[2].Data, t->Cells(1, 0));
    EXPECT_EQ(hits[2].TopItemNo, 1);
    EXPECT_EQ(hits[3].Data, &Doc());
    EXPECT_EQ(hits[3].TopItemNo, 2);
}

}  // namespace

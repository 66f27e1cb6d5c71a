// Selecting inside table cells with synthesized mouse input: a drag, a double click or a right click in a
// cell acts on the cell's text; a drag that leaves the cell covers the whole table in the container around
// it; copying, dragging the selection out and painting follow the cell's selection; item and cell hints.
#include <gtest/gtest.h>

#include "layout/RVTableLayout.h"
#include "model/RVTable.h"
#include "platform/Streams.h"
#include "tests/layout/ViewSelectionFixture.h"
#include "tests/support/RecordingClipboard.h"

namespace kvd {
namespace {

using test::kCharWidth;

class CellSelectionTest : public test::TViewSelectionFixture {
protected:
    // "before" / a 2x2 table whose cell (r, c) says "cell r c words" (cell (1, 1) holds a 1x1 table with
    // "inner text here" instead) / "after".
    void SetUp() override {
        test::TViewSelectionFixture::SetUp();
        Add("before the table");
        auto table = std::make_unique<TRVTableItemInfo>(2, 2, &View.RVData());
        Table = table.get();
        View.RVData().AppendItem("", std::move(table));
        // A new cell holds an empty paragraph: the tests' cells hold only what they add.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) Table->Cells(r, c)->Clear();
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                if (r != 1 || c != 1)
                    Table->Cells(r, c)->AppendText("cell " + std::to_string(r) + std::to_string(c) + " words", 0,
                                                   0, TRVTag(), true);
        auto inner = std::make_unique<TRVTableItemInfo>(1, 1, Table->Cells(1, 1));
        Inner = inner.get();
        Table->Cells(1, 1)->AppendItem("", std::move(inner));
        Inner->Cells(0, 0)->Clear();
        Inner->Cells(0, 0)->AppendText("inner text here", 0, 0, TRVTag(), true);
        Add("after");
        View.Format();
    }
    // A client point inside character K (0-based, left half) of the first line of a cell's document.
    TPoint InCell(TRVTableItemInfo& T, int R, int C, int K) {
        TRVTableCellFormattedData* doc = RVTableCellScreenDoc(T, R, C);
        EXPECT_NE(doc, nullptr);
        const TRVDrawLineInfo& d = doc->DrawItems()[0];
        const TPoint o = doc->GetOrigin();
        return {o.X + d.Left + K * kCharWidth + 1 - View.HPos(), o.Y + d.Top + 3 - View.DocumentTop()};
    }
    TCustomRVData* Container() { return &View.SelectionContainer(); }

    TRVTableItemInfo* Table = nullptr;
    TRVTableItemInfo* Inner = nullptr;
};

TEST_F(CellSelectionTest, ADragInsideACellSelectsTheCellsText) {
    Drag(InCell(*Table, 0, 1, 5), InCell(*Table, 0, 1, 11));
    EXPECT_EQ(Container(), Table->Cells(0, 1));
    EXPECT_EQ(SelText(), "01 wor");
    // Backwards gives the same characters.
    Drag(InCell(*Table, 0, 1, 11), InCell(*Table, 0, 1, 5));
    EXPECT_EQ(SelText(), "01 wor");
    // In the nested table's cell: that cell's text.
    Drag(InCell(*Inner, 0, 0, 6), InCell(*Inner, 0, 0, 10));
    EXPECT_EQ(Container(), Inner->Cells(0, 0));
    EXPECT_EQ(SelText(), "text");
}

TEST_F(CellSelectionTest, ADragThatLeavesItsCellCoversTheWholeTableAroundIt) {
    struct Case {
        const char* what;
        std::function<TPoint()> from, to;
        TCustomRVData* container;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"cell to another cell of the same table", [&] { return InCell(*Table, 0, 0, 2); },
         [&] { return InCell(*Table, 0, 1, 2); }, &View.RVData(),
         "cell 00 words\ncell 01 words\ncell 10 words\ninner text here\n\n"},
        {"cell to the text after the table", [&] { return InCell(*Table, 1, 0, 2); }, [&] { return At(Lines().Count() - 1, 3); },
         &View.RVData(), "cell 00 words\ncell 01 words\ncell 10 words\ninner text here\n\n\naft"},
        {"text before the table into a cell", [&] { return At(0, 7); }, [&] { return InCell(*Table, 0, 0, 3); },
         &View.RVData(), "the table\ncell 00 words\ncell 01 words\ncell 10 words\ninner text here\n\n"},
        {"a nested cell to another cell of the outer table",
         [&] { return InCell(*Inner, 0, 0, 2); }, [&] { return InCell(*Table, 0, 0, 2); }, &View.RVData(),
         "cell 00 words\ncell 01 words\ncell 10 words\ninner text here\n\n"},
    };
    for (const Case& c : cases) {
        View.Deselect();  // a press inside the selection would drag it
        Drag(c.from(), c.to());
        EXPECT_EQ(Container(), c.container) << c.what;
        EXPECT_EQ(SelText(), c.text) << c.what;
    }
}

TEST_F(CellSelectionTest, ADragFromANestedCellIntoItsOuterCellsTextCoversTheNestedTable) {
    // Cell (1, 1) holds the nested table and, after it, a line of its own.
    Table->Cells(1, 1)->AppendText("tail line", 0, 0, TRVTag(), true);
    View.Format();
    TRVTableCellFormattedData* outer = RVTableCellScreenDoc(*Table, 1, 1);
    const TRVDrawLineInfo& tail = outer->DrawItems()[outer->DrawItems().Count() - 1];
    const TPoint to{outer->GetOrigin().X + tail.Left + 4 * kCharWidth + 1 - View.HPos(),
                    outer->GetOrigin().Y + tail.Top + 3 - View.DocumentTop()};
    Drag(InCell(*Inner, 0, 0, 3), to);
    EXPECT_EQ(Container(), Table->Cells(1, 1));
    EXPECT_EQ(SelText(), "inner text here\n\ntail");
}

TEST_F(CellSelectionTest, DoubleAndRightClickActOnTheCellUnderThePointer) {
    const TPoint p = InCell(*Table, 1, 0, 9);  // inside "words"
    View.MouseDown(mbLeft, ssLeft, p.X, p.Y);
    View.MouseUp(mbLeft, 0, p.X, p.Y);
    View.MouseDown(mbLeft, ssLeft | ssDouble, p.X, p.Y);
    View.MouseUp(mbLeft, 0, p.X, p.Y);
    EXPECT_EQ(Container(), Table->Cells(1, 0));
    EXPECT_EQ(SelText(), "words");
    std::u16string word;
    int style = -1;
    TCustomRVData* where = nullptr;
    ASSERT_TRUE(View.GetWordAtClientPoint(InCell(*Inner, 0, 0, 7).X, InCell(*Inner, 0, 0, 7).Y, word, style,
                                          nullptr, nullptr, &where));
    EXPECT_EQ(word, u"text");
    EXPECT_EQ(where, Inner->Cells(0, 0));
    // A right click inside the selection keeps it; in another cell it collapses the selection there.
    const TPoint inside = InCell(*Table, 1, 0, 10);
    View.MouseDown(mbRight, ssRight, inside.X, inside.Y);
    View.MouseUp(mbRight, 0, inside.X, inside.Y);
    EXPECT_EQ(SelText(), "words");
    const TPoint other = InCell(*Table, 0, 0, 2);
    View.MouseDown(mbRight, ssRight, other.X, other.Y);
    View.MouseUp(mbRight, 0, other.X, other.Y);
    EXPECT_FALSE(View.SelectionExists());
}

TEST_F(CellSelectionTest, ShiftClickExtendsFromTheAnchorInTheCell) {
    Drag(InCell(*Table, 0, 0, 2), InCell(*Table, 0, 0, 4));
    const TPoint p = InCell(*Table, 0, 0, 10);
    View.MouseDown(mbLeft, ssLeft | ssShift, p.X, p.Y);
    View.MouseUp(mbLeft, ssShift, p.X, p.Y);
    EXPECT_EQ(Container(), Table->Cells(0, 0));
    EXPECT_EQ(SelText(), "ll 00 wo");
}

TEST_F(CellSelectionTest, CopyingACellSelectionGivesItsTextAndAReadableDocument) {
    test::TClipboardScope clipboard;
    View.SetRVFOptions(MainWindowRVFOptions);
    // The cell's text in a style of its own, which the copy must carry.
    TFontInfo& marked = Style.TextStyles().Add();
    marked.FontName = "Marked Face";
    Table->Cells(0, 1)->GetItem(0)->StyleNo = 1;
    View.Format();
    Drag(InCell(*Table, 0, 1, 5), InCell(*Table, 0, 1, 13));
    ASSERT_TRUE(View.KeyDown('C', ssCtrl));
    EXPECT_EQ(Utf16ToUtf8(clipboard->Text), "01 words");
    const std::string rvf = clipboard->Data(kRVFMimeType);
    ASSERT_FALSE(rvf.empty());
    TRVStyle style2;
    VAdudUrev other;
    ASSERT_TRUE(ReadBack(rvf, other, style2));
    ASSERT_EQ(other.ItemCount(), 1);
    EXPECT_EQ(other.RVData().GetItemText(0), "01 words");
    ASSERT_EQ(other.RVData().GetItemStyleNo(0), 1);
    EXPECT_EQ(style2.TextStyles()[1].FontName, "Marked Face");
}

TEST_F(CellSelectionTest, TheCellsSelectedCharactersAreDrawnSelectedAndAWholeTableInTheSelectionColour) {
    View.SetSelectionBounds(*Table->Cells(0, 0), {0, 3}, {0, 6});  // "ll "
    test::TRecordingCanvas out{kCharWidth, 10, 3};
    View.PaintTo(out, Rect(0, 0, 300, 200));
    std::vector<test::TDrawCall> selected;
    for (const test::TDrawCall& c : out.Calls())
        if ((c.Op == "TextOut" || c.Op == "ExtTextOut") && c.Brush.Color == Style.InactiveSelColor)
            selected.push_back(c);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].Text, u"ll ");
    EXPECT_EQ(selected[0].Rect.Left, InCell(*Table, 0, 0, 2).X - 1);
    // The table covered by a selection of the document: every cell filled with the selection colour.
    View.SelectAll();
    out.Clear();
    View.PaintTo(out, Rect(0, 0, 300, 200));
    int fills = 0;
    for (const test::TDrawCall& c : out.Calls())
        if (c.Op == "FillRect" && c.Brush.Color == Style.InactiveSelColor) ++fills;
    EXPECT_EQ(fills, 5);  // four outer cells and the nested table's cell
}

TEST_F(CellSelectionTest, APressInsideTheSelectionDragsItOutOnlyAfterTheMouseMovesFarEnough) {
    Drag(InCell(*Table, 0, 1, 5), InCell(*Table, 0, 1, 13));
    ASSERT_EQ(SelText(), "01 words");
    const TPoint p = InCell(*Table, 0, 1, 8);
    View.MouseDown(mbLeft, ssLeft, p.X, p.Y);
    View.MouseMove(ssLeft, p.X + 2, p.Y);  // less than the drag distance: nothing yet
    EXPECT_TRUE(Peer.Drags.empty());
    View.MouseMove(ssLeft, p.X + 30, p.Y + 20);
    ASSERT_EQ(Peer.Drags.size(), 1u);
    EXPECT_EQ(Peer.Drags[0].Text, u"01 words");
    ASSERT_EQ(Peer.Drags[0].Formats.size(), 1u);
    EXPECT_EQ(Peer.Drags[0].Formats[0].MimeType, kRVFMimeType);
    View.MouseUp(mbLeft, 0, p.X + 30, p.Y + 20);
    EXPECT_EQ(SelText(), "01 words");  // the drag did not change the selection
    // A click inside the selection (no move) puts an empty selection there; with dragging disallowed a
    // press inside starts a new selection at once.
    View.MouseDown(mbLeft, ssLeft, p.X, p.Y);
    View.MouseUp(mbLeft, 0, p.X, p.Y);
    EXPECT_FALSE(View.SelectionExists());
    Drag(InCell(*Table, 0, 1, 5), InCell(*Table, 0, 1, 13));
    View.SetOptions(View.Options() | RVSet(rvoDisallowDrag));
    Drag(p, InCell(*Table, 0, 1, 10));
    EXPECT_EQ(SelText(), "wo");
    EXPECT_EQ(Peer.Drags.size(), 1u);
}

TEST_F(CellSelectionTest, WithItemHintsTheWindowShowsTheInnermostHintUnderThePointer) {
    View.RVData().GetItem(0)->SetHint("a text hint");
    Table->SetHint("the table's hint");
    Table->Cells(0, 1)->Hint = "a cell hint";
    Inner->Cells(0, 0)->GetItem(0)->SetHint("inner item hint");
    struct Case {
        const char* what;
        std::function<TPoint()> at;
        std::u16string hint;
    };
    const std::vector<Case> cases = {
        {"text item", [&] { return At(0, 2); }, u"a text hint"},
        {"cell with a hint", [&] { return InCell(*Table, 0, 1, 2); }, u"a cell hint"},
        {"cell without one: the table's", [&] { return InCell(*Table, 0, 0, 2); }, u"the table's hint"},
        {"item in a nested cell", [&] { return InCell(*Inner, 0, 0, 2); }, u"inner item hint"},
        {"an item without a hint", [&] { return At(Lines().Count() - 1, 1); }, u""},
    };
    View.MouseMove(0, At(0, 2).X, At(0, 2).Y);
    EXPECT_EQ(Peer.HintText, u"");  // not switched on
    View.SetOptions(View.Options() | RVSet(rvoShowItemHints));
    for (const Case& c : cases) {
        const TPoint p = c.at();
        View.MouseMove(0, p.X, p.Y);
        EXPECT_EQ(Peer.HintText, c.hint) << c.what;
    }
    View.MouseMove(0, At(0, 2).X, At(0, 2).Y);
    View.MouseLeave();
    EXPECT_EQ(Peer.HintText, u"");
}

TEST_F(CellSelectionTest, FindingInACellThatIsNotLaidOutSelectsNothing) {
    TRVTableItemInfo loose(1, 1, &View.RVData());
    loose.Cells(0, 0)->AppendText("nowhere", 0, 0, TRVTag(), true);
    View.SetSelectionBounds({0, 1}, {0, 4});
    View.SetSelectionBounds(*loose.Cells(0, 0), {0, 1}, {0, 3});
    EXPECT_FALSE(View.SelectionExists());
}

}  // namespace
}  // namespace kvd

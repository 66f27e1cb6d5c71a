// Find in the main window: the find bar, F3 and Shift+F3, wrapping with a notice, matches in table cells,
// and the match scrolled into view.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "app/FindBar.h"
#include "app/Unit1.h"
#include "layout/RVRVData.h"
#include "layout/RVTableLayout.h"
#include "model/RVTable.h"
#include "platform/qt/QtScrollerWidget.h"
#include "tests/app/AppTestUtil.h"
#include "tests/support/ScriptedDialogs.h"

using namespace kvd;
using namespace kvd::app;

namespace {

// Each test gets a fresh main window that is shown and active, since keys go to its window handle;
// dialogs is declared before form, so it is built first and destroyed after the window.
class FindTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvd::test::EnsureApp();
        form = std::make_unique<TForm1>();
        form->show();
        form->activateWindow();
        // Without an active window the key sequences reach no widget, and the focus check in
        // FindFromBar would fail.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    TCustomRVData& Doc() { return form->ZovaVave1.RVData(); }
    // Each call appends one item to the document, so item numbers follow call order.
    void Para(const std::string& S) { Doc().AppendText(S, 0, 0, TRVTag(), true); }
    void Key(QKeySequence K) { QTest::keySequence(form->windowHandle(), K); }
    // Types Text into the find bar opened with Ctrl+F and presses Enter.
    void FindFromBar(const QString& Text) {
        Key(QKeySequence(Qt::CTRL | Qt::Key_F));
        ASSERT_TRUE(form->FindBar1->isVisible());
        ASSERT_TRUE(form->FindBar1->TextEdit->hasFocus());
        QTest::keyClicks(form->FindBar1->TextEdit, Text);
        QTest::keyClick(form->FindBar1->TextEdit, Qt::Key_Return);
    }
    // A Data of null means the last search found nothing.
    const TSearchHit& Hit() const { return form->LastSearchHit(); }
    QString Notice() const { return form->FindBar1->Notice(); }
    test::TScriptedDialogsScope dialogs;
    std::unique_ptr<TForm1> form;
};

// Three items (a paragraph, a one-by-two table as item 1, a paragraph) hold three matches; the
// search ignores case by default, so "Needle" counts.
TEST_F(FindTest, NextAndPreviousWrapAroundWithANoticeAndIncludeCells) {
    Para("a needle here");
    auto table = std::make_unique<TRVTableItemInfo>(1, 2, &Doc());
    TRVTableItemInfo* t = table.get();
    Doc().AppendItem("", std::move(table));
    t->Cells(0, 1)->AppendText("needle in a cell", 0, 0, TRVTag(), true);
    Para("last Needle");
    form->ZovaVave1.Format();

    FindFromBar("needle");
    EXPECT_EQ(Hit().Data, &Doc());
    // Offsets count from 1: "needle" starts at the third character of "a needle here", hence {0,
    // 3}.
    EXPECT_EQ(Hit().Start, (TTextPos{0, 3}));
    EXPECT_EQ(Notice(), "Match 1 of 3");
    Key(QKeySequence(Qt::Key_F3));
    EXPECT_EQ(Hit().Data, t->Cells(0, 1));
    // TopItemNo is the document item that holds the cell, here the table.
    EXPECT_EQ(Hit().TopItemNo, 1);
    Key(QKeySequence(Qt::Key_F3));
    // "last Needle" puts the N at character 6.
    EXPECT_EQ(Hit().Start, (TTextPos{2, 6}));
    Key(QKeySequence(Qt::Key_F3));
    // A fourth F3 wraps from the last match back to the first and says so.
    EXPECT_EQ(Hit().Start, (TTextPos{0, 3}));
    EXPECT_EQ(Notice(), "Reached the end of the document; continued from the top.");
    // Shift+F3 from the first match wraps backwards to the last.
    Key(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    EXPECT_EQ(Hit().Start, (TTextPos{2, 6}));
    EXPECT_EQ(Notice(), "Reached the start of the document; continued from the end.");
    // Shift+Enter in the bar also goes back.
    QTest::keyClick(form->FindBar1->TextEdit, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(Hit().Data, t->Cells(0, 1));

    // Options of the bar: case and whole words.
    form->FindBar1->MatchCase->setChecked(true);
    QTest::keyClick(form->FindBar1->TextEdit, Qt::Key_Return);
    // With case matched, "Needle" in item 2 no longer matches, so the search moves on past it.
    EXPECT_NE(Hit().Start, (TTextPos{2, 6})) << "\"Needle\" differs in case";
    form->FindBar1->SetText("need");
    form->FindBar1->WholeWords->setChecked(true);
    QTest::keyClick(form->FindBar1->TextEdit, Qt::Key_Return);
    // "need" only ever occurs inside "needle", so whole words finds nothing and the last hit is
    // cleared.
    EXPECT_EQ(Hit().Data, nullptr);
    EXPECT_EQ(Notice(), "\"need\" was not found.");

    // Esc closes the bar.
    QTest::keyClick(form->FindBar1->TextEdit, Qt::Key_Escape);
    EXPECT_FALSE(form->FindBar1->isVisible());
}

// Item 250 lies far below the first screen, so finding it must scroll the view.
TEST_F(FindTest, TheMatchIsScrolledIntoView) {
    for (int i = 0; i < 300; ++i) Para(i == 250 ? "the target line" : "line " + std::to_string(i));
    form->ZovaVave1.Format();
    form->ZovaVave1.SetVPos(0, true);
    FindFromBar("target");
    ASSERT_EQ(Hit().Start.ItemNo, 250);
    const TRVDrawLines& d = form->ZovaVave1.RVData().DrawItems();
    int top = -1, height = 0;
    // When the item wraps, the values of its last line are the ones kept.
    for (int i = 0; i < d.Count(); ++i)
        if (d[i].ItemNo == 250) {
            top = d[i].Top;
            height = d[i].Height;
        }
    const int shown = form->ZovaVave1.DocumentTop();
    // The line must lie wholly between the window's top and bottom in document coordinates.
    EXPECT_GE(top, shown);
    EXPECT_LE(top + height, shown + form->ZovaVave1.ClientHeight());
    // The search goes on from there, not from the top of the document.
    form->FindBar1->SetText("line");
    Key(QKeySequence(Qt::Key_F3));
    EXPECT_GT(Hit().Start.ItemNo, 200);
}

TEST_F(FindTest, F3WithoutTextOpensTheBar) {
    Para("text");
    Key(QKeySequence(Qt::Key_F3));
    EXPECT_TRUE(form->FindBar1->isVisible());
    EXPECT_EQ(Hit().Data, nullptr);
}

// Worked positions: in "one needle, then a nee" the first "needle" spans {0, 5} to {0, 11}, and
// the second starts at {0, 20} and ends at {1, 4}, after "dle" in the next item.
TEST_F(FindTest, TheMatchIsSelectedAlsoAcrossItems) {
    Para("one needle, then a nee");
    Doc().AppendText("dle split over two items", 0, -1, TRVTag(), true);
    form->ZovaVave1.Format();
    FindFromBar("needle");
    TRVSelPos start, end;
    ASSERT_TRUE(form->ZovaVave1.GetSelectionBounds(start, end));
    EXPECT_EQ(start, (TRVSelPos{0, 5}));
    EXPECT_EQ(end, (TRVSelPos{0, 11}));
    Key(QKeySequence(Qt::Key_F3));
    ASSERT_TRUE(form->ZovaVave1.GetSelectionBounds(start, end));
    EXPECT_EQ(start, (TRVSelPos{0, 20}));
    EXPECT_EQ(end, (TRVSelPos{1, 4}));
    EXPECT_EQ(form->ZovaVave1.GetSelText(), u"needle");
}

// The selection cannot stand inside a cell: a match there leaves no selection (not the previous match's),
// and the window shows the cell's line, not the table's top.
TEST_F(FindTest, AMatchInACellIsSelectedThereAndBroughtIntoView) {
    Para("a needle before the table");
    // Eighty rows make the table much taller than the window, so the table's top and a cell's line
    // can't both be shown.
    auto table = std::make_unique<TRVTableItemInfo>(80, 2, &Doc());
    TRVTableItemInfo* t = table.get();
    Doc().AppendItem("", std::move(table));
    for (int r = 0; r < 80; ++r)
        t->Cells(r, 1)->AppendText(r == 70 ? "the needle row" : "row", 0, 0, TRVTag(), true);
    // Row 75 holds a table of its own, with a match in its second row.
    auto nested = std::make_unique<TRVTableItemInfo>(2, 1, t->Cells(75, 0));
    TRVTableItemInfo* n = nested.get();
    t->Cells(75, 0)->AppendItem("", std::move(nested));
    n->Cells(0, 0)->AppendText("inner", 0, 0, TRVTag(), true);
    n->Cells(1, 0)->AppendText("inner needle", 0, 0, TRVTag(), true);
    form->ZovaVave1.Format();
    // Scrolled back to the top, so the first hit is the paragraph before the table.
    form->ZovaVave1.SetVPos(0, true);
    FindFromBar("needle");
    ASSERT_EQ(Hit().Data, &Doc());
    EXPECT_TRUE(form->ZovaVave1.SelectionExists());
    Key(QKeySequence(Qt::Key_F3));
    ASSERT_EQ(Hit().Data, t->Cells(70, 1));
    EXPECT_EQ(&form->ZovaVave1.SelectionContainer(), t->Cells(70, 1));
    EXPECT_EQ(form->ZovaVave1.GetSelText(), u"needle");
    const TRVDrawLines& d = form->ZovaVave1.RVData().DrawItems();
    int tableTop = -1;
    // The loop stops at the first draw line of item 1, the table's top.
    for (int i = 0; i < d.Count() && tableTop < 0; ++i)
        if (d[i].ItemNo == 1) tableTop = d[i].Top;
    // Boxes are stored row by row with two columns, so cell (70, 1) is box 141.
    const int cellTop = tableTop + RVTableLayoutData(*t).Screen.Boxes[70 * 2 + 1].Top;
    const int shown = form->ZovaVave1.DocumentTop();
    EXPECT_LT(tableTop, shown);
    EXPECT_GE(cellTop, shown);
    EXPECT_LT(cellTop + 20, shown + form->ZovaVave1.ClientHeight());

    // In the nested table: the window shows the line of the nested row, below the outer row's top.
    form->ZovaVave1.SetVPos(0, true);
    // The search goes on from row 70; the next match is in row 75's nested table.
    Key(QKeySequence(Qt::Key_F3));
    ASSERT_EQ(Hit().Data, n->Cells(1, 0));
    EXPECT_EQ(&form->ZovaVave1.SelectionContainer(), n->Cells(1, 0));
    EXPECT_EQ(form->ZovaVave1.GetSelText(), u"needle");
    const TRVTableLayoutRun& outer = RVTableLayoutData(*t).Screen;
    const int outerCellTop = tableTop + outer.Boxes[75 * 2].Top;
    // The origin minus the box top is the content's offset within the outer cell; the nested
    // table's second row is its box 1, as it has one column.
    const int nestedRowTop = outerCellTop + RVTableCellContentOrigin(*t, outer, 75, 0).Y -
                             outer.Boxes[75 * 2].Top + RVTableLayoutData(*n).Screen.Boxes[1].Top;
    const int now = form->ZovaVave1.DocumentTop();
    EXPECT_GT(nestedRowTop, outerCellTop);
    EXPECT_GE(nestedRowTop, now);
    EXPECT_LT(nestedRowTop + 15, now + form->ZovaVave1.ClientHeight());
}

TEST_F(FindTest, TheNoticeIsClearedOnCloseAndWhenAnotherDocumentOpens) {
    Para("some text");
    form->ZovaVave1.Format();
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/other.kvd";
    // The document is saved first so that a real file can be opened from outside.
    ASSERT_TRUE(form->ZovaVave1.SaveDocumentFile(file, false));
    FindFromBar("absent");
    EXPECT_EQ(Notice(), "\"absent\" was not found.");
    ASSERT_TRUE(form->OpenFromOutside(QString::fromStdString(file)));
    // Opening another document clears the not-found notice.
    EXPECT_EQ(Notice(), "");
    FindFromBar("some");
    EXPECT_EQ(Notice(), "Match 1 of 1");
    // Ctrl+W closes the document, leaving no items and an empty notice.
    Key(QKeySequence(Qt::CTRL | Qt::Key_W));
    EXPECT_EQ(form->ZovaVave1.ItemCount(), 0);
    EXPECT_EQ(Notice(), "");
    // The scripted dialogs scope records every dialog that was not queued; none may appear.
    EXPECT_TRUE(dialogs->Unexpected().empty());
}

}  // namespace

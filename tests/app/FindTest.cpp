// Find in the main window: the find bar, F3 and Shift+F3, wrapping with a notice, matches in table cells,
// and the match scrolled into view.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include "app/FindBar.h"
#include "app/Unit1.h"
#include "layout/RVRVData.h"
#include "model/RVTable.h"
#include "platform/qt/QtScrollerWidget.h"
#include "tests/app/AppTestUtil.h"

using namespace kvd;
using namespace kvd::app;

namespace {

class FindTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvd::test::EnsureApp();
        form = std::make_unique<TForm1>();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    TCustomRVData& Doc() { return form->ZovaVave1.RVData(); }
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
    const TSearchHit& Hit() const { return form->LastSearchHit(); }
    QString Notice() const { return form->FindBar1->Notice(); }
    std::unique_ptr<TForm1> form;
};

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
    EXPECT_EQ(Hit().Start, (TTextPos{0, 3}));
    EXPECT_EQ(Notice(), "Match 1 of 3");
    Key(QKeySequence(Qt::Key_F3));
    EXPECT_EQ(Hit().Data, t->Cells(0, 1));
    EXPECT_EQ(Hit().TopItemNo, 1);
    Key(QKeySequence(Qt::Key_F3));
    EXPECT_EQ(Hit().Start, (TTextPos{2, 6}));
    Key(QKeySequence(Qt::Key_F3));
    EXPECT_EQ(Hit().Start, (TTextPos{0, 3}));
    EXPECT_EQ(Notice(), "Reached the end of the document; continued from the top.");
    Key(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    EXPECT_EQ(Hit().Start, (TTextPos{2, 6}));
    EXPECT_EQ(Notice(), "Reached the start of the document; continued from the end.");
    // Shift+Enter in the bar also goes back.
    QTest::keyClick(form->FindBar1->TextEdit, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(Hit().Data, t->Cells(0, 1));

    // Options of the bar: case and whole words.
    form->FindBar1->MatchCase->setChecked(true);
    QTest::keyClick(form->FindBar1->TextEdit, Qt::Key_Return);
    EXPECT_NE(Hit().Start, (TTextPos{2, 6})) << "\"Needle\" differs in case";
    form->FindBar1->SetText("need");
    form->FindBar1->WholeWords->setChecked(true);
    QTest::keyClick(form->FindBar1->TextEdit, Qt::Key_Return);
    EXPECT_EQ(Hit().Data, nullptr);
    EXPECT_EQ(Notice(), "\"need\" was not found.");

    // Esc closes the bar.
    QTest::keyClick(form->FindBar1->TextEdit, Qt::Key_Escape);
    EXPECT_FALSE(form->FindBar1->isVisible());
}

TEST_F(FindTest, TheMatchIsScrolledIntoView) {
    for (int i = 0; i < 300; ++i) Para(i == 250 ? "the target line" : "line " + std::to_string(i));
    form->ZovaVave1.Format();
    form->ZovaVave1.SetVPos(0, true);
    FindFromBar("target");
    ASSERT_EQ(Hit().Start.ItemNo, 250);
    const TRVDrawLines& d = form->ZovaVave1.RVData().DrawItems();
    int top = -1, height = 0;
    for (int i = 0; i < d.Count(); ++i)
        if (d[i].ItemNo == 250) {
            top = d[i].Top;
            height = d[i].Height;
        }
    const int shown = form->ZovaVave1.DocumentTop();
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

}  // namespace

// Hyperlinks, anchors, selection and copying in the main window, driven with synthesized mouse and key
// events on the view's window: the status panel while hovering, hover colours, "#" jumps (also into table
// cells), other targets handed to the URL handler (a test double), dragging, double click and Ctrl+C.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <algorithm>

#include "app/LinkOpener.h"
#include "app/Unit1.h"
#include "layout/RVRVData.h"
#include "layout/RVTableLayout.h"
#include "model/RVTable.h"
#include "platform/Clipboard.h"
#include "platform/CodePages.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtScrollerWidget.h"
#include "tests/app/AppTestUtil.h"
#include "tests/support/ScriptedDialogs.h"

using namespace kvd;
using namespace kvd::app;
using kvd::test::EnsureApp;
using kvd::test::TScriptedDialogsScope;

namespace {

// Records the URLs it is asked to open.
class TRecordingLinkOpener : public TLinkOpener {
public:
    explicit TRecordingLinkOpener(std::vector<QUrl>* Log) : FLog(Log) {}
    bool OpenUrl(const QUrl& Url) override {
        FLog->push_back(Url);
        return true;
    }

private:
    std::vector<QUrl>* FLog;
};

class LinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApp();
        form = std::make_unique<TForm1>();
        form->resize(646, 482);
        form->show();
        previous = SetLinkOpener(std::make_unique<TRecordingLinkOpener>(&opened));
        previousClipboard = SetClipboardService(std::make_unique<kvd::qt::TQtClipboard>());
        TFontInfo& link = form->RVStyle1.TextStyles().Add();
        link.StyleName = "Link";
        link.Jump = true;
        link.Color = clBlue;  // no hover colour of its own: the sheet's red applies
        link.JumpCursor = crHandPoint;
        linkStyle = form->RVStyle1.TextStyles().Count() - 1;
    }
    void TearDown() override {
        SetLinkOpener(std::move(previous));
        SetClipboardService(std::move(previousClipboard));
        form.reset();
    }
    VAdudUrevRVData& Data() { return form->ZovaVave1.RVData(); }
    QWidget* Viewport() { return form->ZovaVave1Window->viewport(); }
    void Text(const std::string& S, int Style = 0) { Data().AppendText(S, Style, 0, TRVTag()); }
    void Link(const std::string& S, const std::string& Target) {
        Data().AppendText(S, linkStyle, 0, TRVTag::FromString(Target));
    }
    void Show() {
        form->ZovaVave1.Format();
        QCoreApplication::processEvents();
    }
    // The client point in the middle of the first piece of jump Id (stored number).
    QPoint JumpPoint(int Id) {
        for (const TRVJumpInfo& j : Data().Jumps())
            if (j.JumpID == Id)
                return {j.Left - form->ZovaVave1.HPos() + j.Width / 2,
                        j.Y - form->ZovaVave1.DocumentTop() + j.Height / 2};
        ADD_FAILURE() << "no jump " << Id;
        return {};
    }
    int JumpOfItem(int ItemNo) { return Data().GetItem(ItemNo)->JumpID; }
    void Click(QPoint P) {
        QTest::mouseMove(Viewport(), P);
        QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, P);
    }
    QString Panel1() { return form->StatusPanelText(1); }
    int Top() { return form->ZovaVave1.DocumentTop(); }

    std::unique_ptr<TForm1> form;
    std::unique_ptr<TLinkOpener> previous;
    std::unique_ptr<TClipboardService> previousClipboard;
    std::vector<QUrl> opened;
    int linkStyle = 0;
};

TEST_F(LinksTest, HoveringShowsTheTargetAndTheSheetsHoverColourLeavingClearsIt) {
    Text("Some plain text before the link");
    Link("a link to the web", "https://example.org/a?b=c");
    Show();
    const QPoint p = JumpPoint(JumpOfItem(1));
    QTest::mouseMove(Viewport(), p);
    EXPECT_EQ(Panel1(), "https://example.org/a?b=c");
    EXPECT_TRUE(Data().HoverTracking);
    EXPECT_EQ(Viewport()->cursor().shape(), Qt::PointingHandCursor);
    // The link is drawn in the sheet's hover colour (red), which it has not got of its own.
    const TRVJumpInfo& j = Data().Jumps().front();
    const QImage shot = Viewport()->grab().toImage();
    int red = 0;
    for (int y = j.Y - Top(); y < j.Y - Top() + j.Height; ++y)
        for (int x = j.Left; x < j.Left + j.Width; ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90) ++red;
        }
    EXPECT_GT(red, 10);
    // Off the link: the panel is cleared and the hover colour goes.
    QTest::mouseMove(Viewport(), QPoint(p.x(), p.y() - j.Height - 2));
    EXPECT_EQ(Panel1(), "");
    EXPECT_FALSE(Data().HoverTracking);
}

TEST_F(LinksTest, AHashLinkScrollsItsCheckpointToTheTopAndShowsTheWholeTarget) {
    Link("go to the end part", "#end");
    for (int i = 0; i < 120; ++i) Text("filler line " + std::to_string(i));
    Data().SetPendingCheckpoint("End", false, TRVTag());  // differs only in case: not the one
    Text("wrong");
    Data().SetPendingCheckpoint("end", false, TRVTag());
    Text("the end part");
    for (int i = 0; i < 60; ++i) Text("more " + std::to_string(i));
    Show();
    QStringList panel1;
    QObject::connect(form.get(), &TForm1::statusPanelTextSet, [&](int Index, const QString& Text) {
        if (Index == 1) panel1 << Text;
    });
    Click(JumpPoint(JumpOfItem(0)));
    // The whole target while over the link and when clicked; then the pointer is over other text.
    ASSERT_GE(panel1.size(), 2);
    EXPECT_EQ(panel1[0], "#end");
    EXPECT_EQ(panel1[1], "#end");
    const int y = Data().GetItemY(122);
    EXPECT_LE(Top(), y);
    EXPECT_GT(Top() + form->ZovaVave1.ScrollStep(), y);
    EXPECT_TRUE(opened.empty());
}

TEST_F(LinksTest, AHashLinkReachesTheCheckpointAfterTheLastItem) {
    Link("to the very end", "#bottom");
    for (int i = 0; i < 150; ++i) Text("filler line " + std::to_string(i));
    Data().SetPendingCheckpoint("bottom", false, TRVTag());
    Show();
    Click(JumpPoint(JumpOfItem(0)));
    // Scrolled as far as the document goes.
    EXPECT_EQ(form->ZovaVave1.VPos(), form->ZovaVave1.AreaHeight() - form->ZovaVave1.VPage());
}

// An outer 2 x 2 table after Filler lines; its second row's first cell holds, below 30 lines of its own,
// a 1 x 1 table whose cell is returned (the deepest cell, far below the outer table's top).
TRVTableCellData* NestedCell(LinksTest* T, VAdudUrevRVData& Data, TRVTableItemInfo*& Outer) {
    auto outer = std::make_unique<TRVTableItemInfo>(2, 2, &Data);
    Outer = outer.get();
    Data.AppendItem("", std::move(outer));
    Outer->Cells(0, 0)->AppendText("top left", 0, 0, TRVTag());
    TRVTableCellData* host = Outer->Cells(1, 0);
    for (int i = 0; i < 30; ++i) host->AppendText("cell line " + std::to_string(i), 0, 0, TRVTag());
    auto inner = std::make_unique<TRVTableItemInfo>(1, 1, host);
    TRVTableCellData* deep = inner->Cells(0, 0);
    host->AppendItem("", std::move(inner));
    return deep;
}

TEST_F(LinksTest, AHashLinkScrollsToACheckpointInANestedTableCell) {
    Link("into the table", "#cell");
    for (int i = 0; i < 80; ++i) Text("filler line " + std::to_string(i));
    TRVTableItemInfo* table = nullptr;
    TRVTableCellData* deep = NestedCell(this, Data(), table);
    deep->AppendText("before", 0, 0, TRVTag());
    deep->SetPendingCheckpoint("cell", false, TRVTag());
    deep->AppendText("deep", 0, 0, TRVTag());
    for (int i = 0; i < 80; ++i) Text("after " + std::to_string(i));
    Show();
    form->ZovaVave1.ScrollTo(0);
    Click(JumpPoint(JumpOfItem(0)));
    // The view scrolls to the line of "deep", 30 lines and more below the table's top.
    const TRVTableCellFormattedData* doc = Data().CellDocuments.Find(deep);
    ASSERT_NE(doc, nullptr);
    int deepItem = 0;  // a new cell starts with an empty line of its own
    while (deepItem < deep->ItemCount() && !deep->GetItemCheckpoint(deepItem)) ++deepItem;
    ASSERT_LT(deepItem, deep->ItemCount());
    const int deepY = doc->GetOrigin().Y + doc->GetItemY(deepItem);
    EXPECT_GT(deepY, Data().GetItemY(81) + 300);
    EXPECT_LE(Top(), deepY);
    EXPECT_GT(Top() + form->ZovaVave1.ScrollStep(), deepY);
    // The name is matched with its case.
    EXPECT_FALSE(form->FindCheckpointInData(&Data(), form->ZovaVave1, "Cell"));
}

TEST_F(LinksTest, ALinkInANestedTableCellLightsUpShowsItsTargetAndOpens) {
    Link("a link before the table", "https://example.org/before");
    TRVTableItemInfo* table = nullptr;
    TRVTableCellData* deep = NestedCell(this, Data(), table);
    deep->AppendText("deep link", linkStyle, 0, TRVTag::FromString("https://example.org/deep"));
    table->Cells(0, 1)->AppendText("side link", linkStyle, 0, TRVTag::FromString("https://example.org/side"));
    Link("a link after the table", "https://example.org/after");
    Show();
    const TRVTableCellFormattedData* doc = Data().CellDocuments.Find(deep);
    ASSERT_NE(doc, nullptr);
    const TRVJumpInfo* deepJump = nullptr;
    for (const TRVJumpInfo& j : Data().Jumps())
        if (j.RVData == doc) deepJump = &j;
    ASSERT_NE(deepJump, nullptr);
    form->ZovaVave1.ScrollTo(deepJump->Y - 40);
    QCoreApplication::processEvents();
    const QPoint p(deepJump->Left - form->ZovaVave1.HPos() + deepJump->Width / 2,
                   deepJump->Y - Top() + deepJump->Height / 2);
    QTest::mouseMove(Viewport(), p);
    EXPECT_EQ(Panel1(), "https://example.org/deep");
    EXPECT_EQ(Viewport()->cursor().shape(), Qt::PointingHandCursor);
    // Drawn in the sheet's hover colour where the cell's document stands.
    const QImage shot = Viewport()->grab().toImage();
    int red = 0;
    for (int y = deepJump->Y - Top(); y < deepJump->Y - Top() + deepJump->Height; ++y)
        for (int x = deepJump->Left; x < deepJump->Left + deepJump->Width; ++x) {
            const QColor c = shot.pixelColor(x - form->ZovaVave1.HPos(), y);
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90) ++red;
        }
    EXPECT_GT(red, 10);
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, p);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString().toStdString(), "https://example.org/deep");

    // Every link has its own number, in document order, the cells' between the text's.
    std::vector<std::string> targets;
    std::vector<int> ids;
    for (const TRVJumpInfo& j : Data().Jumps()) ids.push_back(j.JumpID);
    std::sort(ids.begin(), ids.end());
    for (int id : ids) targets.push_back(form->JumpTarget(id + form->ZovaVave1.FirstJumpNo()));
    EXPECT_EQ(targets, (std::vector<std::string>{"https://example.org/before", "https://example.org/side",
                                                 "https://example.org/deep", "https://example.org/after"}));
    // Formatting again (the table's cells keep their layout) numbers them the same.
    form->ZovaVave1.Format();
    std::vector<int> again;
    for (const TRVJumpInfo& j : Data().Jumps()) again.push_back(j.JumpID);
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, ids);
}

TEST_F(LinksTest, ThreeHundredLinksHoverAndClickCorrectlyAfterScrolling) {
    for (int i = 0; i < 300; ++i)
        Link("link number " + std::to_string(i), "https://example.org/" + std::to_string(i));
    Show();
    form->ZovaVave1.SetVPos(form->ZovaVave1.AreaHeight() / 2, true);
    ASSERT_GT(Top(), 1000);
    // The link under the middle of the window.
    const QPoint p(40, Viewport()->height() / 2);
    const TRVSelPos under = form->ZovaVave1.GetPosAtClientPoint(p.x(), p.y());
    ASSERT_TRUE(under.Valid());
    QTest::mouseMove(Viewport(), p);
    const std::string expected = "https://example.org/" + std::to_string(under.ItemNo);
    EXPECT_EQ(Panel1().toStdString(), expected);
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, p);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString().toStdString(), expected);
}

TEST_F(LinksTest, WebTargetsOpenDirectlyFilesOnlyAfterAQuestionNamingThem) {
    TScriptedDialogsScope dialogs;
    Link("web", "https://example.org/a/b?q=1&r=%C3%A4#frag");
    Link("file", "file:///tmp/some%20tool.sh");
    Link("relative", "notes/readme.txt");
    Link("mail", "mailto:someone@example.org");
    Show();
    Click(JumpPoint(JumpOfItem(0)));
    Click(JumpPoint(JumpOfItem(3)));
    EXPECT_TRUE(dialogs->Messages().empty());

    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded), "https://example.org/a/b?q=1&r=%C3%A4#frag");
    EXPECT_EQ(opened[1].toString(), "mailto:someone@example.org");
    // The file URL asks first, naming it; "No" opens nothing, "Yes" hands it over unchanged.
    dialogs->QueueMessageResult(IDNO);
    Click(JumpPoint(JumpOfItem(1)));
    ASSERT_EQ(dialogs->Messages().size(), 1u);
    EXPECT_NE(dialogs->Messages()[0].find("/tmp/some tool.sh"), std::string::npos) << dialogs->Messages()[0];
    EXPECT_EQ(opened.size(), 2u);
    dialogs->QueueMessageResult(IDYES);
    Click(JumpPoint(JumpOfItem(1)));
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[2].toString(QUrl::FullyEncoded), "file:///tmp/some%20tool.sh");
    // A relative path is a file in the document's folder, and asks too.
    form->OpenDialog1.FileName = "/home/user/docs/doc.kvd";
    dialogs->QueueMessageResult(IDYES);
    Click(JumpPoint(JumpOfItem(2)));
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_EQ(opened[3], QUrl::fromLocalFile("/home/user/docs/notes/readme.txt"));
    EXPECT_TRUE(dialogs->Unexpected().empty());
}

TEST_F(LinksTest, PressingOnALinkAndReleasingElsewhereOpensNothing) {
    Link("a link", "https://example.org/");
    Text("plain text below");
    Show();
    const QPoint p = JumpPoint(JumpOfItem(0));
    QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(p.x(), p.y() + 40));
    EXPECT_TRUE(opened.empty());
}

TEST_F(LinksTest, DraggingSelectsAndCtrlCPutsTheTextOnTheClipboard) {
    Text("First line of text");
    Text("Second line of text");
    Show();
    const TRVDrawLines& d = Data().DrawItems();
    const QPoint from(d[0].Left + 2, d[0].Top - Top() + d[0].Height / 2);
    const QPoint to(d[1].Left + d[1].Width - 2, d[1].Top - Top() + d[1].Height / 2);
    QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(Viewport(), QPoint((from.x() + to.x()) / 2, to.y()));
    QTest::mouseMove(Viewport(), to);
    QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(form->ZovaVave1.GetSelText(), u"First line of text\nSecond line of text");
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(Viewport(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "First line of text\nSecond line of text");
    ASSERT_NE(QGuiApplication::clipboard()->mimeData(), nullptr);
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(kRVFMimeType));
    // A double click selects one word; Ctrl+A everything.
    const QPoint second(d[1].Left + 4, to.y());
    QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, second);
    EXPECT_EQ(form->ZovaVave1.GetSelText(), u"Second");
    QTest::keyClick(Viewport(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Viewport(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "First line of text\nSecond line of text");
}

}  // namespace

// Zoom of the document view: laid out again for the zoomed resolution (25 % to 400 %), the keys,
// Ctrl+wheel and the status bar; the page width rule, the selection and the reading position follow the
// zoom; embedded controls are placed and sized at the zoom; hit testing works on the zoomed layout.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>

#include "app/Unit1.h"
#include "app/ViewerSettings.h"
#include "layout/RVRVData.h"
#include "platform/StdCtrls.h"
#include "platform/qt/QtControlPeers.h"
#include "platform/qt/QtScrollerWidget.h"
#include "tests/app/AppTestUtil.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestPrinter.h"

using namespace kvd;
using namespace kvd::app;

namespace {

const std::string kForm = std::string(KVD_SOURCE_DIR) + "/examples/form.kvd";

class ZoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvd::test::EnsureApp();
        form = std::make_unique<TForm1>();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override {
        form.reset();
        EXPECT_TRUE(dialogs->Unexpected().empty());
    }
    VAdudUrev& View() { return form->ZovaVave1; }
    // A first paragraph that wraps at the page width rule (300 pixels), then 599 short ones.
    void MakeLongDocument() {
        TCustomRVData& doc = View().RVData();
        doc.AppendText(
            "A first paragraph long enough to wrap: a long first paragraph that wraps at the page "
            "width rule into several lines",
            0, 0, TRVTag(), true);
        for (int i = 1; i < 600; ++i) doc.AppendText("Paragraph " + std::to_string(i), 0, 0, TRVTag(), true);
        View().MaxTextWidth = View().MinTextWidth = 300;
        View().Format();
    }
    const TRVDrawLines& D() { return View().RVData().DrawItems(); }
    int LinesOfItem(int ItemNo) {
        int n = 0;
        for (int i = 0; i < D().Count(); ++i) n += D()[i].ItemNo == ItemNo;
        return n;
    }
    const TRVDrawLineInfo& DrawItemOf(int ItemNo) {
        for (int i = 0; i < D().Count(); ++i)
            if (D()[i].ItemNo == ItemNo) return D()[i];
        throw std::runtime_error("item not laid out");
    }
    // The window y of an item's first line.
    int WindowY(int ItemNo) { return DrawItemOf(ItemNo).Top - View().DocumentTop(); }
    QString ZoomText() { return form->ZoomLabel->text(); }
    void Key(QKeySequence K) { QTest::keySequence(form->windowHandle(), K); }
    void Wheel(int Delta, Qt::KeyboardModifiers M) {
        QWheelEvent e(QPointF(30, 30), QPointF(30, 30), QPoint(), QPoint(0, Delta), Qt::NoButton, M,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(form->ZovaVave1Window->viewport(), &e);
    }

    test::TScriptedDialogsScope dialogs;
    std::unique_ptr<TForm1> form;
};

TEST_F(ZoomTest, LaidOutAgainForTheZoomedResolutionWithThePageWidthRuleScaled) {
    MakeLongDocument();
    EXPECT_EQ(ZoomText(), "100 %");
    const int height100 = DrawItemOf(50).Height, width100 = DrawItemOf(50).Width, lines100 = LinesOfItem(0);
    const int textWidth100 = View().RVData().TextWidth, left100 = DrawItemOf(50).Left;
    ASSERT_GT(lines100, 1);
    ASSERT_EQ(textWidth100, 300);

    form->SetViewZoom(200);
    EXPECT_EQ(ZoomText(), "200 %");
    // Fonts of twice the resolution: twice as high and wide (within the rounding of glyph advances), the
    // margin twice as wide; a stretched picture of the old layout would not re-measure anything.
    EXPECT_NEAR(DrawItemOf(50).Height, 2 * height100, 2);
    EXPECT_NEAR(DrawItemOf(50).Width, 2 * width100, width100 / 10);
    EXPECT_EQ(DrawItemOf(50).Left, 2 * left100);
    // The text width rule scales too: the first paragraph wraps into the same lines.
    EXPECT_EQ(LinesOfItem(0), lines100);
    EXPECT_EQ(View().RVData().TextWidth, 600);

    form->SetViewZoom(50);
    EXPECT_NEAR(DrawItemOf(50).Height, height100 / 2, 2);
    EXPECT_EQ(LinesOfItem(0), lines100);
    // The settings themselves are not zoomed: back at 100 % everything is as before.
    form->SetViewZoom(100);
    EXPECT_EQ(DrawItemOf(50).Height, height100);
    EXPECT_EQ(View().RVData().TextWidth, textWidth100);
    EXPECT_EQ(View().MaxTextWidth, 300);
    EXPECT_EQ(View().LeftMargin, 5);
}

// The line at the window's top keeps its place there (the part of it above the window scales with it),
// within the scroll step the view moves by.
TEST_F(ZoomTest, TheLineAtTheTopOfTheWindowStaysThere) {
    MakeLongDocument();
    View().ScrollTo(DrawItemOf(120).Top + 3);
    int zoom = 100;
    for (int next : {200, 400, 25, 67, 100}) {
        SCOPED_TRACE(next);
        int top = -1;
        for (int i = 0; i < D().Count() && top < 0; ++i)
            if (D()[i].Top + D()[i].Height > View().DocumentTop()) top = D()[i].ItemNo;
        ASSERT_GE(top, 110);
        const int place = WindowY(top);
        form->SetViewZoom(next);
        EXPECT_NEAR(WindowY(top), place * next / zoom, View().ScrollStep() / 2 + 1);
        zoom = next;
    }
}

TEST_F(ZoomTest, TheSelectionStaysAndKeepsItsPlaceInTheWindow) {
    MakeLongDocument();
    View().ScrollTo(DrawItemOf(100).Top);
    // "graph 1" of "Paragraph 110", a third down the window.
    View().SetSelectionBounds({110, 5}, {110, 12});
    ASSERT_GT(WindowY(110), 0);
    ASSERT_LT(WindowY(110), View().ClientHeight() / 2);
    for (int zoom : {150, 50, 300}) {
        SCOPED_TRACE(zoom);
        const int place = WindowY(110);
        form->SetViewZoom(zoom);
        TRVSelPos start, end;
        ASSERT_TRUE(View().GetSelectionBounds(start, end));
        EXPECT_EQ(start, (TRVSelPos{110, 5}));
        EXPECT_EQ(end, (TRVSelPos{110, 12}));
        EXPECT_EQ(View().GetSelText(), u"graph 1");
        EXPECT_NEAR(WindowY(110), place, View().ScrollStep() / 2 + 1);
    }
}

TEST_F(ZoomTest, KeysWheelAndLimits) {
    MakeLongDocument();
    Key(QKeySequence(Qt::CTRL | Qt::Key_Equal));
    EXPECT_EQ(ZoomText(), "110 %");
    Key(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    Key(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    EXPECT_EQ(ZoomText(), "90 %");
    Key(QKeySequence(Qt::CTRL | Qt::Key_0));
    EXPECT_EQ(ZoomText(), "100 %");

    Wheel(120, Qt::ControlModifier);
    EXPECT_EQ(View().ZoomPercent(), 110);
    Wheel(-240, Qt::ControlModifier);
    EXPECT_EQ(View().ZoomPercent(), 90);
    // Half notches of a touchpad add up to a step.
    Wheel(60, Qt::ControlModifier);
    EXPECT_EQ(View().ZoomPercent(), 90);
    Wheel(60, Qt::ControlModifier);
    EXPECT_EQ(View().ZoomPercent(), 100);
    // Without Ctrl the wheel scrolls.
    const int vpos = View().VPos();
    Wheel(-120, Qt::NoModifier);
    EXPECT_EQ(View().ZoomPercent(), 100);
    EXPECT_GT(View().VPos(), vpos);

    form->SetViewZoom(1000);
    EXPECT_EQ(ZoomText(), "400 %");
    EXPECT_FALSE(form->ZoomIn1->isEnabled());
    Wheel(120, Qt::ControlModifier);
    EXPECT_EQ(View().ZoomPercent(), 400);
    form->SetViewZoom(1);
    EXPECT_EQ(ZoomText(), "25 %");
    EXPECT_FALSE(form->ZoomOut1->isEnabled());
    EXPECT_TRUE(form->ZoomIn1->isEnabled());
}

// Ctrl+wheel zooms around the pointer: the line under it stays under it.
TEST_F(ZoomTest, CtrlWheelKeepsTheLineUnderThePointer) {
    MakeLongDocument();
    View().ScrollTo(DrawItemOf(300).Top);
    const int y = View().ClientHeight() / 2;
    int under = -1;
    for (int i = 0; i < D().Count() && under < 0; ++i)
        if (D()[i].Top + D()[i].Height > View().DocumentTop() + y) under = D()[i].ItemNo;
    ASSERT_GT(under, 300);
    for (int delta : {120, 240, -360, -120}) {
        SCOPED_TRACE(delta);
        QWheelEvent e(QPointF(30, y), QPointF(30, y), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form->ZovaVave1Window->viewport(), &e);
        const TRVDrawLineInfo& d = DrawItemOf(under);
        EXPECT_LE(d.Top - View().DocumentTop(), y + View().ScrollStep() / 2 + 1);
        EXPECT_GT(d.Top + d.Height - View().DocumentTop(), y - View().ScrollStep() / 2 - 1);
    }
    EXPECT_EQ(View().ZoomPercent(), 90);
}

TEST_F(ZoomTest, StepsBetweenTheLimits) {
    struct Case {
        int From;
        bool Larger;
        int To;
    };
    for (const Case& c :
         {Case{100, true, 110}, Case{100, false, 90}, Case{105, true, 110}, Case{105, false, 100},
          Case{25, false, 25}, Case{400, true, 400}, Case{300, true, 400}, Case{33, false, 25}}) {
        SCOPED_TRACE(testing::Message() << c.From << (c.Larger ? " up" : " down"));
        EXPECT_EQ(TForm1::NextZoomStep(c.From, c.Larger), c.To);
    }
}

// The zoom of one run is the zoom of the next: saved when the program ends, restored when it starts; what
// is no zoom level restores nothing.
TEST_F(ZoomTest, RememberedBetweenRuns) {
    form->SetViewZoom(175);
    form->SaveViewZoom();
    auto next = std::make_unique<TForm1>();
    EXPECT_EQ(next->ZovaVave1.ZoomPercent(), 100);  // a window alone does not read it
    next->RestoreViewZoom();
    EXPECT_EQ(next->ZovaVave1.ZoomPercent(), 175);
    EXPECT_EQ(next->ZoomLabel->text(), "175 %");
    struct Case {
        QVariant Stored;
        int Restored;
    };
    for (const Case& c :
         {Case{"abc", 100}, Case{1000, 100}, Case{10, 100}, Case{"", 100}, Case{25, 25}, Case{"400", 400}}) {
        SCOPED_TRACE(c.Stored.toString().toStdString());
        OpenViewerSettings()->setValue("view/zoom", c.Stored);
        TForm1 run;
        run.RestoreViewZoom();
        EXPECT_EQ(run.ZovaVave1.ZoomPercent(), c.Restored);
    }
    OpenViewerSettings()->remove("view/zoom");
}

// Printing is laid out for the printer whatever the view's zoom.
TEST_F(ZoomTest, ZoomDoesNotChangeThePages) {
    auto printer = std::make_unique<test::TTestPrinter>();
    printer->Paper = {3000, 2000};
    test::TPrinterScope printerScope(std::move(printer));
    MakeLongDocument();
    form->RVPrint1.AssignSource(View());
    const int pages = form->RVPrint1.FormatPages();
    ASSERT_GT(pages, 1);
    form->SetViewZoom(300);
    form->RVPrint1.AssignSource(View());
    EXPECT_EQ(form->RVPrint1.FormatPages(), pages);
}

// A click on a word at 200 % finds that word: hit testing runs on the zoomed layout.
TEST_F(ZoomTest, PositionsUnderThePointerAreThoseOfTheZoomedLayout) {
    MakeLongDocument();
    form->SetViewZoom(200);
    View().ScrollTo(DrawItemOf(40).Top);
    const TRVDrawLineInfo& d = DrawItemOf(42);
    std::u16string word;
    int style = 0;
    ASSERT_TRUE(View().GetWordAtClientPoint(d.Left - View().HPos() + d.Width - 2,
                                            d.Top - View().DocumentTop() + d.Height / 2, word, style));
    EXPECT_EQ(word, u"42");
    // The middle of the word "Paragraph" is between its fifth and sixth character.
    const TRVSelPos p = View().GetPosAtClientPoint(d.Left - View().HPos() + d.Width * 5 / 12,
                                                   d.Top - View().DocumentTop() + d.Height / 2);
    EXPECT_EQ(p.ItemNo, 42);
    EXPECT_NEAR(p.Offs, 6, 1);
}

// Controls keep their stored bounds and font; their windows are placed at the zoomed layout's boxes and
// shown at the zoom, the font with them.
TEST_F(ZoomTest, ControlsArePlacedAndSizedAtTheZoom) {
    dialogs->QueueOpen(kForm, 1);
    form->Open1->trigger();
    ASSERT_GT(View().ItemCount(), 0);
    VAdudUrevRVData& doc = View().RVData();
    TEdit* edit = nullptr;
    int itemNo = -1;
    for (int i = 0; i < doc.ItemCount() && !edit; ++i)
        if (auto* ci = dynamic_cast<TRVControlItemInfo*>(doc.GetItem(i)))
            if ((edit = dynamic_cast<TEdit*>(ci->Control()))) itemNo = i;
    ASSERT_NE(edit, nullptr);
    QWidget* widget = qt::ControlWidget(edit->ControlPeer());
    ASSERT_NE(widget, nullptr);
    const int width = edit->Width(), height = edit->Height();
    const int fontPixels = QFontInfo(widget->font()).pixelSize();
    auto* item = static_cast<TRVControlItemInfo*>(doc.GetItem(itemNo));
    for (int zoom : {200, 50, 100}) {
        SCOPED_TRACE(zoom);
        form->SetViewZoom(zoom);
        View().ScrollTo(DrawItemOf(itemNo).Top - 40);
        const TRVDrawLineInfo& d = DrawItemOf(itemNo);
        const int spacing = View().ZoomScale().ScaleX(item->Spacing);
        EXPECT_EQ(widget->x(), d.Left - View().HPos() + spacing);
        EXPECT_EQ(widget->y(), d.Top - View().DocumentTop() + spacing);
        EXPECT_NEAR(widget->width(), width * zoom / 100, 1);
        EXPECT_NEAR(widget->height(), height * zoom / 100, 1);
        EXPECT_NEAR(QFontInfo(widget->font()).pixelSize(), fontPixels * zoom / 100, 1);
        // The box laid out for the control holds its window.
        EXPECT_NEAR(d.Width, widget->width() + 2 * spacing, 1);
        EXPECT_EQ(edit->Width(), width);
        EXPECT_EQ(edit->Height(), height);
    }
}

// The parts of the controls' windows whose size the style gives follow the zoom too: a check box's
// indicator (too big for its box below about 75 % before), a memo's scroll bars and the object box's icon.
// At 100 % the widgets keep the application's style.
TEST_F(ZoomTest, IndicatorsScrollBarsAndIconsScaleWithTheZoom) {
    dialogs->QueueOpen(kForm, 1);
    form->Open1->trigger();
    ASSERT_GT(View().ItemCount(), 0);
    auto controlOf = [&](const std::string& Name) -> TControl* {
        for (const TRVControlItemRef& r : View().RVData().ControlItems())
            if (auto* ci = dynamic_cast<TRVControlItemInfo*>(r.Data->GetItem(r.ItemNo)))
                if (ci->Control() && ci->Control()->Name() == Name) return ci->Control();
        return nullptr;
    };
    // Widgets out of sight catch up with the zoom when they come into view.
    auto shown = [&](const std::string& Name) {
        TControl* c = controlOf(Name);
        View().ScrollTo(View().DocumentTop() + static_cast<int>(c->Tag()) - 10);
        return qt::ControlWidget(c->ControlPeer());
    };
    // The height of the icon's sheet: from its first outline pixel down its left edge.
    auto sheetHeight = [](QWidget* Box) {
        const QImage image = Box->grab().toImage();
        for (int y = 1; y < image.height() - 1; ++y)
            for (int x = 1; x < image.width() - 1; ++x)
                if (image.pixelColor(x, y) == Qt::black) {
                    int bottom = y;
                    while (bottom + 1 < image.height() && image.pixelColor(x, bottom + 1) == Qt::black)
                        ++bottom;
                    return bottom - y + 1;
                }
        return 0;
    };
    const int indicator =
        QApplication::style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, shown("NewsletterCheck"));
    const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int sheet = sheetHeight(shown("TermsObject"));
    ASSERT_GT(sheet, 8);
    for (int zoom : {50, 200, 100}) {
        SCOPED_TRACE(zoom);
        form->SetViewZoom(zoom);
        QWidget* check = shown("NewsletterCheck");
        const QStyle* style = check->style();
        EXPECT_EQ(style == QApplication::style(), zoom == 100);
        const int shownIndicator = style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, check);
        EXPECT_NEAR(shownIndicator, indicator * zoom / 100, 1);
        EXPECT_LE(shownIndicator, check->height());  // the whole indicator fits in the box
        auto* memo = qobject_cast<QPlainTextEdit*>(shown("NotesMemo"));
        ASSERT_NE(memo, nullptr);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        QCoreApplication::processEvents();
        EXPECT_NEAR(memo->verticalScrollBar()->width(), bar * zoom / 100, 1);
        EXPECT_NEAR(sheetHeight(shown("TermsObject")), sheet * zoom / 100, 1);
        // A combo box's drop-down button, at the box's end, and the text field up to it.
        auto* combo = qobject_cast<QComboBox*>(shown("CountryCombo"));
        ASSERT_NE(combo, nullptr);
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        const QRect arrow = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
        const QRect field =
            style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        const QRect plainArrow =
            QApplication::style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
        EXPECT_NEAR(arrow.width(), std::min(plainArrow.width() * zoom / 100, combo->width() / 2), 1);
        EXPECT_EQ(arrow.right(), plainArrow.right());
        EXPECT_LT(field.right(), arrow.left());
    }
}
}  // namespace

// The view in its Qt window (offscreen platform): scroll bars, wheel, keys, resizing and what reaches the
// screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "layout/RVRVData.h"
#include "layout/ZovaVave.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtScrollerWidget.h"
#include "tests/support/QtTestApp.h"

namespace kvd {
namespace {

// SetUp shows a 400 x 300 widget, fills 200 paragraphs and formats them. It then processes events
// so that the show and resize have reached the view before any test runs.
class ViewWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::QtTestApp();
        ApplyMainWindowStyleSheet(Style);
        View.SetStyle(&Style);
        Widget = std::make_unique<qt::TQtScrollerWidget>(&View);
        Widget->resize(400, 300);
        Widget->show();
        for (int i = 0; i < 200; ++i)
            View.RVData().AppendText("Paragraph " + std::to_string(i) + " of the widget test", 0, 0,
                                     TRVTag());
        View.Format();
        QApplication::processEvents();
    }
    // The widget is reset explicitly, so the window goes before the view it refers to.
    void TearDown() override { Widget.reset(); }

    // Key presses go to the widget itself, while wheel events go to its viewport.
    void Key(int QtKey) {
        QKeyEvent e(QEvent::KeyPress, QtKey, Qt::NoModifier);
        QApplication::sendEvent(Widget.get(), &e);
    }
    // The event carries a vertical angle delta only, at (50, 50) in the viewport.
    void Wheel(int Delta) {
        const QPointF p(50, 50);
        QWheelEvent e(p, Widget->viewport()->mapToGlobal(p), QPoint(), QPoint(0, Delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Widget->viewport(), &e);
    }

    TRVStyle Style;
    VAdudUrev View;
    std::unique_ptr<qt::TQtScrollerWidget> Widget;
};

// The view's client area is the viewport, and the bar's range ends at the last page, just as
// ScrollBarAction clamps it.
TEST_F(ViewWidgetTest, TheWindowGivesTheClientAreaAndTheBars) {
    EXPECT_EQ(View.ScrollStep(), 10);
    EXPECT_EQ(View.ClientWidth(), Widget->viewport()->width());
    EXPECT_EQ(View.ClientHeight(), Widget->viewport()->height());
    QScrollBar* bar = Widget->verticalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), View.AreaHeight() - View.VPage());
    EXPECT_EQ(bar->pageStep(), View.VPage());
}

// After the jump to the maximum, a single step up ends one step short of the last page.
TEST_F(ViewWidgetTest, BarActionsScrollTheView) {
    QScrollBar* bar = Widget->verticalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(View.VPos(), View.VPage());
    EXPECT_EQ(bar->value(), View.VPos());
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(View.VPos(), View.AreaHeight() - View.VPage());
    EXPECT_EQ(bar->value(), View.VPos());
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(View.VPos(), View.AreaHeight() - View.VPage() - 1);
}

// A notch moves the number of steps WheelNotchSteps derives from WheelStep 2, the window's wheel
// lines and the page size. At WheelStep 0 a wheel event moves nothing.
TEST_F(ViewWidgetTest, WheelAndKeys) {
    const int lines = Widget->WheelScrollLines();
    Wheel(-120);
    EXPECT_EQ(View.VPos(), TRVScroller::WheelNotchSteps(2, lines, View.VPage()));
    Key(Qt::Key_Home);
    EXPECT_EQ(View.VPos(), 0);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(View.VPos(), View.VPage());
    Key(Qt::Key_End);
    EXPECT_EQ(View.VPos(), View.AreaHeight() - View.VPage());
    View.WheelStep = 0;
    const int before = View.VPos();
    Wheel(120);
    EXPECT_EQ(View.VPos(), before);
}

// The resize reaches the view only when events are processed; the narrower width then wraps the
// paragraphs into more draw items.
TEST_F(ViewWidgetTest, ANarrowerWindowWrapsAgain) {
    const int lines = View.RVData().DrawItems().Count();
    Widget->resize(120, 300);
    QApplication::processEvents();
    EXPECT_GT(View.RVData().DrawItems().Count(), lines);
}

// Converting to RGB32 lets pixel() be compared as plain RGB. At VPos 0 and HPos 0, draw item
// coordinates can be used as viewport coordinates.
TEST_F(ViewWidgetTest, TheScreenShowsBackgroundAndText) {
    const QImage shot = Widget->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shot.isNull());
    // Right of the short lines there is only the window colour.
    EXPECT_EQ(shot.pixel(shot.width() - 3, 20) & 0xFFFFFF, 0xFFFFFFu);
    // Inside the first line's piece some pixels are dark (the text).
    const TRVDrawLineInfo& first = View.RVData().DrawItems()[0];
    int dark = 0;
    for (int y = first.Top; y < first.Top + first.Height; ++y)
        for (int x = first.Left; x < first.Left + first.Width; ++x)
            if (qGray(shot.pixel(x, y)) < 100) ++dark;
    EXPECT_GT(dark, 20);
}

// After the view is destroyed, a resize, repaint, wheel and key still reach the widget. The wheel
// is left unaccepted.
TEST_F(ViewWidgetTest, AWindowOutlivingItsViewStaysQuiet) {
    auto view = std::make_unique<VAdudUrev>();
    qt::TQtScrollerWidget w(view.get());
    w.resize(200, 100);
    w.show();
    view.reset();
    w.resize(150, 100);
    w.viewport()->repaint();
    const QPointF p(10, 10);
    QWheelEvent wheel(p, w.viewport()->mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.viewport(), &wheel);
    QKeyEvent e(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
    QApplication::processEvents();
    EXPECT_FALSE(wheel.isAccepted());  // nobody took the wheel
}

}  // namespace
}  // namespace kvd

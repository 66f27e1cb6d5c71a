// The print preview in its Qt window (offscreen platform): the full-page zoom from the window's outer size,
// the pixels that reach the screen through the off-screen image and the magnifier cursors.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>

#include "platform/SystemMetrics.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtScrollerWidget.h"
#include "print/RVPrintPreview.h"
#include "tests/support/QtTestApp.h"

namespace kvd {
namespace {

// White paper with a black square in its top-left corner, so that a mirrored or shifted page shows.
class TPaperPreview : public TCustomRVPrintPreview {
public:
    int PageImageWidth() const override { return 800; }
    int PageImageHeight() const override { return 1100; }
    void DrawPageImage(TCanvas& Canvas, const TRect& R) override {
        Canvas.Brush().Color = clWhite;
        Canvas.Brush().Style = bsSolid;
        Canvas.FillRect(R);
        Canvas.Brush().Color = clBlack;
        Canvas.FillRect(Bounds(R.Left, R.Top, 20, 20));
        // Drawing is clipped to the page: this spills over every edge and must not show.
        Canvas.Brush().Color = clRed;
        Canvas.FillRect(R.Inflate(0, 40).Offset(0, R.Height() + 40));
    }
};

class PrintPreviewWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::QtTestApp();
        SavedArrowX = GetSystemMetrics(SM_CXHSCROLL);
        SavedArrowY = GetSystemMetrics(SM_CYVSCROLL);
        SetSystemMetrics(SM_CXHSCROLL, 17);
        SetSystemMetrics(SM_CYVSCROLL, 17);
        Widget = std::make_unique<qt::TQtScrollerWidget>(&P);
        Widget->resize(600, 404);
        Widget->show();
        QApplication::processEvents();
        P.SetZoomMode(0);
        QApplication::processEvents();
    }
    void TearDown() override {
        Widget.reset();
        SetSystemMetrics(SM_CXHSCROLL, SavedArrowX);
        SetSystemMetrics(SM_CYVSCROLL, SavedArrowY);
    }
    QImage Screen() { return Widget->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    static QRgb Rgb(TColor C) { return ColorToArgb(C) | 0xFF000000u; }
    void Click(QPoint At) {
        QMouseEvent press(QEvent::MouseButtonPress, At, Widget->viewport()->mapToGlobal(At), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Widget->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, At, Widget->viewport()->mapToGlobal(At),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Widget->viewport(), &release);
        QApplication::processEvents();
    }
    QImage CursorImage() { return Widget->viewport()->cursor().pixmap().toImage(); }

    int SavedArrowX = 0, SavedArrowY = 0;
    TPaperPreview P;
    std::unique_ptr<qt::TQtScrollerWidget> Widget;
};

TEST_F(PrintPreviewWidgetTest, FullPageComesFromTheOuterSizeAndTheWindowShowsThePage) {
    // The outer height decides, frame included: (404 - 17 - 40) * 100 / 1100 = 31.5 gives 32, where the
    // client height (a frame pixel less at least) would give 31.
    ASSERT_GT(Widget->frameWidth(), 0);
    EXPECT_EQ(P.ZoomPercent(), 32);
    EXPECT_EQ(Widget->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(Widget->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const TRect p = P.PageRect();
    EXPECT_EQ(p.Width(), 256);
    EXPECT_EQ(p.Height(), 352);
    const QImage img = Screen();
    ASSERT_EQ(img.width(), P.ClientWidth());
    EXPECT_EQ(img.pixel(2, 2), Rgb(clBtnShadow));
    EXPECT_EQ(img.pixel(p.Left + 5, p.Top + 5), Rgb(clBlack));  // the page's own corner, not mirrored
    EXPECT_EQ(img.pixel(p.Left + 100, p.Top + 100), Rgb(clWhite));
    EXPECT_EQ(img.pixel(p.Left + 100, p.Bottom + 10), Rgb(clBtnShadow));  // clipped to the page
    EXPECT_EQ(img.pixel(p.Left + 100, p.Top), Rgb(clHighlight));          // the border
    EXPECT_EQ(img.pixel(p.Right + 2, p.Top + 100), Rgb(cl3DDkShadow));    // the shadow, right
    EXPECT_EQ(img.pixel(p.Left + 100, p.Bottom + 2), Rgb(cl3DDkShadow));  // and below
    EXPECT_EQ(img.pixel(p.Right + 2, p.Top + 2), Rgb(clBtnShadow));       // offset by its width
}

TEST_F(PrintPreviewWidgetTest, TheCursorIsTheMagnifierOfTheNextClick) {
    QCursor c = Widget->viewport()->cursor();
    EXPECT_EQ(c.shape(), Qt::BitmapCursor);
    EXPECT_EQ(c.hotSpot(), QPoint(7, 7));
    EXPECT_EQ(c.pixmap().size(), QSize(32, 32));
    EXPECT_EQ(CursorImage(), qt::MakeQCursor(crRVZoomIn).pixmap().toImage());
    EXPECT_NE(CursorImage(), qt::MakeQCursor(crRVZoomOut).pixmap().toImage());

    Click({50, 50});
    EXPECT_EQ(P.ZoomPercent(), 100);
    EXPECT_EQ(CursorImage(), qt::MakeQCursor(crRVZoomOut).pixmap().toImage());
    EXPECT_EQ(Widget->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(Widget->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

}  // namespace
}  // namespace kvd

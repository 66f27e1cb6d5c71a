// The welcome example shown in the view's Qt window (offscreen), checked where its layout says text and
// background are.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "layout/RVRVData.h"
#include "layout/ZovaVave.h"
#include "platform/CodePages.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtScrollerWidget.h"
#include "rvf/MainWindowSettings.h"
#include "tests/support/QtTestApp.h"

namespace kvd {
namespace {

bool IsDark(QRgb c) { return qRed(c) + qGreen(c) + qBlue(c) < 3 * 128; }

// How many dark pixels the rectangle (clipped to the image) holds.
int DarkPixels(const QImage& Image, const TRect& R) {
    int n = 0;
    for (int y = std::max(0, R.Top); y < std::min(Image.height(), R.Bottom); ++y)
        for (int x = std::max(0, R.Left); x < std::min(Image.width(), R.Right); ++x)
            if (IsDark(Image.pixel(x, y))) ++n;
    return n;
}

TEST(ViewWelcomeScreenshot, TextWhereTheLayoutPutsItAndBackgroundElsewhere) {
    test::QtTestApp();
    RegisterDocumentClasses();
    TRVStyle style;
    ApplyMainWindowStyleSheet(style);
    VAdudUrev view;
    view.SetOptions(MainWindowViewOptions);
    view.SetRVFOptions(MainWindowRVFOptions);
    view.SetStyle(&style);
    qt::TQtScrollerWidget widget(&view);
    widget.resize(720, 480);
    widget.show();
    QApplication::processEvents();
    ASSERT_TRUE(view.LoadDocumentFile(KVD_SOURCE_DIR "/examples/welcome.kvd"));
    view.Format();
    QApplication::processEvents();
    const QImage shot = widget.viewport()->grab().toImage();
    ASSERT_FALSE(shot.isNull());

    // Find the heading and the right-aligned paragraph by their text.
    const TCustomRVFormattedData& data = view.RVData();
    int heading = -1, rightAligned = -1;
    for (int i = 0; i < data.DrawItems().Count(); ++i) {
        const std::string text = Utf16ToUtf8(data.GetDrawItemText(i));
        if (heading < 0 && text.find("Welcome") != std::string::npos) heading = i;
        if (rightAligned < 0 && text.find("aligned to the right") != std::string::npos) rightAligned = i;
    }
    ASSERT_GE(heading, 0);
    ASSERT_GE(rightAligned, 0);
    const auto onScreen = [&](const TRVDrawLineInfo& d) {
        return Rect(d.Left - view.HPos(), d.Top - view.VPos() * view.ScrollStep(),
                    d.Left + d.Width - view.HPos(), d.Top + d.Height - view.VPos() * view.ScrollStep());
    };
    const TRect h = onScreen(data.DrawItems()[heading]);
    const TRect r = onScreen(data.DrawItems()[rightAligned]);
    EXPECT_GT(DarkPixels(shot, h), 100) << "the heading's glyphs";
    EXPECT_GT(DarkPixels(shot, r), 100) << "the right-aligned line's glyphs";
    // Left of the right-aligned line, on the same line, is background only.
    EXPECT_EQ(DarkPixels(shot, Rect(0, r.Top, r.Left - 1, r.Bottom)), 0);
    EXPECT_GT(r.Left, shot.width() / 3);
    // The page background is the window colour.
    EXPECT_EQ(shot.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
}  // namespace kvd

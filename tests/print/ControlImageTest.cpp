// Default images of controls printed without an OnPrintComponent answer, drawn with the Qt image canvas.
#include <gtest/gtest.h>

#include "platform/Graphics.h"
#include "platform/StdCtrls.h"
#include "platform/qt/QtCanvas.h"
#include "print/CtrlImg.h"
#include "tests/support/QtTestApp.h"

namespace kvd {
namespace {

void EnsureApp() { test::QtTestApp(); }

// Pixels of a colour in a rectangle.
int Count(const TRasterImage& Image, const TRect& R, TColor Color) {
    // Compares each pixel with the ARGB form of the colour. The rectangle is half-open: Right and
    // Bottom are excluded, so Rect(2, 2, 12, 22) covers 10 x 20 = 200 pixels.
    int n = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x)
            if (Image.Pixel(x, y) == ColorToArgb(Color)) ++n;
    return n;
}

TEST(ControlImage, ButtonIsAFramedFaceWithItsCaptionInTheMiddle) {
    EnsureApp();
    TButton b;
    b.SetBounds(0, 0, 80, 24);
    b.Text = u"Print";
    const TRasterImage img = MakeControlImage(b, nullptr, 80, 24, clWhite, false);
    ASSERT_EQ(img.Width(), 80);
    // Highlight at the top-left and dark shadow at the bottom-right give the raised frame of a
    // button.
    EXPECT_EQ(img.Pixel(0, 0), ColorToArgb(clBtnHighlight));
    EXPECT_EQ(img.Pixel(79, 23), ColorToArgb(cl3DDkShadow));
    // The caption darkens the middle, not the edges of the face.
    const int face = Count(img, Rect(2, 2, 78, 22), clBtnFace);
    // The inner face is 76 x 20 = 1520 pixels, and the caption takes some of them. The leftmost 10
    // columns hold no caption and stay entirely face-coloured.
    EXPECT_LT(face, 76 * 20);
    EXPECT_EQ(Count(img, Rect(2, 2, 12, 22), clBtnFace), 10 * 20);
}

TEST(ControlImage, EditWithThreeDLookIsSunkenAndFilledWithItsColour) {
    EnsureApp();
    TEdit e;
    e.SetBounds(0, 0, 60, 20);
    e.Color = clWhite;
    e.Text = u"abc";
    const TRasterImage img = MakeControlImage(e, nullptr, 60, 20, clBlack, false);
    // For a 3D edit the frame colours are reversed from the button: shadow at the top-left and
    // highlight at the bottom-right give a sunken look.
    EXPECT_EQ(img.Pixel(0, 0), ColorToArgb(clBtnShadow));
    EXPECT_EQ(img.Pixel(59, 19), ColorToArgb(clBtnHighlight));
    EXPECT_EQ(img.Pixel(55, 10), ColorToArgb(clWhite));           // right of the text
    // The area is 17 x 14 = 238 pixels, and the drawn text must cover some of them.
    EXPECT_LT(Count(img, Rect(3, 3, 20, 17), clWhite), 17 * 14);  // the text
    e.Ctl3D = false;
    const TRasterImage flat = MakeControlImage(e, nullptr, 60, 20, clBlack, false);
    // With Ctl3D off, a single window-frame border replaces the sunken frame.
    EXPECT_EQ(flat.Pixel(0, 0), ColorToArgb(clWindowFrame));
}

TEST(ControlImage, SuppliedPictureIsCentredAndGrowsTheImage) {
    EnsureApp();
    TButton b;
    b.SetBounds(0, 0, 10, 10);
    TBitmap pic;
    // The picture is 20 x 4, wider than the 10 x 10 control but shorter than it.
    pic.SetRaster(TRasterImage(20, 4, 0xFFFF0000));
    const TRasterImage img = MakeControlImage(b, &pic, 10, 10, clWhite, false);
    // The width grows to the picture's 20, while the height keeps the control's 10.
    ASSERT_EQ(img.Width(), 20);
    ASSERT_EQ(img.Height(), 10);
    EXPECT_EQ(img.Pixel(0, 0), ColorToArgb(clWhite));
    // Centred vertically, the 4 rows of the picture sit at rows 3 to 6 of the 10, so (5, 4) is red
    // while the corner (0, 0) shows the background.
    EXPECT_EQ(img.Pixel(5, 4), 0xFFFF0000u);
    // With the last argument true, the image keeps the control's width and the picture starts at
    // the top-left corner.
    const TRasterImage top = MakeControlImage(b, &pic, 10, 10, clWhite, true);
    ASSERT_EQ(top.Width(), 10);
    EXPECT_EQ(top.Pixel(0, 0), 0xFFFF0000u);
}

}  // namespace
}  // namespace kvd

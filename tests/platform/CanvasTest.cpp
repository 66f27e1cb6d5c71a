/*
 * Checks the canvas layer against two test canvases. TFixedMetricsCanvas gives characters set
 * widths and a fixed ascent and descent, so fits and extents can be worked out by hand.
 * TRecordingCanvas logs each drawing call together with the pen and brush state at that moment.
 * Further cases cover font size to height conversion, charset to code page lookup, byte-string
 * text in double-byte code pages, and logical-to-device mapping. The last cases cover drawing a
 * graphic that cannot decode and raster pixel access.
 */
#include <gtest/gtest.h>

#include "platform/Canvas.h"
#include "platform/CodePages.h"
#include "platform/Graphic.h"
#include "tests/support/TestCanvas.h"

using namespace kvd;
using kvd::test::TFixedMetricsCanvas;
using kvd::test::TRecordingCanvas;

namespace {

// One TextFit case: the text, the width it may take and how many characters should fit.
struct FitCase {
    const char16_t* Text;
    int MaxExtent;
    int ExpectedFit;
};

class FixedCanvasFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(FixedCanvasFit, CountsCharactersThatFitWithTheirPartialWidths) {
    // Every character is 7 pixels wide, with ascent 10 and descent 3. So n characters need 7 * n:
    // a width of 42 fits six, 41 only five.
    TFixedMetricsCanvas c(7, 10, 3);
    const FitCase& p = GetParam();
    std::u16string_view text(p.Text);
    std::vector<int> partial;
    EXPECT_EQ(c.TextFit(text, p.MaxExtent, &partial), p.ExpectedFit);
    // Partial widths are cumulative, one per fitted character, so their count equals the fit.
    ASSERT_EQ(partial.size(), size_t(p.ExpectedFit));
    for (int i = 0; i < p.ExpectedFit; ++i) EXPECT_EQ(partial[i], 7 * (i + 1));
}

// In u"ab cd" the space is a character of width 7 like any other, so width 21 fits three
// characters.
INSTANTIATE_TEST_SUITE_P(Table, FixedCanvasFit,
                         ::testing::Values(FitCase{u"abcdef", 42, 6},    // exactly the whole text
                                           FitCase{u"abcdef", 41, 5},    // one pixel short
                                           FitCase{u"abcdef", 1000, 6},  // room to spare
                                           FitCase{u"abcdef", 6, 0},     // not even one character
                                           FitCase{u"abcdef", 0, 0}, FitCase{u"abcdef", -5, 0},
                                           FitCase{u"", 100, 0}, FitCase{u"ab cd", 21, 3}));

TEST(FixedCanvas, FitUsesOwnWidthsAndCharacterExtra) {
    TFixedMetricsCanvas c(10, 10, 3);
    c.SetCharWidth(u' ', 4);
    c.SetCharWidth(u'i', 3);
    // widths 10 4 3 10 -> cumulative 10 14 17 27
    std::vector<int> partial;
    EXPECT_EQ(c.TextFit(u"a iw", 26, &partial), 3);
    EXPECT_EQ(partial, (std::vector<int>{10, 14, 17}));
    c.SetTextCharacterExtra(2);  // 12 18 23 35
    EXPECT_EQ(c.TextFit(u"a iw", 26, &partial), 3);
    EXPECT_EQ(partial, (std::vector<int>{12, 18, 23}));
    // The height is ascent plus descent, 10 + 3 = 13. The width adds the extra after each of the
    // four characters, 27 + 4 * 2 = 35.
    EXPECT_EQ(c.TextExtent(u"a iw"), (TSize{35, 13}));
}

TEST(FixedCanvas, AverageWidthOfTheFontScalesCharacters) {
    TFixedMetricsCanvas c(8, 10, 3);
    EXPECT_EQ(c.TextMetrics().tmAveCharWidth, 8);
    c.Font().Width = 4;  // a style squeezed to half its width
    EXPECT_EQ(c.TextMetrics().tmAveCharWidth, 4);
    // Three characters at the squeezed width 4 give 12.
    EXPECT_EQ(c.TextWidth(u"abc"), 12);
}

TEST(FixedCanvas, MetricsAreFixed) {
    TFixedMetricsCanvas c(8, 11, 4);
    // Leading only fills the two leading fields; the height stays ascent plus descent, 11 + 4 =
    // 15.
    c.SetLeading(2, 1);
    TTextMetric m = c.TextMetrics();
    EXPECT_EQ(m.tmAscent, 11);
    EXPECT_EQ(m.tmDescent, 4);
    EXPECT_EQ(m.tmHeight, 15);
    EXPECT_EQ(m.tmInternalLeading, 2);
    EXPECT_EQ(m.tmExternalLeading, 1);
    // Even an empty string reports the full line height.
    EXPECT_EQ(c.TextHeight(u""), 15);
}

TEST(CanvasFont, SizeAndHeightFollowThePixelsPerInch) {
    TCanvasFont f;
    f.PixelsPerInch = 96;
    f.SetSize(10);
    EXPECT_EQ(f.Height, -13);  // 10 * 96 / 72 = 13.33
    EXPECT_EQ(f.Size(), 10);
    f.PixelsPerInch = 600;
    f.SetSize(10);
    EXPECT_EQ(f.Height, -83);  // 83.33
    EXPECT_EQ(f.Size(), 10);
    f.PixelsPerInch = 96;
    f.SetSize(9);
    // 9 * 96 / 72 is exactly 12, and the height is stored as a negative value here too.
    EXPECT_EQ(f.Height, -12);
}

TEST(Charsets, MapToCodePages) {
    // Charsets without a page of their own map to the CP_ constants for the system's ANSI, OEM and
    // Mac pages.
    EXPECT_EQ(CharsetToCodePage(0), 1252);
    EXPECT_EQ(CharsetToCodePage(1), CP_ACP);
    EXPECT_EQ(CharsetToCodePage(204), 1251);
    EXPECT_EQ(CharsetToCodePage(128), 932);
    EXPECT_EQ(CharsetToCodePage(130), 1361);
    EXPECT_EQ(CharsetToCodePage(255), CP_OEMCP);
    EXPECT_EQ(CharsetToCodePage(77), CP_MACCP);
    EXPECT_EQ(CharsetToCodePage(2), CP_ACP);  // symbol fonts: bytes as they are
}

TEST(CanvasAnsi, DecodesWithTheFontCharset) {
    TRecordingCanvas c;
    c.Font().Charset = 204;
    c.TextOutA(1, 2, "\xcf\xf0\xe8");  // "При" in 1251
    ASSERT_EQ(c.Calls().size(), 1u);
    EXPECT_EQ(c.Calls()[0].Text, u"\u041f\u0440\u0438");
}

TEST(CanvasAnsi, DoubleByteCharactersNeverSplitInAFit) {
    TFixedMetricsCanvas c(10, 10, 3);
    c.Font().Charset = 128;  // code page 932
    // "a", then two double-byte characters, then "b": 4 characters, 6 bytes.
    std::string text =
        "a\x82\xa0\x88\x9f"
        "b";
    std::vector<int> ext;
    // There is one cumulative extent per byte. Both bytes of a double-byte character share the
    // same value, so six bytes give 10 20 20 30 30 40.
    c.CharExtentsA(text, ext);
    EXPECT_EQ(ext, (std::vector<int>{10, 20, 20, 30, 30, 40}));
    std::vector<int> partial;
    EXPECT_EQ(c.TextFitA(text, 25, &partial), 3);  // "a" and the first double-byte character
    // Fits count bytes. The 3 above is 'a' plus both bytes of the next character, while 19 pixels
    // stop short of its 20, leaving only 1.
    EXPECT_EQ(c.TextFitA(text, 19, nullptr), 1);
}

TEST(CanvasAnsi, AdvancesPerByteBecomeAdvancesPerCharacter) {
    TRecordingCanvas c;
    c.Font().Charset = 128;
    std::string text =
        "a\x82\xa0"
        "b";
    int dx[] = {5, 6, 7, 8};
    // dx has one advance per byte. The two bytes of the double-byte character merge into one
    // advance, 6 + 7 = 13, so the three characters get 5, 13 and 8.
    c.ExtTextOutA(0, 0, 0, nullptr, text, dx);
    ASSERT_EQ(c.Calls().size(), 1u);
    EXPECT_EQ(c.Calls()[0].Text.size(), 3u);
    EXPECT_EQ(c.Calls()[0].Dx, (std::vector<int>{5, 13, 8}));
}

TEST(CanvasMapping, MapsTheLogicalWindowOntoTheViewport) {
    TFixedMetricsCanvas c;
    TMapping m;
    m.WindowExt = {4960, 7016};  // an A4 page at 600 dpi
    m.ViewportOrg = {10, 20};
    m.ViewportExt = {496, 701};
    c.SetMapping(m);
    EXPECT_EQ(c.LogicalToDevice({0, 0}), (TPoint{10, 20}));
    // The 4960 logical units map onto 496 pixels starting at 10, so the far corner lands at 506,
    // 721.
    EXPECT_EQ(c.LogicalToDevice({4960, 7016}), (TPoint{506, 721}));
    EXPECT_EQ(c.LogicalToDevice({2480, 3508}), (TPoint{258, 371}));  // 350.5 rounds away from zero
    // x maps back exactly, 248 * 10 = 2480. (370 - 20) * 7016 / 701 is about 3502.996, which
    // rounds to 3503.
    EXPECT_EQ(c.DeviceToLogical({258, 370}), (TPoint{2480, 3503}));
    c.ResetMapping();
    // After ResetMapping, points pass through unchanged.
    EXPECT_TRUE(c.Mapping().IsIdentity());
    EXPECT_EQ(c.LogicalToDevice({7, 9}), (TPoint{7, 9}));
}

TEST(RecordingCanvas, RecordsCallsWithTheirState) {
    TRecordingCanvas c;
    // State is set before each call so that the log entries can be checked for the state they
    // captured.
    c.Pen().Color = clRed;
    c.MoveTo(0, 5);
    c.LineTo(40, 5);
    c.Brush().Style = bsClear;
    c.TextOut(3, 4, u"Hi");
    c.Polygon({{1, 2}, {3, 4}, {5, 6}});
    c.SaveClip();
    c.IntersectClipRect({0, 0, 10, 10});
    EXPECT_EQ(c.ClipRect(), (TRect{0, 0, 10, 10}));
    c.RestoreClip();
    // RestoreClip brings back the clip saved before the intersection, here the recording canvas's
    // 1000 x 1000 area.
    EXPECT_EQ(c.ClipRect(), (TRect{0, 0, 1000, 1000}));
    // MoveTo makes no entry of its own; it only supplies the start point of the LineTo entry
    // 0,5-40,5.
    EXPECT_EQ(c.Log(),
              (std::vector<std::string>{"LineTo(0,5-40,5)", "TextOut(3,4,\"Hi\")", "Polygon(1,2 3,4 5,6)",
                                        "SaveClip()", "IntersectClipRect(0,0,10,10)", "RestoreClip()"}));
    EXPECT_EQ(c.Calls()[0].Pen.Color, clRed);
    EXPECT_EQ(c.Calls()[1].Brush.Style, bsClear);
    // Log filters by a comma-separated list of call names.
    EXPECT_EQ(c.Log("LineTo,Polygon").size(), 2u);
}

// A non-empty 20 x 10 graphic whose stream methods do nothing, used to exercise Draw's fallback
// path.
class TUndecodable : public TGraphic {
public:
    std::string ClassName() const override { return "TUndecodable"; }
    int Width() const override { return 20; }
    int Height() const override { return 10; }
    bool Empty() const override { return false; }
    void LoadFromStream(TStream&) override {}
    void SaveToStream(TStream&) const override {}
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TUndecodable>(); }
};

TEST(GraphicDraw, AGraphicThatCannotDecodeDrawsAFramedPlaceholderAndKeepsTheCanvasState) {
    TRecordingCanvas c;
    c.Pen().Color = clRed;
    TUndecodable g;
    c.Draw(5, 6, g);
    // The frame covers the graphic's size at the draw point: 5 + 20 and 6 + 10.
    EXPECT_EQ(c.Log("Rectangle"), (std::vector<std::string>{"Rectangle(5,6,25,16)"}));
    EXPECT_EQ(c.Log("LineTo").size(), 2u);
    // Drawing the placeholder must leave the pen colour as it was.
    EXPECT_EQ(c.Pen().Color, clRed);
}

TEST(ImageCanvas, WithoutAWindowSystemLayerCreatingOneFails) {
    // Clearing the factory leaves no way to make a canvas for a raster image.
    SetImageCanvasFactory(nullptr);
    TRasterImage img(4, 4);
    EXPECT_THROW(CreateImageCanvas(img), EInvalidOperation);
}

TEST(Raster, PixelsOutsideTheImageAreIgnored) {
    TRasterImage img(3, 2, 0xFF000000u);
    // Writes outside 0..width-1 and 0..height-1 are dropped. Reads there return 0 instead of the
    // fill value 0xFF000000.
    img.SetPixel(5, 5, 1);
    img.SetPixel(-1, 0, 1);
    EXPECT_EQ(img.Pixel(3, 0), 0u);
    img.SetPixel(2, 1, 0xFF112233u);
    EXPECT_EQ(img.Pixel(2, 1), 0xFF112233u);
    // The alpha byte is dropped and the three channels go into the RGB colour value.
    EXPECT_EQ(ArgbToColor(0xFF112233u), RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(ColorToArgb(clRed), 0xFFFF0000u);
    // clNone has no colour, so it maps to a fully transparent 0.
    EXPECT_EQ(ColorToArgb(clNone), 0u);
    TRasterImage neg(-3, 5);
    // A negative width gives an empty image rather than an error.
    EXPECT_TRUE(neg.Empty());
}

}  // namespace

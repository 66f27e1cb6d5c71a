/*
 * Checks TQtCanvas, the canvas that draws with QPainter, on a 200 x 100 white QImage at 96 dpi
 * and, in some tests, on a 600 dpi QPdfWriter. The tests cover font mapping and metrics, text
 * measuring (widths, cumulative extents, fits), text output, pen, brush and shape rules, clipping,
 * mapping modes, raster drawing and borrowed painters. Drawing tests open the canvas in an inner
 * block and inspect pixels only after it closes. The helpers Dark, At and InkColumns read the
 * image back to check where ink landed.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/Canvas.h"
#include "platform/qt/QtCanvas.h"
#include "tests/support/QtTestApp.h"

using namespace kvd;
using kvd::qt::TQtCanvas;

namespace {

// One application object for the whole suite (tests/platform/QtTestApp.h), offscreen (96 dpi) unless told
// otherwise.
void EnsureApp() { kvd::test::QtTestApp(); }

class QtCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The Qt application must exist, and canvas support be installed, before any canvas or
        // font is created.
        EnsureApp();
        kvd::qt::InstallQtCanvasSupport();
        image = QImage(200, 100, QImage::Format_ARGB32_Premultiplied);
        // 3780 dots per metre * 0.0254 = 96.01, which the canvas reads as 96 dpi.
        image.setDotsPerMeterX(3780);  // 96 dpi
        image.setDotsPerMeterY(3780);
        image.fill(Qt::white);
    }
    // A pixel counts as ink when its grey level is below 128.
    bool Dark(int x, int y) const { return qGray(image.pixel(x, y)) < 128; }
    // Drops the alpha byte so results compare as plain 0xRRGGBB.
    QRgb At(int x, int y) const { return image.pixel(x, y) & 0xFFFFFF; }
    // Columns in [x0, x1) of row range [y0, y1) that have some dark pixel.
    std::vector<int> InkColumns(int x0, int x1, int y0, int y1) const {
        std::vector<int> cols;
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                if (Dark(x, y)) {
                    cols.push_back(x);
                    break;
                }
        return cols;
    }
    QImage image;
};

TEST_F(QtCanvasTest, ScreenResolutionIsTheOffscreenLogicalDpi) {
    EXPECT_EQ(ScreenPixelsPerInchX(), 96);
    EXPECT_EQ(ScreenPixelsPerInchY(), 96);
    TQtCanvas c(&image);
    EXPECT_EQ(c.PixelsPerInchX(), 96);
    EXPECT_EQ(c.Font().PixelsPerInch, 96);
}

TEST_F(QtCanvasTest, FacesDocumentsNameResolveToTheLiberationFaces) {
    struct {
        const char* Face;
        const char* Family;
    } cases[] = {{"Arial", "Liberation Sans"},
                 {"arial", "Liberation Sans"},
                 {"Times New Roman", "Liberation Serif"},
                 {"Courier New", "Liberation Mono"}};
    for (auto& c : cases) {
        TCanvasFont f;
        f.Name = c.Face;
        // QFontInfo reports the family actually matched, so this checks font substitution,
        // case-insensitively for "arial".
        QFontInfo info(kvd::qt::MakeQFont(f));
        EXPECT_EQ(info.family().toStdString(), c.Family) << c.Face;
    }
}

TEST_F(QtCanvasTest, Arial10PointAt96DpiHasTheMetricsOfLiberationSans) {
    TQtCanvas c(&image);
    c.Font().Name = "Arial";
    c.Font().SetSize(10);
    // 10 pt at 96 dpi is 10 * 96 / 72 = 13.3 pixels; a negative Height means the em height, so
    // -13.
    EXPECT_EQ(c.Font().Height, -13);
    TTextMetric m = c.TextMetrics();

    QFont ref("Liberation Sans");
    ref.setPixelSize(13);
    // Kerning is off in the reference so its advances compare with the canvas's measurements.
    ref.setKerning(false);
    QFontMetrics fm(ref, &image);
    EXPECT_EQ(m.tmAscent, fm.ascent());
    EXPECT_EQ(m.tmDescent, fm.descent());
    EXPECT_EQ(m.tmHeight, fm.ascent() + fm.descent());
    EXPECT_EQ(m.tmAveCharWidth, fm.averageCharWidth());
    // Internal leading is the cell height minus the 13-pixel em.
    EXPECT_EQ(m.tmInternalLeading, fm.ascent() + fm.descent() - 13);
    EXPECT_EQ(c.TextWidth(u"Hello, world"), fm.horizontalAdvance("Hello, world"));
    // Liberation Sans: ascent 0.905 em, descent 0.212 em.
    EXPECT_NEAR(m.tmAscent, 12, 1);
    EXPECT_NEAR(m.tmDescent, 3, 1);
}

TEST_F(QtCanvasTest, PositiveHeightIsTheCellHeight) {
    TQtCanvas c(&image);
    // A positive Height sets the whole cell, so the em is smaller and internal leading is
    // positive.
    c.Font().Height = 30;
    TTextMetric m = c.TextMetrics();
    EXPECT_NEAR(m.tmHeight, 30, 1);
    EXPECT_GT(m.tmInternalLeading, 0);
}

TEST_F(QtCanvasTest, CumulativeExtentsEndAtTheTextExtentAndGrowWithCharacterExtra) {
    TQtCanvas c(&image);
    std::u16string text = u"Wavy lines, fitted.";
    std::vector<int> ext;
    // ext[i] is the width of the first i + 1 characters, so the last entry equals the whole width
    // and entries never decrease.
    c.CharExtents(text, ext);
    ASSERT_EQ(ext.size(), text.size());
    EXPECT_EQ(ext.back(), c.TextWidth(text));
    for (size_t i = 1; i < ext.size(); ++i) EXPECT_GE(ext[i], ext[i - 1]);
    int plain = c.TextWidth(text);
    c.SetTextCharacterExtra(3);
    // Character extra adds its amount after every character: 3 pixels times 19 characters here.
    EXPECT_EQ(c.TextWidth(text), plain + 3 * int(text.size()));
    std::vector<int> partial;
    // ext[4] is the width of five characters without extra; adding 3 * 5 for their extra gives
    // exactly the width of five characters, so five fit.
    int fit = c.TextFit(text, ext[4] + 3 * 5, &partial);
    EXPECT_EQ(fit, 5);
}

// Text whose characters need no shaping is measured from per-character advances kept for the font; the
// widths must be the ones Qt's own text layout gives the whole string, for every prefix.
struct TMeasureCase {
    const char* Face;
    int Height;
    TCanvasFontStyles Style;
    // Width stretches or squeezes the font to that average character width; 0 keeps the natural
    // width.
    int Width;  // average character width to stretch to, 0 = natural
    int CharExtra;
};

class QtCanvasMeasure : public QtCanvasTest, public ::testing::WithParamInterface<TMeasureCase> {};

TEST_P(QtCanvasMeasure, TableWidthsEqualTheTextLayoutsWidths) {
    const TMeasureCase& p = GetParam();
    TQtCanvas c(&image);
    c.Font().Name = p.Face;
    c.Font().Height = p.Height;
    c.Font().Style = p.Style;
    c.Font().Width = p.Width;
    c.SetTextCharacterExtra(p.CharExtra);
    QFont qf = kvd::qt::MakeQFont(c.Font());
    // The reference font gets the same character extra as absolute letter spacing, so both sides
    // add the same amount.
    if (p.CharExtra != 0) qf.setLetterSpacing(QFont::AbsoluteSpacing, p.CharExtra);
    QFontMetricsF fm(qf, &image);
    const std::u16string texts[] = {
        u"office affluent fjord, efficient fluff; \"quoted\" (braces) [1,234.50%] $5 & 7 @ #tag",
        u"Na\u00efve caf\u00e9 \u00e0 la cr\u00e8me \u2014 \u201cso\u201d \u2026 \u00bd \u00a0nbsp \u20ac10",
        u"\u0391\u03bb\u03c6\u03b1 \u0411\u0443\u043a\u0432\u0430 \u0141\u00f3d\u017a \u0151\u0171 \u1ea0",
        u"hy\u200bphen\u200bated words with\u2060joiners\u200c and\u200d marks",
        u"mixed \u05e9\u05dc\u05d5\u05dd text\tand a tab",  // shaped path
    };
    for (const std::u16string& t : texts) {
        QString qs(reinterpret_cast<const QChar*>(t.data()), qsizetype(t.size()));
        // Qt's fractional advance is rounded to the nearest integer before comparing.
        EXPECT_EQ(c.TextWidth(t), int(std::lround(fm.horizontalAdvance(qs)))) << qs.toStdString();
        std::vector<int> ext;
        c.CharExtents(t, ext);
        ASSERT_EQ(ext.size(), t.size());
        // Every seventh prefix is checked against the layout's width of the same prefix.
        for (size_t i = 0; i < t.size(); i += 7)
            EXPECT_EQ(ext[i], int(std::lround(fm.horizontalAdvance(qs.left(qsizetype(i + 1))))))
                << qs.toStdString() << " prefix " << i + 1;
        // A piece in the middle measures the same alone.
        std::u16string_view mid(t.data() + 5, std::min<size_t>(20, t.size() - 5));
        QString qm(reinterpret_cast<const QChar*>(mid.data()), qsizetype(mid.size()));
        EXPECT_EQ(c.TextWidth(mid), int(std::lround(fm.horizontalAdvance(qm))));
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, QtCanvasMeasure,
                         ::testing::Values(TMeasureCase{"Arial", -13, 0, 0, 0},
                                           TMeasureCase{"Times New Roman", -16, cfsBold, 0, 0},
                                           TMeasureCase{"Courier New", -13, cfsItalic, 0, 0},
                                           TMeasureCase{"Times New Roman", -37, cfsBold | cfsItalic, 0, 0},
                                           TMeasureCase{"Arial", -15, 0, 4, 0},
                                           TMeasureCase{"Arial", -13, cfsBold, 0, 2}));

// Paged devices measure with their own font metrics (unhinted, fractional advances): the table sums must
// still be the text layout's widths there.
TEST_F(QtCanvasTest, TableWidthsOnAPagedDeviceEqualTheTextLayoutsWidths) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QPdfWriter writer(dir.filePath("measure.pdf"));
    writer.setResolution(600);
    TQtCanvas c(&writer);
    for (const char* face : {"Arial", "Times New Roman", "Courier New"}) {
        c.Font().Name = face;
        c.Font().SetSize(11);
        QFontMetricsF fm(kvd::qt::MakeQFont(c.Font()), &writer);
        // Each face is measured at 11 pt on a 600 dpi PDF writer, whose metrics come from the
        // writer rather than the screen.
        for (std::u16string t :
             {std::u16string(u"Printed lines of text, wrapped at 6.5 inches; fine tuning!"),
              std::u16string(u"Wide WWWW and narrow iiii, \u00e9t\u00e9 \u2013 done.")}) {
            QString qs(reinterpret_cast<const QChar*>(t.data()), qsizetype(t.size()));
            EXPECT_EQ(c.TextWidth(t), int(std::lround(fm.horizontalAdvance(qs)))) << face;
            std::vector<int> ext;
            c.CharExtents(t, ext);
            // Every fifth prefix is checked here.
            for (size_t i = 0; i < t.size(); i += 5)
                EXPECT_EQ(ext[i], int(std::lround(fm.horizontalAdvance(qs.left(qsizetype(i + 1))))))
                    << face << i;
        }
    }
}

TEST_F(QtCanvasTest, SwitchingBetweenFontsKeepsEachFontsWidths) {
    TQtCanvas c(&image);
    std::u16string text = u"Several fonts in turn";
    c.Font().Name = "Arial";
    int arial = c.TextWidth(text);
    c.Font().Name = "Courier New";
    int courier = c.TextWidth(text);
    EXPECT_NE(arial, courier);
    for (int i = 0; i < 12; ++i) {
        c.Font().Name = "Arial";
        // Heights from -13 to -22 with alternating colours give ten distinct fonts over twelve
        // calls.
        c.Font().Height = -13 - (i % 10);  // more fonts than are kept realized
        c.Font().Color = i % 2 ? clRed : clBlack;
        c.TextWidth(text);
    }
    c.Font().Height = -13;
    // Back at Arial -13 the width matches the first measurement, and Courier New's likewise.
    EXPECT_EQ(c.TextWidth(text), arial);
    c.Font().Name = "Courier New";
    EXPECT_EQ(c.TextWidth(text), courier);
}

TEST_F(QtCanvasTest, SurrogatePairsAreNeverSplitByAFit) {
    TQtCanvas c(&image);
    // The emoji is a surrogate pair, so the text has four UTF-16 units.
    std::u16string text = u"a\U0001F600b";
    std::vector<int> ext;
    c.CharExtents(text, ext);
    ASSERT_EQ(ext.size(), 4u);
    // The high surrogate gets the same cumulative extent as the low one, so a fit never ends
    // between them.
    EXPECT_EQ(ext[1], ext[2]);
}

TEST_F(QtCanvasTest, ScaledAverageWidthSqueezesTheFont) {
    TQtCanvas c(&image);
    int natural = c.TextMetrics().tmAveCharWidth;
    int wide = c.TextWidth(u"abcdefghij");
    c.Font().Width = natural / 2;
    EXPECT_NEAR(c.TextMetrics().tmAveCharWidth, natural / 2, 1);
    // Halving the average width must shrink the text to less than 60 percent of its natural width.
    EXPECT_LT(c.TextWidth(u"abcdefghij"), wide * 6 / 10);
}

TEST_F(QtCanvasTest, OpaqueTextFillsItsCellAndClearBrushLeavesTheBackground) {
    {
        TQtCanvas c(&image);
        c.Brush().Color = clYellow;
        c.Font().Color = clBlack;
        c.TextOut(10, 10, u"ab");
        c.Brush().Style = bsClear;
        c.TextOut(10, 50, u"ab");
    }
    // clYellow is stored as 0x00FFFF in blue-green-red order, which reads back as 0xFFFF00 RGB;
    // the opaque cell fills from the text origin.
    EXPECT_EQ(At(10, 10), 0xFFFF00u);  // top-left corner of the cell: yellow (0x00FFFF as RGB)
    EXPECT_EQ(At(10, 50), 0xFFFFFFu);  // transparent output
    EXPECT_FALSE(InkColumns(10, 40, 50, 70).empty());
}

TEST_F(QtCanvasTest, ExplicitAdvancesPlaceEveryCharacter) {
    {
        TQtCanvas c(&image);
        c.Brush().Style = bsClear;
        c.Font().Name = "Courier New";
        // Each character advances 60 pixels, so the second starts at x = 70 and its ink ends
        // before 85.
        int dx[] = {60, 60};
        c.ExtTextOut(10, 10, 0, nullptr, u"ll", dx);
        // Row 53 sits three pixels below the line's top, where only the tall "l" has ink, not the
        // ".".
        c.ExtTextOut(10, 50, etoRtlReading, nullptr, u"l.", dx);
    }
    std::vector<int> cols = InkColumns(0, 200, 10, 30);
    ASSERT_FALSE(cols.empty());
    EXPECT_LT(cols.front(), 20);
    EXPECT_GE(cols.back(), 70);
    EXPECT_LT(cols.back(), 85);
    // Right-to-left reading: the first character ("l", tall) sits at the right end.
    bool tallRight = false, tallLeft = false;
    for (int x = 70; x < 85; ++x) tallRight |= Dark(x, 53);
    for (int x = 10; x < 25; ++x) tallLeft |= Dark(x, 53);
    EXPECT_TRUE(tallRight);
    EXPECT_FALSE(tallLeft);
}

TEST_F(QtCanvasTest, RightToLeftReadingStillStartsAtX) {
    int width = 0;
    {
        TQtCanvas c(&image);
        c.Brush().Style = bsClear;
        c.SetRightToLeftReading(true);
        std::u16string hebrew = u"\u05E9\u05DC\u05D5\u05DD";
        width = c.TextWidth(hebrew);
        c.TextOut(50, 10, hebrew);
    }
    std::vector<int> cols = InkColumns(0, 200, 10, 30);
    ASSERT_FALSE(cols.empty());
    // One pixel of tolerance on each side of x .. x + width.
    EXPECT_GE(cols.front(), 49);
    EXPECT_LE(cols.back(), 50 + width + 1);
}

TEST_F(QtCanvasTest, ClippedTextStaysInsideItsRectangle) {
    {
        TQtCanvas c(&image);
        c.Brush().Style = bsClear;
        TRect r{10, 0, 20, 100};
        // The text starts at x = 0, left of the 10 .. 20 clip, so any ink outside it would show.
        c.ExtTextOut(0, 10, etoClipped, &r, u"MMMMMMMM", nullptr);
    }
    std::vector<int> cols = InkColumns(0, 200, 0, 100);
    ASSERT_FALSE(cols.empty());
    EXPECT_GE(cols.front(), 10);
    EXPECT_LT(cols.back(), 20);
}

TEST_F(QtCanvasTest, RectangleOutlineAndFillStayInsideTheRectangle) {
    {
        TQtCanvas c(&image);
        c.Pen() = TPen{clBlack, 1, psSolid};
        c.Brush() = TBrush{clRed, bsSolid};
        c.Rectangle({10, 10, 20, 20});
        // Clear pen: the fill is one pixel smaller on the right and bottom.
        c.Pen().Style = psClear;
        c.Rectangle({30, 10, 40, 20});
    }
    // The outline covers 10 .. 19; the right and bottom edges, 20, are excluded.
    EXPECT_EQ(At(10, 10), 0u);
    EXPECT_EQ(At(19, 19), 0u);
    EXPECT_EQ(At(20, 20), 0xFFFFFFu);
    EXPECT_EQ(At(15, 15), 0xFF0000u);
    EXPECT_EQ(At(30, 10), 0xFF0000u);
    // With a clear pen the fill covers 30 .. 38, so column 39 and row 19 stay white.
    EXPECT_EQ(At(38, 18), 0xFF0000u);
    EXPECT_EQ(At(39, 19), 0xFFFFFFu);
    EXPECT_EQ(At(39, 15), 0xFFFFFFu);
}

TEST_F(QtCanvasTest, InsideFramePenDrawsWithinTheRectangle) {
    {
        TQtCanvas c(&image);
        c.Pen() = TPen{clBlack, 3, psInsideFrame};
        c.Brush().Style = bsClear;
        c.Rectangle({10, 10, 30, 30});
    }
    EXPECT_EQ(At(9, 15), 0xFFFFFFu);
    // A 3-pixel inside-frame pen covers columns 10 .. 12 and 27 .. 29 of a 10 .. 30 rectangle.
    EXPECT_EQ(At(10, 15), 0u);
    EXPECT_EQ(At(12, 15), 0u);
    EXPECT_EQ(At(13, 15), 0xFFFFFFu);
    EXPECT_EQ(At(29, 15), 0u);
    EXPECT_EQ(At(30, 15), 0xFFFFFFu);
}

TEST_F(QtCanvasTest, ThinLinesLeaveOutTheirEndPixel) {
    {
        TQtCanvas c(&image);
        c.MoveTo(10, 5);
        c.LineTo(20, 5);
        c.MoveTo(10, 20);
        c.LineTo(10, 30);
    }
    EXPECT_EQ(At(10, 5), 0u);
    EXPECT_EQ(At(19, 5), 0u);
    // A thin line from 10 to 20 colours 10 .. 19 and leaves the end point out.
    EXPECT_EQ(At(20, 5), 0xFFFFFFu);
    EXPECT_EQ(At(10, 29), 0u);
    EXPECT_EQ(At(10, 30), 0xFFFFFFu);
}

TEST_F(QtCanvasTest, PolygonsEllipsesAndFocusFrames) {
    QImage before;
    {
        TQtCanvas c(&image);
        c.Brush().Color = clNavy;
        c.Pen().Color = clNavy;
        c.Polygon({{100, 10}, {120, 30}, {100, 30}});  // the page-break mark's triangle
        c.Pen().Color = clBlack;
        c.Brush().Style = bsClear;
        c.Ellipse({10, 60, 15, 65});  // a checkpoint mark: 4 pixels across
        before = image.copy();
        // The focus frame is inverted, so drawing it twice over the same place restores the
        // pixels.
        c.DrawFocusRect({150, 10, 190, 40});
        EXPECT_NE(image, before);
        c.DrawFocusRect({150, 10, 190, 40});
    }
    EXPECT_EQ(image, before);  // drawn twice, the frame is gone again
    EXPECT_EQ(At(103, 27), 0x000080u);
    // (103, 27) lies inside the triangle; (118, 12) lies above its slanted edge, which reaches y =
    // 28 at x = 118.
    EXPECT_EQ(At(118, 12), 0xFFFFFFu);
    EXPECT_EQ(At(10, 62), 0u);
    // The outline of the 10 .. 15 ellipse is at x = 10; the inside at x = 12 and the outside at x
    // = 16 stay white.
    EXPECT_EQ(At(12, 62), 0xFFFFFFu);  // clear brush: the inside stays
    EXPECT_EQ(At(16, 62), 0xFFFFFFu);
}

TEST_F(QtCanvasTest, ClipCanBeSavedAndRestored) {
    {
        TQtCanvas c(&image);
        EXPECT_EQ(c.ClipRect(), (TRect{0, 0, 200, 100}));
        c.Brush().Color = clBlack;
        c.SaveClip();
        c.IntersectClipRect({0, 0, 50, 50});
        EXPECT_EQ(c.ClipRect(), (TRect{0, 0, 50, 50}));
        // Drawn half outside the 50 x 50 clip, only its part up to 50, 50 lands.
        c.FillRect({40, 40, 60, 60});
        c.RestoreClip();
        EXPECT_EQ(c.ClipRect(), (TRect{0, 0, 200, 100}));
        c.FillRect({100, 40, 120, 60});
    }
    EXPECT_EQ(At(45, 45), 0u);
    EXPECT_EQ(At(55, 55), 0xFFFFFFu);
    EXPECT_EQ(At(115, 55), 0u);
}

TEST_F(QtCanvasTest, MappingScalesALogicalPageIntoTheViewport) {
    {
        TQtCanvas c(&image);
        TMapping m;
        m.WindowExt = {1000, 1000};
        m.ViewportOrg = {100, 0};
        m.ViewportExt = {100, 100};
        c.SetMapping(m);
        c.Brush().Color = clBlue;
        // Logical 500 scales by 100 / 1000 to 50, plus the viewport origin 100, giving device x
        // 150.
        c.FillRect({500, 500, 1000, 1000});  // lands on (150, 50)-(200, 100)
        // The device clip 0 .. 200 maps back to logical (0 - 100) * 10 = -1000 through (200 - 100)
        // * 10 = 1000; y 0 .. 100 maps to 0 .. 1000.
        EXPECT_EQ(c.ClipRect(), (TRect{-1000, 0, 1000, 1000}));
        c.ResetMapping();
        c.Brush().Color = clLime;
        c.FillRect({0, 0, 10, 10});
    }
    EXPECT_EQ(At(160, 60), 0x0000FFu);
    EXPECT_EQ(At(140, 60), 0xFFFFFFu);
    EXPECT_EQ(At(5, 5), 0x00FF00u);
}

TEST_F(QtCanvasTest, RasterImagesAreDrawnAndImageCanvasesWriteBack) {
    TRasterImage img(4, 4, 0xFF00FF00u);
    img.SetPixel(0, 0, 0x00000000u);  // transparent corner
    {
        TQtCanvas c(&image);
        c.DrawRaster(10, 10, img);
        // Stretching 4 pixels over 40 makes each source pixel 10 device pixels wide.
        c.StretchDrawRaster({50, 10, 90, 50}, img);
    }
    // The transparent corner leaves the white beneath.
    EXPECT_EQ(At(10, 10), 0xFFFFFFu);
    EXPECT_EQ(At(13, 13), 0x00FF00u);
    EXPECT_EQ(At(85, 45), 0x00FF00u);

    TRasterImage target(30, 20, 0xFFFFFFFFu);
    {
        auto canvas = CreateImageCanvas(target);
        EXPECT_EQ(canvas->PixelsPerInchX(), 96);
        canvas->Brush().Color = clRed;
        canvas->FillRect({0, 0, 10, 10});
    }
    // The image canvas writes its pixels back into target when it is destroyed at the end of the
    // block.
    EXPECT_EQ(target.Pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(target.Pixel(15, 5), 0xFFFFFFFFu);
}

TEST_F(QtCanvasTest, PrinterResolutionFontsAreLargerInPixels) {
    QImage hi(100, 100, QImage::Format_ARGB32_Premultiplied);
    hi.setDotsPerMeterX(23622);  // 600 dpi
    hi.setDotsPerMeterY(23622);
    TQtCanvas c(&hi);
    EXPECT_EQ(c.PixelsPerInchY(), 600);
    c.Font().SetSize(10);
    // 10 pt at 600 dpi is 10 * 600 / 72 = 83.3, hence -83; an ascent of 0.905 * 83 = 75.
    EXPECT_EQ(c.Font().Height, -83);
    EXPECT_NEAR(c.TextMetrics().tmAscent, 75, 2);
}

TEST_F(QtCanvasTest, ABorrowedPainterGetsItsStateBackAndTheUpdateRectLimitsTheClip) {
    QPainter painter(&image);
    painter.translate(20, 10);
    painter.setPen(QPen(Qt::green, 5));
    {
        TQtCanvas c(painter);
        c.SetUpdateRect({20, 10, 120, 60});
        // The clip is reported in logical units: the update rect minus the painter's translation
        // of 20, 10.
        EXPECT_EQ(c.ClipRect(), (TRect{0, 0, 100, 50}));  // logical: the painter is translated
        c.Brush().Color = clBlack;
        c.FillRect({0, 0, 5, 5});
        TMapping m;
        m.WindowExt = {2, 2};
        m.ViewportExt = {1, 1};
        c.SetMapping(m);
        // Window 2 to viewport 1 halves 100 .. 110 to 50 .. 55, and the painter's translation adds
        // 20, giving device 70 .. 75.
        c.FillRect({100, 0, 110, 10});  // device (20 + 50, 10)-(75, 15)
    }
    // When the canvas ends, the painter's own pen and transform are restored.
    EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
    EXPECT_EQ(painter.worldTransform(), QTransform::fromTranslate(20, 10));
    painter.end();
    EXPECT_EQ(At(22, 12), 0u);
    EXPECT_EQ(At(72, 12), 0u);
    EXPECT_EQ(At(76, 12), 0xFFFFFFu);
}

TEST_F(QtCanvasTest, DrawsOnPagedDevicesAtTheirResolution) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString path = dir.filePath("page.pdf");
    {
        QPdfWriter writer(path);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        TQtCanvas c(&writer);
        EXPECT_EQ(c.PixelsPerInchX(), 600);
        // A4's 595 pt width is 595 / 72 * 600 = 4958, within 4 pixels of 4961.
        EXPECT_NEAR(c.DeviceSize().cx, 4961, 4);  // 210 mm at 600 dpi (595 pt)
        c.Font().SetSize(12);
        c.Brush().Style = bsClear;
        c.TextOut(600, 600, u"Printed by the canvas");
    }
    // The PDF is complete once the writer is destroyed at the end of the block above, so pdftotext
    // runs only after that.
    std::string cmd = "pdftotext -q '" + path.toStdString() + "' -";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
    EXPECT_NE(out.find("Printed by the canvas"), std::string::npos) << out;
}

}  // namespace

// A line break search measures parts of one buffer again and again, and the buffer is then refilled with
// other text. Every answer must be the width of the text as it is now, the same as a canvas measuring it
// afresh.
TEST_F(QtCanvasTest, PartsOfOneBufferMeasureAsTheSameTextAlone) {
    TQtCanvas reused(&image);
    reused.Font().Name = "Arial";
    std::u16string buffer = u"Measured in parts: iiii WWWW mmm lll, then something else entirely.";
    auto alone = [&](std::u16string_view Text) {
        TQtCanvas fresh(&image);
        fresh.Font().Name = "Arial";
        return fresh.TextWidth(std::u16string(Text));
    };
    // all views buffer's own storage, so when buffer is changed below, the same views read the new
    // characters.
    const std::u16string_view all(buffer);
    struct TPart {
        size_t From, Count;
    };
    // Whole, prefixes, a start inside, a part running past what was measured, the whole again.
    for (TPart p : {TPart{0, 30}, TPart{0, 12}, TPart{0, 29}, TPart{19, 10}, TPart{24, 30}, TPart{5, 60},
                    TPart{0, all.size()}, TPart{40, 1}})
        EXPECT_EQ(reused.TextWidth(all.substr(p.From, p.Count)), alone(all.substr(p.From, p.Count)))
            << p.From << "+" << p.Count;
    // The same storage with other characters: the old widths must not come back.
    for (char16_t& c : buffer)
        if (c == u'i') c = u'W';
    // Each canvas must measure the text as it is now: the "iiii" run has become "WWWW".
    EXPECT_EQ(reused.TextWidth(all.substr(0, 30)), alone(all.substr(0, 30)));
    EXPECT_EQ(reused.TextWidth(all.substr(19, 10)), alone(all.substr(19, 10)));
    // Text that needs shaping in the middle of the buffer is measured by the text layout.
    buffer[25] = u'\u0301';
    EXPECT_EQ(reused.TextWidth(all.substr(19, 10)), alone(all.substr(19, 10)));
    EXPECT_EQ(reused.TextWidth(all.substr(0, 12)), alone(all.substr(0, 12)));
}

#pragma once
// The canvas over QPainter: widgets (inside a paint event), images, printers and pictures.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTransform>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Canvas.h"

namespace kvd::qt {

// The installed family a document's face name is drawn with: the metric-compatible Liberation faces for
// the faces documents name most, the name itself otherwise (fontconfig then picks the closest match).
QString ResolveFontFamily(const std::string& FaceName);
// The Qt font for a canvas font (pixel size = the font's em height in logical units).
QFont MakeQFont(const TCanvasFont& Font);
// Code units that Qt lays out without shaping and that stand for one glyph each: their widths add up.
bool NeedsNoShaping(char16_t C);

class TPdfTextFont;

class TQtCanvas : public TCanvas {
public:
    // Draws with a painter that is already active (a widget's paint event). The painter's state is
    // restored when the canvas is destroyed. PPI 0 = the painter's device resolution.
    explicit TQtCanvas(QPainter& Painter, int PPIX = 0, int PPIY = 0);
    // Opens a painter of its own on the device (a QImage, QPrinter, QPdfWriter, QPicture ...).
    explicit TQtCanvas(QPaintDevice* Device);
    ~TQtCanvas() override;
    TQtCanvas(const TQtCanvas&) = delete;
    TQtCanvas& operator=(const TQtCanvas&) = delete;

    // The painter, with the canvas's own transformation.
    QPainter& Painter() {
        LeaveTextScale();
        return *FPainter;
    }
    // The area a paint event asked for (device pixels); ClipRect() never reports more than it.
    void SetUpdateRect(const TRect& R) { FUpdateRect = R; }

    int PixelsPerInchX() const override { return FPPIX; }
    int PixelsPerInchY() const override { return FPPIY; }
    TSize DeviceSize() const override;

    void TextOut(int X, int Y, std::u16string_view Text) override;
    void ExtTextOut(int X, int Y, unsigned Options, const TRect* Rect, std::u16string_view Text,
                    const int* Dx) override;
    TSize TextExtent(std::u16string_view Text) override;
    void CharExtents(std::u16string_view Text, std::vector<int>& Out) override;
    TTextMetric TextMetrics() override;
    bool OutlineMetrics(TOutlineMetric& Out) override;

    void LineTo(int X, int Y) override;
    void Rectangle(const TRect& R) override;
    void Ellipse(const TRect& R) override;
    void Polygon(const std::vector<TPoint>& Points) override;
    void Polyline(const std::vector<TPoint>& Points) override;
    void FillRect(const TRect& R) override;
    void FrameRect(const TRect& R) override;
    void DrawFocusRect(const TRect& R) override;
    void DrawRaster(int X, int Y, const TRasterImage& Image) override;
    void StretchDrawRaster(const TRect& R, const TRasterImage& Image) override;
    // One fill with the image as a texture: a printer gets the picture once, not once per copy.
    void TileRaster(const TRect& R, const TRasterImage& Image, TPoint Origin, TSize TileSize) override;

    TRect ClipRect() const override;
    void IntersectClipRect(const TRect& R) override;
    void ResetClip() override;
    void SaveClip() override;
    void RestoreClip() override;
    void SetMapping(const TMapping& Mapping) override;

protected:
    void EndPaint();  // ends an owned painter (before the device is read back)

private:
    // A font made ready for drawing and measuring. Characters that need no shaping are measured once
    // each and their advances kept (1/64 pixel, the unit Qt's text layout sums advances in), so text
    // made of them is measured by adding table entries instead of laying it out again.
    struct TRealizedFont {
        TCanvasFont Key;
        int CharExtra = 0;
        QFont Font;
        std::optional<QFontMetrics> Metrics;
        std::optional<QFontMetricsF> MetricsF;
        int CellHeight = 0;                                    // ascent + descent
        std::vector<std::unique_ptr<int32_t[]>> AdvancePages;  // 256 pages of 256 code units; -1 = unknown
        int32_t Advance(char16_t C);
        // Sum of the advances when every code unit is one that needs no shaping; false otherwise.
        bool SimpleWidth(std::u16string_view Text, int64_t& Width64);
        // SimpleWidth of Text, answered from the running sums of the last text measured when Text is a
        // part of it: a line break search measures many prefixes of one run of text, and the next line
        // starts inside that run. The pointer only says where to look; the code units are compared.
        bool RunWidth(std::u16string_view Text, int64_t& Width64);
        const char16_t* RunAddress = nullptr;  // where the last text measured with RunWidth was
        std::u16string RunText;                // its code units
        std::vector<int64_t> RunSum;           // RunSum[i]: the advances of RunText[0..i]
        // For PDF pages: the font in design units, made when first drawn there (null: not usable).
        std::unique_ptr<TPdfTextFont> PdfText;
        bool PdfTextTried = false;
        TRealizedFont();
        ~TRealizedFont();
    };
    struct TSavedClip {
        bool Enabled;
        QRegion Region;
        QTransform Transform;
    };

    void Init(int PPIX, int PPIY);
    TRealizedFont& Realize();
    int ShapedWidth(TRealizedFont& Font, std::u16string_view Text);
    void UsePen(bool Fill);  // pen and brush for outlines (Fill: also the brush)
    QPen MakePen() const;
    QBrush MakeBrush() const;
    void FillCell(int X, int Y, int Width);
    void DrawRun(int X, int Y, std::u16string_view Text, bool Rtl, const int* Dx);
    // Draws Text as a glyph run in design units on a PDF page; false (nothing drawn) when it cannot.
    bool DrawPdfGlyphs(TRealizedFont& Font, int X, int Baseline, std::u16string_view Text);
    // Text on a PDF page is drawn under a scale to design units, kept while text follows text so the
    // page gets one transformation instead of two per line. Everything else leaves it first.
    void EnterTextScale(qreal Scale);
    void LeaveTextScale() const;

    std::unique_ptr<QPainter> FOwnedPainter;
    QPainter* FPainter = nullptr;
    int FPPIX = 96, FPPIY = 96;
    QTransform FBaseTransform;
    std::optional<TRect> FUpdateRect;
    std::vector<TSavedClip> FClipStack;
    // The fonts realized last, the current one first (formatting switches between a few styles).
    std::vector<std::unique_ptr<TRealizedFont>> FRealized;
    mutable qreal FTextScale = 0;  // 0: the painter has the canvas's transformation
    QTransform FTextSavedTransform;
    std::vector<quint32> FGlyphs;  // reused by DrawPdfGlyphs
    std::vector<QPointF> FGlyphPositions;
};

struct TQImageHolder {
    std::unique_ptr<QImage> FImage;
};

// A canvas drawing into a TRasterImage; the image receives the drawing when the canvas is destroyed.
class TQtRasterCanvas : private TQImageHolder, public TQtCanvas {
public:
    TQtRasterCanvas(TRasterImage& Image, int PPIX, int PPIY);
    ~TQtRasterCanvas() override;

private:
    static QImage* Prepare(TQImageHolder& Holder, const TRasterImage& Image, int PPIX, int PPIY);
    TRasterImage& FTarget;
};

QImage ToQImage(const TRasterImage& Image);  // a deep copy, ARGB32
TRasterImage FromQImage(const QImage& Image);

// Called once after the application object exists: reports the screen's logical resolution to the
// platform layer and installs the image canvas factory.
void InstallQtCanvasSupport();

}  // namespace kvd::qt

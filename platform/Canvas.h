#pragma once
// The drawing surface that formatting, painting, printing and preview work on. Implementations: the Qt
// canvas (platform/qt/QtCanvas.h) over a widget, an image, a printer or a picture; in tests a canvas with
// fixed character metrics and one that records its draw calls (tests/support/TestCanvas.h).
//
// Coordinates are logical units; without a mapping (see SetMapping) they are device pixels. Text is UTF-16
// (one entry per UTF-16 code unit in every per-character array) or ANSI bytes in the code page of the
// font's character set (the *A functions; one entry per byte).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CodePages.h"
#include "platform/Colors.h"
#include "platform/Font.h"
#include "platform/Geometry.h"
#include "platform/Raster.h"

namespace kvd {

class TGraphic;

// Font style bits: 1 bold, 2 italic, 4 underline, 8 strike-out (the values of TFontStyle in the style
// sheet, so a style's Style can be assigned directly).
using TCanvasFontStyles = uint8_t;
constexpr TCanvasFontStyles cfsBold = 1;
constexpr TCanvasFontStyles cfsItalic = 2;
constexpr TCanvasFontStyles cfsUnderline = 4;
constexpr TCanvasFontStyles cfsStrikeOut = 8;

// The font a canvas draws and measures with. Height follows the usual device font rule: negative = the
// character (em) height in pixels, positive = the cell height (ascent + descent), 0 = a default size.
// Size is derived from Height through PixelsPerInch, so a font made for a 600 dpi printer holds a larger
// Height for the same Size.
struct TCanvasFont {
    std::string Name = "Arial";  // face name, UTF-8
    int Height = -13;
    int PixelsPerInch = 96;
    TCanvasFontStyles Style = 0;
    uint8_t Charset = 1;  // the default character set
    TColor Color = clWindowText;
    TFontPitch Pitch = fpDefault;
    // Average character width to stretch or squeeze the font to; 0 = the face's natural width.
    int Width = 0;

    int Size() const;          // points, rounded half away from zero
    void SetSize(int Points);  // Height = -round(Points * PixelsPerInch / 72)
    bool Bold() const { return Style & cfsBold; }
    bool Italic() const { return Style & cfsItalic; }
    bool Underline() const { return Style & cfsUnderline; }
    bool StrikeOut() const { return Style & cfsStrikeOut; }
    friend bool operator==(const TCanvasFont&, const TCanvasFont&) = default;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
    friend bool operator==(const TPen&, const TPen&) = default;
};

enum TBrushStyle {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    friend bool operator==(const TBrush&, const TBrush&) = default;
};

// Metrics of the current font in logical units.
struct TTextMetric {
    int tmHeight = 0;  // ascent + descent
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;  // tmHeight minus the em height
    int tmExternalLeading = 0;  // recommended gap between lines
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
    int tmWeight = 400;
    bool tmItalic = false;
    bool tmUnderlined = false;
    bool tmStruckOut = false;
    uint8_t tmCharSet = 1;
    friend bool operator==(const TTextMetric&, const TTextMetric&) = default;
};

// The outline metrics the style sheet needs for underlines and overlines.
struct TOutlineMetric {
    int UnderscorePosition = 0;  // distance of the underline above the baseline (negative: below it)
    int UnderscoreSize = 1;      // line thickness
    int StrikeoutPosition = 0;
    int StrikeoutSize = 1;
};

// ExtTextOut options.
enum : unsigned {
    etoOpaque = 2,        // fill the rectangle with the brush colour first
    etoClipped = 4,       // clip the text to the rectangle
    etoRtlReading = 0x80  // right-to-left reading order
};

// Maps logical coordinates onto device coordinates: device = ViewportOrg + (logical - WindowOrg) *
// ViewportExt / WindowExt, per axis. The default is the identity (one logical unit per device pixel).
struct TMapping {
    TPoint WindowOrg;
    TSize WindowExt{1, 1};
    TPoint ViewportOrg;
    TSize ViewportExt{1, 1};
    bool IsIdentity() const {
        return WindowOrg == TPoint{} && ViewportOrg == TPoint{} && WindowExt.cx == ViewportExt.cx &&
               WindowExt.cy == ViewportExt.cy;
    }
    friend bool operator==(const TMapping&, const TMapping&) = default;
};

class TCanvas {
public:
    virtual ~TCanvas() = default;

    // Drawing state. Changes to Font(), Pen() and Brush() take effect at the next call that uses them.
    TCanvasFont& Font() { return FFont; }
    const TCanvasFont& Font() const { return FFont; }
    TPen& Pen() { return FPen; }
    TBrush& Brush() { return FBrush; }
    const TPen& Pen() const { return FPen; }
    const TBrush& Brush() const { return FBrush; }
    void SetFont(const TCanvasFont& Font) { FFont = Font; }

    // Pixels added after every character when text is measured and drawn.
    int TextCharacterExtra() const { return FCharExtra; }
    void SetTextCharacterExtra(int Extra) { FCharExtra = Extra; }
    // Right-to-left reading order for TextOut (ExtTextOut takes etoRtlReading per call).
    bool RightToLeftReading() const { return FRtlReading; }
    void SetRightToLeftReading(bool Rtl) { FRtlReading = Rtl; }

    // Resolution of the device in pixels per inch.
    virtual int PixelsPerInchX() const = 0;
    virtual int PixelsPerInchY() const = 0;
    // Size of the drawing surface in device pixels.
    virtual TSize DeviceSize() const = 0;

    // --- Text. The text's cell has its top-left corner at (X, Y). Unless the brush is clear, TextOut
    // fills the cell (the text's extent by the font's height) with the brush colour first.
    virtual void TextOut(int X, int Y, std::u16string_view Text) = 0;
    // Dx, when given, holds one advance per code unit: the distance from its origin to the next one's.
    virtual void ExtTextOut(int X, int Y, unsigned Options, const TRect* Rect, std::u16string_view Text,
                            const int* Dx) = 0;
    // Width and height (the font's cell height) of the text, character extra spacing included.
    virtual TSize TextExtent(std::u16string_view Text) = 0;
    // Cumulative widths: Out[i] = width of the first i + 1 code units. Out.size() == Text.size().
    virtual void CharExtents(std::u16string_view Text, std::vector<int>& Out) = 0;
    virtual TTextMetric TextMetrics() = 0;
    // False when the font has no outline metrics (the caller then uses 1-pixel lines).
    virtual bool OutlineMetrics(TOutlineMetric& Out) = 0;

    int TextWidth(std::u16string_view Text) { return TextExtent(Text).cx; }
    int TextHeight(std::u16string_view Text) { return TextExtent(Text).cy; }
    // The fit search: how many code units of Text fit into MaxExtent pixels. When Partial is given it
    // receives the cumulative widths of the fitting code units (Partial->size() == result).
    int TextFit(std::u16string_view Text, int MaxExtent, std::vector<int>* Partial = nullptr);

    // ANSI forms: the bytes are decoded with the code page of the font's character set.
    void TextOutA(int X, int Y, std::string_view Text);
    void ExtTextOutA(int X, int Y, unsigned Options, const TRect* Rect, std::string_view Text, const int* Dx);
    TSize TextExtentA(std::string_view Text);
    void CharExtentsA(std::string_view Text, std::vector<int>& Out);  // one entry per byte
    int TextFitA(std::string_view Text, int MaxExtent, std::vector<int>* Partial = nullptr);
    std::u16string DecodeAnsi(std::string_view Text) const;

    // --- Lines and shapes. Pen and brush as set; rectangles exclude their right and bottom edges.
    virtual void MoveTo(int X, int Y) { FPenPos = {X, Y}; }
    // A line from the pen position to (X, Y), without the end pixel; the pen position moves there.
    virtual void LineTo(int X, int Y) = 0;
    TPoint PenPos() const { return FPenPos; }
    // Outline with the pen, interior with the brush. With a clear pen the filled area is one pixel
    // smaller on the right and bottom (so callers that want the whole area extend it by one).
    virtual void Rectangle(const TRect& R) = 0;
    virtual void Ellipse(const TRect& R) = 0;
    virtual void Polygon(const std::vector<TPoint>& Points) = 0;
    virtual void Polyline(const std::vector<TPoint>& Points) = 0;
    // Fills with the brush (nothing when the brush is clear); no outline.
    virtual void FillRect(const TRect& R) = 0;
    // A one-pixel frame in the brush colour.
    virtual void FrameRect(const TRect& R) = 0;
    // The dotted frame of a focused element, drawn so that drawing it twice restores the pixels where
    // the device allows.
    virtual void DrawFocusRect(const TRect& R) = 0;

    // --- Pictures.
    // The image at its own size (logical units = pixels of the image), alpha blended.
    virtual void DrawRaster(int X, int Y, const TRasterImage& Image) = 0;
    virtual void StretchDrawRaster(const TRect& R, const TRasterImage& Image) = 0;
    // Fills R with copies of Image, each stretched to TileSize, on a grid through Origin (copies that
    // only partly meet R are clipped to it). The base draws the copies one by one.
    virtual void TileRaster(const TRect& R, const TRasterImage& Image, TPoint Origin, TSize TileSize);
    // A graphic draws itself into a rectangle: Draw at its natural size, StretchDraw into R.
    void Draw(int X, int Y, const TGraphic& Graphic);
    void StretchDraw(const TRect& R, const TGraphic& Graphic);

    // --- Clipping (logical coordinates).
    // The bounding box of the area drawing may change.
    virtual TRect ClipRect() const = 0;
    virtual void IntersectClipRect(const TRect& R) = 0;
    // Removes every clip (the whole surface can be drawn on).
    virtual void ResetClip() = 0;
    // A stack of saved clip areas.
    virtual void SaveClip() = 0;
    virtual void RestoreClip() = 0;

    // --- Mapping of a logical window onto a device viewport (the print preview's scaled page).
    virtual void SetMapping(const TMapping& Mapping) { FMapping = Mapping; }
    void ResetMapping() { SetMapping(TMapping{}); }
    const TMapping& Mapping() const { return FMapping; }
    TPoint LogicalToDevice(TPoint P) const;
    TPoint DeviceToLogical(TPoint P) const;

protected:
    TCanvasFont FFont;
    TPen FPen;
    TBrush FBrush;
    TPoint FPenPos;
    int FCharExtra = 0;
    bool FRtlReading = false;
    TMapping FMapping;
};

// The screen's resolution (logical pixels per inch), which style lengths are measured in. 96 until the
// window system layer reports the real value at start.
int ScreenPixelsPerInchX();
int ScreenPixelsPerInchY();
void SetScreenPixelsPerInch(int X, int Y);

// Canvases on raster images, for code that must draw into a bitmap without knowing the window system
// (controls printed as images, cached pages). The window system layer installs the factory at start;
// CreateImageCanvas raises EInvalidOperation when none is installed. The image receives the drawing when
// the canvas is destroyed. PPI 0 = the screen's resolution.
using TImageCanvasFactory = std::function<std::unique_ptr<TCanvas>(TRasterImage& Image, int PPIX, int PPIY)>;
// Returns the factory it replaces.
TImageCanvasFactory SetImageCanvasFactory(TImageCanvasFactory Factory);
std::unique_ptr<TCanvas> CreateImageCanvas(TRasterImage& Image, int PPIX = 0, int PPIY = 0);

}  // namespace kvd

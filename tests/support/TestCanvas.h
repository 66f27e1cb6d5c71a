#pragma once
// Canvases for layout, painting and printing tests: exact, font-independent numbers without a display.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Canvas.h"

namespace kvd::test {

// Every character is CharWidth pixels wide (unless given its own width), every font has the same ascent
// and descent. When the font asks for an average character width (TCanvasFont::Width > 0), widths are
// scaled by Width / CharWidth. Character extra spacing is added after every character. Drawing does
// nothing; see TRecordingCanvas.
class TFixedMetricsCanvas : public TCanvas {
public:
    explicit TFixedMetricsCanvas(int CharWidth = 8, int Ascent = 10, int Descent = 3, int PPIX = 96,
                                 int PPIY = 96);

    void SetCharWidth(char16_t Ch, int Width) { FWidths[Ch] = Width; }
    void SetLeading(int Internal, int External) {
        FInternalLeading = Internal;
        FExternalLeading = External;
    }
    void SetDeviceSize(TSize Size) { FDeviceSize = Size; }
    // Underline position (above the baseline, negative below) and thickness; Available false makes
    // OutlineMetrics fail, as for a font without outline metrics.
    void SetOutline(int Position, int Thickness, bool Available = true) {
        FOutline.UnderscorePosition = Position;
        FOutline.UnderscoreSize = Thickness;
        FOutlineAvailable = Available;
    }
    int CharWidthOf(char16_t Ch) const;
    // Number of text measurements made (TextExtent, CharExtents) since construction.
    int MeasureCount() const { return FMeasureCount; }

    int PixelsPerInchX() const override { return FPPIX; }
    int PixelsPerInchY() const override { return FPPIY; }
    TSize DeviceSize() const override { return FDeviceSize; }

    void TextOut(int, int, std::u16string_view) override {}
    void ExtTextOut(int, int, unsigned, const TRect*, std::u16string_view, const int*) override {}
    TSize TextExtent(std::u16string_view Text) override;
    void CharExtents(std::u16string_view Text, std::vector<int>& Out) override;
    TTextMetric TextMetrics() override;
    bool OutlineMetrics(TOutlineMetric& Out) override;

    void LineTo(int X, int Y) override { FPenPos = {X, Y}; }
    void Rectangle(const TRect&) override {}
    void Ellipse(const TRect&) override {}
    void Polygon(const std::vector<TPoint>&) override {}
    void Polyline(const std::vector<TPoint>&) override {}
    void FillRect(const TRect&) override {}
    void FrameRect(const TRect&) override {}
    void DrawFocusRect(const TRect&) override {}
    void DrawRaster(int, int, const TRasterImage&) override {}
    void StretchDrawRaster(const TRect&, const TRasterImage&) override {}

    TRect ClipRect() const override;
    void IntersectClipRect(const TRect& R) override;
    void ResetClip() override { FClip.reset(); }
    void SaveClip() override { FClipStack.push_back(FClip); }
    void RestoreClip() override;

protected:
    int FCharWidth, FAscent, FDescent, FPPIX, FPPIY;
    int FInternalLeading = 0, FExternalLeading = 0;
    TSize FDeviceSize{1000, 1000};
    TOutlineMetric FOutline{-2, 1, 4, 1};
    bool FOutlineAvailable = true;
    std::map<char16_t, int> FWidths;
    int FMeasureCount = 0;
    std::optional<TRect> FClip;  // logical coordinates; none = the whole surface
    std::vector<std::optional<TRect>> FClipStack;
};

// One recorded call with the drawing state it was made in.
struct TDrawCall {
    std::string Op;              // "TextOut", "ExtTextOut", "LineTo", "Rectangle", "FillRect", ...
    TRect Rect;                  // the rectangle argument, or (x, y, x, y) for a point
    std::vector<TPoint> Points;  // LineTo: from, to; Polygon/Polyline: the points
    std::u16string Text;
    std::vector<int> Dx;
    unsigned Options = 0;
    TCanvasFont Font;
    TPen Pen;
    TBrush Brush;
    int CharExtra = 0;
    bool RtlReading = false;
    TMapping Mapping;
    const TRasterImage* Image = nullptr;  // valid only while the caller keeps the image

    // A compact form for assertions, e.g. `TextOut(10,20,"abc")`, `LineTo(0,5-40,5)`,
    // `FillRect(0,0,10,10)`, `Polygon(1,2 3,4 5,6)`.
    std::string ToString() const;
};

class TRecordingCanvas : public TFixedMetricsCanvas {
public:
    using TFixedMetricsCanvas::TFixedMetricsCanvas;

    const std::vector<TDrawCall>& Calls() const { return FCalls; }
    void Clear() { FCalls.clear(); }
    // ToString() of every call, or of the calls whose Op is one of Ops (comma separated).
    std::vector<std::string> Log(const std::string& Ops = "") const;

    void TextOut(int X, int Y, std::u16string_view Text) override;
    void ExtTextOut(int X, int Y, unsigned Options, const TRect* Rect, std::u16string_view Text,
                    const int* Dx) override;
    void LineTo(int X, int Y) override;
    void Rectangle(const TRect& R) override { AddRect("Rectangle", R); }
    void Ellipse(const TRect& R) override { AddRect("Ellipse", R); }
    void Polygon(const std::vector<TPoint>& Points) override;
    void Polyline(const std::vector<TPoint>& Points) override;
    void FillRect(const TRect& R) override { AddRect("FillRect", R); }
    void FrameRect(const TRect& R) override { AddRect("FrameRect", R); }
    void DrawFocusRect(const TRect& R) override { AddRect("DrawFocusRect", R); }
    void DrawRaster(int X, int Y, const TRasterImage& Image) override;
    void StretchDrawRaster(const TRect& R, const TRasterImage& Image) override;
    void IntersectClipRect(const TRect& R) override;
    void ResetClip() override;
    void SaveClip() override;
    void RestoreClip() override;
    void SetMapping(const TMapping& Mapping) override;

private:
    TDrawCall& Add(const char* Op);
    void AddRect(const char* Op, const TRect& R) { Add(Op).Rect = R; }
    std::vector<TDrawCall> FCalls;
};

}  // namespace kvd::test

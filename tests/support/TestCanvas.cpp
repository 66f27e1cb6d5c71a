/*
 * Measures text from fixed per-character widths and records drawing calls for assertions.
 * TFixedMetricsCanvas derives every width from CharWidthOf, so TextExtent, CharExtents and
 * TextMetrics agree with one another. It keeps the clip as an optional logical rectangle with a
 * stack of saved clips. TRecordingCanvas passes clip changes to that base and, through Add,
 * appends each call to FCalls with a copy of the font, pen, brush, spacing, reading order and
 * mapping current at that moment. ToString and Log turn the list into short strings a test
 * compares.
 */
#include "tests/support/TestCanvas.h"

#include <algorithm>
#include <sstream>

#include "platform/CodePages.h"
#include "platform/MulDiv.h"

namespace kvd::test {

TFixedMetricsCanvas::TFixedMetricsCanvas(int CharWidth, int Ascent, int Descent, int PPIX, int PPIY)
    : FCharWidth(CharWidth), FAscent(Ascent), FDescent(Descent), FPPIX(PPIX), FPPIY(PPIY) {
    // The font starts at size 10 with PixelsPerInch already set to the canvas's vertical
    // resolution.
    FFont.PixelsPerInch = PPIY;
    FFont.SetSize(10);
}

int TFixedMetricsCanvas::CharWidthOf(char16_t Ch) const {
    auto it = FWidths.find(Ch);
    int w = it != FWidths.end() ? it->second : FCharWidth;
    // A width given with SetCharWidth is scaled too: with CharWidth 8 and a font Width of 12, a
    // 4-pixel character measures MulDiv(4, 12, 8) = 6.
    if (FFont.Width > 0 && FCharWidth > 0) w = MulDiv(w, FFont.Width, FCharWidth);
    return w;
}

TSize TFixedMetricsCanvas::TextExtent(std::u16string_view Text) {
    ++FMeasureCount;
    int w = 0;
    // Extra spacing follows every character, the last one included: "ab" at 8 pixels with
    // FCharExtra 1 measures 18. The height is always ascent plus descent.
    for (char16_t c : Text) w += CharWidthOf(c) + FCharExtra;
    return {w, FAscent + FDescent};
}

void TFixedMetricsCanvas::CharExtents(std::u16string_view Text, std::vector<int>& Out) {
    ++FMeasureCount;
    Out.resize(Text.size());
    int w = 0;
    // Out holds running right edges, not single widths: "ab" at 8 pixels with FCharExtra 1 gives
    // 9, 18. Empty text leaves Out empty.
    for (size_t i = 0; i < Text.size(); ++i) {
        w += CharWidthOf(Text[i]) + FCharExtra;
        Out[i] = w;
    }
}

TTextMetric TFixedMetricsCanvas::TextMetrics() {
    TTextMetric m;
    m.tmAscent = FAscent;
    m.tmDescent = FDescent;
    m.tmHeight = FAscent + FDescent;
    m.tmInternalLeading = FInternalLeading;
    m.tmExternalLeading = FExternalLeading;
    m.tmAveCharWidth = CharWidthOf(u'x');
    // Starts from character 0's width, which is the default width unless SetCharWidth gave
    // character 0 its own. It then takes the widest of the characters that have their own widths.
    int maxW = CharWidthOf(0);
    for (auto& [ch, w] : FWidths) maxW = std::max(maxW, CharWidthOf(ch));
    m.tmMaxCharWidth = maxW;
    m.tmWeight = FFont.Bold() ? 700 : 400;
    m.tmItalic = FFont.Italic();
    m.tmUnderlined = FFont.Underline();
    m.tmStruckOut = FFont.StrikeOut();
    m.tmCharSet = FFont.Charset;
    return m;
}

bool TFixedMetricsCanvas::OutlineMetrics(TOutlineMetric& Out) {
    if (!FOutlineAvailable) return false;
    Out = FOutline;
    return true;
}

TRect TFixedMetricsCanvas::ClipRect() const {
    // The device surface's corners are mapped to logical coordinates, so the whole-surface clip
    // follows the current mapping.
    TPoint a = DeviceToLogical({0, 0});
    TPoint b = DeviceToLogical({FDeviceSize.cx, FDeviceSize.cy});
    TRect all{a.X, a.Y, b.X, b.Y};
    return FClip ? IntersectRect(*FClip, all) : all;
}

// A clip only narrows until ResetClip or RestoreClip: a new rectangle is intersected with the
// current clip, or becomes the clip when there is none.
void TFixedMetricsCanvas::IntersectClipRect(const TRect& R) { FClip = FClip ? IntersectRect(*FClip, R) : R; }

void TFixedMetricsCanvas::RestoreClip() {
    // With no saved clip, the current clip stays as it is.
    if (FClipStack.empty()) return;
    FClip = FClipStack.back();
    FClipStack.pop_back();
}

// ---------------------------------------------------------------------------------------------------

std::string TDrawCall::ToString() const {
    std::ostringstream s;
    s << Op << '(';
    auto rect = [&] { s << Rect.Left << ',' << Rect.Top << ',' << Rect.Right << ',' << Rect.Bottom; };
    // Text calls print the position and the text as UTF-8. The rectangle passed to ExtTextOut is
    // kept in Points but is not printed.
    if (Op == "TextOut" || Op == "ExtTextOut") {
        s << Rect.Left << ',' << Rect.Top << ",\"" << Utf16ToUtf8(Text) << '"';
        if (!Dx.empty()) {
            s << ",dx=";
            for (size_t i = 0; i < Dx.size(); ++i) s << (i ? " " : "") << Dx[i];
        }
    } else if (Op == "LineTo") {
        // Needs two entries in Points; LineTo always records both.
        s << Points[0].X << ',' << Points[0].Y << '-' << Points[1].X << ',' << Points[1].Y;
    } else if (Op == "Polygon" || Op == "Polyline") {
        for (size_t i = 0; i < Points.size(); ++i) s << (i ? " " : "") << Points[i].X << ',' << Points[i].Y;
    } else if (Op == "SaveClip" || Op == "RestoreClip" || Op == "ResetClip") {
    } else if (Op == "SetMapping") {
        s << Mapping.WindowOrg.X << ',' << Mapping.WindowOrg.Y << ' ' << Mapping.WindowExt.cx << 'x'
          << Mapping.WindowExt.cy << "->" << Mapping.ViewportOrg.X << ',' << Mapping.ViewportOrg.Y << ' '
          << Mapping.ViewportExt.cx << 'x' << Mapping.ViewportExt.cy;
    } else {
        // Every other Op prints its Rect, e.g. `FillRect(0,0,10,10)`. For DrawRaster, that Rect is
        // built from its position and the image size.
        rect();
    }
    s << ')';
    return s.str();
}

std::vector<std::string> TRecordingCanvas::Log(const std::string& Ops) const {
    std::vector<std::string> wanted;
    std::istringstream in(Ops);
    // Empty pieces are dropped, so "TextOut,,LineTo" selects two ops and an empty string selects
    // every call.
    for (std::string op; std::getline(in, op, ',');)
        if (!op.empty()) wanted.push_back(op);
    std::vector<std::string> out;
    for (const TDrawCall& c : FCalls)
        if (wanted.empty() || std::find(wanted.begin(), wanted.end(), c.Op) != wanted.end())
            out.push_back(c.ToString());
    return out;
}

TDrawCall& TRecordingCanvas::Add(const char* Op) {
    TDrawCall c;
    c.Op = Op;
    c.Font = FFont;
    c.Pen = FPen;
    c.Brush = FBrush;
    c.CharExtra = FCharExtra;
    c.RtlReading = FRtlReading;
    c.Mapping = FMapping;
    // The returned reference points into FCalls and stays valid only until the next Add, so each
    // caller fills its fields at once.
    FCalls.push_back(std::move(c));
    return FCalls.back();
}

void TRecordingCanvas::TextOut(int X, int Y, std::u16string_view Text) {
    TDrawCall& c = Add("TextOut");
    c.Rect = {X, Y, X, Y};
    c.Text = Text;
}

void TRecordingCanvas::ExtTextOut(int X, int Y, unsigned Options, const TRect* Rect, std::u16string_view Text,
                                  const int* Dx) {
    TDrawCall& c = Add("ExtTextOut");
    c.Rect = {X, Y, X, Y};
    c.Text = Text;
    c.Options = Options;
    // Exactly Text.size() entries are copied from Dx.
    if (Dx) c.Dx.assign(Dx, Dx + Text.size());
    if (Rect) c.Points = {{Rect->Left, Rect->Top}, {Rect->Right, Rect->Bottom}};
}

void TRecordingCanvas::LineTo(int X, int Y) {
    TDrawCall& c = Add("LineTo");
    // The segment starts at the pen position left by the previous LineTo.
    c.Points = {FPenPos, {X, Y}};
    FPenPos = {X, Y};
}

void TRecordingCanvas::Polygon(const std::vector<TPoint>& Points) { Add("Polygon").Points = Points; }
void TRecordingCanvas::Polyline(const std::vector<TPoint>& Points) { Add("Polyline").Points = Points; }

void TRecordingCanvas::DrawRaster(int X, int Y, const TRasterImage& Image) {
    TDrawCall& c = Add("DrawRaster");
    c.Rect = Bounds(X, Y, Image.Width(), Image.Height());
    c.Image = &Image;
}

void TRecordingCanvas::StretchDrawRaster(const TRect& R, const TRasterImage& Image) {
    TDrawCall& c = Add("StretchDrawRaster");
    c.Rect = R;
    c.Image = &Image;
}

void TRecordingCanvas::IntersectClipRect(const TRect& R) {
    // The base updates the clip state that ClipRect reports; the record only notes the call and
    // its rectangle.
    TFixedMetricsCanvas::IntersectClipRect(R);
    AddRect("IntersectClipRect", R);
}

void TRecordingCanvas::ResetClip() {
    TFixedMetricsCanvas::ResetClip();
    Add("ResetClip");
}

void TRecordingCanvas::SaveClip() {
    TFixedMetricsCanvas::SaveClip();
    Add("SaveClip");
}

void TRecordingCanvas::RestoreClip() {
    TFixedMetricsCanvas::RestoreClip();
    Add("RestoreClip");
}

void TRecordingCanvas::SetMapping(const TMapping& Mapping) {
    TFixedMetricsCanvas::SetMapping(Mapping);
    // Add copies the canvas's mapping after the base call, and that copy is what ToString prints
    // for this entry.
    Add("SetMapping");
}

}  // namespace kvd::test

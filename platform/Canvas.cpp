/*
 * Implements the non-virtual parts of TCanvas: font size conversion, the ANSI text forms, the fit
 * search, tiling, and conversion between logical and device coordinates. It also keeps the
 * process-wide screen resolution and image-canvas factory behind one mutex. The ANSI forms decode
 * the bytes with the code page of the font's character set. They turn per-byte arrays into
 * per-code-unit arrays through a byte-to-unit map, so each byte is tied to the character it
 * belongs to.
 */
#include "platform/Canvas.h"

#include <cmath>
#include <cstdlib>
#include <mutex>

#include "platform/CodePages.h"
#include "platform/Exceptions.h"
#include "platform/Graphic.h"
#include "platform/MulDiv.h"

namespace kvd {

// Height is negative for an em height in pixels, so negating the product gives points. Example:
// Height -13 at 96 ppi gives -MulDiv(-13, 72, 96), that is -(-9.75 rounded to -10), which is 10
// points. A non-positive PixelsPerInch returns 0 rather than dividing by zero.
int TCanvasFont::Size() const {
    if (PixelsPerInch <= 0) return 0;
    return -MulDiv(Height, 72, PixelsPerInch);
}

// Always stores a negative (em) Height. Example: 10 points at 96 ppi gives -MulDiv(10, 96, 72),
// that is -(13.33 rounded to 13), which is -13.
void TCanvasFont::SetSize(int Points) { Height = -MulDiv(Points, PixelsPerInch, 72); }

namespace {

// Lead bytes of the double-byte code pages; every other page has one byte per character.
bool IsLeadByte(int CodePage, uint8_t b) {
    // Only these five code pages have lead bytes; for every other page this returns false, so each
    // byte counts as a whole character.
    switch (CodePage) {
        case 932:
            return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        case 936:
        case 949:
        case 950:
            return b >= 0x81 && b <= 0xFE;
        case 1361:
            return (b >= 0x84 && b <= 0xD3) || (b >= 0xD8 && b <= 0xDE) || (b >= 0xE0 && b <= 0xF9);
        default:
            return false;
    }
}

// Decoded ANSI text with, for every byte, the index of the first UTF-16 unit of its character.
struct TDecoded {
    std::u16string Text;
    std::vector<size_t> UnitOfByte;  // size = bytes + 1 (the last entry is Text.size())
};

// The fast path applies when no byte is a lead byte and every byte decoded to exactly one unit;
// the map is then the identity. Example: "abc" gives UnitOfByte {0, 1, 2, 3}.
TDecoded Decode(int CodePage, std::string_view Bytes) {
    TDecoded d;
    d.Text = AnsiToUnicode(CodePage, Bytes);
    bool dbcs = false;
    for (char c : Bytes)
        if (IsLeadByte(CodePage, static_cast<uint8_t>(c))) dbcs = true;
    if (!dbcs && d.Text.size() == Bytes.size()) {
        d.UnitOfByte.resize(Bytes.size() + 1);
        for (size_t i = 0; i <= Bytes.size(); ++i) d.UnitOfByte[i] = i;
        return d;
    }
    // Characters of more than one byte (or single bytes that decode to more than one unit): decode
    // character by character so every byte knows its character.
    d.Text.clear();
    d.UnitOfByte.assign(Bytes.size() + 1, 0);
    size_t i = 0;
    while (i < Bytes.size()) {
        // A lead byte in the last position has no trail byte, so it is decoded alone. Example:
        // bytes [lead, trail, 'a'] decode to two units with UnitOfByte {0, 0, 1, 2}.
        size_t n = (IsLeadByte(CodePage, static_cast<uint8_t>(Bytes[i])) && i + 1 < Bytes.size()) ? 2 : 1;
        size_t first = d.Text.size();
        d.Text += AnsiToUnicode(CodePage, Bytes.substr(i, n));
        for (size_t k = 0; k < n; ++k) d.UnitOfByte[i + k] = first;
        i += n;
    }
    // The end entry lets callers find where the last character ends without a bounds check.
    d.UnitOfByte[Bytes.size()] = d.Text.size();
    return d;
}

}  // namespace

std::u16string TCanvas::DecodeAnsi(std::string_view Text) const {
    return AnsiToUnicode(CharsetToCodePage(FFont.Charset), Text);
}

// CharExtents is cumulative, so the first entry above MaxExtent ends the fit. Example: extents {5,
// 11, 18} with MaxExtent 12 give 2, and Partial becomes {5, 11}. Empty text gives 0.
int TCanvas::TextFit(std::u16string_view Text, int MaxExtent, std::vector<int>* Partial) {
    std::vector<int> ext;
    CharExtents(Text, ext);
    int fit = 0;
    while (fit < static_cast<int>(ext.size()) && ext[fit] <= MaxExtent) ++fit;
    if (Partial) Partial->assign(ext.begin(), ext.begin() + fit);
    return fit;
}

void TCanvas::TextOutA(int X, int Y, std::string_view Text) { TextOut(X, Y, DecodeAnsi(Text)); }

void TCanvas::ExtTextOutA(int X, int Y, unsigned Options, const TRect* Rect, std::string_view Text,
                          const int* Dx) {
    if (!Dx) {
        ExtTextOut(X, Y, Options, Rect, DecodeAnsi(Text), nullptr);
        return;
    }
    // Dx has one entry per byte, but ExtTextOut wants one per code unit. Example: a two-byte
    // character with Dx {7, 7} gets an advance of 14 on its single unit. Any further units of a
    // character keep 0.
    TDecoded d = Decode(CharsetToCodePage(FFont.Charset), Text);
    // A character's advance is the sum of its bytes' advances, given to its first code unit.
    std::vector<int> dx(d.Text.size(), 0);
    for (size_t b = 0; b < Text.size(); ++b)
        if (d.UnitOfByte[b] < dx.size()) dx[d.UnitOfByte[b]] += Dx[b];
    ExtTextOut(X, Y, Options, Rect, d.Text, dx.data());
}

TSize TCanvas::TextExtentA(std::string_view Text) { return TextExtent(DecodeAnsi(Text)); }

// Each byte scans forward to the first byte of the next character and reports the cumulative
// extent of the unit just before it. Example: UnitOfByte {0, 0, 1, 2} with unit extents {12, 18}
// gives Out {12, 12, 18}.
void TCanvas::CharExtentsA(std::string_view Text, std::vector<int>& Out) {
    TDecoded d = Decode(CharsetToCodePage(FFont.Charset), Text);
    std::vector<int> ext;
    CharExtents(d.Text, ext);
    Out.assign(Text.size(), 0);
    for (size_t b = 0; b < Text.size(); ++b) {
        // Every byte of a character reports the extent at the character's end, so a fit never splits one.
        size_t next = d.UnitOfByte[b];
        size_t b2 = b;
        while (b2 < Text.size() && d.UnitOfByte[b2] == next) ++b2;
        size_t endUnit = d.UnitOfByte[b2];
        Out[b] = endUnit == 0 ? 0 : ext[endUnit - 1];
    }
}

// With the per-byte extents from CharExtentsA, the fit stops before a character, never between its
// bytes. Example: Out {12, 12, 18} with MaxExtent 15 gives 2, both bytes of the first character.
int TCanvas::TextFitA(std::string_view Text, int MaxExtent, std::vector<int>* Partial) {
    std::vector<int> ext;
    CharExtentsA(Text, ext);
    int fit = 0;
    while (fit < static_cast<int>(ext.size()) && ext[fit] <= MaxExtent) ++fit;
    if (Partial) Partial->assign(ext.begin(), ext.begin() + fit);
    return fit;
}

// Natural size means the graphic's own Width and Height, placed at (X, Y).
void TCanvas::Draw(int X, int Y, const TGraphic& Graphic) {
    Graphic.Draw(*this, Bounds(X, Y, Graphic.Width(), Graphic.Height()));
}

void TCanvas::StretchDraw(const TRect& R, const TGraphic& Graphic) { Graphic.Draw(*this, R); }

void TCanvas::TileRaster(const TRect& R, const TRasterImage& Image, TPoint Origin, TSize TileSize) {
    if (R.IsEmpty() || Image.Empty() || TileSize.cx <= 0 || TileSize.cy <= 0) return;
    // Floor division: the grid may start left of or above R.
    auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    // R's right and bottom edges are excluded, hence the -1. Example: R from 0 to 25, Origin.X -5
    // and tile 10 give i0 = floorDiv(5, 10) = 0 and i1 = floorDiv(29, 10) = 2. The tiles start at
    // -5, 5 and 15.
    const int i0 = floorDiv(R.Left - Origin.X, TileSize.cx),
              i1 = floorDiv(R.Right - 1 - Origin.X, TileSize.cx);
    const int j0 = floorDiv(R.Top - Origin.Y, TileSize.cy),
              j1 = floorDiv(R.Bottom - 1 - Origin.Y, TileSize.cy);
    // Partial tiles are cut off by the clip, which is pushed here and popped after the loop, so
    // the caller's clip comes back unchanged.
    SaveClip();
    IntersectClipRect(R);
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
            const int x = Origin.X + i * TileSize.cx, y = Origin.Y + j * TileSize.cy;
            // A tile of the image's own size is drawn unscaled; any other size is stretched.
            if (TileSize.cx == Image.Width() && TileSize.cy == Image.Height())
                DrawRaster(x, y, Image);
            else
                StretchDrawRaster(Rect(x, y, x + TileSize.cx, y + TileSize.cy), Image);
        }
    RestoreClip();
}

namespace {
// A zero source extent would divide by zero, so every value then maps to the target origin.
// Example: WindowExt 100, ViewportExt 50, WindowOrg 0 and ViewportOrg 10 map 40 to 10 + 20 = 30.
int MapAxis(int v, int fromOrg, int fromExt, int toOrg, int toExt) {
    if (fromExt == 0) return toOrg;
    return toOrg + MulDiv(v - fromOrg, toExt, fromExt);
}
}  // namespace

TPoint TCanvas::LogicalToDevice(TPoint P) const {
    const TMapping& m = FMapping;
    return {MapAxis(P.X, m.WindowOrg.X, m.WindowExt.cx, m.ViewportOrg.X, m.ViewportExt.cx),
            MapAxis(P.Y, m.WindowOrg.Y, m.WindowExt.cy, m.ViewportOrg.Y, m.ViewportExt.cy)};
}

// This is the same formula with window and viewport swapped; MulDiv rounds, so a round trip may be
// off by one unit.
TPoint TCanvas::DeviceToLogical(TPoint P) const {
    const TMapping& m = FMapping;
    return {MapAxis(P.X, m.ViewportOrg.X, m.ViewportExt.cx, m.WindowOrg.X, m.WindowExt.cx),
            MapAxis(P.Y, m.ViewportOrg.Y, m.ViewportExt.cy, m.WindowOrg.Y, m.WindowExt.cy)};
}

namespace {
// This one mutex guards the screen resolution and the factory below.
std::mutex gPlatformMutex;
int gScreenPPIX = 96;
int gScreenPPIY = 96;
TImageCanvasFactory gImageCanvasFactory;
}  // namespace

int ScreenPixelsPerInchX() {
    std::lock_guard lock(gPlatformMutex);
    return gScreenPPIX;
}

int ScreenPixelsPerInchY() {
    std::lock_guard lock(gPlatformMutex);
    return gScreenPPIY;
}

void SetScreenPixelsPerInch(int X, int Y) {
    std::lock_guard lock(gPlatformMutex);
    // A non-positive value leaves that axis as it was.
    if (X > 0) gScreenPPIX = X;
    if (Y > 0) gScreenPPIY = Y;
}

// The previous factory is returned so a caller, such as a test, can put it back.
TImageCanvasFactory SetImageCanvasFactory(TImageCanvasFactory Factory) {
    std::lock_guard lock(gPlatformMutex);
    std::swap(gImageCanvasFactory, Factory);
    return Factory;
}

std::unique_ptr<TCanvas> CreateImageCanvas(TRasterImage& Image, int PPIX, int PPIY) {
    TImageCanvasFactory f;
    {
        std::lock_guard lock(gPlatformMutex);
        f = gImageCanvasFactory;
    }
    if (!f) throw EInvalidOperation("No canvas is available for drawing into images");
    return f(Image, PPIX > 0 ? PPIX : ScreenPixelsPerInchX(), PPIY > 0 ? PPIY : ScreenPixelsPerInchY());
}

}  // namespace kvd

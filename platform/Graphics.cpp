/*
 * Implements the stored picture classes. Each one keeps its stream bytes in FData, checks them
 * with its own Parse when loaded, and decodes its pixels lazily through a shared decoded-image
 * slot when drawn. LoadFromStream and SetRaster both go through LoadFromBytes, which empties the
 * graphic before loading and again if Parse fails. Bitmaps find their pixels from the BMP file
 * header and the dib helpers, and icons pick one image from the ICO directory. Metafiles only walk
 * their records to size themselves, then draw through the installed player or the placeholder. The
 * registration functions make the classes creatable by name.
 */
#include "platform/Graphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <typeinfo>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Dib.h"
#include "platform/GifImage.h"
#include "platform/JpegImage.h"
#include "platform/MetafileSvg.h"
#include "platform/PngImage.h"

namespace kvd {

using dib::Get16;
using dib::Get32;

namespace {

const uint8_t* U8(std::string_view s) { return reinterpret_cast<const uint8_t*>(s.data()); }

}  // namespace

// The product is taken in 64 bits, so sides within kMaxPictureSide cannot overflow. For example,
// 16384 x 16384 passes the side test, but its 268435456 pixels exceed kMaxPicturePixels
// (67108864), so it is refused.
void CheckPictureSize(int64_t Width, int64_t Height, const char* Message) {
    if (Width <= 0 || Height <= 0 || Width > kMaxPictureSide || Height > kMaxPictureSide ||
        Width * Height > kMaxPicturePixels)
        throw EInvalidGraphic(Message);
}

// ---------------------------------------------------------------------------------------------------------
// TStoredGraphic

void TStoredGraphic::LoadFromStream(TStream& Stream) {
    // Only the bytes after the current position are read, and a position past the end gives 0
    // bytes, which loads an empty graphic. Counts above INT32_MAX are refused because ReadBuffer
    // takes an int32_t.
    const int64_t count = std::max<int64_t>(0, Stream.Size() - Stream.Position());
    if (count > std::numeric_limits<int32_t>::max()) throw EInvalidGraphic(InvalidMessage());
    std::string bytes(static_cast<size_t>(count), '\0');
    Stream.ReadBuffer(bytes.data(), static_cast<int32_t>(count));
    LoadFromBytes(bytes);
}

void TStoredGraphic::SaveToStream(TStream& Stream) const {
    Stream.WriteBuffer(FData.data(), static_cast<int32_t>(FData.size()));
}

void TStoredGraphic::LoadFromBytes(std::string_view Bytes) {
    // Clearing first means an empty input leaves no old bytes, sizes or cached pixels behind.
    ClearData();
    if (Bytes.empty()) return;
    FData.assign(Bytes);
    try {
        // Parse reads FData, the copy being kept; if it throws anything, the graphic is emptied
        // before the exception propagates.
        Parse(FData);
    } catch (...) {
        ClearData();
        throw;
    }
}

void TStoredGraphic::ClearData() {
    FData.clear();
    FWidth = FHeight = 0;
    // A fresh slot replaces the old one instead of clearing it, so clones that share the old slot
    // keep their decoded pixels.
    FSlot = std::make_shared<TDecodedImageSlot>();
    ResetInfo();
}

void TStoredGraphic::Assign(const TPersistent& Source) {
    // Only an object of exactly the same dynamic class is copied here; a subclass or another class
    // goes to the base Assign.
    if (typeid(Source) != typeid(*this)) {
        TGraphic::Assign(Source);
        return;
    }
    const auto& src = static_cast<const TStoredGraphic&>(Source);
    if (&src == this) return;
    LoadFromBytes(src.FData);
    // This replaces the fresh slot that LoadFromBytes made, so pixels the source has already
    // decoded are reused instead of decoded again.
    FSlot = src.FSlot;
}

std::shared_ptr<const TRasterImage> TStoredGraphic::SharedRaster() const {
    if (Empty()) return nullptr;
    // nullptr when the pixels cannot be decoded: drawn as a placeholder.
    return FSlot->Get([this] { return Decode(); });
}

const TRasterImage* TStoredGraphic::Raster() const { return SharedRaster().get(); }

void TStoredGraphic::Draw(TCanvas& Canvas, const TRect& Rect) const {
    if (Rect.IsEmpty() || Empty()) return;
    const TRasterImage* r = Raster();
    if (r && !r->Empty())
        Canvas.StretchDrawRaster(Rect, *r);
    else
        TGraphic::Draw(Canvas, Rect);
}

// ---------------------------------------------------------------------------------------------------------
// TBitmap

namespace {

constexpr const char* kBitmapMessage = "Bitmap image is not valid";

struct TBmpLayout {
    dib::TDibHeader Header;
    size_t BitsOffset = 0;
};

TBmpLayout LocateBmp(std::string_view Data) {
    const uint8_t* d = U8(Data);
    const size_t n = Data.size();
    // The minimum size is the 14-byte file header plus a 12-byte info header, and the info header
    // is parsed from byte 14.
    if (n < 14 + 12 || d[0] != 'B' || d[1] != 'M') throw EInvalidGraphic(kBitmapMessage);
    TBmpLayout l;
    l.Header = dib::ParseHeader(d + 14, n - 14, 1, kBitmapMessage);
    // The file header's offset of the pixels wins unless it points into the headers (some writers leave
    // it 0); then the pixels follow the palette.
    const size_t off = Get32(d + 10);
    // For example, a stored offset of 0 is below 14 + PaletteOffset, so the pixels are taken to
    // start at 14 + MinBitsOffset.
    l.BitsOffset = off >= 14 + l.Header.PaletteOffset ? off : 14 + l.Header.MinBitsOffset;
    // An offset equal to n passes this test; CheckBits then decides whether the zero bytes left
    // are enough.
    if (l.BitsOffset > n) throw EInvalidGraphic(kBitmapMessage);
    return l;
}

}  // namespace

void TBitmap::Parse(std::string_view Data) {
    const TBmpLayout l = LocateBmp(Data);
    dib::CheckBits(l.Header, U8(Data) + l.BitsOffset, Data.size() - l.BitsOffset, kBitmapMessage);
    FWidth = l.Header.Width;
    FHeight = l.Header.Height;
    FBitCount = l.Header.BitCount;
}

TRasterImage TBitmap::Decode() const {
    // The layout is located again from FData because only the bytes are kept, not the parsed
    // header.
    const TBmpLayout l = LocateBmp(FData);
    const uint8_t* d = U8(FData);
    return dib::DecodeBits(l.Header, d + 14, d + l.BitsOffset, FData.size() - l.BitsOffset, false);
}

void TBitmap::Assign(const TPersistent& Source) {
    // A bitmap source copies its bytes and its transparency settings. Any other stored graphic is
    // converted through its decoded pixels, so an undecodable or non-stored source ends in the
    // base Assign.
    if (const auto* bmp = dynamic_cast<const TBitmap*>(&Source)) {
        TStoredGraphic::Assign(Source);
        FTransparent = bmp->FTransparent;
        FTransparentMode = bmp->FTransparentMode;
        FTransparentColor = bmp->FTransparentColor;
        return;
    }
    if (const auto* g = dynamic_cast<const TStoredGraphic*>(&Source)) {
        if (g->Empty()) {
            ClearData();
            return;
        }
        if (const TRasterImage* r = g->Raster()) {
            SetRaster(*r);
            return;
        }
    }
    TGraphic::Assign(Source);
}

void TBitmap::SetRaster(const TRasterImage& Image) {
    if (Image.Empty()) {
        ClearData();
        return;
    }
    // Going through LoadFromBytes re-parses the encoded BMP, so the new bytes pass the same checks
    // as loaded ones and the caches are reset.
    LoadFromBytes(dib::EncodeBmp(Image));
}

int32_t TBitmap::TransparentColor() const {
    if (FTransparentMode == 1) return FTransparentColor;
    const TRasterImage* r = Raster();
    if (!r || r->Empty()) return clDefault;
    // Automatic mode reads the bottom-left pixel, row Height-1 of the decoded image: (0, 31) in a
    // 32x32 bitmap.
    return ArgbToColor(r->Pixel(0, r->Height() - 1));
}

std::shared_ptr<const TRasterImage> TBitmap::DrawingRaster() const {
    std::shared_ptr<const TRasterImage> r = SharedRaster();
    // clNone, or clDefault from an undecodable bitmap, means nothing is masked and the plain
    // raster is returned.
    const TColor color = FTransparent ? TransparentColor() : clNone;
    if (color == clNone || color == clDefault || !r || r->Empty()) return r;
    const uint32_t rgb = ColorToArgb(color) & 0xFFFFFFu;
    // The masked copy is cached separately for one colour only: a different colour replaces the
    // slot, so the next Get builds a new copy. ResetInfo also drops it when the bytes change.
    if (!FMasked || FMaskedColor != rgb) {
        FMasked = std::make_shared<TDecodedImageSlot>();
        FMaskedColor = rgb;
    }
    return FMasked->Get([&] {
        TRasterImage masked = *r;
        for (int y = 0; y < masked.Height(); ++y) {
            uint32_t* p = masked.Scanline(y);
            for (int x = 0; x < masked.Width(); ++x)
                if ((p[x] & 0xFFFFFFu) == rgb) p[x] = 0;
        }
        return masked;
    });
}

void TBitmap::Draw(TCanvas& Canvas, const TRect& Rect) const {
    if (Rect.IsEmpty() || Empty()) return;
    // This goes through DrawingRaster rather than Raster so that the transparent colour is applied
    // when drawing.
    std::shared_ptr<const TRasterImage> r = DrawingRaster();
    if (r && !r->Empty())
        Canvas.StretchDrawRaster(Rect, *r);
    else
        TGraphic::Draw(Canvas, Rect);
}

// ---------------------------------------------------------------------------------------------------------
// TIcon

namespace {

constexpr const char* kIconMessage = "Icon image is not valid";

// One directory entry: where its body lies in the file, whether that body is PNG or DIB, and the
// size and depth used to choose the entry to draw.
struct TIconEntry {
    size_t Offset = 0;
    size_t Size = 0;
    bool Png = false;
    int Width = 0;
    int Height = 0;
    int BitCount = 0;
    dib::TDibHeader Header;
};

bool IsPng(const uint8_t* p, size_t n) { return n >= 8 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0; }

// The directory is a 6-byte header (a zero word, type 1 or 2, and an entry count) followed by
// 16-byte entries. Three entries therefore need at least 6 + 48 = 54 bytes.
std::vector<TIconEntry> ParseIconDirectory(std::string_view Data) {
    const uint8_t* d = U8(Data);
    const size_t n = Data.size();
    if (n < 6 || Get16(d) != 0) throw EInvalidGraphic(kIconMessage);
    const int type = Get16(d + 2), count = Get16(d + 4);
    if ((type != 1 && type != 2) || count == 0 || 6 + 16 * static_cast<size_t>(count) > n)
        throw EInvalidGraphic(kIconMessage);
    std::vector<TIconEntry> entries;
    for (int i = 0; i < count; ++i) {
        const uint8_t* e = d + 6 + 16 * i;
        TIconEntry en;
        en.Size = Get32(e + 8);
        en.Offset = Get32(e + 12);
        // Size is compared with n - Offset only after Offset <= n has been checked, so the
        // subtraction cannot wrap.
        if (en.Offset < 6 || en.Offset > n || en.Size > n - en.Offset) throw EInvalidGraphic(kIconMessage);
        const uint8_t* p = d + en.Offset;
        if (IsPng(p, en.Size)) {
            const TPngInfo info = CheckPng(Data.substr(en.Offset, en.Size), kIconMessage);
            en.Png = true;
            en.Width = info.Width;
            en.Height = info.Height;
            en.BitCount = 32;
        } else {
            // DIB bodies must be uncompressed, and their colour bits, which start at MinBitsOffset
            // inside the entry, are checked in full.
            en.Header = dib::ParseHeader(p, en.Size, 2, kIconMessage);
            if (en.Header.Compression != dib::biRGB) throw EInvalidGraphic(kIconMessage);
            const size_t bits = en.Header.MinBitsOffset;
            if (bits > en.Size) throw EInvalidGraphic(kIconMessage);
            dib::CheckBits(en.Header, p + bits, en.Size - bits, kIconMessage);
            en.Width = en.Header.Width;
            en.Height = en.Header.Height;
            en.BitCount = en.Header.BitCount;
        }
        entries.push_back(en);
    }
    return entries;
}

}  // namespace

void TIcon::Parse(std::string_view Data) {
    const std::vector<TIconEntry> entries = ParseIconDirectory(Data);
    // entries is never empty here, because a directory count of 0 is refused.
    FWidth = entries[0].Width;
    FHeight = entries[0].Height;
    FImageCount = static_cast<int>(entries.size());
}

TRasterImage TIcon::Decode() const {
    const std::vector<TIconEntry> entries = ParseIconDirectory(FData);
    const TIconEntry* best = &entries[0];
    // Among the entries with the first entry's size, the highest BitCount wins, and the earlier
    // entry stays on a tie. For entries 32x32x4, 16x16x32 and 32x32x8, the third is drawn.
    for (const TIconEntry& e : entries)
        if (e.Width == best->Width && e.Height == best->Height && e.BitCount > best->BitCount) best = &e;
    std::string_view body = std::string_view(FData).substr(best->Offset, best->Size);
    if (best->Png) return DecodePng(body);
    const uint8_t* p = U8(body);
    const dib::TDibHeader& h = best->Header;
    const size_t colorBytes = dib::RowBytes(h.Width, h.BitCount) * h.Height;
    const uint8_t* bits = p + h.MinBitsOffset;
    const size_t available = body.size() - h.MinBitsOffset;
    TRasterImage img = dib::DecodeBits(h, p, bits, available, true);
    // Pictures with their own alpha ignore the mask; the others take it: set bits are transparent.
    const size_t maskStride = dib::RowBytes(h.Width, 1);
    // The 1-bit mask rows follow the colour rows. If fewer bytes remain than a full mask needs,
    // the image is returned unmasked.
    if ((h.BitCount == 32 && img.HasAlpha()) || available - colorBytes < maskStride * h.Height) return img;
    const uint8_t* mask = bits + colorBytes;
    for (int row = 0; row < h.Height; ++row) {
        const uint8_t* m = mask + maskStride * row;
        // Mask rows use the same order as the colour rows: bottom-up unless TopDown, so row 0
        // fills the last scanline.
        uint32_t* dst = img.Scanline(h.TopDown ? row : h.Height - 1 - row);
        // Pixel x tests byte x>>3 from its high bit down; for example, x = 9 tests bit 6 of byte
        // 1.
        for (int x = 0; x < h.Width; ++x)
            if ((m[x >> 3] >> (7 - (x & 7))) & 1) dst[x] = 0;
    }
    return img;
}

// ---------------------------------------------------------------------------------------------------------
// TMetafile

namespace {

constexpr const char* kMetafileMessage = "Metafile is not valid";
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr uint32_t kEmfSignature = 0x464D4520u;  // " EMF"
constexpr int kScreenPixelsPerInch = 96;

// XORs the first ten 16-bit words (20 bytes), which is the value stored in the word at offset 20.
uint16_t PlaceableChecksum(const uint8_t* d) {
    uint16_t sum = 0;
    for (int i = 0; i < 10; ++i) sum ^= Get16(d + 2 * i);
    return sum;
}

// Value * Mul / Div kept within 0 .. 2^30 (sizes that large are refused by the parsers anyway).
int ScaleClamped(int64_t Value, int64_t Mul, int64_t Div) {
    // A divisor of 0 gives 0 instead of dividing by zero, and negative results clamp to 0.
    const int64_t v = Div ? Value * Mul / Div : 0;
    return static_cast<int>(std::clamp<int64_t>(v, 0, int64_t(1) << 30));
}

}  // namespace

void TMetafile::ResetInfo() {
    // The SVG is forgotten together with the sizes, so a new body is converted again.
    FSvg.reset();
    FSvgTried = false;
    FEnhanced = false;
    FInch = 0;
    FMMWidth = FMMHeight = 0;
    FUnitsWide = FUnitsHigh = 0;
}

void TMetafile::Parse(std::string_view Data) {
    ResetInfo();
    const uint8_t* d = U8(Data);
    // An EMF is recognised by record type 1 at offset 0 plus the signature at offset 40; anything
    // else must start with the placeable key.
    if (Data.size() >= 44 && Get32(d) == 1 && Get32(d + 40) == kEmfSignature)
        ParseEnhanced(Data);
    else if (Data.size() >= 4 && Get32(d) == kPlaceableKey)
        ParsePlaceable(Data);
    else
        throw EInvalidGraphic(kMetafileMessage);
}

void TMetafile::ParseEnhanced(std::string_view Data) {
    const uint8_t* d = U8(Data);
    const size_t n = Data.size();
    if (n < 88) throw EInvalidGraphic(kMetafileMessage);
    const size_t headerSize = Get32(d + 4), total = Get32(d + 48);
    // The declared total at offset 48 must satisfy 88 <= headerSize <= total <= n.
    if (headerSize < 88 || headerSize > total || total > n) throw EInvalidGraphic(kMetafileMessage);
    // The records must reach the end-of-file record inside the declared size.
    size_t pos = 0;
    bool eof = false;
    // The walk starts at 0, so the header counts as the first record. For a 108-byte header and a
    // 20-byte end record with total 128, pos goes 0, 108, 128 and stops.
    while (!eof) {
        if (pos + 8 > total) throw EInvalidGraphic(kMetafileMessage);
        const uint32_t type = Get32(d + pos), size = Get32(d + pos + 4);
        if (size < 8 || size % 4 != 0 || size > total - pos) throw EInvalidGraphic(kMetafileMessage);
        eof = type == 14;  // EMR_EOF
        pos += size;
    }
    // The differences are taken in 64 bits from signed 32-bit fields, so coordinates at opposite
    // extremes cannot overflow.
    const int64_t frameW = int64_t(int32_t(Get32(d + 32))) - int32_t(Get32(d + 24));
    const int64_t frameH = int64_t(int32_t(Get32(d + 36))) - int32_t(Get32(d + 28));
    FEnhanced = true;
    FMMWidth = ScaleClamped(std::abs(frameW), 1, 1);
    FMMHeight = ScaleClamped(std::abs(frameH), 1, 1);
    // This converts 0.01 mm to screen pixels: a 2540-wide frame (one inch) becomes 96 pixels.
    FWidth = ScaleClamped(FMMWidth, kScreenPixelsPerInch, 2540);
    FHeight = ScaleClamped(FMMHeight, kScreenPixelsPerInch, 2540);
    if (FWidth > kMaxPictureSide || FHeight > kMaxPictureSide) throw EInvalidGraphic(kMetafileMessage);
}

void TMetafile::ParsePlaceable(std::string_view Data) {
    const uint8_t* d = U8(Data);
    const size_t n = Data.size();
    // The 22-byte placeable header is followed by an 18-byte standard header of 9 words, hence the
    // 40-byte minimum.
    if (n < 22 + 18 || PlaceableChecksum(d) != Get16(d + 20)) throw EInvalidGraphic(kMetafileMessage);
    const uint8_t* mh = d + 22;
    const int type = Get16(mh), headerWords = Get16(mh + 2), version = Get16(mh + 4);
    if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x100 && version != 0x300))
        throw EInvalidGraphic(kMetafileMessage);
    // The records must reach the end record (function 0) inside the data.
    size_t pos = 22 + 18;
    bool eof = false;
    while (!eof) {
        if (pos + 6 > n) throw EInvalidGraphic(kMetafileMessage);
        // Record sizes are stored in 16-bit words; doubling them in 64 bits avoids overflow. The
        // smallest allowed record is 3 words (6 bytes), and a function word of 0 ends the walk.
        const uint64_t size = uint64_t(Get32(d + pos)) * 2;
        if (size < 6 || size > n - pos) throw EInvalidGraphic(kMetafileMessage);
        eof = Get16(d + pos + 4) == 0;
        pos += size;
    }
    FEnhanced = false;
    // The signed 16-bit coordinates at offsets 6 and 10 give the width and those at 8 and 12 give
    // the height; abs accepts reversed boxes.
    FUnitsWide = std::abs(int(int16_t(Get16(d + 10))) - int16_t(Get16(d + 6)));
    FUnitsHigh = std::abs(int(int16_t(Get16(d + 12))) - int16_t(Get16(d + 8)));
    FInch = Get16(d + 14);
    UpdateSize();
    if (FWidth > kMaxPictureSide || FHeight > kMaxPictureSide) throw EInvalidGraphic(kMetafileMessage);
}

void TMetafile::UpdateSize() {
    // A placeable header with 0 units per inch is read as 1440, the usual twips.
    const int inch = FInch ? FInch : 1440;
    // For example, 1440 units at 1440 per inch give 2540 (0.01 mm) and 96 pixels.
    FMMWidth = ScaleClamped(FUnitsWide, 2540, inch);
    FMMHeight = ScaleClamped(FUnitsHigh, 2540, inch);
    FWidth = ScaleClamped(FUnitsWide, kScreenPixelsPerInch, inch);
    FHeight = ScaleClamped(FUnitsHigh, kScreenPixelsPerInch, inch);
}

void TMetafile::SetInch(int Value) {
    if (FEnhanced || Empty()) return;
    // The value is stored little-endian at bytes 14-15. The checksum over the first 20 bytes is
    // then rewritten so that the saved bytes still pass ParsePlaceable. A value of 0 is kept as 0
    // and sized as 1440.
    Value = std::clamp(Value, 0, 0xFFFF);
    FData[14] = static_cast<char>(Value & 0xFF);
    FData[15] = static_cast<char>(Value >> 8);
    const uint16_t sum = PlaceableChecksum(U8(FData));
    FData[20] = static_cast<char>(sum & 0xFF);
    FData[21] = static_cast<char>(sum >> 8);
    FInch = Value;
    UpdateSize();
}

namespace {

TMetafilePlayer& MetafilePlayer() {
    // There is one player for the whole program, created empty on first use; until
    // SetMetafilePlayer installs one, metafiles draw placeholders.
    static TMetafilePlayer player;
    return player;
}

}  // namespace

TMetafilePlayer SetMetafilePlayer(TMetafilePlayer Player) {
    TMetafilePlayer old = std::move(MetafilePlayer());
    MetafilePlayer() = std::move(Player);
    return old;
}

std::shared_ptr<const std::string> TMetafile::Svg() const {
    // The conversion is tried only once per body; FSvgTried makes later calls after a failure
    // return nullptr without retrying, until ResetInfo clears it.
    if (!FSvgTried && !Empty()) {
        FSvgTried = true;
        try {
            FSvg =
                std::make_shared<const std::string>(FEnhanced ? EnhancedMetafileToSvg(FData, FWidth, FHeight)
                                                              : WindowsMetafileToSvg(FData, FWidth, FHeight));
        } catch (const std::exception&) {
            FSvg.reset();  // drawn as a placeholder
        }
    }
    return FSvg;
}

// Metafiles are drawn as vectors by the player, never decoded into pixels here.
TRasterImage TMetafile::Decode() const { throw EInvalidGraphic("Metafiles are played, not decoded"); }

void TMetafile::Draw(TCanvas& Canvas, const TRect& Rect) const {
    if (Empty() || Rect.IsEmpty()) return;
    // A missing player, or one that returns false, falls through to the placeholder.
    if (const TMetafilePlayer& player = MetafilePlayer(); player && player(*this, Canvas, Rect)) return;
    TGraphic::Draw(Canvas, Rect);
}

// ---------------------------------------------------------------------------------------------------------
// Registration

void RegisterDocumentModelGraphicClasses() {
    RegisterClass<TBitmap>("TBitmap");
    RegisterClass<TIcon>("TIcon");
    RegisterClass<TMetafile>("TMetafile");
    RegisterClass<TJPEGImage>("TJPEGImage");
}

void RegisterProgramGraphicClasses() {
    // CreateGraphic can create these two classes by name only after this has run.
    RegisterClass<TGIFImage>("TGIFImage");
    RegisterClass<TPNGObject>("TPNGObject");
}

}  // namespace kvd

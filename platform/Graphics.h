#pragma once
// The picture classes documents embed. Each keeps the exact bytes of its stream form (so a document saves
// back byte for byte), checks them cheaply when it loads, and decodes its pixels only when first drawn, so
// reading and saving documents headless never pays for decoding.
//
// Bitmaps (BMP), icons (ICO) and metafiles (placeable WMF, EMF) live here; JPEG, GIF and PNG in
// JpegImage.h, GifImage.h and PngImage.h.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Graphic.h"
#include "platform/ImageCache.h"
#include "platform/Raster.h"

namespace kvd {

// The largest picture we accept: per side, and in pixels (256 MB of 32-bit pixels). Bigger headers are
// refused as damaged data rather than risking an allocation a document should not be able to force.
constexpr int kMaxPictureSide = 16384;
constexpr int64_t kMaxPicturePixels = 64LL * 1024 * 1024;

// Raises EInvalidGraphic(Message) when Width x Height is not a picture size we accept.
void CheckPictureSize(int64_t Width, int64_t Height, const char* Message);

// A graphic whose state is the bytes of its stream form. A body of zero bytes is an empty graphic (that is
// what an empty graphic saves), so empty pictures round-trip too.
class TStoredGraphic : public TGraphic {
public:
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    bool Empty() const override { return FData.empty(); }
    // Takes the bytes from the stream's position to its end. On EInvalidGraphic the graphic is left empty.
    void LoadFromStream(TStream& Stream) override;
    void SaveToStream(TStream& Stream) const override;
    // Copies a graphic of the same class; other classes raise EConvertError.
    void Assign(const TPersistent& Source) override;
    // Stretches the decoded picture into Rect; an undecodable picture draws the base placeholder.
    void Draw(TCanvas& Canvas, const TRect& Rect) const override;
    std::shared_ptr<const TRasterImage> DrawingRaster() const override { return SharedRaster(); }

    // The same checks as LoadFromStream, from bytes in memory.
    void LoadFromBytes(std::string_view Bytes);
    const std::string& Bytes() const { return FData; }
    // The decoded picture (decoded on first use and cached); nullptr when the graphic is empty or its
    // pixels cannot be decoded.
    const TRasterImage* Raster() const;

protected:
    // Checks the stream form (structure, sizes, everything that does not need the pixels decoded) and sets
    // FWidth/FHeight and the class's own facts. Raises EInvalidGraphic.
    virtual void Parse(std::string_view Data) = 0;
    // Forgets the class's own facts (after a failed load or for an empty body).
    virtual void ResetInfo() {}
    // Decodes the pixels of a parsed picture; raises on failure.
    virtual TRasterImage Decode() const = 0;
    // The EInvalidGraphic message of the class ("Bitmap image is not valid" ...).
    virtual const char* InvalidMessage() const = 0;
    // The cached decoded picture (nullptr as for Raster()).
    std::shared_ptr<const TRasterImage> SharedRaster() const;

    void ClearData();

    std::string FData;
    int FWidth = 0;
    int FHeight = 0;

private:
    // The decoded pixels in the bounded cache (platform/ImageCache.h); shared by clones, whose bytes are
    // the same.
    std::shared_ptr<TDecodedImageSlot> FSlot = std::make_shared<TDecodedImageSlot>();
};

// A Windows bitmap; its stream form is a BMP file (file header, info header, palette, pixels). Bitmaps
// alone keep transparency settings: when Transparent, pixels of the transparent colour are not drawn.
class TBitmap : public TStoredGraphic {
public:
    std::string ClassName() const override { return "TBitmap"; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TBitmap>(*this); }
    // Besides bitmaps, takes any decodable TStoredGraphic, converted to a BMP of its pixels.
    void Assign(const TPersistent& Source) override;
    void Draw(TCanvas& Canvas, const TRect& Rect) const override;

    std::shared_ptr<const TRasterImage> DrawingRaster() const override;

    bool Transparent() const override { return FTransparent; }
    bool HasTransparencySettings() const override { return true; }
    void SetTransparent(bool Value) override { FTransparent = Value; }
    int TransparentMode() const override { return FTransparentMode; }
    void SetTransparentMode(int Value) override { FTransparentMode = Value == 1 ? 1 : 0; }
    // In fixed mode the colour set; in automatic mode the colour of the bottom-left pixel (clDefault when
    // the bitmap is empty or cannot be decoded).
    int32_t TransparentColor() const override;
    void SetTransparentColor(int32_t Value) override { FTransparentColor = Value; }

    // Replaces the picture with Image, stored as an uncompressed BMP: 24-bit, or 32-bit with an alpha
    // mask when some pixel is not opaque. An empty image empties the bitmap.
    void SetRaster(const TRasterImage& Image);
    int BitCount() const { return FBitCount; }

protected:
    void Parse(std::string_view Data) override;
    void ResetInfo() override {
        FBitCount = 0;
        FMasked.reset();
    }
    TRasterImage Decode() const override;
    const char* InvalidMessage() const override { return "Bitmap image is not valid"; }

private:
    bool FTransparent = false;
    int FTransparentMode = 0;
    int32_t FTransparentColor = 0x20000000;  // clDefault
    int FBitCount = 0;
    // The picture with the transparent colour cleared (cached like the picture), for that colour.
    mutable std::shared_ptr<TDecodedImageSlot> FMasked;
    mutable uint32_t FMaskedColor = 0;
};

// A Windows icon; its stream form is an ICO file. Width and Height are those of the first image; drawing
// uses the deepest image of that size, with its mask or alpha.
class TIcon : public TStoredGraphic {
public:
    std::string ClassName() const override { return "TIcon"; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TIcon>(*this); }
    bool Transparent() const override { return !Empty(); }
    int ImageCount() const { return FImageCount; }

protected:
    void Parse(std::string_view Data) override;
    void ResetInfo() override { FImageCount = 0; }
    TRasterImage Decode() const override;
    const char* InvalidMessage() const override { return "Icon image is not valid"; }

private:
    int FImageCount = 0;
};

// A metafile: an enhanced metafile (EMF) or a Windows metafile with the 22-byte placeable header. We have
// no metafile player: a metafile reports its size and draws a framed placeholder.
class TMetafile : public TStoredGraphic {
public:
    std::string ClassName() const override { return "TMetafile"; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TMetafile>(*this); }
    bool Transparent() const override { return !Empty(); }
    void Draw(TCanvas& Canvas, const TRect& Rect) const override;
    std::shared_ptr<const TRasterImage> DrawingRaster() const override { return nullptr; }

    bool Enhanced() const { return FEnhanced; }
    // Units per inch of a placeable Windows metafile (0 for an enhanced one).
    int Inch() const { return FInch; }
    // Sets the units per inch of a placeable Windows metafile: the header in the stream form is updated
    // (with its checksum) so the picture saves what it shows. Ignored for enhanced or empty metafiles.
    void SetInch(int Value);
    // The picture's frame in 0.01 mm.
    int MMWidth() const { return FMMWidth; }
    int MMHeight() const { return FMMHeight; }
    // The picture as an SVG document (platform/MetafileSvg.h), converted on first use and shared by
    // copies; nullptr when the metafile libraries cannot convert it.
    std::shared_ptr<const std::string> Svg() const;

protected:
    void Parse(std::string_view Data) override;
    void ResetInfo() override;
    TRasterImage Decode() const override;
    const char* InvalidMessage() const override { return "Metafile is not valid"; }

private:
    void ParseEnhanced(std::string_view Data);
    void ParsePlaceable(std::string_view Data);
    void UpdateSize();

    bool FEnhanced = false;
    int FInch = 0;
    int FMMWidth = 0;
    int FMMHeight = 0;
    int FUnitsWide = 0;  // placeable: bounding box in metafile units
    int FUnitsHigh = 0;
    mutable std::shared_ptr<const std::string> FSvg;
    mutable bool FSvgTried = false;
};

// Plays a metafile into Rect of Canvas, scaled to it; false when it cannot (the metafile then draws a
// placeholder). The window-system layer installs one that draws the metafile's SVG form.
using TMetafilePlayer = std::function<bool(const TMetafile& Metafile, TCanvas& Canvas, const TRect& Rect)>;
// Returns the player it replaces.
TMetafilePlayer SetMetafilePlayer(TMetafilePlayer Player);

// Registers TBitmap, TIcon, TMetafile and TJPEGImage, the classes the document model reads.
void RegisterDocumentModelGraphicClasses();
// Registers TGIFImage and TPNGObject, the classes the program adds.
void RegisterProgramGraphicClasses();

}  // namespace kvd

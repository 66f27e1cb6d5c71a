// Fuzz target for the picture classes. Byte 0 chooses the class (modulo 6: bitmap, icon, metafile, JPEG,
// GIF, PNG); the rest is the stream form. A body that loads must save back byte for byte, clone, and decode
// (or fail to decode or animate) without faults; one that does not load must raise
// EInvalidGraphic and leave the graphic empty.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/Exceptions.h"
#include "platform/GifImage.h"
#include "platform/Graphics.h"
#include "platform/JpegImage.h"
#include "platform/PngImage.h"

namespace {

std::unique_ptr<kvd::TStoredGraphic> Make(int Kind) {
    switch (Kind) {
        case 0:
            return std::make_unique<kvd::TBitmap>();
        case 1:
            return std::make_unique<kvd::TIcon>();
        case 2:
            return std::make_unique<kvd::TMetafile>();
        case 3:
            return std::make_unique<kvd::TJPEGImage>();
        case 4:
            return std::make_unique<kvd::TGIFImage>();
        default:
            return std::make_unique<kvd::TPNGObject>();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size < 1) return 0;
    const std::string body(reinterpret_cast<const char*>(Data + 1), Size - 1);
    auto g = Make(Data[0] % 6);
    kvd::TMemoryStream in(body);
    try {
        g->LoadFromStream(in);
    } catch (const kvd::EInvalidGraphic&) {
        if (!g->Empty() || g->Width() != 0) std::abort();
        return 0;
    }
    kvd::TMemoryStream out;
    g->SaveToStream(out);
    if (out.ToString() != body) std::abort();
    if (g->Width() < 0 || g->Height() < 0 || g->Width() > kvd::kMaxPictureSide) std::abort();
    auto copy = g->Clone();
    const kvd::TRasterImage* r = g->Raster();
    if (r && !r->Empty() && (r->Width() > kvd::kMaxPictureSide || r->Height() > kvd::kMaxPictureSide))
        std::abort();
    if (auto* bmp = dynamic_cast<kvd::TBitmap*>(g.get())) {
        (void)bmp->TransparentColor();
        (void)bmp->DrawingRaster();
    }
    // Every frame of an animation, composed with its disposal, has the logical screen's size.
    if (auto* gif = dynamic_cast<kvd::TGIFImage*>(g.get()))
        for (const auto& frame : *gif->Frames())
            if (frame.Image->Width() != gif->Width() || frame.Image->Height() != gif->Height()) std::abort();
    if (auto* wmf = dynamic_cast<kvd::TMetafile*>(g.get())) {
        wmf->SetInch(1440);
        kvd::TMetafile back;
        back.LoadFromBytes(wmf->Bytes());  // the rewritten header must load again
    }
    return 0;
}

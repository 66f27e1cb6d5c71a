#pragma once
// PNG pictures (class TPNGObject, registered by the program). Loading walks the chunks and checks every
// CRC, so damaged data is refused without inflating the pixels; libpng decodes them when first drawn.
#include <string_view>

#include "platform/Graphics.h"

namespace kvd {

class TPNGObject : public TStoredGraphic {
public:
    std::string ClassName() const override { return "TPNGObject"; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TPNGObject>(*this); }
    // An alpha channel or a transparency chunk.
    bool Transparent() const override { return FTransparent; }

protected:
    void Parse(std::string_view Data) override;
    void ResetInfo() override { FTransparent = false; }
    TRasterImage Decode() const override;
    const char* InvalidMessage() const override { return "PNG image is not valid"; }

private:
    bool FTransparent = false;
};

struct TPngInfo {
    int Width = 0;
    int Height = 0;
    bool Transparent = false;
};

// Checks the structure of a PNG file (signature, header, chunk CRCs, image data, end chunk) and the
// picture size; raises EInvalidGraphic(Message).
TPngInfo CheckPng(std::string_view Data, const char* Message);
// Decodes a PNG file to straight-alpha ARGB; raises EInvalidGraphic on damaged data.
TRasterImage DecodePng(std::string_view Data);

}  // namespace kvd

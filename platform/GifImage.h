#pragma once
// GIF pictures (class TGIFImage, registered by the program), GIF87a and GIF89a, animations included: the
// stream form keeps every frame. Loading walks the blocks to the trailer, so cut or damaged files are
// refused without decompressing; giflib decodes the first frame when the picture is first drawn.
#include <string_view>

#include "platform/Graphics.h"

namespace kvd {

class TGIFImage : public TStoredGraphic {
public:
    std::string ClassName() const override { return "TGIFImage"; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TGIFImage>(*this); }
    // Some frame has a transparent colour index.
    bool Transparent() const override { return FTransparent; }
    int FrameCount() const { return FFrameCount; }

protected:
    void Parse(std::string_view Data) override;
    void ResetInfo() override;
    TRasterImage Decode() const override;
    const char* InvalidMessage() const override { return "GIF image is not valid"; }

private:
    bool FTransparent = false;
    int FFrameCount = 0;
};

}  // namespace kvd

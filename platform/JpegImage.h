#pragma once
// JPEG pictures (class TJPEGImage, registered by the document model). Loading walks the markers, reads the
// frame header with libjpeg and requires the end-of-image marker after the scan data, so damaged or cut
// files are refused without decoding the pixels; libjpeg decodes them when first drawn.
#include <string_view>

#include "platform/Graphics.h"

namespace kvd {

class TJPEGImage : public TStoredGraphic {
public:
    std::string ClassName() const override { return "TJPEGImage"; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TJPEGImage>(*this); }
    bool Grayscale() const { return FGrayscale; }

protected:
    void Parse(std::string_view Data) override;
    void ResetInfo() override { FGrayscale = false; }
    TRasterImage Decode() const override;
    const char* InvalidMessage() const override { return "JPEG image is not valid"; }

private:
    bool FGrayscale = false;
};

}  // namespace kvd

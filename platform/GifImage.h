#pragma once
// GIF pictures (class TGIFImage, registered by the program), GIF87a and GIF89a, animations included: the
// stream form keeps every frame. Loading walks the blocks to the trailer, so cut or damaged files are
// refused without decompressing; giflib decodes the first frame when the picture is first drawn.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Graphics.h"

namespace kvd {

class TGIFImage : public TStoredGraphic {
public:
    std::string ClassName() const override { return "TGIFImage"; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TGIFImage>(*this); }
    // Some frame has a transparent colour index.
    bool Transparent() const override { return FTransparent; }
    int FrameCount() const { return FFrameCount; }

    // One picture of an animation as it is shown: the frame drawn over what the frames before it left
    // (their disposal applied), at the size of the logical screen, and how long it stays.
    struct TFrame {
        std::shared_ptr<const TRasterImage> Image;
        int DelayMs = 0;
    };
    // Every frame, decoded on first use and shared by copies. An animation whose frames together would
    // take more than kMaxAnimationBytes, or that cannot be decoded, gives its first frame only (or none).
    std::shared_ptr<const std::vector<TFrame>> Frames() const;
    static constexpr int64_t kMaxAnimationBytes = 64LL * 1024 * 1024;

protected:
    void Parse(std::string_view Data) override;
    void ResetInfo() override;
    TRasterImage Decode() const override;
    const char* InvalidMessage() const override { return "GIF image is not valid"; }

private:
    // Decodes frames until MaxFrames are made.
    std::vector<TFrame> DecodeFrames(int MaxFrames) const;
    bool FTransparent = false;
    int FFrameCount = 0;
    mutable std::shared_ptr<const std::vector<TFrame>> FFrames;
};

}  // namespace kvd

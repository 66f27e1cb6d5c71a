#pragma once
// Image lists that documents refer to (bullets, hotspots, list levels). The application owns them; documents
// only point at them, and pick them again by their Tag when a file is read.
#include "platform/Controls.h"
#include "platform/Geometry.h"

namespace kvd {

class TCanvas;

class TCustomImageList : public TComponent {
public:
    using TComponent::TComponent;
    std::string ClassName() const override { return "TCustomImageList"; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetSize(int Width, int Height) {
        FWidth = Width;
        FHeight = Height;
    }
    virtual int Count() const { return FCount; }
    void SetCount(int Count) { FCount = Count; }
    // Draws image Index stretched into Dest. A list that holds no pictures (only a size and a count, as
    // documents need to check their indexes) draws nothing.
    virtual void Draw(TCanvas& /*Canvas*/, const TRect& /*Dest*/, int /*Index*/) const {}

private:
    int FWidth = 16, FHeight = 16, FCount = 0;
};

}  // namespace kvd

#pragma once
// Image lists that documents refer to (bullets, hotspots, list levels). The application owns them; documents
// only point at them, and pick them again by their Tag when a file is read.
#include <functional>
#include <vector>

#include "platform/Colors.h"
#include "platform/Controls.h"
#include "platform/Geometry.h"
#include "platform/Raster.h"

namespace kvd {

class TCanvas;
// Draws one image of a list into Target, whose size is the size asked for. An image with a renderer is
// drawn afresh at the size it is shown (crisp on a printer); the list keeps the rendering at its own size.
using TImageRenderer = std::function<void(TRasterImage& Target)>;

class TCustomImageList : public TComponent {
public:
    using TComponent::TComponent;
    std::string ClassName() const override { return "TCustomImageList"; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // A new size empties the list (its images were made for the old size).
    void SetSize(int Width, int Height);
    virtual int Count() const { return static_cast<int>(FImages.size()); }
    // Grows the list with empty slots or cuts it; an empty slot draws nothing.
    void SetCount(int Count);

    // Appends an image (drawn stretched when its size is not the list's); returns its index.
    int Add(const TRasterImage& Image);
    // Appends an image that Renderer draws at any size; returns its index.
    int AddRendered(TImageRenderer Renderer);
    // The image at the list's size; nullptr for an index outside the list.
    const TRasterImage* Image(int Index) const;

    // Draws image Index at (X, Y) at the list's size, transparent where the image is. With a BlendColor
    // other than clNone each pixel is mixed half and half with that colour (its transparency kept), as a
    // selected image is shown. An index outside the list draws nothing.
    void Draw(TCanvas& Canvas, int X, int Y, int Index, TColor BlendColor = clNone) const;
    // The same, into R (a rendered image is drawn at R's size, others stretched).
    void StretchDraw(TCanvas& Canvas, const TRect& R, int Index, TColor BlendColor = clNone) const;
    // Draws image Index stretched into Dest, as list markers draw it: StretchDraw without a blend.
    virtual void Draw(TCanvas& Canvas, const TRect& Dest, int Index) const {
        StretchDraw(Canvas, Dest, Index);
    }

private:
    struct TEntry {
        TRasterImage Image;
        TImageRenderer Renderer;
    };
    TRasterImage ImageAt(int Index, int W, int H) const;

    int FWidth = 16, FHeight = 16;
    std::vector<TEntry> FImages;
};

// Each pixel's colour mixed half and half with Color; alpha kept.
TRasterImage BlendRaster(const TRasterImage& Image, TColor Color);

}  // namespace kvd

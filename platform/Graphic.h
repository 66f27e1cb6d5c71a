#pragma once
// Base of the picture classes documents embed (bitmap, icon, metafile, JPEG, GIF, PNG). A graphic keeps
// the bytes of its stream form so that a document saves back exactly what it read.
#include <memory>
#include <string>

#include "platform/Classes.h"
#include "platform/Streams.h"

namespace kvd {

class TCanvas;
class TRasterImage;
struct TRect;

class TGraphic : public TPersistent {
public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetWidth(int) {}
    virtual void SetHeight(int) {}
    virtual bool Empty() const = 0;
    virtual bool Transparent() const { return false; }
    // Transparency settings that only bitmaps keep: other classes answer false here and ignore the setters.
    virtual bool HasTransparencySettings() const { return false; }
    virtual void SetTransparent(bool) {}
    virtual int TransparentMode() const { return 0; }  // 0 automatic, 1 fixed colour
    virtual void SetTransparentMode(int) {}
    virtual int32_t TransparentColor() const { return 0; }
    virtual void SetTransparentColor(int32_t) {}
    // Reads the graphic's stream form from the stream's position to its end; raises EInvalidGraphic
    // (or another Exception) when the bytes are not a valid picture of this class.
    virtual void LoadFromStream(TStream& Stream) = 0;
    virtual void SaveToStream(TStream& Stream) const = 0;
    // A new object of the same class with the same content.
    virtual std::unique_ptr<TGraphic> Clone() const = 0;
    // Draws the picture scaled into Rect. Classes that can decode their picture override this; the base
    // draws a framed placeholder with a cross, so an undecodable picture still shows where it is.
    virtual void Draw(TCanvas& Canvas, const TRect& Rect) const;
    // The pixels Draw shows, at the picture's own size with its transparency applied, for drawing many
    // copies at once (tiled backgrounds); nullptr when the picture is not made of pixels (metafiles) or
    // cannot be decoded.
    virtual std::shared_ptr<const TRasterImage> DrawingRaster() const { return nullptr; }
};

// Creates a registered graphic class by name; nullptr when the name is unknown or not a graphic class.
std::unique_ptr<TGraphic> CreateGraphic(std::string_view ClassName);

}  // namespace kvd

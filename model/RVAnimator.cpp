/*
 * Runs a multi-frame GIF picture by moving through its decoded frames as time passes.
 * CreatePictureAnimator is the only way in and accepts only GIF pictures with at least two frames.
 * The animator it returns keeps a shared pointer to the frame list. The caller first reports
 * elapsed time through Advance, which tells it whether a repaint is needed, and then calls Draw
 * for the current frame.
 */
#include "model/RVAnimator.h"

#include "platform/Canvas.h"
#include "platform/GifImage.h"

namespace kvd {

namespace {

class TGifAnimator : public TRVAnimator {
public:
    explicit TGifAnimator(std::shared_ptr<const std::vector<TGIFImage::TFrame>> Frames)
        : FFrames(std::move(Frames)) {}

    void Draw(TCanvas& Canvas, const TRect& Rect) const override {
        // Draws the frame that Advance last reached, unscaled when the rectangle matches the
        // frame's size and stretched otherwise.
        const TRasterImage& image = *(*FFrames)[FFrame].Image;
        if (Rect.Width() == image.Width() && Rect.Height() == image.Height())
            Canvas.DrawRaster(Rect.Left, Rect.Top, image);
        else
            Canvas.StretchDrawRaster(Rect, image);
    }

    // Adds ElapsedMs to the time already spent on the current frame and steps past every frame
    // whose delay that time covers. The guard caps the loop at 10000 steps, which also ends it
    // when the delays are zero. Example: delays of 100 and 50 ms, at frame 0 with nothing stored,
    // Advance(120) moves to frame 1 with 20 ms carried over and returns true.
    bool Advance(int ElapsedMs) override {
        const size_t before = FFrame;
        FElapsed += ElapsedMs;
        // A long pause (a hidden window) skips frames instead of replaying them.
        for (int guard = 0; guard < 10000 && FElapsed >= (*FFrames)[FFrame].DelayMs; ++guard) {
            FElapsed -= (*FFrames)[FFrame].DelayMs;
            FFrame = (FFrame + 1) % FFrames->size();
        }
        // True only when the current frame index differs from the one at entry.
        return FFrame != before;
    }

private:
    std::shared_ptr<const std::vector<TGIFImage::TFrame>> FFrames;
    size_t FFrame = 0;
    int FElapsed = 0;
};

}  // namespace

// Returns null for anything that is not a TGIFImage, and for a GIF whose frame count or decoded
// frame list has fewer than two entries. The decoded list is checked as well as the count because
// the animator indexes that list and steps through it.
std::unique_ptr<TRVAnimator> CreatePictureAnimator(const TGraphic& Picture) {
    const auto* gif = dynamic_cast<const TGIFImage*>(&Picture);
    if (!gif || gif->FrameCount() < 2) return nullptr;
    auto frames = gif->Frames();
    if (!frames || frames->size() < 2) return nullptr;
    return std::make_unique<TGifAnimator>(std::move(frames));
}

}  // namespace kvd

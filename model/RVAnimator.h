#pragma once
// Animators of pictures that move: GIF animations shown frame by frame with each frame's delay.
#include <memory>

#include "model/RVItem.h"

namespace kvd {

// An animator for Picture when it animates (a GIF with more than one frame that can be decoded), else
// nullptr. The animator shares the decoded frames; the picture must outlive it.
std::unique_ptr<TRVAnimator> CreatePictureAnimator(const TGraphic& Picture);

}  // namespace kvd

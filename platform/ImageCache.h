#pragma once
// The cache of decoded pictures. Pictures keep only their compressed bytes; their pixels are decoded when
// first drawn and kept in one process-wide cache with a byte budget. When a decode would take the cache
// over its budget, the pictures drawn longest ago lose their pixels (they are decoded again when drawn
// again). A picture being drawn holds its pixels itself, so eviction never pulls them from under a draw.
#include <cstddef>
#include <functional>
#include <memory>

#include "platform/Raster.h"

namespace kvd {

// The default budget: 128 MiB of decoded pixels.
constexpr size_t kDefaultDecodedImageBudget = size_t(128) << 20;

// Sets the budget in bytes (evicting at once down to it); returns the previous one.
size_t SetDecodedImageBudget(size_t Bytes);
size_t DecodedImageBudget();
// The bytes of pixels the cache holds now, and how many images.
size_t DecodedImageBytes();
size_t DecodedImageCount();

// One cached decoded picture, shared by the copies of a graphic (their bytes are the same).
class TDecodedImageSlot {
public:
    TDecodedImageSlot();
    ~TDecodedImageSlot();
    TDecodedImageSlot(const TDecodedImageSlot&) = delete;
    TDecodedImageSlot& operator=(const TDecodedImageSlot&) = delete;

    // The pixels: cached, or made by Decode now (after a first use or an eviction). nullptr when Decode
    // raised; that is remembered, so a picture that cannot be decoded is not tried at every paint.
    std::shared_ptr<const TRasterImage> Get(const std::function<TRasterImage()>& Decode);
    // Whether the pixels are cached now.
    bool Cached() const;

    struct TState;

private:
    std::unique_ptr<TState> FState;
};

}  // namespace kvd

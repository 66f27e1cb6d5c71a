/*
 * Keeps the decoded pixels of picture slots in one process-wide list, most recently used first,
 * with a byte budget. Get looks a slot up under the cache's mutex, decodes outside it on a miss,
 * then evicts from the back of the list until the new image fits and links the slot in at the
 * front. Each slot's state records its place in the list, and a slot leaves the list when it is
 * destroyed.
 */
#include "platform/ImageCache.h"

#include <list>
#include <mutex>

namespace kvd {

// Position is valid only while Listed is true; Failed is never cleared once set.
struct TDecodedImageSlot::TState {
    std::shared_ptr<const TRasterImage> Image;
    size_t Bytes = 0;
    bool Failed = false;
    bool Listed = false;
    std::list<TState*>::iterator Position;
};

namespace {

// Most recently used first.
struct TCache {
    std::mutex Lock;
    std::list<TDecodedImageSlot::TState*> Order;
    size_t Bytes = 0;
    size_t Budget = kDefaultDecodedImageBudget;

    // Does nothing for a slot that is not listed. The cache drops its reference to the image, so a
    // draw that still holds the shared pointer keeps its pixels.
    void Unlist(TDecodedImageSlot::TState* S) {
        if (!S->Listed) return;
        Order.erase(S->Position);
        S->Listed = false;
        Bytes -= S->Bytes;
        S->Bytes = 0;
        S->Image.reset();
    }
    // Drops the least recently used images until Extra more bytes fit (Keep stays).
    void MakeRoom(size_t Extra, const TDecodedImageSlot::TState* Keep) {
        // With a budget of 100, 90 bytes held and 30 to add, entries leave from the back until 70
        // bytes or fewer remain.
        while (Bytes + Extra > Budget && !Order.empty()) {
            TDecodedImageSlot::TState* last = Order.back();
            if (last == Keep) break;
            Unlist(last);
        }
    }
};

TCache& Cache() {
    static TCache* cache = new TCache;  // never destroyed: slots of static graphics may outlive it
    return *cache;
}

}  // namespace

size_t SetDecodedImageBudget(size_t Bytes) {
    TCache& c = Cache();
    std::lock_guard<std::mutex> guard(c.Lock);
    const size_t old = c.Budget;
    c.Budget = Bytes;
    // An extra of zero trims the cache to the new budget at once; a budget of zero empties it.
    c.MakeRoom(0, nullptr);
    return old;
}

size_t DecodedImageBudget() {
    TCache& c = Cache();
    std::lock_guard<std::mutex> guard(c.Lock);
    return c.Budget;
}

size_t DecodedImageBytes() {
    TCache& c = Cache();
    std::lock_guard<std::mutex> guard(c.Lock);
    return c.Bytes;
}

size_t DecodedImageCount() {
    TCache& c = Cache();
    std::lock_guard<std::mutex> guard(c.Lock);
    return c.Order.size();
}

TDecodedImageSlot::TDecodedImageSlot() : FState(std::make_unique<TState>()) {}

TDecodedImageSlot::~TDecodedImageSlot() {
    TCache& c = Cache();
    std::lock_guard<std::mutex> guard(c.Lock);
    c.Unlist(FState.get());
}

bool TDecodedImageSlot::Cached() const {
    TCache& c = Cache();
    std::lock_guard<std::mutex> guard(c.Lock);
    return FState->Listed;
}

std::shared_ptr<const TRasterImage> TDecodedImageSlot::Get(const std::function<TRasterImage()>& Decode) {
    TCache& c = Cache();
    {
        std::lock_guard<std::mutex> guard(c.Lock);
        if (FState->Failed) return nullptr;
        if (FState->Listed) {
            // Splicing moves the node to the front without invalidating the stored iterator.
            c.Order.splice(c.Order.begin(), c.Order, FState->Position);
            return FState->Image;
        }
    }
    // Decoded outside the lock: decoders may draw (and so use the cache) themselves.
    std::shared_ptr<const TRasterImage> image;
    try {
        // Only exceptions derived from std::exception become a remembered failure.
        image = std::make_shared<const TRasterImage>(Decode());
    } catch (const std::exception&) {
        std::lock_guard<std::mutex> guard(c.Lock);
        FState->Failed = true;
        return nullptr;
    }
    // Four bytes per pixel plus the object itself: a 100 x 50 image costs 20000 bytes plus
    // sizeof(TRasterImage).
    const size_t bytes = size_t(image->Width()) * size_t(image->Height()) * 4 + sizeof(TRasterImage);
    std::lock_guard<std::mutex> guard(c.Lock);
    // Another thread may have listed this slot while the lock was free; its old entry is removed
    // so its bytes are not counted twice.
    if (FState->Listed) c.Unlist(FState.get());
    c.MakeRoom(bytes, FState.get());
    FState->Image = image;
    FState->Bytes = bytes;
    c.Bytes += bytes;
    c.Order.push_front(FState.get());
    FState->Position = c.Order.begin();
    FState->Listed = true;
    return image;
}

}  // namespace kvd

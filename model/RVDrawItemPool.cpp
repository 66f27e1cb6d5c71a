// The block pool behind TRVDrawLineInfo's allocation. Blocks of exactly one record are cut from 64 KiB
// chunks and kept on a free list when their record goes; chunks are never given back (the next document
// reuses them), so the pool holds as many blocks as the most records that were alive at once.
// Address-sanitized builds use the heap, so that a record used after it was freed is still caught.
#include <atomic>
#include <cstddef>
#include <new>

#include "model/RVClasses.h"

#if defined(__SANITIZE_ADDRESS__)
#define KVD_DRAW_ITEM_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVD_DRAW_ITEM_POOL 0
#endif
#endif
#ifndef KVD_DRAW_ITEM_POOL
#define KVD_DRAW_ITEM_POOL 1
#endif

namespace kvd {

namespace {

constexpr size_t kBlockSize = sizeof(TRVDrawLineInfo);
constexpr size_t kChunkSize = 64 * 1024;
static_assert(kBlockSize % alignof(TRVDrawLineInfo) == 0);

class TDrawItemPool {
public:
    void* Take() {
        TLock lock(FBusy);
        if (!FFree) Grow();
        TFreeBlock* b = FFree;
        FFree = b->Next;
        return b;
    }
    void Give(void* Block) noexcept {
        TLock lock(FBusy);
        auto* b = static_cast<TFreeBlock*>(Block);
        b->Next = FFree;
        FFree = b;
    }

private:
    struct TFreeBlock {
        TFreeBlock* Next;
    };
    // Formatting runs on the user-interface thread; the lock only keeps the pool sound if that changes.
    class TLock {
    public:
        explicit TLock(std::atomic_flag& Flag) : FFlag(Flag) {
            while (FFlag.test_and_set(std::memory_order_acquire)) {
            }
        }
        ~TLock() { FFlag.clear(std::memory_order_release); }

    private:
        std::atomic_flag& FFlag;
    };

    void Grow() {
        // Raises std::bad_alloc like any new expression; the pool is unchanged then.
        char* chunk = static_cast<char*>(::operator new(kChunkSize));
        for (size_t off = 0; off + kBlockSize <= kChunkSize; off += kBlockSize) {
            auto* b = reinterpret_cast<TFreeBlock*>(chunk + off);
            b->Next = FFree;
            FFree = b;
        }
    }

    TFreeBlock* FFree = nullptr;
    std::atomic_flag FBusy = ATOMIC_FLAG_INIT;
};

// Never destroyed: records of views that are static objects may be freed after every other static.
TDrawItemPool& Pool() {
    static TDrawItemPool* pool = new TDrawItemPool;
    return *pool;
}

}  // namespace

void* TRVDrawLineInfo::operator new(size_t Size) {
    if (KVD_DRAW_ITEM_POOL && Size == kBlockSize) return Pool().Take();
    return ::operator new(Size);
}

void TRVDrawLineInfo::operator delete(void* Block, size_t Size) noexcept {
    if (!Block) return;
    if (KVD_DRAW_ITEM_POOL && Size == kBlockSize) {
        Pool().Give(Block);
        return;
    }
    ::operator delete(Block);
}

}  // namespace kvd

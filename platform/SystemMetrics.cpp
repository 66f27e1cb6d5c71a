/*
 * Keeps the four scroll-bar metrics in atomics, so they can be read and replaced from any thread.
 * Slot maps a metric index to its atomic and every accessor goes through it, so indexes it does
 * not know are ignored.
 */
#include "platform/SystemMetrics.h"

#include <atomic>

namespace kvd {

namespace {

// 17 pixels: the scroll bars of the usual desktop at 96 dpi.
std::atomic<int> gCXVScroll{17}, gCYHScroll{17}, gCYVScroll{17}, gCXHScroll{17};

std::atomic<int>* Slot(int Index) {
    switch (Index) {
        case SM_CXVSCROLL:
            return &gCXVScroll;
        case SM_CYHSCROLL:
            return &gCYHScroll;
        case SM_CYVSCROLL:
            return &gCYVScroll;
        case SM_CXHSCROLL:
            return &gCXHScroll;
        default:
            return nullptr;
    }
}

}  // namespace

int GetSystemMetrics(int Index) {
    std::atomic<int>* s = Slot(Index);
    // An unknown index reads as 0.
    return s ? s->load() : 0;
}

void SetSystemMetrics(int Index, int Value) {
    if (std::atomic<int>* s = Slot(Index)) s->store(Value);
}

void SetScrollBarMetrics(int Size) {
    // Widths and heights of the bars and of their arrows all take the same Size.
    for (int i : {SM_CXVSCROLL, SM_CYHSCROLL, SM_CYVSCROLL, SM_CXHSCROLL}) SetSystemMetrics(i, Size);
}

}  // namespace kvd

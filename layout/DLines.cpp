#include "layout/DLines.h"

namespace kvd {

void TRVDrawLines::Insert(int Index, std::unique_ptr<TRVDrawLineInfo> Item) {
    if (ReuseCount > 0) {
        FItems[static_cast<size_t>(Index)] = std::move(Item);
        ++ReuseStart;
        --ReuseCount;
    } else {
        FItems.insert(FItems.begin() + Index, std::move(Item));
    }
}

void TRVDrawLines::Delete(int Index) {
    FItems[static_cast<size_t>(Index)].reset();
    if (ReuseCount > 0) {
        --ReuseStart;
        ++ReuseCount;
    } else {
        FItems.erase(FItems.begin() + Index);
    }
}

void TRVDrawLines::MarkForDelete(int First, int Last) {
    for (int i = First; i <= Last; ++i) FItems[static_cast<size_t>(i)].reset();
    ReuseStart = First;
    ReuseCount = Last - First + 1;
}

void TRVDrawLines::DeleteMarked() {
    if (ReuseCount > 0)
        FItems.erase(FItems.begin() + ReuseStart, FItems.begin() + ReuseStart + ReuseCount);
    ReuseCount = 0;
}

void TRVDrawLines::Clear() {
    FItems.clear();
    ReuseStart = -1;
    ReuseCount = 0;
}

}  // namespace kvd

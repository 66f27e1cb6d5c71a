#pragma once
// Draw items of a formatted container (TRVDrawLines, owning TRVDrawLineInfo records, with a reuse window
// so that re-formatting a range can store new records into freed slots without moving the tail) and the
// jump records of hyperlink pieces.
#include <cstdint>
#include <memory>
#include <vector>

#include "model/RVClasses.h"
#include "platform/Cursors.h"

namespace kvd {

class TCustomRVFormattedData;

class TRVDrawLines {
public:
    TRVDrawLines() = default;
    TRVDrawLines(const TRVDrawLines&) = delete;
    TRVDrawLines& operator=(const TRVDrawLines&) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    TRVDrawLineInfo& operator[](int Index) { return *FItems[static_cast<size_t>(Index)]; }
    const TRVDrawLineInfo& operator[](int Index) const { return *FItems[static_cast<size_t>(Index)]; }
    // Nullptr for a slot of the reuse window.
    TRVDrawLineInfo* Get(int Index) const { return FItems[static_cast<size_t>(Index)].get(); }
    void Add(std::unique_ptr<TRVDrawLineInfo> Item) { FItems.push_back(std::move(Item)); }
    // Stores into the slot at Index while the reuse window is open, else inserts there.
    void Insert(int Index, std::unique_ptr<TRVDrawLineInfo> Item);
    // Frees the record; with an open reuse window only the window moves, else the slot is removed.
    void Delete(int Index);
    // Frees the records of [First..Last] and keeps their slots as the reuse window.
    void MarkForDelete(int First, int Last);
    // Removes the slots of the reuse window.
    void DeleteMarked();
    void Clear();
    void Reserve(int Count) { FItems.reserve(static_cast<size_t>(Count)); }

    int ReuseStart = -1;
    int ReuseCount = 0;

private:
    std::vector<std::unique_ptr<TRVDrawLineInfo>> FItems;
};

// One hyperlink piece. Left and Y are root-document coordinates after a pass.
struct TRVJumpInfo {
    TCustomRVFormattedData* RVData = nullptr;
    int Left = 0, Y = 0, Width = 0, Height = 0;
    int JumpID = 0;
    int DrawItemNo = 0;
    TCursor Cursor = 0;
};

}  // namespace kvd

#pragma once
// Draw items of a formatted container (TRVDrawLines: TRVDrawLineInfo records kept by value, with a reuse
// window so that re-formatting a range can store new records into freed slots without moving the tail) and
// the jump records of hyperlink pieces.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "model/RVClasses.h"
#include "platform/Cursors.h"

namespace kvd {

class TCustomRVFormattedData;
class TRVMultiDrawItemInfo;

// The records live in blocks of kBlockSize: a long document's list grows a block at a time (no copy of
// the whole list and no doubled memory while it grows, at most one block unused), and a record keeps its
// address while records are only added after it. A short list (a table cell's) has one block that grows
// as it fills. Inserting or deleting in the middle moves the records after that place, block by block.
// The parts of the few records that print in parts are kept beside the records, by index.
class TRVDrawLines {
public:
    TRVDrawLines() = default;
    TRVDrawLines(const TRVDrawLines&) = delete;
    TRVDrawLines& operator=(const TRVDrawLines&) = delete;
    ~TRVDrawLines();

    int Count() const { return FCount; }
    TRVDrawLineInfo& operator[](int Index) { return At(Index); }
    const TRVDrawLineInfo& operator[](int Index) const {
        return FBlocks[static_cast<size_t>(Index) >> kBlockShift][static_cast<size_t>(Index) & kBlockMask];
    }
    // Nullptr for a slot of the reuse window (a freed record).
    TRVDrawLineInfo* Get(int Index);
    const TRVDrawLineInfo* Get(int Index) const;
    // The parts of a record that prints in parts (split across pages), else nullptr.
    TRVMultiDrawItemInfo* Parts(int Index) const;

    // Records are taken by value: one from this list may be passed.
    void Add(TRVDrawLineInfo Item, std::unique_ptr<TRVMultiDrawItemInfo> Parts = nullptr);
    // Stores into the slot at Index while the reuse window is open, else inserts there.
    void Insert(int Index, TRVDrawLineInfo Item, std::unique_ptr<TRVMultiDrawItemInfo> Parts = nullptr);
    // Frees the record; with an open reuse window only the window moves, else the slot is removed.
    void Delete(int Index);
    // Frees the records of [First..Last] and keeps their slots as the reuse window.
    void MarkForDelete(int First, int Last);
    // Removes the slots of the reuse window.
    void DeleteMarked();
    void Clear();

    int ReuseStart = -1;
    int ReuseCount = 0;

private:
    static constexpr size_t kBlockShift = 12;
    static constexpr size_t kBlockSize = size_t(1) << kBlockShift;  // 4,096 records, 160 KiB
    static constexpr size_t kBlockMask = kBlockSize - 1;
    using TBlock = std::vector<TRVDrawLineInfo>;

    TRVDrawLineInfo& At(int Index) {
        return FBlocks[static_cast<size_t>(Index) >> kBlockShift][static_cast<size_t>(Index) & kBlockMask];
    }
    bool InReuseWindow(int Index) const {
        return ReuseCount > 0 && Index >= ReuseStart && Index < ReuseStart + ReuseCount;
    }
    // A block with room for one more record at the end of the list.
    TBlock& LastBlockWithRoom();
    void InsertSlot(int Index, TRVDrawLineInfo Item);
    void EraseSlots(int First, int Count);
    void SetParts(int Index, std::unique_ptr<TRVMultiDrawItemInfo> Parts);
    void DropParts(int First, int Last);
    void ShiftPartIndexes(int From, int By);

    // Every block but the last is full.
    std::vector<TBlock> FBlocks;
    int FCount = 0;
    // (record index, parts), by index.
    std::vector<std::pair<int, std::unique_ptr<TRVMultiDrawItemInfo>>> FParts;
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

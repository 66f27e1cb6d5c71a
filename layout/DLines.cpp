/*
 * Stores the draw-item records of a formatted container in blocks of kBlockSize. Beside them, a
 * list sorted by record index holds the parts of records that print in parts. Add and Insert fill
 * slots, while Delete, MarkForDelete and DeleteMarked free them. While the reuse window
 * (ReuseStart, ReuseCount) is open, Insert and Delete change only the window and no record moves.
 * Every slot move goes through InsertSlot or EraseSlots and is followed by ShiftPartIndexes, so
 * each parts entry stays with its record.
 */
#include "layout/DLines.h"

#include <algorithm>
#include <type_traits>

#include "model/RVItem.h"

namespace kvd {

static_assert(std::is_trivially_copyable_v<TRVDrawLineInfo>, "records are moved as plain bytes");

TRVDrawLines::~TRVDrawLines() = default;

// Both overloads index the blocks directly, so Index must be below Count(); the reuse-window test
// is all that sets them apart from operator[].
TRVDrawLineInfo* TRVDrawLines::Get(int Index) { return InReuseWindow(Index) ? nullptr : &At(Index); }

const TRVDrawLineInfo* TRVDrawLines::Get(int Index) const {
    return InReuseWindow(Index) ? nullptr : &(*this)[Index];
}

TRVMultiDrawItemInfo* TRVDrawLines::Parts(int Index) const {
    auto it = std::lower_bound(FParts.begin(), FParts.end(), Index,
                               [](const auto& Entry, int I) { return Entry.first < I; });
    // FParts stays sorted by index through SetParts and ShiftPartIndexes, so a binary search finds
    // the entry; an index with no entry gives nullptr.
    return it != FParts.end() && it->first == Index ? it->second.get() : nullptr;
}

TRVDrawLines::TBlock& TRVDrawLines::LastBlockWithRoom() {
    // A new block is started when there is none or the last one holds kBlockSize records, which
    // keeps every block but the last full.
    if (FBlocks.empty() || FBlocks.back().size() == kBlockSize) {
        FBlocks.emplace_back();
        // Later blocks are made whole at once; the first grows with its list (a cell has a few records).
        if (FBlocks.size() > 1) FBlocks.back().reserve(kBlockSize);
    }
    TBlock& last = FBlocks.back();
    // Later blocks were reserved whole, so only the first block gets here: its capacity goes 8,
    // 16, 32 and so on, up to kBlockSize.
    if (last.size() == last.capacity())
        last.reserve(std::min(kBlockSize, std::max<size_t>(8, 2 * last.size())));
    return last;
}

void TRVDrawLines::Add(TRVDrawLineInfo Item, std::unique_ptr<TRVMultiDrawItemInfo> Parts) {
    LastBlockWithRoom().push_back(Item);
    ++FCount;
    // The new record's index is FCount - 1; a null Parts adds no entry.
    SetParts(FCount - 1, std::move(Parts));
}

void TRVDrawLines::InsertSlot(int Index, TRVDrawLineInfo Item) {
    if (Index == FCount) {
        LastBlockWithRoom().push_back(Item);
        ++FCount;
        return;
    }
    // Called for its effect: the last block gets room for one more record, so the shifts below
    // never overfill a block. Example: with 8,192 records and Index 100, a third block is started,
    // block 1 hands its last record to block 2, block 0 hands its last record to block 1, and Item
    // goes into block 0 at position 100.
    LastBlockWithRoom();
    // Each block from the last back to the one of Index takes the last record of the (full) block before
    // it; the block of Index then has room.
    const size_t target = static_cast<size_t>(Index) >> kBlockShift;
    for (size_t b = FBlocks.size() - 1; b > target; --b) {
        FBlocks[b].insert(FBlocks[b].begin(), FBlocks[b - 1].back());
        FBlocks[b - 1].pop_back();
    }
    TBlock& block = FBlocks[target];
    block.insert(block.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(Index) & kBlockMask), Item);
    ++FCount;
}

void TRVDrawLines::Insert(int Index, TRVDrawLineInfo Item, std::unique_ptr<TRVMultiDrawItemInfo> Parts) {
    if (ReuseCount > 0) {
        // No slot is added: the slot at Index is overwritten and the window shrinks from its
        // front, so no part index needs shifting.
        At(Index) = Item;
        ++ReuseStart;
        --ReuseCount;
    } else {
        InsertSlot(Index, Item);
        // Parts at or after Index move up before SetParts stores the new entry, so the new entry
        // is not shifted with them.
        ShiftPartIndexes(Index, 1);
    }
    SetParts(Index, std::move(Parts));
}

void TRVDrawLines::EraseSlots(int First, int Count) {
    if (Count <= 0) return;
    // The records after the range move down by Count, then the list is cut at its new end.
    for (int to = First, from = First + Count; from < FCount; ++to, ++from) At(to) = (*this)[from];
    FCount -= Count;
    // Blocks for the new count, rounded up: 4,095 records give one block of 4,095, and 0 records
    // give no block at all.
    const size_t blocks = (static_cast<size_t>(FCount) + kBlockSize - 1) >> kBlockShift;
    FBlocks.resize(blocks);
    if (blocks > 0) FBlocks.back().resize(static_cast<size_t>(FCount) - ((blocks - 1) << kBlockShift));
}

void TRVDrawLines::Delete(int Index) {
    // The record's parts go first, so the shift below can start just past Index.
    DropParts(Index, Index);
    if (ReuseCount > 0) {
        // The window grows by one slot toward the front; Count() does not change.
        --ReuseStart;
        ++ReuseCount;
    } else {
        EraseSlots(Index, 1);
        ShiftPartIndexes(Index + 1, -1);
    }
}

void TRVDrawLines::MarkForDelete(int First, int Last) {
    DropParts(First, Last);
    // This replaces any window set earlier.
    ReuseStart = First;
    ReuseCount = Last - First + 1;
}

void TRVDrawLines::DeleteMarked() {
    if (ReuseCount > 0) {
        EraseSlots(ReuseStart, ReuseCount);
        // Parts past the window move down by its length; parts inside it were already dropped by
        // MarkForDelete or Delete.
        ShiftPartIndexes(ReuseStart + ReuseCount, -ReuseCount);
    }
    ReuseCount = 0;
}

void TRVDrawLines::Clear() {
    FBlocks.clear();
    // Also releases the table of blocks, not only the blocks themselves.
    FBlocks.shrink_to_fit();
    FParts.clear();
    FCount = 0;
    ReuseStart = -1;
    ReuseCount = 0;
}

void TRVDrawLines::SetParts(int Index, std::unique_ptr<TRVMultiDrawItemInfo> Parts) {
    // A null Parts leaves any entry already stored for Index untouched.
    if (!Parts) return;
    auto it = std::lower_bound(FParts.begin(), FParts.end(), Index,
                               [](const auto& Entry, int I) { return Entry.first < I; });
    if (it != FParts.end() && it->first == Index)
        it->second = std::move(Parts);
    else
        FParts.emplace(it, Index, std::move(Parts));
}

void TRVDrawLines::DropParts(int First, int Last) {
    auto inRange = [&](const auto& Entry) { return Entry.first >= First && Entry.first <= Last; };
    FParts.erase(std::remove_if(FParts.begin(), FParts.end(), inRange), FParts.end());
}

void TRVDrawLines::ShiftPartIndexes(int From, int By) {
    // Every entry from From on moves by the same amount, so the order holds; for a negative By the
    // callers have first dropped the entries that could be overtaken.
    for (auto& entry : FParts)
        if (entry.first >= From) entry.first += By;
}

}  // namespace kvd

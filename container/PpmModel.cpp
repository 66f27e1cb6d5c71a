/*
 * Implements a PPM block coder whose whole model lives in one zero-filled heap addressed by 32-bit
 * offsets. A unit allocator with 38 size classes takes context records from the top of the heap
 * and state lists from the bottom. Encode and Decode take the same steps for each byte. Each byte
 * is first coded in the current context: one-state contexts use a binary model and larger ones a
 * frequency list. On an escape the coder drops through Lower contexts and excludes the symbols
 * already tried. Advance then either enters a deeper context or calls LearnSymbol, which adds the
 * symbol where it was missing and extends the text chain. Decoding depends on the decoder making
 * exactly the encoder's updates, in the same order. EncodeBlock and DecodeBlock put a 4-byte
 * header carrying the order and memory size in front of the range-coded data.
 */
#include "container/PpmModel.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "container/PPM.h"
#include "container/PpmHeapMemory.h"
#include "container/PpmRangeCoder.h"

namespace kvd::ppm {
namespace {

// Records live in the model heap and are addressed by 32-bit offsets from the heap buffer. The buffer starts
// with a few bytes that hold no record, so offset 0 is the null reference, and reading through it yields
// zeros.
struct __attribute__((packed, may_alias)) TState {
    uint8_t Sym;
    uint8_t Count;
    // Offset of the context reached after this symbol, 0 when there is none; in a text record it
    // is the next text record.
    uint32_t Next;
};

// When SymbolCount is 1 (or 0 for a text record) the bytes of TotalCount and StateList hold the only state.
struct __attribute__((packed, may_alias)) TContext {
    // Number of states: 0 marks a text record of the byte chain, 1 a binary context whose state
    // sits inside the record.
    uint16_t SymbolCount;
    // For two or more states, the sum of their counts plus the escape frequency; this is the total
    // coded against.
    uint16_t TotalCount;
    // Offset of the state array; one 12-byte unit holds two states.
    uint32_t StateList;
    // Offset of the context one order shorter; it is 0 only for the order-0 context.
    uint32_t Lower;
};

static_assert(sizeof(TState) == 6, "a state is 6 bytes");
static_assert(sizeof(TContext) == 12, "a context is one 12-byte unit");

// An adaptive escape estimate. EscSum is a running average of the escape totals scaled by
// 2^EscShift: each use takes EscSum >> EscShift as the frequency and subtracts it, and an escape
// adds the coded total back.
struct TEscapeModel {
    uint16_t EscSum;
    uint8_t EscShift;
    uint8_t EscPeriod;
};

// One allocation unit: a context record, or two states.
constexpr uint32_t kUnitSize = 12;
// Held at the bottom of the heap, below the low mark's start. Only TakeUnitsRare releases it, as
// 196608 / 1536 = 128 blocks of 128 units.
constexpr uint32_t kReserveBytes = 196608;
constexpr uint32_t kReserveBlockUnits = 128;
// The 16 bytes cover a whole 12-byte context read at offset 0, so every field read through the
// null reference is zero.
constexpr uint32_t kHeapPrefix = 16;
// Class sizes in units are 1, 2, 3, 4, 6, 8, 10, 12, 15, 18, 21, 24, then 28 to 128 in steps of 4,
// built in MakeTables.
constexpr int kClassCount = 38;
// Bound on every walk along context chains; a longer walk counts as a broken model.
constexpr int kMaxChain = 64;
constexpr int32_t kLargePagesFromLength = 256 * 1024;
// Exclusion mask of an open symbol. A state's (Count | kOneState) and-ed with it adds the count to the low 16
// bits of a sum and one to its upper bits (at most 256 states of count 255: no carry), so one addition per
// state gathers both the open counts and the number of open states; an excluded state adds nothing.
constexpr uint32_t kOneState = 1u << 16;
constexpr uint32_t kOpen = kOneState | 0xFF;
constexpr uint32_t kCountBits = kOneState - 1;  // deeper than any context chain of order 16

// Cell [i][k] of FBinaryProb starts at 16384 - kBinaryInit[k] / (i + 2) (see StartModel).
constexpr uint16_t kBinaryInit[16] = {15581, 7999,  22975, 18675, 24571, 21829, 25553, 23965,
                                      25761, 23228, 26162, 24657, 26870, 21659, 27594, 15024};
// Chosen by B >> 10 after a binary escape. B stays below 16384, because each hit adds 128 - (B +
// 32) / 128, which reaches 0 at 16352, so the index is 0..15. The result is the escape share given
// to a binary context when it grows to two states.
constexpr uint8_t kEscapeByProb[16] = {25, 14, 9, 7, 5, 5, 4, 4, 4, 3, 3, 3, 2, 2, 2, 2};

// ClassUnits gives each class's size in units. UnitsClass maps units - 1 to the smallest class
// that holds them. BinaryColumn maps a lower context's symbol count - 1 to an even FBinaryProb
// column. EscapeRow maps Diff - 1 to one of 43 escape rows.
struct TTables {
    uint8_t ClassUnits[kClassCount];
    uint8_t UnitsClass[128];
    uint8_t BinaryColumn[256];
    uint8_t EscapeRow[256];
};

constexpr TTables MakeTables() {
    TTables t{};
    int i = 0;
    for (int k = 1; k <= 4; ++k) t.ClassUnits[i++] = static_cast<uint8_t>(k);
    for (int k = 6; k <= 12; k += 2) t.ClassUnits[i++] = static_cast<uint8_t>(k);
    for (int k = 15; k <= 24; k += 3) t.ClassUnits[i++] = static_cast<uint8_t>(k);
    for (int k = 28; k <= 128; k += 4) t.ClassUnits[i++] = static_cast<uint8_t>(k);
    int c = 0;
    for (int k = 0; k < 128; ++k) {
        while (t.ClassUnits[c] < k + 1) ++c;
        t.UnitsClass[k] = static_cast<uint8_t>(c);
    }
    for (int k = 0; k < 256; ++k) {
        t.BinaryColumn[k] = static_cast<uint8_t>(k < 6 ? 2 * k : (k < 50 ? 12 : 14));
        // Rows widen as Diff grows: one value per row below 4, then two, four and eight per row;
        // index 254 gives 16 + 210 / 8 = 42.
        if (k < 4)
            t.EscapeRow[k] = static_cast<uint8_t>(k);
        else if (k < 12)
            t.EscapeRow[k] = static_cast<uint8_t>(4 + (k - 4) / 2);
        else if (k < 44)
            t.EscapeRow[k] = static_cast<uint8_t>(8 + (k - 12) / 4);
        else
            t.EscapeRow[k] = static_cast<uint8_t>(16 + (k - 44) / 8);
    }
    return t;
}

constexpr TTables kTables = MakeTables();
static_assert(kTables.ClassUnits[kClassCount - 1] == 128, "the largest block class is 128 units");
static_assert(kTables.EscapeRow[255] == 42, "43 escape model rows");

class TPpmModel {
public:
    // Stats may be null, and every statistics update checks for that.
    TPpmModel(int Order, uint32_t MemoryBytes, TPpmStatistics* Stats)
        : FModelOrder(Order), FMemoryBytes(MemoryBytes), FStats(Stats) {}
    TPpmModel(const TPpmModel&) = delete;
    TPpmModel& operator=(const TPpmModel&) = delete;

    // Allocates the zero-filled heap and starts the model; false when the memory is not available. Large
    // pages pay off only for long blocks: a short one would clear more memory than it ever touches.
    bool Open(int32_t BlockLength) {
        FBase = FHeap.Allocate(HeapBytes(), BlockLength >= kLargePagesFromLength);
        if (!FBase) return false;
        StartModel();
        return true;
    }

    int32_t Encode(const uint8_t* Input, int32_t Length, TPpmRangeEncoder& Coder);
    int32_t Decode(uint8_t* Output, int32_t ExpectedLength, TPpmRangeDecoder& Coder);

private:
    // The prefix comes on top, so that MemoryBytes of records fit after it.
    size_t HeapBytes() const { return static_cast<size_t>(FMemoryBytes) + kHeapPrefix; }

    // ---- heap access
    TContext* Ctx(uint32_t Ref) const { return reinterpret_cast<TContext*>(FBase + Ref); }
    TState* StatePtr(uint32_t Ref) const { return reinterpret_cast<TState*>(FBase + Ref); }
    // The inline state overlays TotalCount and StateList, exactly the 6 bytes of a TState, and
    // leaves Lower intact.
    static TState* OnlyState(TContext* C) { return reinterpret_cast<TState*>(&C->TotalCount); }
    TState* States(TContext* C) const { return StatePtr(C->StateList); }
    uint32_t RefOf(const void* P) const {
        return static_cast<uint32_t>(static_cast<const uint8_t*>(P) - FBase);
    }

    // ---- allocator
    void InitAllocator() {
        // Contexts grow down from the high mark and state lists up from the low mark. Both marks
        // stay a whole number of units apart (196608 is 16384 units), so they meet exactly. For
        // example, 1 MiB gives 87381 units and a high mark of 16 + 1048572.
        FFreeBlocks.fill(0);
        FHighMark = kHeapPrefix + (FMemoryBytes / kUnitSize) * kUnitSize;
        FLowMark = kHeapPrefix + kReserveBytes;
        FReserve = kHeapPrefix;
    }
    // The free lists are intrusive: a free block's first 4 bytes hold the offset of the next free
    // block, and 0 ends the list.
    void Push(int Class, uint32_t Block) {
        std::memcpy(FBase + Block, &FFreeBlocks[Class], 4);
        FFreeBlocks[Class] = Block;
    }
    // Callers pop only from a non-empty list.
    uint32_t Pop(int Class) {
        uint32_t b = FFreeBlocks[Class];
        std::memcpy(&FFreeBlocks[Class], FBase + b, 4);
        return b;
    }
    // Returns the part of a class-J block beyond its first ClassUnits[I] units to the free lists.
    void ReleaseTail(uint32_t Block, int J, int I) {
        uint32_t d = kTables.ClassUnits[J] - kTables.ClassUnits[I];
        uint32_t p = Block + kTables.ClassUnits[I] * kUnitSize;
        int k = kTables.UnitsClass[d - 1];
        if (kTables.ClassUnits[k] != d) {
            --k;
            Push(k, p);
            p += kTables.ClassUnits[k] * kUnitSize;
            d -= kTables.ClassUnits[k];
        }
        Push(kTables.UnitsClass[d - 1], p);
    }
    // Runs when class I's list is empty and the marks have no room. The reserve, if still held,
    // goes to the largest class's list first. The smallest larger free block is then split and its
    // tail freed. Returns 0 when no block is large enough, and callers restart the model on that.
    uint32_t TakeUnitsRare(int I) {
        if (FReserve) {
            for (uint32_t k = 0; k < kReserveBytes / (kReserveBlockUnits * kUnitSize); ++k)
                Push(kClassCount - 1, FReserve + k * kReserveBlockUnits * kUnitSize);
            FReserve = 0;
            if (FStats) ++FStats->ReserveCuts;
        }
        for (int j = I + 1; j < kClassCount; ++j) {
            if (FFreeBlocks[j]) {
                uint32_t b = Pop(j);
                ReleaseTail(b, j, I);
                return b;
            }
        }
        return 0;
    }
    // N must be 1..128 units. The class's free list is used first, then the low mark, then
    // TakeUnitsRare.
    inline uint32_t TakeUnits(uint32_t N) {
        int i = kTables.UnitsClass[N - 1];
        if (FFreeBlocks[i]) return Pop(i);
        uint32_t size = kTables.ClassUnits[i] * kUnitSize;
        if (FLowMark + size <= FHighMark) {
            uint32_t b = FLowMark;
            FLowMark += size;
            return b;
        }
        return TakeUnitsRare(i);
    }
    // Context units come off the top until the marks meet, and after that from the one-unit free
    // list.
    inline uint32_t TakeContextUnit() {
        if (FHighMark != FLowMark) {
            FHighMark -= kUnitSize;
            return FHighMark;
        }
        return TakeUnits(1);
    }
    // Makes room for N + 1 units in a block of N. The block stays when both sizes share a class,
    // for example N = 5, where 5 and 6 units are both class 4. Otherwise the old class's whole
    // size is copied to a new block and the old one is freed. On 0 the old block stays as it was.
    uint32_t GrowBlock(uint32_t Block, uint32_t N) {
        int i0 = kTables.UnitsClass[N - 1];
        if (i0 == kTables.UnitsClass[N]) return Block;
        uint32_t b = TakeUnits(N + 1);
        if (!b) return 0;
        std::memcpy(FBase + b, FBase + Block, kTables.ClassUnits[i0] * kUnitSize);
        Push(i0, Block);
        return b;
    }
    // Shrinks from N to M units (M < N). Within one class nothing moves; otherwise the data moves
    // to a free block of the smaller class when one exists, else the tail is released in place.
    uint32_t ShrinkBlock(uint32_t Block, uint32_t N, uint32_t M) {
        int i0 = kTables.UnitsClass[N - 1];
        int i1 = kTables.UnitsClass[M - 1];
        if (i0 == i1) return Block;
        if (FFreeBlocks[i1]) {
            uint32_t b = Pop(i1);
            std::memcpy(FBase + b, FBase + Block, M * kUnitSize);
            Push(i0, Block);
            return b;
        }
        ReleaseTail(Block, i0, i1);
        return Block;
    }
    // N must be the size the block was taken with, so that it returns to the right class.
    void ReleaseUnits(uint32_t Block, uint32_t N) { Push(kTables.UnitsClass[N - 1], Block); }

    // ---- model
    void StartModel();
    // Both sides allocate identically, so encoder and decoder run out of memory at the same symbol
    // and restart together.
    void Restart() {
        StartModel();
        if (FStats) {
            if (FStats->Restarts++ == 0) FStats->FirstRestartAt = FSymbolIndex;
        }
    }
    void HalveCounts(TContext* X);
    void LearnSymbol();
    // False when the memory ran out; anomalies set FBroken and return true.
    bool BuildDeeperContexts(int Mode, TState* P);
    // A linear search. A symbol missing from a context that must hold it marks the model broken.
    TState* FindState(TContext* C, uint8_t Sym) {
        TState* s = States(C);
        for (uint32_t n = C->SymbolCount; n; --n, ++s)
            if (s->Sym == Sym) return s;
        FBroken = true;
        return nullptr;
    }
    // The row is the state's count - 1, and counts stay 1..128. The column is the lower context's
    // symbol-count bucket plus FLastHit. For example, count 3, 20 lower symbols and a preceding
    // hit give row 2, column 13.
    inline uint16_t& BinaryProbFor(TContext* X, TState* S) {
        return FBinaryProb[(S->Count - 1) & 127]
                          [FLastHit + kTables.BinaryColumn[(Ctx(X->Lower)->SymbolCount - 1) & 255]];
    }
    // A context holding all 256 symbols has nothing left to escape for except the end of data, so
    // it gets a fixed frequency of 1. Otherwise the column k is made of three flags. For example,
    // Diff 3 in a 4-symbol context with TotalCount 20 and a 10-symbol lower context gives k = 1 +
    // 2 = 3 and row 2. EscFreq keeps 10 bits and is at least 1.
    inline TEscapeModel* EscapeModelFor(TContext* X, int Diff, uint32_t& EscFreq) {
        uint32_t ns = X->SymbolCount;
        if (ns == 256) {
            EscFreq = 1;
            return &FFixedEscapeModel;
        }
        int lowerDiff = static_cast<int>(Ctx(X->Lower)->SymbolCount) - static_cast<int>(ns);
        int k =
            (lowerDiff > Diff ? 1 : 0) + (X->TotalCount < 11 * ns ? 2 : 0) + (FMaskedCount > Diff ? 4 : 0);
        TEscapeModel* s = &FEscapeModels[kTables.EscapeRow[Diff - 1]][k];
        uint32_t r = s->EscSum >> s->EscShift;
        s->EscSum = static_cast<uint16_t>(s->EscSum - r);
        EscFreq = r & 1023;
        if (EscFreq == 0) EscFreq = 1;
        return s;
    }
    // Each hit counts down the period. When it runs out, EscSum doubles and the shift grows, with
    // periods of 3, then 24, 48, 96 and 192, up to shift 7, so the average adapts ever more
    // slowly.
    static inline void EscapeModelHit(TEscapeModel* S) {
        if (S->EscShift < 7 && --S->EscPeriod == 0) {
            S->EscSum = static_cast<uint16_t>(S->EscSum << 1);
            S->EscPeriod = static_cast<uint8_t>(3 << S->EscShift);
            ++S->EscShift;
        }
    }
    // Every hit in a list context adds 4 to the state and the total; callers halve the counts once
    // one passes 124.
    inline void CountHit(TContext* X, TState* P) {
        FHitState = P;
        P->Count = static_cast<uint8_t>(P->Count + 4);
        X->TotalCount = static_cast<uint16_t>(X->TotalCount + 4);
    }
    // B moves up at a rate of 1/128 toward 16352. The count rises by one up to 128, which keeps
    // BinaryProbFor's row within range.
    inline void BinaryHit(TState* S, uint16_t& B) {
        B = static_cast<uint16_t>(B + 128 - ((B + 32) >> 7));
        FHitState = S;
        if (S->Count < 128) ++S->Count;
        FLastHit = 1;
    }
    // The only state's symbol is excluded, and FMaskedCount 1 makes the lower context code with
    // Diff equal to its count - 1.
    inline void BinaryEscape(TState* S, uint16_t& B) {
        B = static_cast<uint16_t>(B - ((B + 32) >> 7));
        FFirstEscape = kEscapeByProb[B >> 10];
        FMaskedCount = 1;
        FOpen[S->Sym] = 0;
        FLastHit = 0;
        FHitState = nullptr;
    }
    // A state whose count now exceeds its predecessor's moves one place forward, so frequent
    // symbols drift toward the front.
    inline void FirstHitAt(TContext* X, TState* P) {
        CountHit(X, P);
        if (P[0].Count > P[-1].Count) {
            TState t = P[0];
            P[0] = P[-1];
            P[-1] = t;
            FHitState = P - 1;
            if (FHitState->Count > 124) HalveCounts(X);
        }
    }
    // Every symbol of X is excluded for the lower contexts.
    inline void FirstEscape(TContext* X) {
        TState* s = States(X);
        for (uint32_t n = X->SymbolCount; n; --n, ++s) FOpen[s->Sym] = 0;
        FMaskedCount = X->SymbolCount;
        FHitState = nullptr;
    }
    // The escape sequence ends here, so every symbol is open again for the next byte.
    inline void MaskedHit(TContext* X, TState* P, TEscapeModel* S) {
        EscapeModelHit(S);
        CountHit(X, P);
        if (P->Count > 124) HalveCounts(X);
        FOpen.fill(kOpen);
    }
    // Code one event in context X after escapes (Diff = its symbols not excluded); false when the model is
    // inconsistent.
    bool EncodeMasked(TContext* X, int Diff, int C, uint32_t EscFreq, TEscapeModel* S,
                      TPpmRangeEncoder& Coder);
    bool DecodeMasked(TContext* X, int Diff, uint32_t EscFreq, TEscapeModel* S, TPpmRangeDecoder& Coder);
    // The end of the first Diff open states from First; Sum receives their counts.
    TState* FirstOpenStates(TState* First, int Diff, uint32_t& Sum) const {
        Sum = 0;
        for (int n = 0; n < Diff; ++First) {
            const uint32_t m = FOpen[First->Sym];
            Sum += First->Count & m;
            n += static_cast<int>(m >> 16);
        }
        return First;
    }
    // The whole coded total raises the estimate. All of X's symbols are now excluded, so
    // FMaskedCount becomes X's symbol count.
    inline void MaskedEscape(TContext* X, TEscapeModel* S, uint32_t Total) {
        S->EscSum = static_cast<uint16_t>(S->EscSum + Total);
        FMaskedCount = X->SymbolCount;
        FHitState = nullptr;
    }
    // After a symbol was coded: follow the deeper context or learn the symbol.
    inline void Advance() {
        uint32_t next = FHitState->Next;
        if (FDrop == 0 && next && Ctx(next)->SymbolCount != 0) {
            FCurContext = FTopContext = next;
            return;
        }
        LearnSymbol();
    }

    int FModelOrder;
    uint32_t FMemoryBytes;
    TPpmStatistics* FStats;
    TPpmHeapMemory FHeap;
    uint8_t* FBase = nullptr;

    // FReserve is the reserve's offset until TakeUnitsRare hands it out, and 0 afterwards.
    uint32_t FLowMark = 0, FHighMark = 0, FReserve = 0;
    // The heads of the 38 free lists, 0 for an empty list.
    std::array<uint32_t, kClassCount> FFreeBlocks{};

    // FCurContext is where the next byte is coded first. FTopContext is where the last byte
    // started, and LearnSymbol adds the symbol from there down to FCurContext. FLastText is the
    // newest text record.
    uint32_t FCurContext = 0, FTopContext = 0, FLastText = 0;
    // The state of the symbol just coded; it is null while escaping.
    TState* FHitState = nullptr;
    // How far the current context falls short of the model order. StartModel sets it to 1, each
    // escape adds one, and LearnSymbol takes one back as it moves up.
    int FDrop = 0;
    // Number of symbols excluded so far; the next lower context codes Diff = its count minus this.
    int FMaskedCount = 0;
    uint8_t FFirstEscape = 0;
    // 1 after a binary hit, or after a first-state hit holding more than half the total; otherwise
    // 0.
    uint8_t FLastHit = 0;
    int32_t FSymbolIndex = 0;  // position of the byte being coded, for the statistics
    bool FBroken = false;      // the model met a state it can never reach when consistent: the block fails
    // The symbols excluded while escaping (seen in a higher context): 0 for an excluded symbol, kOpen for an
    // open one. Every escape sequence ends with a hit in a lower context, after which all symbols are open
    // again (as the stamp a hit advances would make them).
    std::array<uint32_t, 256> FOpen;
    uint16_t FBinaryProb[128][16];
    TEscapeModel FEscapeModels[43][8];
    // Its fields change like any other model's, but coding never reads them, because EscFreq is
    // fixed at 1.
    TEscapeModel FFixedEscapeModel{};
};

// Builds order 0 with all 256 bytes at count 1; the total of 257 leaves an escape of 1, which ends
// the data. Then a chain of one-state contexts of orders 1..Order is built for a run of zero
// bytes. The deepest becomes a text record, and coding starts one order below it.
void TPpmModel::StartModel() {
    InitAllocator();
    uint32_t order0 = TakeContextUnit();
    TContext* c0 = Ctx(order0);
    c0->SymbolCount = 256;
    c0->TotalCount = 257;
    c0->Lower = 0;
    // The 256 states take 128 units, two per unit.
    c0->StateList = TakeUnits(128);
    TState* s = States(c0);
    for (int i = 0; i < 256; ++i) {
        s[i].Sym = static_cast<uint8_t>(i);
        s[i].Count = 1;
        s[i].Next = 0;
    }
    FLastHit = 0;
    FDrop = 1;
    // A chain of contexts as if the block were preceded by zero bytes; its top is the first text record.
    TState* prevState = &s[0];
    uint32_t prev = order0;
    for (int order = 1; order <= FModelOrder; ++order) {
        uint32_t c = TakeContextUnit();
        prevState->Next = c;
        TContext* cc = Ctx(c);
        cc->SymbolCount = 1;
        cc->Lower = prev;
        TState* os = OnlyState(cc);
        os->Sym = 0;
        os->Count = order < FModelOrder ? 1 : 0;
        os->Next = 0;
        prevState = os;
        prev = c;
    }
    Ctx(prev)->SymbolCount = 0;
    FLastText = prev;
    FCurContext = FTopContext = Ctx(prev)->Lower;

    for (int i = 0; i < 128; ++i)
        for (int k = 0; k < 16; ++k)
            FBinaryProb[i][k] = static_cast<uint16_t>(16384 - kBinaryInit[k] / (i + 2));
    for (int i = 0; i < 43; ++i) {
        for (int k = 0; k < 8; ++k) {
            FEscapeModels[i][k].EscShift = 3;
            // An initial escape frequency of 4i + 10 at shift 3; for row 0 that is 80 >> 3 = 10.
            FEscapeModels[i][k].EscSum = static_cast<uint16_t>((4 * i + 10) * 8);
            FEscapeModels[i][k].EscPeriod = 3;
        }
    }
    FFixedEscapeModel = TEscapeModel{};
    FOpen.fill(kOpen);
    FHitState = nullptr;
    FMaskedCount = 0;
    FFirstEscape = 0;
}

// Moves the hit state to the front, gives it and the total another 4, and halves every count. The
// list is then re-sorted, states that fell to 0 are dropped, and the escape frequency is halved
// rounding up. Afterwards FHitState points at the front state.
void TPpmModel::HalveCounts(TContext* X) {
    TState* first = States(X);
    uint32_t k0 = X->SymbolCount;
    {
        TState* s = FHitState;
        TState t = *s;
        for (; s != first; --s) s[0] = s[-1];
        *first = t;
    }
    first->Count = static_cast<uint8_t>(first->Count + 4);
    X->TotalCount = static_cast<uint16_t>(X->TotalCount + 4);
    // esc starts as the total minus the front count; subtracting each other state's old count
    // leaves the escape frequency.
    uint32_t esc = static_cast<uint32_t>(X->TotalCount) - first->Count;
    // With FDrop 0 the counts round down, so a count of 1 becomes 0 and that state is dropped
    // below; otherwise they round up and no state is lost.
    uint32_t adder = FDrop != 0 ? 1 : 0;
    first->Count = static_cast<uint8_t>((first->Count + adder) >> 1);
    uint32_t total = first->Count;
    for (uint32_t i = 1; i < k0; ++i) {
        TState* s = first + i;
        esc -= s->Count;
        s->Count = static_cast<uint8_t>((s->Count + adder) >> 1);
        total += s->Count;
        // Moves a state forward past smaller predecessors, so every zero count ends up at the
        // back.
        if (s->Count > s[-1].Count) {
            TState t = *s;
            TState* p = s;
            do {
                p[0] = p[-1];
                --p;
            } while (p != first && t.Count > p[-1].Count);
            *p = t;
        }
    }
    X->TotalCount = static_cast<uint16_t>(total);
    // Only trailing states can be zero, and each one dropped adds 1 to the escape.
    if (first[k0 - 1].Count == 0) {
        uint32_t z = 0;
        while (z < k0 && first[k0 - 1 - z].Count == 0) ++z;
        esc += z;
        X->SymbolCount = static_cast<uint16_t>(k0 - z);
        // A context left with one state becomes binary. Its count is halved (rounding up) once for
        // each halving of esc, until esc is at most 1. For example, count 20 with esc 6 becomes 10
        // with esc 3, then 5 with esc 1.
        if (X->SymbolCount == 1) {
            TState t = *first;
            do {
                t.Count = static_cast<uint8_t>(t.Count - (t.Count >> 1));
                esc >>= 1;
            } while (esc > 1);
            // (k0 + 1) / 2 units was the list's size before the drop.
            ReleaseUnits(X->StateList, (k0 + 1) / 2);
            *OnlyState(X) = t;
            FHitState = OnlyState(X);
            return;
        }
    }
    // The escape halves rounding up, so esc 7 adds 4.
    X->TotalCount = static_cast<uint16_t>(X->TotalCount + esc - (esc >> 1));
    // Units before and after: 5 states need 3, 4 states need 2.
    uint32_t n0 = (k0 + 1) / 2, n1 = (X->SymbolCount + 1u) / 2;
    if (n0 != n1) X->StateList = ShrinkBlock(X->StateList, n0, n1);
    FHitState = States(X);
}

// Turns a text pointer into real contexts. u is the hit state's successor and still a text record.
// Walking down from the current context, the method gathers each state whose successor is u. It
// stops at the first state whose successor is a real context pc. It then creates one new context
// per gathered state, lowest first. Mode 0 includes the hit state, mode 2 starts one order lower,
// and P is the state already found one order lower.
bool TPpmModel::BuildDeeperContexts(int Mode, TState* P) {
    uint32_t u = FHitState->Next;
    uint8_t sym = FHitState->Sym;
    TState* ps[kMaxChain];
    int n = 0;
    uint32_t pc = FCurContext;
    TState* s = nullptr;
    bool atLowest = false;
    if (Mode == 0) {
        ps[n++] = FHitState;
        // From order 0 there is nothing to walk, and the order-0 context itself serves as the
        // base.
        atLowest = Ctx(pc)->Lower == 0;
    } else if (Mode == 2) {
        pc = Ctx(pc)->Lower;
        if (!pc) {
            FBroken = true;
            return true;
        }
    }
    if (!atLowest) {
        bool pending = false;
        // LearnSymbol has already found the symbol one order lower, so that state is reused
        // instead of searched for again.
        if (P) {
            pc = Ctx(pc)->Lower;
            s = P;
            pending = true;
        }
        for (;;) {
            if (!pending) {
                // A chain that reaches order 0 ends here (only an order-1 model gets this far).
                uint32_t lower = Ctx(pc)->Lower;
                if (!lower) break;
                pc = lower;
                TContext* c = Ctx(pc);
                // In a one-state context the only state is taken as the symbol's without a check.
                if (c->SymbolCount == 1) {
                    s = OnlyState(c);
                } else {
                    s = FindState(c, sym);
                    if (!s) return true;
                }
            }
            pending = false;
            // The first successor that differs from u is a real context, and it becomes the base
            // of the new chain.
            if (s->Next != u) {
                pc = s->Next;
                break;
            }
            // ps holds at most kMaxChain states; a longer chain marks a broken model.
            if (n == kMaxChain) {
                FBroken = true;
                return true;
            }
            ps[n++] = s;
        }
    }
    TContext* uc = Ctx(u);
    TState* t = OnlyState(uc);
    TContext* c = Ctx(pc);
    if (!pc || c->SymbolCount == 0) {
        FBroken = true;
        return true;
    }
    // The new state's count comes from the base context's count for the same next byte. It is
    // copied from a binary base; otherwise it is 1 + f, where f grows with cf against the rest s0.
    // For example, count 21 of total 30 over 3 symbols gives cf 20, s0 7, f = 60 / 14 = 4 and
    // count 5.
    if (c->SymbolCount == 1) {
        t->Count = OnlyState(c)->Count;
    } else {
        TState* q = FindState(c, t->Sym);
        if (!q) return true;
        uint32_t cf = q->Count - 1u;
        uint32_t s0 = static_cast<uint32_t>(c->TotalCount) - c->SymbolCount - cf;
        uint32_t f;
        if (2 * cf > s0) {
            if (s0 == 0) {
                FBroken = true;
                return true;
            }
            f = (2 * cf + 3 * s0 - 1) / (2 * s0);
        } else {
            f = 5 * cf > s0 ? 1 : 0;
        }
        t->Count = static_cast<uint8_t>(1 + f);
    }
    // Contexts are built from the bottom up so that each can link its Lower. Each starts as a
    // binary context holding the text's next byte.
    while (n > 0) {
        uint32_t nc = TakeContextUnit();
        // Running out of memory here leaves the chain partly built, and the caller restarts the
        // model.
        if (!nc) return false;
        TContext* x = Ctx(nc);
        x->SymbolCount = 1;
        x->Lower = pc;
        *OnlyState(x) = *t;
        ps[--n]->Next = nc;
        pc = nc;
    }
    // At full order the text record itself becomes the deepest context, since its inline state
    // already holds the byte and the successor.
    if (FDrop == 0) {
        uc->SymbolCount = 1;
        uc->Lower = pc;
    }
    return true;
}

// Adds the coded symbol to each context from FTopContext down to FCurContext, where it escaped. It
// first strengthens the symbol one order lower. It records the byte and a successor in the latest
// text record. Then it moves one order up into the successor, building deeper contexts while that
// is still a text record.
void TPpmModel::LearnSymbol() {
    const TState fs = *FHitState;
    // The successor is read at the end, usually from memory not touched for long: fetch it while the
    // contexts on the way are updated.
    __builtin_prefetch(FBase + fs.Next);
    TState* p = nullptr;
    TContext* cur = Ctx(FCurContext);
    // Below count 31 the symbol is strengthened one order lower. A state that now ties or passes
    // its predecessor swaps ahead, and counts stop rising from 108 in a list (+2 per step) or at
    // 32 in a binary context.
    if (fs.Count < 31 && cur->Lower) {
        TContext* c = Ctx(cur->Lower);
        if (c->SymbolCount >= 2) {
            p = FindState(c, fs.Sym);
            if (!p) return;
            if (p != States(c) && p[0].Count >= p[-1].Count) {
                TState t = p[0];
                p[0] = p[-1];
                p[-1] = t;
                --p;
            }
            if (p->Count < 108) {
                p->Count = static_cast<uint8_t>(p->Count + 2);
                c->TotalCount = static_cast<uint16_t>(c->TotalCount + 2);
            }
        } else if (c->SymbolCount == 1) {
            p = OnlyState(c);
            if (p->Count < 32) ++p->Count;
        }
    }
    // FDrop 0 means no escape happened, so no context lacks the symbol; only the successor's
    // contexts need building.
    if (FDrop == 0) {
        if (!fs.Next) {
            FBroken = true;
            return;
        }
        if (!BuildDeeperContexts(2, nullptr)) return Restart();
        FCurContext = FTopContext = fs.Next;
        return;
    }

    // One order back up toward the model order.
    --FDrop;
    uint32_t successor;
    bool skip;
    // Back at full order and a successor already exists, so it is used as it is, and mode 1 leaves
    // the hit state out of the new chain.
    if (FDrop == 0 && fs.Next) {
        successor = fs.Next;
        skip = true;
    } else {
        // Also when the order-0 symbol of an order-1 model has no successor yet: the text chain must go on,
        // or the symbol's successor would stay none and the model could never build order-1 contexts.
        // (In models of order 2 and more a state at the top minus one always has a successor.)
        successor = TakeContextUnit();
        // A fresh text record, zeroed so that it reads as a context of no symbols.
        if (!successor) return Restart();
        TContext* text = Ctx(successor);
        std::memset(text, 0, sizeof(TContext));
        skip = false;
    }
    // Extends the text chain when the previous record is still text, storing the byte and the new
    // successor.
    if (FLastText && Ctx(FLastText)->SymbolCount == 0) {
        TState* ls = OnlyState(Ctx(FLastText));
        ls->Sym = fs.Sym;
        ls->Next = successor;
    }

    const uint32_t ns1 = cur->SymbolCount;
    // The current context's total less its symbol count and the found count - 1; it scales the new
    // states' counts below.
    const uint32_t s0 = static_cast<uint32_t>(cur->TotalCount) - ns1 - (fs.Count - 1u);
    int guard = 0;
    for (uint32_t pr = FTopContext; pr != FCurContext;) {
        // The Lower walk must reach FCurContext within kMaxChain steps.
        if (!pr || ++guard > kMaxChain) {
            FBroken = true;
            return;
        }
        TContext* pcx = Ctx(pr);
        uint32_t ns = pcx->SymbolCount;
        // A list with an even number of states fills its units, so it grows by one unit first; for
        // example, 4 states in 2 units become 3 units.
        if (ns >= 2) {
            if (ns >= 256) {
                FBroken = true;
                return;
            }
            if ((ns & 1) == 0) {
                uint32_t grown = GrowBlock(pcx->StateList, ns / 2);
                if (!grown) return Restart();
                pcx->StateList = grown;
            }
            // The total gains 2 while it is small (at most 8 per state) and this context has at
            // most a quarter of the current context's symbols, plus 1 when it has fewer than half.
            pcx->TotalCount =
                static_cast<uint16_t>(pcx->TotalCount + 2 * ((pcx->TotalCount <= 8 * ns) & (4 * ns <= ns1)) +
                                      (2 * ns < ns1 ? 1 : 0));
        } else if (ns == 1) {
            // A binary context becomes a list. Its state moves to a one-unit block with its count
            // doubled (120 from 30 up), and the total adds the first-escape share.
            uint32_t block = TakeUnits(1);
            if (!block) return Restart();
            TState only = *OnlyState(pcx);
            only.Count = static_cast<uint8_t>(only.Count < 30 ? only.Count * 2 : 120);
            *StatePtr(block) = only;
            pcx->StateList = block;
            pcx->TotalCount = static_cast<uint16_t>(only.Count + FFirstEscape + (ns1 > 3 ? 1 : 0));
        } else {
            FBroken = true;
            return;
        }
        uint32_t total = pcx->TotalCount;
        // For example, count 3, total 20 and s0 10 give cf 156 and sf 30. Since 156 < 180, f = 1 +
        // 1 + 1 = 3, because 156 > 30 and 156 >= 120.
        uint32_t cf = 2u * fs.Count * (total + 6);
        uint32_t sf = s0 + total;
        uint32_t f;
        if (cf < 6 * sf) {
            f = 1 + (cf > sf ? 1 : 0) + (cf >= 4 * sf ? 1 : 0);
            pcx->TotalCount = static_cast<uint16_t>(total + 3);
        } else {
            f = 4 + (cf >= 9 * sf ? 1 : 0) + (cf >= 12 * sf ? 1 : 0) + (cf >= 15 * sf ? 1 : 0);
            pcx->TotalCount = static_cast<uint16_t>(total + f);
        }
        // The new state goes at the end of the list, pointing at the new successor.
        TState* added = States(pcx) + ns;
        added->Sym = fs.Sym;
        added->Count = static_cast<uint8_t>(f);
        added->Next = successor;
        pcx->SymbolCount = static_cast<uint16_t>(ns + 1);
        pr = pcx->Lower;
    }

    // With an existing successor, its contexts are built if it is still text, and coding moves up
    // into it.
    if (fs.Next) {
        if (Ctx(fs.Next)->SymbolCount == 0) {
            if (!BuildDeeperContexts(skip ? 1 : 0, p)) return Restart();
            if (FBroken) return;
        }
        FCurContext = FHitState->Next;
    } else {
        FHitState->Next = successor;
        ++FDrop;
    }
    FTopContext = FCurContext;
    FLastText = successor;
}

// The event covers the first Diff open states of X. Nearly always those are all its open states (more exist
// only once halving dropped from X symbols that a higher context still holds), and then one pass over the
// states sums them with one addition per state (kOneState).
// A context with more open states takes part only with its first Diff ones (FirstOpenStates).
inline bool TPpmModel::EncodeMasked(TContext* X, int Diff, int C, uint32_t EscFreq, TEscapeModel* S,
                                    TPpmRangeEncoder& Coder) {
    if (X->SymbolCount > 256) return false;
    TState* const first = States(X);
    TState* end = first + X->SymbolCount;
    const uint32_t* const open = FOpen.data();
    uint32_t sum = 0;  // open counts and open states, see kOneState
    TState* p = first;
    // Sums the states before C, each adding its count and one open-state tick unless excluded.
    for (; p != end && p->Sym != C; ++p) sum += (p->Count | kOneState) & open[p->Sym];
    TState* hit = nullptr;
    uint32_t start = 0;
    if (p != end) {
        // (C is never excluded in a sound model: a symbol is excluded only after a context without C.)
        if (open[p->Sym]) {
            hit = p;
            // The open counts before the hit are its low cumulative frequency.
            start = sum & kCountBits;
        }
        for (; p != end; ++p) sum += (p->Count | kOneState) & open[p->Sym];
    }
    uint32_t hi = sum & kCountBits;
    const int n = static_cast<int>(sum >> 16);
    // With more open states than Diff, only the first Diff take part: a hit beyond them is coded
    // as an escape, and start is summed again from the counts alone.
    if (__builtin_expect(n != Diff, 0)) {
        if (n < Diff) return false;
        end = FirstOpenStates(first, Diff, hi);
        if (hit >= end) {
            hit = nullptr;
        } else if (hit) {
            start = 0;
            for (TState* q = first; q != hit; ++q) start += q->Count & open[q->Sym];
        }
    }
    if (hit) {
        // The interval is [start, start + count) out of the open counts plus the escape, which
        // takes the top EscFreq.
        Coder.Encode(start, hit->Count, EscFreq + hi);
        MaskedHit(X, hit, S);
    } else {
        const uint32_t total = EscFreq + hi;
        Coder.Encode(hi, EscFreq, total);
        // Every state coded here is excluded for the lower contexts.
        for (TState* q = first; q != end; ++q) FOpen[q->Sym] = 0;
        MaskedEscape(X, S, total);
    }
    return true;
}

// As EncodeMasked. After the sum, the decoded state is found by bisection in the running sums.
inline bool TPpmModel::DecodeMasked(TContext* X, int Diff, uint32_t EscFreq, TEscapeModel* S,
                                    TPpmRangeDecoder& Coder) {
    // sums has 256 entries, one per state.
    if (X->SymbolCount > 256) return false;
    TState* const first = States(X);
    TState* end = first + X->SymbolCount;
    const uint32_t* const open = FOpen.data();
    uint32_t sums[256];  // sums[i]: the open counts and open states of states 0..i, see kOneState
    uint32_t sum = 0;
    for (TState* p = first; p != end; ++p) {
        sum += (p->Count | kOneState) & open[p->Sym];
        sums[p - first] = sum;
    }
    uint32_t hi = sum & kCountBits;
    const int n = static_cast<int>(sum >> 16);
    if (__builtin_expect(n != Diff, 0)) {
        if (n < Diff) return false;
        end = FirstOpenStates(first, Diff, hi);
    }
    const uint32_t total = EscFreq + hi;
    Coder.ScaleTo(total);
    // A count below the open sum selects a state; at or above it lies the escape.
    if (Coder.Below(hi)) {
        // The first state whose running sum exceeds the count; it is open, its sum having grown.
        const uint32_t count = Coder.Count();
        const uint32_t* base = sums;
        // Bisection finds the first entry whose running sum exceeds count. An excluded state
        // repeats its predecessor's sum and so is never chosen. For example, sums 3, 3, 7 with
        // count 4 select the third state.
        for (size_t len = static_cast<size_t>(end - first); len > 1;) {
            const size_t half = len / 2;
            base = (base[half - 1] & kCountBits) <= count ? base + half : base;
            len -= half;
        }
        TState* hit = first + (base - sums);
        Coder.Decode((*base & kCountBits) - hit->Count, hit->Count);
        MaskedHit(X, hit, S);
    } else {
        Coder.Decode(hi, EscFreq);
        for (TState* p = first; p != end; ++p) FOpen[p->Sym] = 0;
        MaskedEscape(X, S, total);
    }
    return true;
}

int32_t TPpmModel::Encode(const uint8_t* Input, int32_t Length, TPpmRangeEncoder& Coder) {
    for (int32_t pos = 0;; ++pos) {
        const int c = pos < Length ? Input[pos] : -1;  // -1: the end of the data, in no context
        TContext* x = Ctx(FCurContext);
        // A one-state context codes a binary event, hit or escape, with the adaptive probability
        // b.
        if (x->SymbolCount == 1) {
            TState* s = OnlyState(x);
            __builtin_prefetch(FBase + s->Next);
            uint16_t& b = BinaryProbFor(x, s);
            if (__builtin_expect(s->Sym == c, 1)) {
                Coder.EncodeBinaryHit(b);
                BinaryHit(s, b);
                Coder.Normalize();
                // The most common step of all: a hit at the top of the model that leads straight into a
                // deeper context (a null Next reads as the zeroed heap prefix, a context of no symbols).
                const uint32_t next = s->Next;
                if (__builtin_expect(FDrop == 0 && Ctx(next)->SymbolCount != 0, 1)) {
                    FCurContext = FTopContext = next;
                    continue;
                }
                FSymbolIndex = pos;
                Advance();
                if (FBroken || Coder.Failed()) return -1;
                continue;
            }
            Coder.EncodeBinaryEscape(b);
            BinaryEscape(s, b);
        } else {
            TState* p = States(x);
            __builtin_prefetch(FBase + p->Next);
            uint32_t total = x->TotalCount;
            // The front state takes [0, count), and FLastHit records whether it held more than
            // half the total.
            if (p->Sym == c) {
                Coder.Encode(0, p->Count, total);
                FLastHit = 2u * p->Count > total ? 1 : 0;
                CountHit(x, p);
                if (p->Count > 124) HalveCounts(x);
            } else {
                FLastHit = 0;
                uint32_t hi = p->Count;
                uint32_t left = x->SymbolCount - 1u;
                bool found = false;
                for (; left; --left) {
                    ++p;
                    if (p->Sym == c) {
                        Coder.Encode(hi, p->Count, total);
                        FirstHitAt(x, p);
                        found = true;
                        break;
                    }
                    hi += p->Count;
                }
                // The byte is not in the list: the remaining total - hi is coded as the escape,
                // and all of X's symbols become excluded.
                if (!found) {
                    Coder.Encode(hi, total - hi, total);
                    FirstEscape(x);
                }
            }
        }
        Coder.Normalize();
        int depth = 0;
        // Descends until a context codes the byte. Contexts with nothing beyond the excluded
        // symbols are skipped without coding, and the decoder skips them the same way.
        while (!FHitState) {
            do {
                ++FDrop;
                FCurContext = x->Lower;
                // The escape past order 0 is the end-of-data event, which only -1 reaches, since
                // order 0 holds every byte value.
                if (!FCurContext) {
                    Coder.Flush();
                    return Coder.Failed() ? -1 : 0;
                }
                x = Ctx(FCurContext);
                if (++depth > kMaxChain) return -1;
            } while (x->SymbolCount == FMaskedCount);
            const int diff = static_cast<int>(x->SymbolCount) - FMaskedCount;
            // Diff must be 1..255: at least one open symbol, and fewer than 256.
            if (diff <= 0 || diff > 255) return -1;
            uint32_t escFreq;
            TEscapeModel* sm = EscapeModelFor(x, diff, escFreq);
            if (!EncodeMasked(x, diff, c, escFreq, sm, Coder)) return -1;
            Coder.Normalize();
        }
        FSymbolIndex = pos;
        Advance();
        if (FBroken || Coder.Failed()) return -1;
    }
}

// Mirrors Encode step for step. The data ends either after ExpectedLength bytes or at the escape
// past order 0.
int32_t TPpmModel::Decode(uint8_t* Output, int32_t ExpectedLength, TPpmRangeDecoder& Coder) {
    int32_t produced = 0;
    for (;;) {
        TContext* x = Ctx(FCurContext);
        if (x->SymbolCount == 1) {
            TState* s = OnlyState(x);
            __builtin_prefetch(FBase + s->Next);
            uint16_t& b = BinaryProbFor(x, s);
            Coder.ScaleBinary();
            if (__builtin_expect(Coder.Below(b), 1)) {
                Coder.DecodeBinaryHit(b);
                BinaryHit(s, b);
                Coder.Normalize();
                Output[produced++] = s->Sym;
                // Returns before the last byte's model update, which no later byte needs.
                if (produced == ExpectedLength) return produced;
                // As in the encoder: straight into the deeper context when it exists.
                const uint32_t next = s->Next;
                if (__builtin_expect(FDrop == 0 && Ctx(next)->SymbolCount != 0, 1)) {
                    FCurContext = FTopContext = next;
                    continue;
                }
                FSymbolIndex = produced - 1;
                Advance();
                if (FBroken) return -1;
                continue;
            }
            Coder.DecodeBinaryEscape(b);
            BinaryEscape(s, b);
        } else {
            TState* p = States(x);
            __builtin_prefetch(FBase + p->Next);
            uint32_t total = x->TotalCount;
            Coder.ScaleTo(total);
            uint32_t hi = p->Count;
            if (Coder.Below(hi)) {
                Coder.Decode(0, hi);
                FLastHit = 2u * hi > total ? 1 : 0;
                CountHit(x, p);
                if (p->Count > 124) HalveCounts(x);
            } else {
                FLastHit = 0;
                const uint32_t count = Coder.Count();
                uint32_t left = x->SymbolCount - 1u;
                bool found = false;
                for (; left; --left) {
                    ++p;
                    hi += p->Count;
                    if (hi > count) {
                        Coder.Decode(hi - p->Count, p->Count);
                        FirstHitAt(x, p);
                        found = true;
                        break;
                    }
                }
                if (!found) {
                    Coder.Decode(hi, total - hi);
                    FirstEscape(x);
                }
            }
        }
        Coder.Normalize();
        int depth = 0;
        while (!FHitState) {
            do {
                ++FDrop;
                FCurContext = x->Lower;
                if (!FCurContext) return produced;
                x = Ctx(FCurContext);
                if (++depth > kMaxChain) return -1;
            } while (x->SymbolCount == FMaskedCount);
            const int diff = static_cast<int>(x->SymbolCount) - FMaskedCount;
            if (diff <= 0 || diff > 255) return -1;
            uint32_t escFreq;
            TEscapeModel* sm = EscapeModelFor(x, diff, escFreq);
            if (!DecodeMasked(x, diff, escFreq, sm, Coder)) return -1;
            Coder.Normalize();
        }
        // Coder failure is checked once per byte, after its escape chain.
        if (Coder.Failed()) return -1;
        Output[produced++] = FHitState->Sym;
        if (produced == ExpectedLength) return produced;
        FSymbolIndex = produced - 1;
        Advance();
        if (FBroken) return -1;
    }
}

}  // namespace

int32_t EncodeBlock(const uint8_t* Input, int32_t Length, uint8_t* Output, int Order, int MemoryMiB,
                    TPpmStatistics* Stats) {
    if (Stats) *Stats = TPpmStatistics{};
    // Bad arguments get 0, the same value as every other failure.
    if (!Output || Length < 0 || (Length > 0 && !Input)) return 0;
    // Order 1..16 and memory of 1..256 MiB fit the header's 4-bit and 8-bit fields, which store
    // each value minus one.
    if (Order < 1 || Order > 16 || MemoryMiB < 1 || MemoryMiB > 256) return 0;
    const int32_t bound = PpmOutputBound(Length);
    // The header alone needs 4 bytes; a smaller bound can only come from int32 overflow of a very
    // large Length.
    if (bound < 4) return 0;
    const uint32_t header = PpmHeaderWord(Order, MemoryMiB);
    // The header word is written little-endian into the first four bytes.
    for (int i = 0; i < 4; ++i) Output[i] = static_cast<uint8_t>(header >> (8 * i));
    TPpmModel model(Order, static_cast<uint32_t>(MemoryMiB) << 20, Stats);
    if (!model.Open(Length)) return 0;
    TPpmRangeEncoder coder(Output + 4, Output + bound);
    // Encode returns 0 after flushing. A failure is either an output overflow or a broken model,
    // and only the statistics tell the two apart.
    if (model.Encode(Input, Length, coder) != 0) {
        if (Stats && !coder.Overflowed()) Stats->Inconsistent = true;
        return 0;
    }
    // The returned length includes the 4 header bytes.
    return static_cast<int32_t>(coder.Position() - Output);
}

int32_t DecodeBlock(const uint8_t* Input, int32_t InputLength, uint8_t* Output, int32_t ExpectedLength,
                    TPpmStatistics* Stats) {
    if (Stats) *Stats = TPpmStatistics{};
    if (!Input || !Output || InputLength < 4 || ExpectedLength < 1) return 0;
    const uint32_t header = static_cast<uint32_t>(Input[0]) | (static_cast<uint32_t>(Input[1]) << 8) |
                            (static_cast<uint32_t>(Input[2]) << 16) | (static_cast<uint32_t>(Input[3]) << 24);
    // The bits from 12 up must equal the variant; bits 0..3 hold order - 1 and bits 4..11 the
    // memory in MiB - 1.
    if ((header >> 12) != kPpmHeaderVariant) return 0;
    const int order = static_cast<int>(header & 15) + 1;
    const uint32_t memoryMiB = ((header >> 4) & 255) + 1;
    TPpmModel model(order, memoryMiB << 20, Stats);
    // The heap is sized from the header, so the decoder's model matches the encoder's and restarts
    // at the same points.
    if (!model.Open(ExpectedLength)) return 0;
    TPpmRangeDecoder coder(Input + 4, Input + InputLength);
    int32_t produced = model.Decode(Output, ExpectedLength, coder);
    // A broken model (-1) also returns 0; an early end-of-data escape returns fewer bytes than
    // expected.
    return produced < 0 ? 0 : produced;
}

}  // namespace kvd::ppm

/*
 * Works on selection positions over a container's items. It clamps a position into its item's
 * offset range, orders and trims a range, extracts the plain text of a range by recursing into
 * sub-documents, and finds word bounds. Text items are recognised by a non-negative StyleNo and
 * measured in UTF-16 code units.
 */
#include "layout/RVSelection.h"

#include <algorithm>
#include <vector>

#include "model/RVItem.h"

namespace kvd {

namespace {

int TextLength(const TCustomRVData& Data, int ItemNo) {
    return static_cast<int>(Data.GetItemTextW(ItemNo).size());
}

bool IsText(const TCustomRVData& Data, int ItemNo) { return Data.GetItem(ItemNo)->StyleNo >= 0; }

}  // namespace

int RVItemStartOffs(const TCustomRVData& Data, int ItemNo) { return IsText(Data, ItemNo) ? 1 : 0; }

int RVItemEndOffs(const TCustomRVData& Data, int ItemNo) {
    return IsText(Data, ItemNo) ? TextLength(Data, ItemNo) + 1 : 1;
}

TRVSelPos RVClampPos(const TCustomRVData& Data, TRVSelPos Pos) {
    const int n = Data.ItemCount();
    // An empty document has no valid position. Item numbers before or past the items snap to the
    // document's first start or last end.
    if (n == 0) return {};
    if (Pos.ItemNo < 0) return {0, RVItemStartOffs(Data, 0)};
    if (Pos.ItemNo >= n) return {n - 1, RVItemEndOffs(Data, n - 1)};
    Pos.Offs = std::clamp(Pos.Offs, RVItemStartOffs(Data, Pos.ItemNo), RVItemEndOffs(Data, Pos.ItemNo));
    return Pos;
}

bool RVNormalizeRange(const TCustomRVData& Data, TRVSelPos A, TRVSelPos B, TRVSelPos& Start, TRVSelPos& End) {
    if (!A.Valid() || !B.Valid() || Data.ItemCount() == 0) {
        Start = End = {};
        return false;
    }
    A = RVClampPos(Data, A);
    B = RVClampPos(Data, B);
    // Positions compare by item, then by offset. If item 2 is a four-character text, {2,5} becomes
    // the start of item 3, so a range that begins at an item's end does not select that item.
    Start = std::min(A, B);
    End = std::max(A, B);
    // The end of an item is the start of the next one: nothing of it is selected.
    while (Start.ItemNo < End.ItemNo && Start.Offs >= RVItemEndOffs(Data, Start.ItemNo))
        Start = {Start.ItemNo + 1, RVItemStartOffs(Data, Start.ItemNo + 1)};
    while (End.ItemNo > Start.ItemNo && End.Offs <= RVItemStartOffs(Data, End.ItemNo))
        End = {End.ItemNo - 1, RVItemEndOffs(Data, End.ItemNo - 1)};
    // Equal or crossed ends after trimming mean an empty selection.
    return Start < End;
}

std::u16string RVGetDocumentText(const TCustomRVData& Data) {
    const int n = Data.ItemCount();
    if (n == 0) return {};
    return RVGetRangeText(Data, {0, RVItemStartOffs(Data, 0)}, {n - 1, RVItemEndOffs(Data, n - 1)});
}

std::u16string RVGetRangeText(const TCustomRVData& Data, TRVSelPos Start, TRVSelPos End) {
    std::u16string out;
    if (!Start.Valid() || !End.Valid() || End < Start) return out;
    for (int i = Start.ItemNo; i <= End.ItemNo && i < Data.ItemCount(); ++i) {
        const TCustomRVItemInfo* item = Data.GetItem(i);
        // A line feed goes before every line start after the first item of the range, never at the
        // front.
        if (i > Start.ItemNo && Data.IsLineStart(i)) out += u'\n';
        if (item->StyleNo >= 0) {
            const std::u16string text = Data.GetItemTextW(i);
            const int len = static_cast<int>(text.size());
            const int from = i == Start.ItemNo ? std::clamp(Start.Offs, 1, len + 1) : 1;
            const int to = i == End.ItemNo ? std::clamp(End.Offs, 1, len + 1) : len + 1;
            // Offsets are 1-based: in "hello", from 2 to 4 appends "el".
            if (to > from) out.append(text, static_cast<size_t>(from - 1), static_cast<size_t>(to - from));
            continue;
        }
        // A non-text item counts when the range covers it whole.
        const bool covered = (i > Start.ItemNo || Start.Offs <= 0) && (i < End.ItemNo || End.Offs >= 1);
        if (!covered) continue;
        if (item->StyleNo == rvikTab) {
            out += u'\t';
            continue;
        }
        std::vector<TCustomRVData*> docs;
        item->GetSubDocuments(docs);
        for (const TCustomRVData* doc : docs) {
            if (!doc) continue;
            out += RVGetDocumentText(*doc);
            // Each sub-document's text is followed by its own line feed.
            out += u'\n';
        }
    }
    return out;
}

void RVWordBounds(const std::u16string& Text, int Offs, const std::u16string& Delimiters, int& First,
                  int& Last) {
    const int len = static_cast<int>(Text.size());
    if (len == 0) {
        First = Last = 1;
        return;
    }
    const int k = std::clamp(Offs, 1, len);  // the clicked character, 1-based
    auto isDelim = [&](int c) {
        return Delimiters.find(Text[static_cast<size_t>(c - 1)]) != std::u16string::npos;
    };
    if (isDelim(k)) {
        First = k;
        Last = k + 1;
        return;
    }
    // In "ab cd" with a space as delimiter, Offs 4 gives [4, 6) and Offs 3 gives [3, 4).
    First = k;
    while (First > 1 && !isDelim(First - 1)) --First;
    Last = k + 1;
    while (Last <= len && !isDelim(Last)) ++Last;
}

}  // namespace kvd

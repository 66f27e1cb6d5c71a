#pragma once
// Positions inside a document and the text between two of them, for the view's selection.
//
// A position is (item, offset): in a text item the offset is the 1-based index of the character it stands
// before (1 .. length + 1, counted in UTF-16 code units); in any other item 0 is before the item and 1 after
// it. The end of one item and the start of the next are the same place in the text.
#include <string>

#include "model/CRVData.h"

namespace kvd {

struct TRVSelPos {
    int ItemNo = -1;
    int Offs = 0;
    bool Valid() const { return ItemNo >= 0; }
    auto operator<=>(const TRVSelPos&) const = default;
};

// First and last offset of an item (1 and length + 1 for text; 0 and 1 otherwise).
int RVItemStartOffs(const TCustomRVData& Data, int ItemNo);
int RVItemEndOffs(const TCustomRVData& Data, int ItemNo);
// The position clamped into the document (an offset outside its item's range is moved to the nearer end).
TRVSelPos RVClampPos(const TCustomRVData& Data, TRVSelPos Pos);
// Start and end in document order, the start moved past item ends so that an empty range has Start == End
// or Start > End; true when something lies between them.
bool RVNormalizeRange(const TCustomRVData& Data, TRVSelPos A, TRVSelPos B, TRVSelPos& Start, TRVSelPos& End);

// The plain text between two positions: text items give their characters, a tab item a tab, a line start
// inside the range a line feed, a table the text of its cells (each ending a line); other items give
// nothing.
std::u16string RVGetRangeText(const TCustomRVData& Data, TRVSelPos Start, TRVSelPos End);
// The whole text of a container (nested cells included), lines ending in a line feed except the last.
std::u16string RVGetDocumentText(const TCustomRVData& Data);

// The word around character Offs (1-based) of a text item: [First, Last) offsets bounded by Delimiters
// (UTF-16). A click on a delimiter gives that one character.
void RVWordBounds(const std::u16string& Text, int Offs, const std::u16string& Delimiters, int& First,
                  int& Last);

}  // namespace kvd

#pragma once
// Style matching for documents inserted into another one: the similarity scores, and the merge of an
// incoming style collection into the sheet's (merge mode adds what is missing, map mode adds nothing), each
// giving the index mapping through which the inserted items are renumbered. The equality tests and scores
// of the single styles are their SameStyle, SameStyleMapped and Likeness operations (model/RVStyleItems.h).
#include <cstdint>

#include "model/RVClasses.h"
#include "model/RVStyle.h"

namespace kvd {

// Similarity of two numbers, weighted W: round((1 - |A - B| / |A|) * W) (ties to even) when A is not 0, else
// (1 - |B|) * W. May be negative.
int64_t ValueLikeness(int64_t A, int64_t B, int64_t W);
// Similarity of two colours: 0 when exactly one is clNone, WBonus + 3 * WChannel when both are; otherwise
// minus |difference| * WChannel / 255 per red, green and blue channel, plus WBonus when both colours or
// neither have a channel above 64.
int64_t ColorLikeness(TColor C1, TColor C2, int64_t WChannel, int64_t WBonus);

// Merges Source into Sheet and fills Mapping with the sheet index of every incoming style (cleared first):
// rvf_sInsertMerge reuses an equal style (SameStyleMapped) and appends the others; rvf_sInsertMap takes
// the most alike existing style (Likeness; -1 when the sheet is empty) and appends nothing. Appended styles
// are not standard and have their style references renumbered through Mapping (a paragraph style's
// DefStyleNo through TextMapping when given). A reference beyond the mapping raises EListError; the sheet
// then keeps what was appended so far.
void MergeCollection(TFontInfos& Sheet, const TFontInfos& Source, TRVFReaderStyleMode Mode,
                     TRVIntegerList& Mapping);
void MergeCollection(TParaInfos& Sheet, const TParaInfos& Source, TRVFReaderStyleMode Mode,
                     TRVIntegerList& Mapping, const TRVIntegerList* TextMapping);
// Two incoming lists with counting levels never share one sheet list: such a list's sheet index is reserved
// once taken. An appended list keeps the incoming list's identifier.
void MergeCollection(TRVListInfos& Sheet, const TRVListInfos& Source, TRVFReaderStyleMode Mode,
                     TRVIntegerList& Mapping);

}  // namespace kvd

#pragma once
// Where a line may break inside a text piece: at spaces for single-byte text, by the pair table of the
// Unicode line breaking classes for Unicode text.
#include <string_view>

namespace kvd {

// Line-break classes in table order.
enum TRVLineBreakClass { lbOP, lbCL, lbQU, lbGL, lbNS, lbEX, lbSY, lbIS, lbPR, lbPO, lbNU, lbAL, lbID, lbIN,
                         lbHY, lbBA, lbBB, lbB2, lbZW, lbCM };
TRVLineBreakClass RVLineBreakClass(char16_t Ch);
// 0 break allowed, 1 only with a space between, 2 never.
int RVLineBreakPair(TRVLineBreakClass Before, TRVLineBreakClass After);

// Text: the piece; Fit: characters that fit (Fit < Text.size()). Returns the break position B (0-based):
// the line ends with character B, or B is a space at which the line ends; -1 when there is none.
int RVFindBreakSingleByte(std::u16string_view Text, int Fit);
int RVFindBreakUnicode(std::u16string_view Text, int Fit);

}  // namespace kvd

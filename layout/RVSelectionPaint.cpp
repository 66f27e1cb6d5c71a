/*
 * Maps a normalised selection onto the text pieces and non-text items being drawn. A text piece is
 * drawn in up to two passes: first the whole piece, plain or fully selected, then, for a partial
 * selection, only the selected characters over it. Offsets are 1-based item offsets, and a piece's
 * characters start at Di.Offs.
 */
#include "layout/RVSelectionPaint.h"

#include <algorithm>

#include "platform/Canvas.h"

namespace kvd {

void RVPieceSelection(const TRVDrawLineInfo& Di, int PieceLength, bool AnySel, TRVSelPos Start, TRVSelPos End,
                      int& SelA, int& SelB) {
    SelA = SelB = Di.Offs;
    if (!AnySel || Di.ItemNo < Start.ItemNo || Di.ItemNo > End.ItemNo) return;
    // A piece wholly between Start and End gets its full span. For a piece at 5 holding 4
    // characters, a selection from offset 7 of this item into a later item gives [7, 9).
    SelA = std::max(Di.Offs, Di.ItemNo == Start.ItemNo ? Start.Offs : 1);
    SelB = std::min(Di.Offs + PieceLength, Di.ItemNo == End.ItemNo ? End.Offs : Di.Offs + PieceLength);
    // A piece that lies past End's offset would give SelB below SelA. Both are then made equal,
    // which means nothing is selected.
    if (SelB < SelA) SelB = SelA;
}

bool RVItemSelected(int ItemNo, bool AnySel, TRVSelPos Start, TRVSelPos End) {
    return AnySel && ItemNo >= Start.ItemNo && ItemNo <= End.ItemNo &&
           (ItemNo > Start.ItemNo || Start.Offs <= 0) && (ItemNo < End.ItemNo || End.Offs >= 1);
}

void RVDrawTextPiece(TRVStyle& Style, TCanvas& Canvas, const std::u16string& Text, int StyleNo,
                     const TRVDrawLineInfo& Di, int ItemLength, int X, int Y, int SelA, int SelB,
                     const TRVPieceSelectionLook& Look) {
    const int length = static_cast<int>(Text.size());
    // With rvssLines a selected drawing first fills its band of the line.
    auto fillBand = [&](int BandX, int Width) {
        if (Style.SelectionStyle != rvssLines || Width <= 0 || Look.BandColor == clNone) return;
        Canvas.Brush().Color = Look.BandColor;
        Canvas.Brush().Style = bsSolid;
        Canvas.FillRect(Rect(BandX - 1, Y, BandX + Width + 1, Y + Di.Height));
        Canvas.Brush().Style = bsClear;
    };
    TRVTextDrawStates state = Look.BaseState;
    if (Style.OnDrawStyleText) {
        state |= rvtsDrawItemStart | rvtsDrawItemEnd;
        if (Di.Offs <= 1) state |= rvtsItemStart;
        // The piece ends its item when the characters before it plus its own reach ItemLength:
        // Offs 5, length 4 and ItemLength 8 give 4 + 4 = 8.
        if (std::max(0, Di.Offs - 1) + length >= ItemLength) state |= rvtsItemEnd;
    }
    const bool wholeSelected = SelB > SelA && SelA == Di.Offs && SelB == Di.Offs + length;
    if (wholeSelected) {
        state |= rvtsSelected;
        fillBand(X, Di.Width);
    }
    Style.ApplyColors(Canvas, StyleNo, state, false, rvcmColor);
    Style.DrawStyledText(Text, Canvas, StyleNo, Di.JustifyExtra(), X, Y, Di.Width, Di.Height, state, false, false,
                         rvcmColor, Look.BiDiMode);
    if (wholeSelected || SelB <= SelA) return;
    // Partly selected: the selected characters again, selected, after the width of those before them.
    const std::u16string_view all(Text);
    const std::u16string_view before = all.substr(0, static_cast<size_t>(SelA - Di.Offs));
    const std::u16string_view part = all.substr(before.size(), static_cast<size_t>(SelB - SelA));
    // The selected part starts after the measured width of the characters before it, plus
    // Di.JustifyExtra() when any characters come before it.
    const int x = X + Canvas.TextExtent(before).cx + (before.empty() ? 0 : Di.JustifyExtra());
    const int w = Canvas.TextExtent(part).cx;
    TRVTextDrawStates selState =
        (state & ~(rvtsDrawItemStart | rvtsDrawItemEnd | rvtsItemStart | rvtsItemEnd)) | rvtsSelected;
    if (Style.OnDrawStyleText) {
        if (before.empty()) selState |= state & (rvtsDrawItemStart | rvtsItemStart);
        if (SelB == Di.Offs + length) selState |= state & (rvtsDrawItemEnd | rvtsItemEnd);
    }
    fillBand(x, w);
    Style.ApplyColors(Canvas, StyleNo, selState, false, rvcmColor);
    Style.DrawStyledText(part, Canvas, StyleNo, before.empty() ? Di.JustifyExtra() : 0, x, Y, w, Di.Height,
                         selState, false, false, rvcmColor, Look.BiDiMode);
}

}  // namespace kvd

#pragma once
// What a selection looks like on screen, shared by the view's document and the documents of table cells:
// which characters of a text piece and which non-text items it covers, and drawing a text piece with its
// selected characters highlighted.
#include <string>

#include "layout/DLines.h"
#include "layout/RVSelection.h"
#include "model/RVStyle.h"

namespace kvd {

// The selected characters [SelA, SelB) (1-based item offsets) of text piece Di holding PieceLength
// characters of item ItemNo, for the selection Start..End (normalised) of its container; SelA == SelB when
// none is selected.
void RVPieceSelection(const TRVDrawLineInfo& Di, int PieceLength, bool AnySel, TRVSelPos Start, TRVSelPos End,
                      int& SelA, int& SelB);
// Whether the selection covers non-text item ItemNo whole.
bool RVItemSelected(int ItemNo, bool AnySel, TRVSelPos Start, TRVSelPos End);

struct TRVPieceSelectionLook {
    TRVTextDrawStates BaseState = 0;  // focus, hover and special-character flags of every drawing
    TColor BandColor = clNone;        // the line band of a selected drawing with rvssLines
    TRVBiDiMode BiDiMode = rvbdUnspecified;
};

// Draws text piece Di (characters Text, style StyleNo) at canvas point (X, Y) with its characters
// [SelA, SelB) highlighted: a wholly selected piece is drawn once selected; a partly selected one is drawn
// plainly and then the selected characters again, selected, after the width of those before them.
void RVDrawTextPiece(TRVStyle& Style, TCanvas& Canvas, const std::u16string& Text, int StyleNo,
                     const TRVDrawLineInfo& Di, int ItemLength, int X, int Y, int SelA, int SelB,
                     const TRVPieceSelectionLook& Look);

}  // namespace kvd

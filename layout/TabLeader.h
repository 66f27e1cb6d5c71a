#pragma once
// The leader of a tab item: its characters repeated across the tab's width, on the screen and on paper.
#include <string>

#include "model/RVStyleItems.h"
#include "model/RVStyleRender.h"
#include "platform/Canvas.h"

namespace kvd {

class TRVStyle;
class TRVTabItemInfo;

// Draws Leader (the leader of the stop Tab reached in the layout being drawn) in the tab's text style over
// the document x range [DocLeft, DocLeft + Width): whole repetitions only, each starting on a multiple of the
// repetition's width counted from document x 0, so the leaders of consecutive lines line up. Canvas x =
// document x + DX; Y is the canvas top of the tab's cell. Hover and selection states get the text colours of
// that state (a selected leader on the selection background). Leaves the style's font on the canvas.
void DrawTabLeader(TRVStyle& Style, TCanvas& Canvas, const TRVTabItemInfo& Tab, const std::string& Leader,
                   int ParaNo, int DocLeft, int Width, int DX, int Y, int Height, TRVTextDrawStates State,
                   bool Printing, TRVColorMode ColorMode, TRVBiDiMode DefBiDiMode);

}  // namespace kvd

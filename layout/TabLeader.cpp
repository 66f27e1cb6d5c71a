/*
 * Resolves the tab's text style for its paragraph, applies that font and the state's colours,
 * fills the cell if it is selected and the brush is solid, then draws the leader at whole
 * multiples of its measured width up to the range's end. An empty leader, a width of zero or less,
 * or an unknown style draws nothing.
 */
#include "layout/TabLeader.h"

#include "model/RVItem.h"
#include "model/RVStyle.h"
#include "platform/CodePages.h"

namespace kvd {

void DrawTabLeader(TRVStyle& Style, TCanvas& Canvas, const TRVTabItemInfo& Tab, const std::string& Leader,
                   int ParaNo, int DocLeft, int Width, int DX, int Y, int Height, TRVTextDrawStates State,
                   bool Printing, TRVColorMode ColorMode, TRVBiDiMode DefBiDiMode) {
    if (Leader.empty() || Width <= 0) return;
    const std::u16string leader = Utf8ToUtf16(Leader);
    const int styleNo = ResolveTextStyleNo(&Style, Tab.TextStyleNo, ParaNo);
    if (styleNo < 0 || styleNo >= Style.TextStyles().Count()) return;
    Style.ApplyFont(Canvas, styleNo, DefBiDiMode, false);
    Style.ApplyColors(Canvas, styleNo, State, Printing, ColorMode);
    if ((State & rvtsSelected) && Canvas.Brush().Style != bsClear)
        Canvas.FillRect(Rect(DocLeft + DX, Y, DocLeft + Width + DX, Y + Height));
    const int step = Canvas.TextWidth(leader);
    if (step <= 0) return;
    // Example with a step of 8: DocLeft 13 starts at 16, and DocLeft -13 starts at -8.
    const int right = DocLeft + Width;
    // The first multiple of step at or after DocLeft (also for a negative DocLeft).
    int x = DocLeft >= 0 ? (DocLeft + step - 1) / step * step : -(-DocLeft / step * step);
    Canvas.Brush().Style = bsClear;
    for (; x + step <= right; x += step) Canvas.TextOut(x + DX, Y, leader);
}

}  // namespace kvd

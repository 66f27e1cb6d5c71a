#include "layout/RVZoomedPaint.h"

#include "model/RVTable.h"
#include "platform/Canvas.h"
#include "platform/MulDiv.h"

namespace kvd {

void RVPaintNonTextItem(TCustomRVItemInfo& Item, TCustomRVData& Data, int X, int Right, int Y,
                        TCanvas& Canvas, TRVItemDrawStates State, TRVStyle& Style,
                        const TRVScaleInfo& Scale) {
    const bool fullWidth = Item.GetBoolValue(rvbpFullWidth);
    // A table's cells and rules were laid out at the scale: it paints as on screen.
    if (Scale.Identity() || dynamic_cast<TRVTableItemInfo*>(&Item)) {
        if (fullWidth)
            Item.PaintFullWidth(X, Right, Y, Canvas, State, Style, false, nullptr);
        else
            Item.Paint(X, Y, Canvas, State, Style);
        return;
    }
    const TRVDeviceRes device{Scale.ScreenPPIX, Scale.DevicePPIX};
    if (fullWidth) {
        Item.PaintFullWidth(X, Right, Y, Canvas, State, Style, true, &device);
        return;
    }
    if (auto* marker = dynamic_cast<TRVMarkerItemInfo*>(&Item)) {
        marker->Print(Canvas, X, Y, Right, false, &Data, device, rvcmColor);
        return;
    }
    // The item's own coordinates (origin at its top-left, unscaled) onto its scaled box: composed with
    // the canvas's mapping, which paints through an offset when the view draws without a buffer.
    const TMapping saved = Canvas.Mapping();
    TMapping m;
    m.WindowOrg = {0, 0};
    m.WindowExt = {Scale.ScreenPPIX * saved.WindowExt.cx, Scale.ScreenPPIY * saved.WindowExt.cy};
    m.ViewportExt = {Scale.DevicePPIX * saved.ViewportExt.cx, Scale.DevicePPIY * saved.ViewportExt.cy};
    m.ViewportOrg = {
        saved.ViewportOrg.X + MulDiv(X - saved.WindowOrg.X, saved.ViewportExt.cx, saved.WindowExt.cx),
        saved.ViewportOrg.Y + MulDiv(Y - saved.WindowOrg.Y, saved.ViewportExt.cy, saved.WindowExt.cy)};
    Canvas.SetMapping(m);
    try {
        Item.Paint(0, 0, Canvas, State, Style);
    } catch (...) {
        Canvas.SetMapping(saved);
        throw;
    }
    Canvas.SetMapping(saved);
}

}  // namespace kvd

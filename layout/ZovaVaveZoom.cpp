// Zoom of the view: the document is laid out again at the zoomed resolution, keeping the selection and the
// place the reader was looking at; the embedded controls' windows follow the zoom.
#include <algorithm>

#include "layout/RVRVData.h"
#include "layout/ZovaVave.h"
#include "platform/MulDiv.h"

namespace kvd {

TRVScaleInfo TCustomZovaVave::ZoomScale() const {
    TRVScaleInfo sc;
    FRVData->GetScaleInfo(sc);
    return sc;
}

void TCustomZovaVave::SetZoomPercent(int Value, int KeepClientY) {
    Value = std::clamp(Value, kMinZoom, kMaxZoom);
    if (Value == FZoomPercent) return;
    const int old = FZoomPercent;
    // What stays in place: the line at KeepClientY when given, else the selection's start where the window
    // shows it (at the same height in the window), else the line at the window's top. The part of a line
    // between its top and the place kept scales with the zoom.
    TRVSelPos anchor, selStart, selEnd;
    TCustomRVData& selData = SelectionContainer();
    TCustomRVData* anchorData = FRVData.get();
    int anchorWindowY = 0;
    const bool keepPoint = KeepClientY >= 0 && KeepClientY < ClientHeight();
    const bool anchoredOnSelection = !keepPoint && [&] {
        TRect r;
        const int top = DocumentTop();
        if (!GetSelectionBounds(selStart, selEnd) || !GetPosDocRect(selData, selStart, r)) return false;
        if (r.Top < top || r.Bottom > top + ClientHeight()) return false;
        anchor = selStart;
        anchorData = &selData;
        anchorWindowY = r.Top - top;
        return true;
    }();
    if (!anchoredOnSelection && FRVData->Formatted()) {
        const TRVDrawLines& d = FRVData->DrawItems();
        const int top = DocumentTop(), kept = keepPoint ? KeepClientY : 0;
        for (int i = 0; i < d.Count(); ++i) {
            if (d[i].Top + d[i].Height <= top + kept) continue;
            const bool text = FRVData->GetItem(d[i].ItemNo)->StyleNo >= 0;
            anchor = {d[i].ItemNo, text ? d[i].Offs : 0};
            anchorWindowY = kept - MulDiv(top + kept - d[i].Top, Value, old);
            break;
        }
    }
    const int hpos = MulDiv(FHPos, Value, old);
    FZoomPercent = Value;
    FOwnFormatCanvas.reset();  // fonts are made again for the new resolution
    // The controls' windows take the new size and font before they are placed.
    for (TControl* c : Controls())
        if (TControlPeer* peer = c->ControlPeer()) peer->BoundsChanged();
    if (FScrollStep == 0 || Designing) return;
    Format();
    TRect r;
    // Scroll positions are steps: the nearest one, so that zooming to and fro does not drift.
    if (anchor.Valid() && GetPosDocRect(*anchorData, anchor, r))
        ScrollTo(r.Top - anchorWindowY + VAlignOffset() + FScrollStep / 2);
    SetHPos(hpos);
    // A selection that grew past the window's edge is shown as far as it fits.
    if (anchoredOnSelection) ScrollToRange(selData, selStart, selEnd);
    Invalidate();
}

}  // namespace kvd

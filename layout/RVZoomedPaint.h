#pragma once
// Painting a non-text item of a document laid out at a scale other than the screen's (a zoomed view): the
// item's box was laid out scaled, so the item is drawn to fill it.
#include "layout/CRVFData.h"
#include "model/RVItem.h"

namespace kvd {

// Paints Item (a non-text item of Data) with its top-left at (X, Y) on a screen canvas; Right is the right
// edge of the text area for full-line items. At an identity Scale this is the item's own Paint or
// PaintFullWidth. Otherwise breaks and list markers draw themselves at the device size (markers with fonts
// of the canvas's resolution), tables are laid out scaled already, and every other item (pictures,
// bullets, the frames of controls) draws at its own size through a canvas mapping that enlarges or
// shrinks it into its box, with the hover and selection states it has on screen.
void RVPaintNonTextItem(TCustomRVItemInfo& Item, TCustomRVData& Data, int X, int Right, int Y,
                        TCanvas& Canvas, TRVItemDrawStates State, TRVStyle& Style, const TRVScaleInfo& Scale);

}  // namespace kvd

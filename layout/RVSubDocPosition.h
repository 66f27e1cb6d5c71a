#pragma once
// Where a position of a table cell's document (at any depth of nested tables) is shown in the view's
// document, from the screen layout of the tables around it.
#include "layout/CRVFData.h"

namespace kvd {

// The rectangle, in Root's document coordinates, of the draw item that shows character Offs (1-based) of
// text item ItemNo of Doc (any offset for other items); Doc is Root itself or a cell document of a table
// inside it. False when that part is not laid out (not formatted yet, a covered cell, no such item).
bool RVSubDocDrawItemRect(TCustomRVFormattedData& Root, TCustomRVData& Doc, int ItemNo, int Offs, TRect& R);

}  // namespace kvd

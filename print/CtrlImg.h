#pragma once
// Images of embedded controls for printing: the picture a handler supplied or a default snapshot drawn
// from the control's properties (controls have no window while a page is drawn).
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Raster.h"

namespace kvd {

class TBitmap;

// A Width x Height image (screen pixels) filled with Background, with Supplied (when given) or the
// default snapshot drawn into it: centred, the image growing when the picture is larger, or at the
// top-left when TopLeft is set (a control split across pages). Without a way to draw into images (no
// window system) the image holds the background only.
TRasterImage MakeControlImage(TControl& Control, const TGraphic* Supplied, int Width, int Height,
                              TColor Background, bool TopLeft);

// The default snapshot of a control drawn at (0, 0) at its own size: a button as a push-button frame with
// its caption centred on one line, an edit box filled with its colour and framed (sunken with 3-D look)
// when its border is single, with its text on one line, a memo likewise with its lines aligned, a combo box
// with its text and drop-down button, a check box with its box and caption, an OLE object as a framed icon
// with its kind, a panel with its child controls at their positions; other controls draw nothing.
void DrawControlSnapshot(TCanvas& Canvas, const TControl& Control);

}  // namespace kvd

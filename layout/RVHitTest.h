#pragma once
// Hit testing on the draw items of a formatted container (document coordinates).
#include "layout/DLines.h"

namespace kvd {

// The draw item containing (X, Y), or -1: draw item 0 is tried first; otherwise a bisection on Top finds
// the last draw item starting at or above Y, goes back to the first draw item of its line, and tests the
// draw items of that line and of the next one (Left <= X < Left + Width, Top <= Y < Top + Height).
// Hint, when a valid index, is tested first (the last found draw item usually still holds the pointer).
int RVFindDrawItemAtPos(const TRVDrawLines& DrawItems, int X, int Y, int Hint = -1);

// The draw item a selection reaches at (X, Y): the one of the line whose vertical extent holds Y (above
// the first line: the first; below the last: the last), and in that line the draw item under X, the first
// one when X lies left of it and the last one when right of it. Before is set when X lies left of the
// chosen draw item, After when right of it. -1 without draw items.
int RVFindDrawItemForSel(const TRVDrawLines& DrawItems, int X, int Y, bool& Before, bool& After);

// First and last draw item of the line holding draw item D.
int RVLineStart(const TRVDrawLines& DrawItems, int D);
int RVLineEnd(const TRVDrawLines& DrawItems, int D);

// Whether the jump record contains the client point (X, Y) for a document shown at (HPos, DocTop).
// Hover tests are half-open on the right and bottom; click tests include the edges.
bool RVJumpContains(const TRVJumpInfo& J, int X, int Y, int HPos, int DocTop, bool IncludeEdges);

}  // namespace kvd

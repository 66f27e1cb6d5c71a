#include "layout/RVHitTest.h"

#include <algorithm>

namespace kvd {

namespace {

bool Contains(const TRVDrawLineInfo& D, int X, int Y) {
    return D.Left <= X && X < D.Left + D.Width && D.Top <= Y && Y < D.Top + D.Height;
}

}  // namespace

int RVLineStart(const TRVDrawLines& DrawItems, int D) {
    while (D > 0 && !DrawItems[D].FromNewLine) --D;
    return D;
}

int RVLineEnd(const TRVDrawLines& DrawItems, int D) {
    while (D + 1 < DrawItems.Count() && !DrawItems[D + 1].FromNewLine) ++D;
    return D;
}

namespace {
// By bisection (tops grow in document order): the last draw item from First on whose Top is at or above
// Y, or First - 1 when there is none.
int LastTopAtOrAbove(const TRVDrawLines& DrawItems, int First, int Y) {
    int lo = First, hi = DrawItems.Count() - 1, found = First - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        if (DrawItems[mid].Top <= Y) {
            found = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return found;
}
}  // namespace

int RVFindDrawItemAtPos(const TRVDrawLines& DrawItems, int X, int Y, int Hint) {
    const int n = DrawItems.Count();
    if (n == 0) return -1;
    if (Hint >= 0 && Hint < n && Contains(DrawItems[Hint], X, Y)) return Hint;
    if (Contains(DrawItems[0], X, Y)) return 0;
    // The last draw item (from 1 on) whose Top is at or above Y.
    const int found = LastTopAtOrAbove(DrawItems, 1, Y);
    // Back over draw items of the same line (the previous one's bottom lies below this one's top).
    int i = found;
    while (i > 0 && DrawItems[i - 1].Top + DrawItems[i - 1].Height > DrawItems[i].Top) --i;
    // This line and the next one.
    for (int line = 0; line < 2 && i < n; ++line) {
        const int lineBottom = DrawItems[i].Top + DrawItems[i].Height;
        int k = i;
        for (; k < n && DrawItems[k].Top <= lineBottom - 1; ++k)
            if (Contains(DrawItems[k], X, Y)) return k;
        i = k;
    }
    return -1;
}

int RVFindDrawItemForSel(const TRVDrawLines& DrawItems, int X, int Y, bool& Before, bool& After) {
    Before = After = false;
    const int n = DrawItems.Count();
    if (n == 0) return -1;
    // The line: walk line starts by bisection on line tops, then pick the line whose band holds Y.
    const int found = std::max(0, LastTopAtOrAbove(DrawItems, 0, Y));
    const int first = RVLineStart(DrawItems, found);
    const int last = RVLineEnd(DrawItems, first);
    // Above the first line: its start. Between two lines (in the spacing below one) the line above holds it.
    if (first == 0 && Y < DrawItems[0].Top) {
        Before = true;
        return 0;
    }
    for (int k = first; k <= last; ++k) {
        const TRVDrawLineInfo& d = DrawItems[k];
        if (X < d.Left) {
            // Left of the line, or in the gap after the previous draw item.
            if (k == first) {
                Before = true;
                return k;
            }
            After = true;
            return k - 1;
        }
        if (X < d.Left + d.Width) return k;
    }
    After = true;
    return last;
}

bool RVJumpContains(const TRVJumpInfo& J, int X, int Y, int HPos, int DocTop, bool IncludeEdges) {
    const int l = J.Left - HPos, t = J.Y - DocTop;
    if (IncludeEdges) return X >= l && X <= l + J.Width && Y >= t && Y <= t + J.Height;
    return X >= l && X < l + J.Width && Y >= t && Y < t + J.Height;
}

}  // namespace kvd

#pragma once
// The child controls of a scrolled window sorted by their place in the content: a control's Tag less the
// window's shift (TWinControl::ShiftChildren), which scrolling does not change. A scroll then tells only the
// windows of the controls that can be seen before or after it, instead of every control of a long form.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace kvd {

class TControl;

class TScrolledControls {
public:
    // A control's Tag or bounds were set, or a control came or went.
    void Invalidate() { FValid = false; }
    // Usable for children shown at Zoom in a window ClientHeight pixels high: outside the band it searches,
    // a control must be out of sight, which holds while parked controls (at +-10000) stay outside the window.
    bool Usable(int Zoom, int ClientHeight) const;
    // Sorts Controls, whose window y is their Tag plus Shift now.
    void Rebuild(const std::vector<TControl*>& Controls, intptr_t Shift, int Zoom);
    // The controls that can be seen in a window ClientHeight high with the content shifted by Before or by
    // After (window y = place + shift), in content order; then those whose Top did not follow their Tag
    // when sorted (they may stand anywhere).
    template <class F>
    void ForEachSeen(intptr_t Before, intptr_t After, int ClientHeight, F&& Seen) const {
        const intptr_t lo = -FExtent - std::max(Before, After), hi = ClientHeight - std::min(Before, After);
        auto it = std::upper_bound(FEntries.begin(), FEntries.end(), lo,
                                   [](intptr_t Place, const TEntry& E) { return Place < E.Place; });
        for (; it != FEntries.end() && it->Place < hi; ++it) Seen(*it->Control);
        for (TControl* c : FLoose) Seen(*c);
    }

private:
    struct TEntry {
        intptr_t Place;  // Tag less the shift
        TControl* Control;
    };
    std::vector<TEntry> FEntries;
    std::vector<TControl*> FLoose;  // Top not at its Tag
    int FExtent = 0;                // the tallest control's height at the zoom
    int FZoom = 100;
    bool FValid = false;
};

}  // namespace kvd

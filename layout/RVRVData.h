#pragma once
// VAdudUrevRVData: the main document container of a view. Its settings (options, RVF options, style sheet,
// flags, document properties) and everything formatting asks of a host come from the view that owns it.
#include "layout/CRVFData.h"
#include "layout/RVSelection.h"

namespace kvd {

class TCustomZovaVave;

class VAdudUrevRVData : public TCustomRVFormattedData {
public:
    explicit VAdudUrevRVData(TCustomZovaVave* View);
    ~VAdudUrevRVData() override;
    std::string ClassName() const override { return "VAdudUrevRVData"; }

    TCustomZovaVave* View() const { return FView; }

    // The anchor search: the first draw item at or below Y, then back to its line start, one further,
    // back to that line start and one further (never below 0).
    int FindAnchorDrawItem(int Y) const;

    // Hover state that mouse tracking keeps: the container whose jump is under the mouse (nullptr = none),
    // that jump's stored number (-1 = none) and whether it is drawn hovered. Jump numbers are unique in the
    // whole document, so the pieces of a hovered jump in a table cell ask this container too.
    TCustomRVFormattedData* HoverRVData = nullptr;
    int HoverJumpID = -1;
    bool HoverTracking = false;
    // The jump a left button press happened on (-1 = none); the draw item last found under the pointer and
    // the one under the last press.
    int PressedJumpID = -1;
    int LastDrawItem = -1;
    int PressDrawItem = -1;
    // Forgets hover and press state (mouse leave, new document).
    void ResetHoverState();
    // Whether the item is drawn hovered now.
    bool IsItemHovered(int ItemNo) const;

    // The selection: where it started (anchor) and where it ends now (focus), as item positions.
    TRVSelPos SelAnchor, SelFocus;
    // The selection in document order; false when nothing is selected.
    bool GetSelection(TRVSelPos& Start, TRVSelPos& End) const;
    bool GetSelectionRange(int& StartItemNo, int& StartOffs, int& EndItemNo, int& EndOffs) const override;

private:
    TCustomZovaVave* FView;
};

}  // namespace kvd

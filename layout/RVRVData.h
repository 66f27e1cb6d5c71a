#pragma once
// VAdudUrevRVData: the main document container of a view. Its settings (options, RVF options, style sheet,
// flags, document properties) and everything formatting asks of a host come from the view that owns it.
#include "layout/RVCtrlData.h"
#include "layout/CRVFData.h"
#include "layout/RVSelection.h"

namespace kvd {

class TCustomZovaVave;

class VAdudUrevRVData : public TRVControlData {
public:
    explicit VAdudUrevRVData(TCustomZovaVave* View);
    ~VAdudUrevRVData() override;
    std::string ClassName() const override { return "VAdudUrevRVData"; }

    TCustomZovaVave* View() const { return FView; }
    // Controls are placed for the view's scroll position.
    int ControlHPos() const override;
    int ControlVPos() const override;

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

    // The selection: the container it stands in (nullptr: this document; else the container of a table
    // cell shown in it, at any depth), where it started (anchor) and where it ends now (focus), as item
    // positions of that container. A selection never spans containers: one that leaves a cell covers the
    // whole table in the container around it.
    TCustomRVData* SelData = nullptr;
    TRVSelPos SelAnchor, SelFocus;
    TCustomRVData& SelContainer() { return SelData ? *SelData : static_cast<TCustomRVData&>(*this); }
    const TCustomRVData& SelContainer() const {
        return SelData ? *SelData : static_cast<const TCustomRVData&>(*this);
    }
    // The selection in document order in its container; false when nothing is selected.
    bool GetSelection(TRVSelPos& Start, TRVSelPos& End) const;
    // The same, only when the selection stands in Container.
    bool GetSelectionIn(const TCustomRVData& Container, TRVSelPos& Start, TRVSelPos& End) const;
    void ClearSelection() {
        SelData = nullptr;
        SelAnchor = SelFocus = {};
    }
    bool GetSelectionRange(int& StartItemNo, int& StartOffs, int& EndItemNo, int& EndOffs) const override;
    bool GetSelectionRangeOf(const TCustomRVData& Container, int& StartItemNo, int& StartOffs, int& EndItemNo,
                             int& EndOffs) const override;

private:
    TCustomZovaVave* FView;
};

}  // namespace kvd

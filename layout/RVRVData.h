#pragma once
// VAdudUrevRVData: the main document container of a view. Its settings (options, RVF options, style sheet,
// flags, document properties) and everything formatting asks of a host come from the view that owns it.
#include "layout/RVCtrlData.h"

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

    // Hover state that mouse tracking keeps: the jump number under the mouse (-1 = none) and whether hover
    // tracking is active. Painting draws the pieces of that jump in hover colours.
    int HoverJumpID = -1;
    bool HoverTracking = false;
    // Whether the item is drawn hovered now.
    bool IsItemHovered(int ItemNo) const;

private:
    TCustomZovaVave* FView;
};

}  // namespace kvd

#pragma once
// TRVControlData: the embedded controls of a formatted document. It places them after every layout pass
// (Left, Tag = y in the window, Top = Tag within -10000..10000), keeps the item whose control has the
// keyboard focus, orders the focusable controls for Tab navigation and finds the item of a control. Items
// with documents of their own (table cells) are walked through TCustomRVItemInfo::GetSubDocuments for Tab
// order, and placed through the cells' screen documents (CellDocuments), like the others.
#include <vector>

#include "layout/CRVFData.h"
#include "layout/RVCellDocuments.h"

namespace kvd {

// A control item: the container it is in, its index there, and the index of the item of the main
// document that holds it (itself, or the table around the cell).
struct TRVControlItemRef {
    TCustomRVData* Data = nullptr;
    int ItemNo = -1;
    int RootItemNo = -1;
    bool Found() const { return Data != nullptr; }
    friend bool operator==(const TRVControlItemRef&, const TRVControlItemRef&) = default;
};

class TRVControlData : public TCustomRVFormattedData {
public:
    std::string ClassName() const override { return "TRVControlData"; }

    // The scroll position controls are placed for: horizontal pixels and the document y at the window's
    // top (a view answers its own; a container without a window 0, 0).
    virtual int ControlHPos() const { return 0; }
    virtual int ControlVPos() const { return 0; }

    // Places every control of the document and its sub-documents (not with rvflNoControlPlacement, and
    // not while the parent window has no child controls).
    void PlaceControls();

    // Every control item in document order, sub-documents at the place of the item that holds them.
    std::vector<TRVControlItemRef> ControlItems() const;
    // The index of the item of this document that holds Doc (Doc itself: -1); ItemCount() when no item
    // holds it yet (a table being read reports its cells' controls before it is added).
    int RootItemNoOf(const TCustomRVData* Doc) const;
    // The control item that holds Control; not Found() when none does.
    TRVControlItemRef FindControlItem(const TControl* Control) const;
    // Whether the item's control can take the focus by Tab: a windowed control with tab stop that can
    // take the focus now.
    static bool IsFocusableControl(const TRVControlItemRef& Ref);

    // The control item that has the focus through Tab navigation (not Found(): none). Reset when the draw
    // items are cleared.
    TRVControlItemRef FocusedItem;
    // The item SelectControl selected as a whole (offset 0 to 1 of that item); reset with the draw items.
    TRVControlItemRef SelectedItem;
    // The screen documents of the table cells this document shows, located after every pass.
    TRVCellDocuments CellDocuments;

protected:
    void ItemsFormatted(int LastItem) override;
};

}  // namespace kvd

/*
 * Keeps a document's embedded controls in step with its layout. After each pass, ItemsFormatted
 * clears the focus and selection references whose item is gone and locates the cells' screen
 * documents again. It then places the controls of the document and of every located cell at their
 * boxes, less the scroll position. ControlItems, FindControlItem and RootItemNoOf walk the item
 * tree through GetSubDocuments on every call, with nothing kept between calls.
 */
#include "layout/RVCtrlData.h"

#include "layout/RVTableLayout.h"
#include "model/RVItem.h"

namespace kvd {

namespace {

void CollectControlItems(const TCustomRVData& Data, int RootItemNo, std::vector<TRVControlItemRef>& Out) {
    std::vector<TCustomRVData*> subDocs;
    for (int i = 0; i < Data.ItemCount(); ++i) {
        TCustomRVItemInfo* item = Data.GetItem(i);
        // At the top level each item is its own root; nested calls pass the root down, so a
        // control inside a table reports the table's index.
        const int root = RootItemNo >= 0 ? RootItemNo : i;
        if (dynamic_cast<TRVControlItemInfo*>(item))
            Out.push_back({const_cast<TCustomRVData*>(&Data), i, root});
        subDocs.clear();
        item->GetSubDocuments(subDocs);
        for (const TCustomRVData* doc : subDocs) CollectControlItems(*doc, root, Out);
    }
}

// Moves the controls of one formatted container whose content starts at Origin in the view's document.
void PlaceItems(TCustomRVFormattedData& Data, TPoint Origin, int HPos, int VPos) {
    const TRVDrawLines& d = Data.DrawItems();
    TRVScaleInfo sc;
    Data.GetScaleInfo(sc);
    for (int i = 0; i < d.Count(); ++i) {
        TCustomRVItemInfo* item = Data.GetItem(d[i].ItemNo);
        // Items with a style number of 0 or more are skipped; only items with a negative style
        // number are placed.
        if (item->StyleNo >= 0) continue;
        if (auto* rect = dynamic_cast<TRVNonTextItemInfo*>(item)) {
            // The item adds its own spacing unzoomed; the box was laid out with the zoomed one.
            const int spacing = rect->GetBorderWidth();
            // The scaled spacing minus the plain spacing corrects the position: if ScaleX(2) gives
            // 3, the control moves one pixel right.
            rect->MovingToPosition(Origin.X + d[i].Left - HPos + sc.ScaleX(spacing) - spacing,
                                   Origin.Y + d[i].Top - VPos + sc.ScaleY(spacing) - spacing);
        }
    }
}

}  // namespace

void TRVControlData::ItemsFormatted(int LastItem) {
    TCustomRVFormattedData::ItemsFormatted(LastItem);
    // A pass may have dropped the items that had the focus or the selection.
    auto stillThere = [](const TRVControlItemRef& r) {
        return r.Found() && r.ItemNo < r.Data->ItemCount() &&
               dynamic_cast<TRVControlItemInfo*>(r.Data->GetItem(r.ItemNo)) != nullptr;
    };
    if (!stillThere(FocusedItem)) FocusedItem = {};
    if (!stillThere(SelectedItem)) SelectedItem = {};
    // A printing copy shares the view's items and tables; the cells' screen documents are the view's.
    if (!SharesItems()) {
        // Locate appends, so the cell jump records of an earlier pass are removed first; records
        // with no RVData or with this document stay.
        std::erase_if(MutableJumps(), [this](const TRVJumpInfo& j) { return j.RVData && j.RVData != this; });
        CellDocuments.Locate(*this, MutableJumps());
    }
    // Placement follows Locate so that the cells' origins are current.
    PlaceControls();
}

void TRVControlData::PlaceControls() {
    if (GetFlags() & rvflNoControlPlacement) return;
    const TWinControl* parent = GetParentControl();
    if (!parent || parent->Controls().empty()) return;
    PlaceItems(*this, GetOrigin(), ControlHPos(), ControlVPos());
    for (TRVTableCellFormattedData* doc : CellDocuments.Docs())
        PlaceItems(*doc, doc->GetOrigin(), ControlHPos(), ControlVPos());
}

std::vector<TRVControlItemRef> TRVControlData::ControlItems() const {
    std::vector<TRVControlItemRef> out;
    CollectControlItems(*this, -1, out);
    return out;
}

TRVControlItemRef TRVControlData::FindControlItem(const TControl* Control) const {
    if (!Control) return {};
    for (const TRVControlItemRef& r : ControlItems())
        if (r.Data->GetItem(r.ItemNo)->OwnsControl(Control)) return r;
    return {};
}

namespace {
bool HoldsDocument(const TCustomRVItemInfo& Item, const TCustomRVData* Doc) {
    std::vector<TCustomRVData*> subDocs;
    Item.GetSubDocuments(subDocs);
    for (const TCustomRVData* d : subDocs) {
        // Sub-documents are searched at any depth through their items.
        if (d == Doc) return true;
        for (int i = 0; i < d->ItemCount(); ++i)
            if (HoldsDocument(*d->GetItem(i), Doc)) return true;
    }
    return false;
}
}  // namespace

int TRVControlData::RootItemNoOf(const TCustomRVData* Doc) const {
    if (Doc == this) return -1;
    for (int i = 0; i < ItemCount(); ++i)
        if (HoldsDocument(*GetItem(i), Doc)) return i;
    // Because -1 means Doc is this document, ItemCount() is what marks a document that no item
    // holds.
    return ItemCount();
}

bool TRVControlData::IsFocusableControl(const TRVControlItemRef& Ref) {
    if (!Ref.Found()) return false;
    auto* item = dynamic_cast<TRVControlItemInfo*>(Ref.Data->GetItem(Ref.ItemNo));
    auto* control = item ? dynamic_cast<TWinControl*>(item->Control()) : nullptr;
    // Gives false when the item has no control or its control is not a windowed control.
    return control && control->TabStop && control->CanFocus();
}

}  // namespace kvd

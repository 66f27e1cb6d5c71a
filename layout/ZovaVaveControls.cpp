// The view's embedded controls: selecting a control's item, Tab navigation, Enter, and the keys and focus
// changes that lead to them.
#include <algorithm>

#include "layout/RVRVData.h"
#include "layout/ZovaVave.h"
#include "model/RVItem.h"

namespace kvd {

bool TCustomZovaVave::SelectControl(TControl* Control) {
    const TRVControlItemRef r = FRVData->FindControlItem(Control);
    if (!r.Found()) return false;
    FRVData->SelectedItem = r;
    Invalidate();
    return true;
}

bool TCustomZovaVave::TabNavigationKey(bool Ctrl) const {
    return (TabNavigation == rvtnTab && !Ctrl) || (TabNavigation == rvtnCtrlTab && Ctrl);
}

void TCustomZovaVave::FocusControlItem(const TRVControlItemRef& Ref) {
    auto* item = static_cast<TRVControlItemInfo*>(Ref.Data->GetItem(Ref.ItemNo));
    TControl* control = item->Control();
    FRVData->FocusedItem = Ref;
    control->SetFocus();
    // The item comes into view (its control's Tag is its y in the window).
    const TRVScaleInfo sc = ZoomScale();
    const int top = static_cast<int>(control->Tag()) - sc.ScaleY(item->Spacing);
    const int bottom = static_cast<int>(control->Tag()) + sc.ScaleY(control->Height() + item->Spacing);
    if (top < 0) {
        ScrollTo(DocumentTop() + VAlignOffset() + top);
    } else if (bottom > ClientHeight()) {
        const int step = std::max(1, FScrollStep);
        ScrollTo(DocumentTop() + VAlignOffset() + std::min(top, bottom - ClientHeight() + step - 1));
    }
    Invalidate();  // the focus frame
}

void TCustomZovaVave::DoTabNavigation(bool Backward, TControl* From) {
    const std::vector<TRVControlItemRef> items = FRVData->ControlItems();
    const bool hadFocusedItem = FRVData->FocusedItem.Found();
    // The item whose control lost the focus is where the search starts.
    int current = -1;
    if (From && From != this) {
        const TRVControlItemRef from = FRVData->FindControlItem(From);
        for (int i = 0; i < static_cast<int>(items.size()); ++i)
            if (items[i] == from) current = i;
    }
    const int n = static_cast<int>(items.size());
    if (Backward) {
        for (int i = (current < 0 ? n : current) - 1; i >= 0; --i)
            if (TRVControlData::IsFocusableControl(items[i])) return FocusControlItem(items[i]);
    } else {
        for (int i = current + 1; i < n; ++i)
            if (TRVControlData::IsFocusableControl(items[i])) return FocusControlItem(items[i]);
    }
    FRVData->FocusedItem = {};
    Invalidate();
    if (!Peer()) return;
    // A document without (further) controls: the view keeps the focus it got from outside.
    if (current < 0 && From != this) {
        Peer()->SetFocus();
        return;
    }
    if (Peer()->FocusNextOutside(Backward)) return;
    // Nothing else on the form takes the focus: round again through the document.
    if (hadFocusedItem) DoTabNavigation(Backward, this);
}

bool TCustomZovaVave::ChildTabKey(TControl& Child, bool Backward, bool Ctrl) {
    if (!TabNavigationKey(Ctrl)) return false;
    DoTabNavigation(Backward, &Child);
    return true;
}

void TCustomZovaVave::ChildFocusLost(TControl& Child) {
    // The focus frame is drawn only while the framed control has the focus.
    const TRVControlItemRef& f = FRVData->FocusedItem;
    if (f.Found() && f.ItemNo < f.Data->ItemCount() && f.Data->GetItem(f.ItemNo)->OwnsControl(&Child))
        Invalidate();
}

bool TCustomZovaVave::WantsKey(int Key, TShiftState Shift) {
    if (Key == VK_TAB && TabNavigation != rvtnNone && !(Shift & ssAlt)) return true;
    return TRVScroller::WantsKey(Key, Shift);
}

bool TCustomZovaVave::ControlKeyDown(int Key, TShiftState Shift) {
    if (Key == VK_TAB && !(Shift & ssAlt) && TabNavigationKey(Shift & ssCtrl)) {
        DoTabNavigation(Shift & ssShift, this);
        return true;
    }
    if (Key == VK_RETURN && FRVData->FocusedItem.Found()) {
        // Enter activates the focused control item: its control takes the focus back, a button is pressed.
        const TRVControlItemRef r = FRVData->FocusedItem;
        auto* item = static_cast<TRVControlItemInfo*>(r.Data->GetItem(r.ItemNo));
        if (TControl* control = item->Control()) {
            control->SetFocus();
            if (control->ClassName() == "TButton") control->Click();
        }
        return true;
    }
    return false;
}

void TCustomZovaVave::FocusEntered(TFocusReason Reason) {
    // Only Tab brings the focus on to the controls; a click on the view or the window's activation keeps
    // it in the view.
    if (TabNavigation == rvtnNone) return;
    if (Reason == frTab || Reason == frBacktab) DoTabNavigation(Reason == frBacktab, nullptr);
}

}  // namespace kvd

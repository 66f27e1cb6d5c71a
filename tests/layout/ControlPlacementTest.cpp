// Embedded controls in the view: placement after formatting with the parking of far controls, moving with
// the scroll position, hidden items, no placement for printing containers, controls inside an item's own
// documents (as table cells hold them), selecting a control's item, Tab navigation in document order and
// out of the view, and the item index control actions report.
#include <gtest/gtest.h>

#include "layout/RVRVData.h"
#include "layout/ZovaVave.h"
#include "model/RVItem.h"
#include "tests/layout/ViewTestPeer.h"
#include "tests/support/TestCanvas.h"

namespace kvd {
namespace {

// A windowed control with tab stop, as edit boxes are (sized like one).
class TTestEdit : public TWinControl {
public:
    TTestEdit() {
        SetBounds(0, 0, 121, 21);
        TabStop = true;
    }
    std::string ClassName() const override { return "TTestEdit"; }
};
// Named like the push button, which Enter presses.
class TTestButton : public TTestEdit {
public:
    std::string ClassName() const override { return "TButton"; }
};

// Which control has the focus, for the test peers below.
TControl* gFocused = nullptr;

class TTestControlPeer : public TControlPeer {
public:
    explicit TTestControlPeer(TControl& C) : Control(C) {}
    ~TTestControlPeer() override {
        if (gFocused == &Control) gFocused = nullptr;
    }
    void BoundsChanged() override {}
    void VisibleChanged() override {}
    void PropertiesChanged() override {}
    bool Focused() const override { return gFocused == &Control; }
    void SetFocus() override { gFocused = &Control; }
    bool CanFocus() const override { return Control.Visible() && Control.Enabled(); }
    TControl& Control;
};

// A window whose children get test peers, and which knows whether the form has other controls to take
// the focus after the view.
class TFormWindowPeer : public test::TTestWindowPeer {
public:
    using TTestWindowPeer::TTestWindowPeer;
    void* NativeWindow() const override { return const_cast<TFormWindowPeer*>(this); }
    bool FocusNextOutside(bool Backward) override {
        Outside.push_back(Backward ? "back" : "next");
        if (!FormHasOtherControls) return false;
        HasFocus = false;
        gFocused = nullptr;
        return true;
    }
    void SetFocus() override {
        HasFocus = true;
        gFocused = nullptr;
    }
    bool FormHasOtherControls = true;
    std::vector<std::string> Outside;
};

// A formatted document inside an item, at a fixed place of the main document (as a table cell is).
class TInnerData : public TCustomRVFormattedData, public TRVFormatHost {
public:
    TInnerData(TCustomRVData& Parent, TCanvas& Canvas, TPoint Origin)
        : FParent(Parent), FCanvas(Canvas), FOrigin(Origin) {
        SetFormatHost(this);
    }
    TCustomRVData* GetParentData() const override { return &FParent; }
    TCustomRVData* GetRootData() override { return FParent.GetRootData(); }
    TPoint GetOrigin() const override { return FOrigin; }
    TRVStyle* GetRVStyle() const override { return FParent.GetRVStyle(); }
    TCanvas* FormatCanvas() override { return &FCanvas; }
    int ClientWidth() const override { return 200; }
    int ClientHeight() const override { return 100; }

private:
    TCustomRVData& FParent;
    TCanvas& FCanvas;
    TPoint FOrigin;
};

// An item that holds one inner document: 200 x 60 pixels on a line of its own.
class TBoxItem : public TRVFullLineItemInfo {
public:
    explicit TBoxItem(std::unique_ptr<TInnerData> Inner) : Inner(std::move(Inner)) { StyleNo = -60; }
    void GetSubDocuments(std::vector<TCustomRVData*>& Docs) const override { Docs.push_back(Inner.get()); }
    int GetWidth(const TRVStyle*) const override { return 200; }
    int GetHeight(const TRVStyle*) const override { return 60; }
    std::unique_ptr<TInnerData> Inner;
};

class ControlPlacement : public ::testing::Test {
protected:
    void SetUp() override {
        SetControlPeerFactory([](TControl& C, void*) { return std::make_unique<TTestControlPeer>(C); });
        gFocused = nullptr;
        ApplyMainWindowStyleSheet(Style);
        View.SetStyle(&Style);
        View.SetFormatCanvas(&Canvas);
        View.WindowCreated(&Peer);
    }
    void TearDown() override {
        View.Clear();
        View.WindowDestroying();
        SetControlPeerFactory(nullptr);
    }
    void Text(int Count) {
        for (int i = 0; i < Count; ++i) View.RVData().AppendText("line " + std::to_string(i), 0, 0, TRVTag());
    }
    // An edit box after the last item, in its paragraph.
    TTestEdit* Edit(const std::string& Name, TCustomRVData* Data = nullptr) {
        TCustomRVData& d = Data ? *Data : View.RVData();
        auto edit = std::make_unique<TTestEdit>();
        edit->SetName(Name);
        TTestEdit* raw = edit.get();
        raw->SetParent(&View);
        auto item = std::make_unique<TRVControlItemInfo>(nullptr, std::move(edit), 0);
        item->ParaNo = -1;
        d.AppendItem(Name, std::move(item));
        return raw;
    }
    const TRVDrawLineInfo& DrawItemOf(int ItemNo) {
        return View.RVData().DrawItems()[View.RVData().GetFirstDrawItemNo(ItemNo)];
    }

    TRVStyle Style;
    test::TFixedMetricsCanvas Canvas{6, 10, 3};
    TFormWindowPeer Peer{{300, 200}};
    VAdudUrev View;
};

TEST_F(ControlPlacement, FarControlIsParkedAndPlacedExactlyWhenScrolledIntoView) {
    Text(3000);
    TTestEdit* far = Edit("Far");
    View.Format();
    const TRVDrawLineInfo& di = DrawItemOf(View.ItemCount() - 1);
    ASSERT_GT(di.Top, 30000);
    EXPECT_EQ(far->Tag(), di.Top + 1);  // y in the window: the item's top plus its spacing
    EXPECT_EQ(far->Top(), 10000);
    EXPECT_EQ(far->Left(), di.Left + 1);
    EXPECT_TRUE(far->Visible());

    View.ScrollTo(di.Top - 50);
    const int y = di.Top - View.DocumentTop() + 1;
    ASSERT_GE(y, 0);
    ASSERT_LT(y, 200);
    EXPECT_EQ(far->Tag(), y);
    EXPECT_EQ(far->Top(), y);

    View.ScrollTo(0);
    EXPECT_EQ(far->Top(), 10000);
}

TEST_F(ControlPlacement, ScrollingMovesEveryControlWithTheText) {
    Text(5);
    TTestEdit* a = Edit("A");
    Text(40);
    TTestEdit* b = Edit("B");
    Text(40);
    View.Format();
    View.SetVPos(3, true);
    const int aTop = a->Top(), bTop = b->Top(), aLeft = a->Left();
    View.SetVPos(4, true);
    EXPECT_EQ(a->Top(), aTop - View.ScrollStep());
    EXPECT_EQ(b->Top(), bTop - View.ScrollStep());
    EXPECT_EQ(a->Tag(), a->Top());
    EXPECT_EQ(a->Left(), aLeft);
    View.SetVPos(2, true);
    EXPECT_EQ(a->Top(), aTop + View.ScrollStep());
}

TEST_F(ControlPlacement, HiddenItemKeepsItsControlHiddenAndPrintingContainersPlaceNothing) {
    Text(2);
    TTestEdit* hidden = Edit("Hidden");
    static_cast<TRVControlItemInfo*>(View.RVData().GetItem(View.ItemCount() - 1))->SetVisible(false);
    TTestEdit* shown = Edit("Shown");
    View.Format();
    EXPECT_FALSE(hidden->Visible());
    EXPECT_TRUE(shown->Visible());
    EXPECT_EQ(hidden->Tag(), DrawItemOf(2).Top + 1);

    // A container that must not place (printing) leaves the controls where they are.
    shown->SetBounds(7, 8, shown->Width(), shown->Height());
    View.SetFlags(View.Flags() | rvflNoControlPlacement);
    View.Format();
    EXPECT_EQ(shown->Left(), 7);
    EXPECT_EQ(shown->Top(), 8);
}

TEST_F(ControlPlacement, ControlsOfAnItemsOwnDocumentArePlacedSelectedAndReportedWithTheOuterIndex) {
    Text(2);
    auto inner = std::make_unique<TInnerData>(View.RVData(), Canvas, TPoint{40, 300});
    TInnerData* cell = inner.get();
    auto box = std::make_unique<TBoxItem>(std::move(inner));
    box->ParaNo = 0;
    View.RVData().AppendItem("", std::move(box));
    TTestEdit* inside = Edit("Inside", cell);
    cell->Format();
    Text(30);
    View.Format();
    const TRVDrawLineInfo& di = cell->DrawItems()[0];
    EXPECT_EQ(inside->Left(), 40 + di.Left + 1);
    EXPECT_EQ(inside->Tag(), 300 + di.Top + 1);
    View.SetVPos(2, true);
    EXPECT_EQ(inside->Tag(), 300 + di.Top + 1 - 2 * View.ScrollStep());

    EXPECT_TRUE(View.SelectControl(inside));
    EXPECT_EQ(View.RVData().SelectedItem.Data, cell);
    EXPECT_EQ(View.RVData().SelectedItem.RootItemNo, 2);
    TTestEdit stranger;
    EXPECT_FALSE(View.SelectControl(&stranger));

    std::vector<int> reported;
    View.OnControlAction = [&](TObject*, TRVControlAction, int ItemNo, TControl*&) {
        reported.push_back(ItemNo);
    };
    TControl* c = inside;
    cell->ControlAction(rvcaAfterRVFSave, 0, c);
    EXPECT_EQ(reported, std::vector<int>{2});
    View.OnControlAction = nullptr;
    View.Clear();  // the box owns the inner document and goes first
}

TEST_F(ControlPlacement, TabGoesThroughTheControlsInDocumentOrderAndOutOfTheView) {
    Text(1);
    TTestEdit* first = Edit("First");
    Text(1);
    TTestEdit* skipped = Edit("Skipped");
    skipped->TabStop = false;
    TTestEdit* disabled = Edit("Disabled");
    disabled->SetEnabled(false);
    Text(1);
    auto inner = std::make_unique<TInnerData>(View.RVData(), Canvas, TPoint{0, 100});
    TInnerData* cell = inner.get();
    auto box = std::make_unique<TBoxItem>(std::move(inner));
    box->ParaNo = 0;
    View.RVData().AppendItem("", std::move(box));
    TTestEdit* inCell = Edit("InCell", cell);
    cell->Format();
    Text(60);
    TTestEdit* last = Edit("Last");
    View.Format();

    // Tab pressed in the view starts at the first control.
    Peer.HasFocus = true;
    EXPECT_TRUE(View.WantsKey(VK_TAB, 0));
    EXPECT_TRUE(View.KeyDown(VK_TAB, 0));
    EXPECT_EQ(gFocused, first);
    EXPECT_EQ(View.RVData().FocusedItem.ItemNo, 1);
    EXPECT_TRUE(View.ChildTabKey(*first, false, false));
    EXPECT_EQ(gFocused, inCell);  // the item's own document comes at the item's place
    EXPECT_TRUE(View.ChildTabKey(*inCell, false, false));
    EXPECT_EQ(gFocused, last);
    // The last control was far below: the view scrolled to it.
    EXPECT_GE(last->Top(), 0);
    EXPECT_LE(last->Top() + last->Height(), 200);

    // After the last control the focus leaves the view for the next control of the form.
    EXPECT_TRUE(View.ChildTabKey(*last, false, false));
    EXPECT_EQ(Peer.Outside, std::vector<std::string>{"next"});
    EXPECT_EQ(gFocused, nullptr);
    EXPECT_FALSE(View.RVData().FocusedItem.Found());

    // Shift+Tab from the first control goes backwards out of the view.
    first->SetFocus();
    EXPECT_TRUE(View.ChildTabKey(*first, true, false));
    EXPECT_EQ(Peer.Outside, (std::vector<std::string>{"next", "back"}));

    // Coming in by Shift+Tab from outside lands on the last control.
    View.FocusEntered(frBacktab);
    EXPECT_EQ(gFocused, last);
    // A click on the view keeps the focus there.
    gFocused = nullptr;
    View.FocusEntered(frMouse);
    EXPECT_EQ(gFocused, nullptr);

    // Ctrl+Tab belongs to the controls only with rvtnCtrlTab.
    EXPECT_FALSE(View.ChildTabKey(*first, false, true));
    View.TabNavigation = rvtnCtrlTab;
    EXPECT_FALSE(View.ChildTabKey(*first, false, false));
    EXPECT_TRUE(View.ChildTabKey(*first, false, true));
    EXPECT_EQ(gFocused, inCell);
    View.TabNavigation = rvtnNone;
    EXPECT_FALSE(View.WantsKey(VK_TAB, 0) && View.KeyDown(VK_TAB, 0));
    View.Clear();
}

TEST_F(ControlPlacement, WithNothingElseOnTheFormTabWrapsAroundTheDocument) {
    Text(1);
    TTestEdit* a = Edit("A");
    TTestEdit* b = Edit("B");
    View.Format();
    Peer.FormHasOtherControls = false;
    b->SetFocus();
    View.RVData().FocusedItem = View.RVData().FindControlItem(b);
    EXPECT_TRUE(View.ChildTabKey(*b, false, false));
    EXPECT_EQ(gFocused, a);
    (void)a;
}

TEST_F(ControlPlacement, DocumentWithoutFocusableControlsKeepsTheFocusInTheView) {
    Text(3);
    TTestEdit* off = Edit("Off");
    off->TabStop = false;
    View.Format();
    Peer.HasFocus = false;
    View.FocusEntered(frTab);  // came from another control of the form
    EXPECT_TRUE(Peer.HasFocus);
    EXPECT_TRUE(Peer.Outside.empty());
    // Tab pressed in the view itself moves on to the form.
    EXPECT_TRUE(View.KeyDown(VK_TAB, 0));
    EXPECT_EQ(Peer.Outside, std::vector<std::string>{"next"});
}

TEST_F(ControlPlacement, EnterPressesTheFocusedButton) {
    Text(1);
    auto button = std::make_unique<TTestButton>();
    TTestButton* raw = button.get();
    raw->SetParent(&View);
    int clicks = 0;
    raw->OnClick = [&](TObject*) { ++clicks; };
    auto item = std::make_unique<TRVControlItemInfo>(nullptr, std::move(button), 0);
    item->ParaNo = -1;
    View.RVData().AppendItem("b", std::move(item));
    View.Format();
    EXPECT_TRUE(View.KeyDown(VK_TAB, 0));
    EXPECT_EQ(gFocused, raw);
    Peer.SetFocus();  // back to the view
    EXPECT_TRUE(View.KeyDown(VK_RETURN, 0));
    EXPECT_EQ(gFocused, raw);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace kvd

// Embedded controls in the view: placement after formatting with the parking of far controls, moving with
// the scroll position, hidden items, no placement for printing containers, controls inside
// table cells, selecting a control's item, Tab navigation in document order and
// out of the view, and the item index control actions report.
#include <gtest/gtest.h>

#include "layout/RVRVData.h"
#include "layout/RVTableLayout.h"
#include "layout/ZovaVave.h"
#include "model/RVItem.h"
#include "model/RVTable.h"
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
    // What the window was last told of its control's place (a Qt widget stands there).
    void BoundsChanged() override { Told = {Control.Left(), Control.Top()}; }
    void VisibleChanged() override {}
    void PropertiesChanged() override {}
    bool Focused() const override { return gFocused == &Control; }
    void SetFocus() override { gFocused = &Control; }
    bool CanFocus() const override { return Control.Visible() && Control.Enabled(); }
    TControl& Control;
    TPoint Told{-1, -1};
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

// Scrolling a long form by any amount, down, up, sideways: every control's Tag, Top and Left are what moving
// each of them by every scroll gives (Top is the Tag parked at +-10000), and every control that can be seen
// has told its window where it stands, also one placed by hand whose Top was not its Tag.
TEST_F(ControlPlacement, EveryScrollMovesEveryControlAndTellsTheWindowsInSight) {
    View.MinTextWidth = 700;  // wider than the window: it scrolls sideways too
    std::vector<TTestEdit*> edits;
    for (int i = 0; i < 60; ++i) {
        Text(i % 7 == 0 ? 60 : 5);
        edits.push_back(Edit("E" + std::to_string(i)));
    }
    Text(5);
    View.Format();
    // A control whose Top is not at its Tag: the next vertical scroll puts it there.
    edits[1]->SetBounds(edits[1]->Left(), 150, edits[1]->Width(), edits[1]->Height());
    ASSERT_NE(edits[1]->Top(), edits[1]->Tag());
    ASSERT_GT(View.AreaWidth(), 300);

    struct TExpected {
        intptr_t Tag;
        int Left, Top;
    };
    std::vector<TExpected> expected;
    for (TTestEdit* e : edits) expected.push_back({e->Tag(), e->Left(), e->Top()});
    auto inSight = [](TPoint P, const TControl& C) {
        return P.X < 300 && P.Y < 200 && P.X + C.Width() > 0 && P.Y + C.Height() > 0;
    };
    struct TStep {
        bool Vertical;
        int Pos;
    };
    // Sideways first: the control placed by hand keeps its Top until the first vertical scroll.
    const TStep steps[] = {{false, 60},  {true, 3},    {true, 4},    {true, 2000}, {true, 1999},
                           {false, 120}, {true, 1400}, {true, 0},    {false, 0},   {true, 100000},
                           {true, 37},   {true, 36},   {false, 250}, {true, 900},  {true, 901}};
    for (const TStep& step : steps) {
        SCOPED_TRACE(testing::Message() << (step.Vertical ? "V " : "H ") << step.Pos);
        const int oldV = View.VPos(), oldH = View.HPos();
        if (step.Vertical)
            View.SetVPos(step.Pos, true);
        else
            View.SetHPos(step.Pos);
        const int dy = (oldV - View.VPos()) * View.ScrollStep(), dx = oldH - View.HPos();
        for (size_t i = 0; i < edits.size(); ++i) {
            SCOPED_TRACE(edits[i]->Name());
            TExpected& x = expected[i];
            if (dy != 0) {
                x.Tag += dy;
                x.Top = LimitControlTop(x.Tag);
            }
            x.Left += dx;
            ASSERT_EQ(edits[i]->Tag(), x.Tag);
            ASSERT_EQ(edits[i]->Top(), x.Top);
            ASSERT_EQ(edits[i]->Left(), x.Left);
            const TPoint told = static_cast<TTestControlPeer*>(edits[i]->ControlPeer())->Told;
            const TPoint now{x.Left, x.Top};
            // A window in sight stands at its control; a control in sight has its window there.
            if (inSight(told, *edits[i]) || inSight(now, *edits[i])) {
                ASSERT_EQ(told, now);
            }
        }
    }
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

TEST_F(ControlPlacement, ControlsInTableCellsArePlacedInTheirCellsSelectedAndReportedWithTheTableIndex) {
    Text(2);
    auto outer = std::make_unique<TRVTableItemInfo>(2, 2, &View.RVData());
    TRVTableItemInfo* table = outer.get();
    View.RVData().AppendItem("", std::move(outer));
    for (int i = 0; i < 4; ++i) table->Cells(0, 1)->AppendText("tall " + std::to_string(i), 0, 0, TRVTag());
    TTestEdit* inCell = Edit("InCell", table->Cells(1, 1));
    // A table inside the first cell of the second row, whose only cell holds a control below a line.
    auto inner = std::make_unique<TRVTableItemInfo>(1, 1, table->Cells(1, 0));
    TRVTableCellData* deep = inner->Cells(0, 0);
    table->Cells(1, 0)->AppendItem("", std::move(inner));
    deep->AppendText("label", 0, 0, TRVTag());
    TTestEdit* nested = Edit("Nested", deep);
    Text(30);
    View.Format();

    // Each control lies inside the box of its cell, in document coordinates of the view.
    const TRVDrawLineInfo& ti = DrawItemOf(2);
    auto insideCell = [&](const TControl& C, const TRVTableCellData& Cell, int CellLeft, int CellTop) {
        const int x = C.Left(), y = C.Tag();
        return x > CellLeft && x + C.Width() <= CellLeft + Cell.Width && y > CellTop &&
               y + C.Height() <= CellTop + Cell.Height;
    };
    const TRVTableCellData& c11 = *table->Cells(1, 1);
    EXPECT_TRUE(insideCell(*inCell, c11, ti.Left + c11.Left, ti.Top + c11.Top))
        << inCell->Left() << "," << inCell->Tag() << " cell " << c11.Left << "," << c11.Top;
    EXPECT_GT(inCell->Tag(), ti.Top + table->Cells(0, 1)->Height);  // below the tall first row
    const TRVTableCellData& c10 = *table->Cells(1, 0);
    EXPECT_TRUE(insideCell(*nested, c10, ti.Left + c10.Left, ti.Top + c10.Top));
    // Exactly where the cell's document shows its item.
    const TRVTableCellFormattedData* deepDoc = View.RVData().CellDocuments.Find(deep);
    ASSERT_NE(deepDoc, nullptr);
    const TRVDrawLineInfo& ni = deepDoc->DrawItems()[deepDoc->DrawItems().Count() - 1];
    EXPECT_EQ(nested->Left(), deepDoc->GetOrigin().X + ni.Left + 1);
    EXPECT_EQ(nested->Tag(), deepDoc->GetOrigin().Y + ni.Top + 1);
    EXPECT_TRUE(nested->Visible());
    // Scrolling moves them with the text.
    const int tag = nested->Tag();
    View.SetVPos(2, true);
    EXPECT_EQ(nested->Tag(), tag - 2 * View.ScrollStep());

    EXPECT_TRUE(View.SelectControl(nested));
    EXPECT_EQ(View.RVData().SelectedItem.Data, deep);
    EXPECT_EQ(View.RVData().SelectedItem.RootItemNo, 2);
    TTestEdit stranger;
    EXPECT_FALSE(View.SelectControl(&stranger));

    std::vector<int> reported;
    View.OnControlAction = [&](TObject*, TRVControlAction, int ItemNo, TControl*&) {
        reported.push_back(ItemNo);
    };
    TControl* c = nested;
    deep->ControlAction(rvcaAfterRVFSave, 1, c);
    EXPECT_EQ(reported, std::vector<int>{2});
    View.OnControlAction = nullptr;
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
    auto table = std::make_unique<TRVTableItemInfo>(1, 1, &View.RVData());
    TRVTableCellData* cell = table->Cells(0, 0);
    View.RVData().AppendItem("", std::move(table));
    TTestEdit* inCell = Edit("InCell", cell);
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

#pragma once
// Components and controls as property holders. A control gets a window peer only when it is parented to a
// control that has a window; documents with controls are read, dumped and saved without any display.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/Colors.h"
#include "platform/Cursors.h"
#include "platform/Font.h"
#include "platform/StringList.h"
#include "platform/Window.h"

namespace kvd {

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

class TControl;

// The Top of an embedded control whose y in its window is Tag: a control far outside the window is parked
// at -10000 or 10000 (window coordinates are 16-bit in places).
inline int LimitControlTop(intptr_t Tag) {
    return static_cast<int>(std::clamp<intptr_t>(Tag, -10000, 10000));
}

// The window of a control: a widget of the window system, made when the control is parented to a control
// that has a window (platform/qt/QtControlPeers.h). The control object stays the source of truth: the peer
// shows its properties and writes what the user changes back into them at once, so nothing else ever
// needs the peer.
class TControlPeer {
public:
    virtual ~TControlPeer() = default;
    // Left, Top, Width, Height changed.
    virtual void BoundsChanged() = 0;
    virtual void VisibleChanged() = 0;
    // Any other property changed (text, lines, items, state, font, colours, border ...).
    virtual void PropertiesChanged() = 0;
    virtual bool Focused() const = 0;
    virtual void SetFocus() = 0;
    // Visible, enabled and inside a visible window.
    virtual bool CanFocus() const = 0;
};

// Makes the peer of Control inside NativeParent (the parent's window handle); installed by the window
// system layer at start. Without a factory controls stay headless.
using TControlPeerFactory =
    std::function<std::unique_ptr<TControlPeer>(TControl& Control, void* NativeParent)>;
void SetControlPeerFactory(TControlPeerFactory Factory);

enum TOperation : uint8_t { opInsert, opRemove };

class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* Owner = nullptr) : FOwner(Owner) {}
    // Tells every component linked by FreeNotification that this one goes (Notification with opRemove).
    ~TComponent() override;
    const std::string& Name() const { return FName; }
    virtual void SetName(const std::string& Name) { FName = Name; }
    TComponent* Owner() const { return FOwner; }
    void SetOwner(TComponent* Owner) { FOwner = Owner; }
    virtual intptr_t Tag() const { return FTag; }
    virtual void SetTag(intptr_t Tag) { FTag = Tag; }

    // Components this one owns (a component stream writes them as its children).
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int Index) const { return FComponents.at(static_cast<size_t>(Index)).get(); }
    // Takes ownership of Component and becomes its owner.
    TComponent& InsertComponent(std::unique_ptr<TComponent> Component) {
        Component->FOwner = this;
        FComponents.push_back(std::move(Component));
        return *FComponents.back();
    }
    // Called once the whole component stream that this component came from has been read.
    virtual void Loaded() {}

    // Links this component and Component both ways: whichever is destroyed first calls the other's
    // Notification(itself, opRemove), so a component that points at another can clear its pointer.
    void FreeNotification(TComponent* Component);
    void RemoveFreeNotification(TComponent* Component);

    // Published: Tag.
    const TPropertyTable* PropertyTable() const override;

protected:
    virtual void Notification(TComponent* Component, TOperation Operation) {}

private:
    std::vector<TComponent*> FFreeNotifies;
    std::string FName;
    TComponent* FOwner = nullptr;
    intptr_t FTag = 0;
    std::vector<std::unique_ptr<TComponent>> FComponents;
};

class TWinControl;

enum THelpType : uint8_t { htKeyword, htContext };
enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TBiDiMode : uint8_t { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
enum TDragKind : uint8_t { dkDrag, dkDock };
enum TDragMode : uint8_t { dmManual, dmAutomatic };
enum TBevelCut : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
enum TBevelKind : uint8_t { bkNone, bkTile, bkSoft, bkFlat };
enum TImeMode : uint8_t {
    imDisable,
    imClose,
    imOpen,
    imDontCare,
    imSAlpha,
    imAlpha,
    imHira,
    imSKata,
    imKata,
    imChinese,
    imSHanguel,
    imHanguel
};

// Size limits of a control (0: no limit).
class TSizeConstraints : public TPersistent {
public:
    std::string ClassName() const override { return "TSizeConstraints"; }
    const TPropertyTable* PropertyTable() const override;
    void Assign(const TPersistent& Source) override;
    int MaxHeight = 0, MaxWidth = 0, MinHeight = 0, MinWidth = 0;
};

// A string list as a nested object ("Lines", "Items"): its lines are the defined property "Strings".
class TStrings : public TPersistent {
public:
    std::string ClassName() const override { return "TStrings"; }
    void Assign(const TPersistent& Source) override;
    void DefineProperties(TFiler& Filer) override;
    TStringList List;  // ANSI lines of the system code page
};

class TControl : public TComponent {
public:
    using TComponent::TComponent;
    ~TControl() override;

    // A control inside a window whose content scrolls moves with it: the window shifts all its children at
    // once (TWinControl::ShiftChildren), and Left, Tag and Top are read through that shift.
    int Left() const;
    int Top() const;
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    intptr_t Tag() const override;
    void SetTag(intptr_t Tag) override;
    virtual void SetBounds(int Left, int Top, int Width, int Height) {
        if (this->Left() == Left && this->Top() == Top && FWidth == Width && FHeight == Height) return;
        StorePosition(Left, Top);
        FWidth = Width;
        FHeight = Height;
        TellParent();
        if (FPeer) FPeer->BoundsChanged();
    }
    void SetLeft(int v) { SetBounds(v, Top(), FWidth, FHeight); }
    void SetTop(int v) { SetBounds(Left(), v, FWidth, FHeight); }
    void SetWidth(int v) { SetBounds(Left(), Top(), v, FHeight); }
    void SetHeight(int v) { SetBounds(Left(), Top(), FWidth, v); }

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool v) {
        if (FVisible == v) return;
        FVisible = v;
        if (FPeer) FPeer->VisibleChanged();
    }
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool v) {
        FEnabled = v;
        Changed();
    }

    TWinControl* Parent() const { return FParent; }
    // Moves the control into Parent's child list (nullptr: unparented). The control gets a window when
    // the parent has one, and loses it when unparented.
    virtual void SetParent(TWinControl* Parent);

    // The control's window, when it has one.
    TControlPeer* ControlPeer() const { return FPeer.get(); }
    // Makes the window when the parent has one and the control none yet; drops it otherwise.
    void UpdatePeer();
    void DestroyPeer() { FPeer.reset(); }
    // Tells the window that properties were changed by code.
    void Changed() {
        if (FPeer) FPeer->PropertiesChanged();
    }
    bool Focused() const { return FPeer && FPeer->Focused(); }
    bool CanFocus() const { return FPeer && FPeer->CanFocus(); }
    void SetFocus() {
        if (FPeer) FPeer->SetFocus();
    }
    // What a click does: OnClick (a button also when pressed by keyboard).
    virtual void Click() {
        if (OnClick) OnClick(this);
    }

    // Events raised by the window (and Click).
    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;

    // Settings that the control classes publish (each class publishes its own subset, with its defaults;
    // see platform/StdCtrls.h). Texts are UTF-16; references to other components are kept by name.
    TCursor Cursor = crDefault;
    std::u16string Hint;
    THelpType HelpType = htContext;
    std::u16string HelpKeyword;
    int HelpContext = 0;
    std::string Action;     // component reference
    std::string PopupMenu;  // component reference
    TAlign Align = alNone;
    uint8_t Anchors = 3;  // set of TAnchorKind: akLeft, akTop
    TBiDiMode BiDiMode = bdLeftToRight;
    bool ParentBiDiMode = true;
    std::u16string Text;  // published as Caption or Text
    TColor Color = clBtnFace;
    bool ParentColor = true;
    TSizeConstraints Constraints;
    TCursor DragCursor = crDrag;
    TDragKind DragKind = dkDrag;
    TDragMode DragMode = dmManual;
    TFont Font;
    bool ParentFont = true;
    bool ShowHint = false;
    bool ParentShowHint = true;
    bool AutoSize = false;
    // Marked as a designed control (the defined property "IsControl").
    bool IsControl = false;

    // Published subsets differ per class; TControl itself publishes Tag and the bounds.
    void DefineProperties(TFiler& Filer) override;
    // Properties were read from a stream: the window shows them.
    void Loaded() override { Changed(); }

private:
    // Left and Tag are kept less the parent's shift; Top as set, until the parent shifts its children
    // vertically (FTopShifts is the parent's count of vertical shifts when Top was set).
    bool TopFollowsTag() const;
    void StorePosition(int Left, int Top);
    void TellParent();
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    uint32_t FTopShifts = 0;
    bool FVisible = true;
    bool FEnabled = true;
    TWinControl* FParent = nullptr;
    std::unique_ptr<TControlPeer> FPeer;
};

class TWinControl : public TControl {
public:
    using TControl::TControl;
    ~TWinControl() override;
    const std::vector<TControl*>& Controls() const { return FControls; }
    // Whether the control has (or can create) a window of its own; headless controls answer false.
    virtual bool HandleAllocated() const { return false; }
    // The window handle child controls' windows go into; nullptr while there is none.
    virtual void* NativeWindow() const { return nullptr; }
    // A child control's window got Tab (Backward with Shift; Ctrl held): true when the parent moved the
    // focus itself, false to leave the key to the child.
    virtual bool ChildTabKey(TControl& /*Child*/, bool /*Backward*/, bool /*Ctrl*/) { return false; }
    // A child control's window got Enter: true when the parent used it.
    virtual bool ChildEnterKey(TControl& /*Child*/) { return false; }
    // A child control's window lost the keyboard focus.
    virtual void ChildFocusLost(TControl& /*Child*/) {}
    // The zoom in percent child controls' windows are shown at (size and font); their stored bounds and
    // fonts stay as they are.
    virtual int ChildZoomPercent() const { return 100; }
    // A child's bounds or Tag were set, or a child came or went.
    virtual void ChildBoundsChanged(TControl& /*Child*/) {}

    int TabOrder = -1;
    bool TabStop = false;
    bool Ctl3D = true;
    bool ParentCtl3D = true;
    uint8_t BevelEdges = 15;  // set of beLeft, beTop, beRight, beBottom
    TBevelCut BevelInner = bvRaised;
    TBevelCut BevelOuter = bvLowered;
    TBevelKind BevelKind = bkNone;
    TImeMode ImeMode = imDontCare;
    std::u16string ImeName;

    // Adds "DesignSize" (accepted when read; written only for anchored children, which no control has here).
    void DefineProperties(TFiler& Filer) override;

protected:
    // Moves every child at once, as scrolling the window's content does: each child's Left by DX, its Tag by
    // DY, and after a vertical move its Top is its Tag limited to window coordinates (LimitControlTop).
    // The children's windows are not told; the caller tells those that can be seen.
    void ShiftChildren(int DX, intptr_t DY) {
        FChildShiftX += DX;
        FChildShiftY += DY;
        if (DY != 0) ++FChildVShifts;
    }
    intptr_t ChildShiftY() const { return FChildShiftY; }

private:
    friend class TControl;
    std::vector<TControl*> FControls;  // not owned
    int FChildShiftX = 0;
    intptr_t FChildShiftY = 0;
    uint32_t FChildVShifts = 0;
};

inline TControl::~TControl() { SetParent(nullptr); }

inline int TControl::Left() const { return FLeft + (FParent ? FParent->FChildShiftX : 0); }
inline bool TControl::TopFollowsTag() const { return FParent && FParent->FChildVShifts != FTopShifts; }
inline int TControl::Top() const { return TopFollowsTag() ? LimitControlTop(Tag()) : FTop; }
inline intptr_t TControl::Tag() const { return TComponent::Tag() + (FParent ? FParent->FChildShiftY : 0); }
inline void TControl::SetTag(intptr_t Tag) {
    TComponent::SetTag(Tag - (FParent ? FParent->FChildShiftY : 0));
    TellParent();
}
inline void TControl::StorePosition(int Left, int Top) {
    FLeft = Left - (FParent ? FParent->FChildShiftX : 0);
    FTop = Top;
    FTopShifts = FParent ? FParent->FChildVShifts : 0;
}
inline void TControl::TellParent() {
    if (FParent) FParent->ChildBoundsChanged(*this);
}

inline void TControl::SetParent(TWinControl* Parent) {
    if (FParent == Parent) return;
    FPeer.reset();  // a window belongs inside its parent's window
    const int left = Left(), top = Top();
    const intptr_t tag = Tag();
    if (FParent) {
        auto& v = FParent->FControls;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        FParent->ChildBoundsChanged(*this);
    }
    FParent = Parent;
    // The same place, now read through the new parent's shift.
    StorePosition(left, top);
    TComponent::SetTag(tag - (FParent ? FParent->FChildShiftY : 0));
    if (FParent) {
        FParent->FControls.push_back(this);
        FParent->ChildBoundsChanged(*this);
    }
    UpdatePeer();
}

inline TWinControl::~TWinControl() {
    for (TControl* c : std::vector<TControl*>(FControls)) c->SetParent(nullptr);
}

}  // namespace kvd

#pragma once
// Components and controls as property holders. A control gets a window peer only when it is parented to a
// control that has a window; documents with controls are read, dumped and saved without any display.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"

namespace kvd {

class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* Owner = nullptr) : FOwner(Owner) {}
    const std::string& Name() const { return FName; }
    virtual void SetName(const std::string& Name) { FName = Name; }
    TComponent* Owner() const { return FOwner; }
    void SetOwner(TComponent* Owner) { FOwner = Owner; }
    intptr_t Tag() const { return FTag; }
    void SetTag(intptr_t Tag) { FTag = Tag; }

private:
    std::string FName;
    TComponent* FOwner = nullptr;
    intptr_t FTag = 0;
};

class TWinControl;

class TControl : public TComponent {
public:
    using TComponent::TComponent;
    ~TControl() override;

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    virtual void SetBounds(int Left, int Top, int Width, int Height) {
        FLeft = Left;
        FTop = Top;
        FWidth = Width;
        FHeight = Height;
    }
    void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
    void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
    void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
    void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool v) { FVisible = v; }
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool v) { FEnabled = v; }

    TWinControl* Parent() const { return FParent; }
    // Moves the control into Parent's child list (nullptr: unparented).
    virtual void SetParent(TWinControl* Parent);

private:
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    bool FVisible = true;
    bool FEnabled = true;
    TWinControl* FParent = nullptr;
};

class TWinControl : public TControl {
public:
    using TControl::TControl;
    ~TWinControl() override;
    const std::vector<TControl*>& Controls() const { return FControls; }
    // Whether the control has (or can create) a window of its own; headless controls answer false.
    virtual bool HandleAllocated() const { return false; }

private:
    friend class TControl;
    std::vector<TControl*> FControls;  // not owned
};

inline TControl::~TControl() { SetParent(nullptr); }

inline void TControl::SetParent(TWinControl* Parent) {
    if (FParent == Parent) return;
    if (FParent) {
        auto& v = FParent->FControls;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    FParent = Parent;
    if (FParent) FParent->FControls.push_back(this);
}

inline TWinControl::~TWinControl() {
    for (TControl* c : std::vector<TControl*>(FControls)) c->SetParent(nullptr);
}

}  // namespace kvd

/*
 * These are the out-of-line parts of components and controls. A control gets its window through a
 * factory that is installed once for the whole process and asked for a peer only when the parent
 * has a native window. Components link each other both ways for free notification, and a
 * destructor unlinks everything and notifies each partner. The property tables and Assign cover
 * the simple persistent objects. The defined properties ("Strings", "IsControl", "DesignSize") are
 * read and written by the filer outside the published tables.
 */
#include "platform/Controls.h"

#include "platform/Filer.h"
#include "platform/Properties.h"

namespace kvd {

namespace {
// The factory is a function-local static, so it exists before the first SetControlPeerFactory call
// whatever the order of static initialisation. It stays empty until set, and while it is empty
// every control is left without a peer.
TControlPeerFactory& PeerFactory() {
    static TControlPeerFactory factory;
    return factory;
}
}  // namespace

// Replacing the factory leaves existing peers as they are; only later UpdatePeer calls use the new
// one.
void SetControlPeerFactory(TControlPeerFactory Factory) { PeerFactory() = std::move(Factory); }

void TControl::UpdatePeer() {
    // The peer needs the parent's native window. With no parent, a parent without a window, or no
    // factory, any existing peer is dropped.
    void* native = FParent ? FParent->NativeWindow() : nullptr;
    if (!native || !PeerFactory()) {
        FPeer.reset();
        return;
    }
    // An existing peer is kept, so repeated calls make only one. SetParent resets FPeer before
    // calling this, so a reparented control gets a new peer inside its new parent's window.
    if (!FPeer) FPeer = PeerFactory()(*this, native);
}

TComponent::~TComponent() {
    // Taken first: a Notification handler may unlink components itself.
    std::vector<TComponent*> linked = std::move(FFreeNotifies);
    // The vector is cleared after the move so it is known to be empty. A handler that links or
    // unlinks this component then works on a valid list.
    FFreeNotifies.clear();
    for (TComponent* c : linked) {
        // This component is removed from c's list before c is notified. Otherwise c would later
        // notify a component that no longer exists.
        std::erase(c->FFreeNotifies, this);
        c->Notification(this, opRemove);
    }
}

void TComponent::FreeNotification(TComponent* Component) {
    // Null and self are ignored. Each side holds the other at most once, however often this is
    // called.
    if (!Component || Component == this) return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), Component) == FFreeNotifies.end())
        FFreeNotifies.push_back(Component);
    if (std::find(Component->FFreeNotifies.begin(), Component->FFreeNotifies.end(), this) ==
        Component->FFreeNotifies.end())
        Component->FFreeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* Component) {
    // Both directions are removed; removing a component that is not linked changes nothing.
    if (!Component) return;
    std::erase(FFreeNotifies, Component);
    std::erase(Component->FFreeNotifies, this);
}

const TPropertyTable* TComponent::PropertyTable() const {
    // The table is built on first use and shared by every instance, so the returned pointer stays
    // valid.
    static const TPropertyTable table = TPropertyTable::Build<TComponent>(
        [](auto& b) { b.Integer("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0); });
    return &table;
}

const TPropertyTable* TSizeConstraints::PropertyTable() const {
    static const TPropertyTable table = TPropertyTable::Build<TSizeConstraints>([](auto& b) {
        // With default 0, a limit of 0 (no limit) is not written.
        b.Integer("MaxHeight", &TSizeConstraints::MaxHeight).Default(0);
        b.Integer("MaxWidth", &TSizeConstraints::MaxWidth).Default(0);
        b.Integer("MinHeight", &TSizeConstraints::MinHeight).Default(0);
        b.Integer("MinWidth", &TSizeConstraints::MinWidth).Default(0);
    });
    return &table;
}

void TSizeConstraints::Assign(const TPersistent& Source) {
    // Only another TSizeConstraints is copied field by field; any other source falls through to
    // TPersistent::Assign.
    if (auto* c = dynamic_cast<const TSizeConstraints*>(&Source)) {
        MaxHeight = c->MaxHeight;
        MaxWidth = c->MaxWidth;
        MinHeight = c->MinHeight;
        MinWidth = c->MinWidth;
        return;
    }
    TPersistent::Assign(Source);
}

void TStrings::Assign(const TPersistent& Source) {
    if (auto* s = dynamic_cast<const TStrings*>(&Source)) {
        // The whole list is replaced, not merged.
        List = s->List;
        return;
    }
    TPersistent::Assign(Source);
}

void TStrings::DefineProperties(TFiler& Filer) {
    Filer.DefineProperty(
        "Strings",
        [this](TReader& r) {
            // Reading replaces the lines: the list is cleared, then each string is appended until
            // the list ends. The last argument writes the list only when it has lines, so an empty
            // list stores nothing.
            r.ReadListBegin();
            List.Clear();
            while (!r.EndOfList()) List.Add(r.ReadAnsiString());
            r.ReadListEnd();
        },
        [this](TWriter& w) {
            w.WriteListBegin();
            for (const std::string& s : List.Items()) w.WriteListString(s);
            w.WriteListEnd();
        },
        List.Count() > 0);
}

void TControl::DefineProperties(TFiler& Filer) {
    // IsControl is written only while it is true; when absent it reads back as false.
    Filer.DefineProperty(
        "IsControl", [this](TReader& r) { IsControl = r.ReadBoolean(); },
        [this](TWriter& w) { w.WriteBoolean(IsControl); }, IsControl);
}

void TWinControl::DefineProperties(TFiler& Filer) {
    TControl::DefineProperties(Filer);
    // The design-time size only matters for anchoring child controls at design time; it is read and dropped.
    Filer.DefineProperty(
        "DesignSize",
        [](TReader& r) {
            // The integers are read only to consume them from the stream. The null writer and
            // false mean DesignSize is never written.
            r.ReadListBegin();
            while (!r.EndOfList()) r.ReadInteger();
            r.ReadListEnd();
        },
        nullptr, false);
}

}  // namespace kvd

#include "platform/ControlProperties.h"

namespace kvd {

// Each table is a function-local static built on its first call; the macro is undefined afterwards
// so it does not leak.
#define KVD_NAMES(Fn, ...)                          \
    const TEnumNames& Fn() {                        \
        static const TEnumNames names{__VA_ARGS__}; \
        return names;                               \
    }
KVD_NAMES(HelpTypeNames, "htKeyword", "htContext")
KVD_NAMES(AlignNames, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom")
KVD_NAMES(AnchorNames, "akLeft", "akTop", "akRight", "akBottom")
KVD_NAMES(BiDiModeNames, "bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly")
KVD_NAMES(DragKindNames, "dkDrag", "dkDock")
KVD_NAMES(DragModeNames, "dmManual", "dmAutomatic")
KVD_NAMES(BevelEdgeNames, "beLeft", "beTop", "beRight", "beBottom")
KVD_NAMES(BevelCutNames, "bvNone", "bvLowered", "bvRaised", "bvSpace")
KVD_NAMES(BevelKindNames, "bkNone", "bkTile", "bkSoft", "bkFlat")
KVD_NAMES(BorderStyleNames, "bsNone", "bsSingle")
KVD_NAMES(ImeModeNames, "imDisable", "imClose", "imOpen", "imDontCare", "imSAlpha", "imAlpha", "imHira",
          "imSKata", "imKata", "imChinese", "imSHanguel", "imHanguel")
KVD_NAMES(AlignmentNames, "taLeftJustify", "taRightJustify", "taCenter")
#undef KVD_NAMES

}  // namespace kvd

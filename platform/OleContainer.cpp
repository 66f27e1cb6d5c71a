/*
 * Gives the OLE container its published properties and carries its object as opaque bytes through
 * the binary property "Data". The object's presence (FHasObject) and its open window (FWindow)
 * make up the state that State reports. DoVerb creates the window through a process-wide factory,
 * and the window reports its closing through ObjectWindowClosed. DoVerb, Close and UpdateObject
 * raise EOleError until SetObjectData or LoadFromStream has given the container an object.
 */
#include "platform/OleContainer.h"

#include "platform/ControlProperties.h"
#include "platform/Filer.h"

namespace kvd {

namespace {
const TEnumNames& AutoActivateNames() {
    static const TEnumNames names{"aaManual", "aaGetFocus", "aaDoubleClick"};
    return names;
}
const TEnumNames& SizeModeNames() {
    static const TEnumNames names{"smClip", "smCenter", "smScale", "smStretch", "smAutoSize"};
    return names;
}

// Little-endian: the bytes 42 44 4F 43 give 0x434F4442, OleDataSignature. The top byte is widened
// to uint32_t before the shift by 24.
int32_t ReadInt32(TStream& s) {
    uint8_t b[4];
    if (s.Read(b, 4) != 4) throw EOleError("Invalid stream format");
    return static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24));
}

// Writes the low byte first, matching ReadInt32.
void WriteInt32(TStream& s, int32_t v) {
    uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                    static_cast<uint8_t>(v >> 24)};
    s.WriteBuffer(b, 4);
}

// Only the low 16 bits of v are written.
void WriteInt16(TStream& s, int v) {
    uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    s.WriteBuffer(b, 2);
}
}  // namespace

namespace {
// Empty until SetOleObjectWindowFactory is called; DoVerb refuses while it is empty.
TOleObjectWindowFactory& WindowFactory() {
    static TOleObjectWindowFactory factory;
    return factory;
}
}  // namespace

void SetOleObjectWindowFactory(TOleObjectWindowFactory Factory) { WindowFactory() = std::move(Factory); }

TOleContainer::~TOleContainer() {
    // The window goes without reporting back to a container that is going.
    OnDeactivate = nullptr;
    FWindow.reset();
}

// The verb is ignored: every verb opens the window, or brings an open one to the front.
void TOleContainer::DoVerb(int) {
    if (!FHasObject) throw EOleError("The OLE container holds no object");
    if (FWindow) {
        FWindow->BringToFront();
        return;
    }
    if (!WindowFactory()) throw EOleError("No window can show the object here");
    // The window receives the container so that it can call ObjectWindowClosed later.
    FWindow = WindowFactory()(*this);
    Changed();
    if (OnActivate) OnActivate(this);
}

void TOleContainer::Close() {
    if (!FHasObject) throw EOleError("The OLE container holds no object");
    // This only asks; the window, once closed, calls ObjectWindowClosed, which clears FWindow.
    // Without a window nothing happens.
    if (FWindow) FWindow->Close();
}

void TOleContainer::UpdateObject() {
    if (!FHasObject) throw EOleError("The OLE container holds no object");
}

void TOleContainer::ObjectWindowClosed() {
    if (!FWindow) return;
    // Moving the window out leaves State at osLoaded before Changed and OnDeactivate run. The
    // window is freed when this returns, so the window calling it must not touch its own members
    // afterwards.
    const std::unique_ptr<TOleObjectWindow> window = std::move(FWindow);
    Changed();
    if (OnDeactivate) OnDeactivate(this);
}

TOleContainer::TOleContainer() {
    // These match the defaults passed to the property table below, so unchanged values are not
    // written.
    SetBounds(0, 0, 121, 121);
    TabStop = true;
    Color = clWindow;
    ParentColor = false;
}

const TPropertyTable* TOleContainer::PropertyTable() const {
    static const TPropertyTable table = TPropertyTable::Build<TOleContainer>([](auto& b) {
        using C = TOleContainer;
        // The names listed here are published; the lambda handles the container's own ones and
        // returns false for the rest.
        PublishControlProperties<C>(
            b,
            "Tag Left Top Width Height Cursor Hint HelpType HelpKeyword HelpContext AllowInPlace "
            "AllowActiveDoc "
            "AutoActivate AutoVerbMenu Align Anchors BorderStyle Caption Color Constraints CopyOnSave Ctl3D "
            "DragCursor DragMode Enabled OldStreamFormat ParentColor ParentCtl3D ParentShowHint PopupMenu "
            "ShowHint "
            "SizeMode TabOrder TabStop Visible",
            {{"TabStop", 1}, {"Color", clWindow}, {"ParentColor", 0}}, [&b](const std::string& n) {
                if (n == "AllowInPlace")
                    b.Boolean(n, &C::AllowInPlace).Default(true);
                else if (n == "AllowActiveDoc")
                    b.Boolean(n, &C::AllowActiveDoc).Default(true);
                else if (n == "AutoActivate")
                    b.Enumeration(n, AutoActivateNames(), &C::AutoActivate).Default(aaDoubleClick);
                else if (n == "AutoVerbMenu")
                    b.Boolean(n, &C::AutoVerbMenu).Default(true);
                else if (n == "BorderStyle")
                    b.Enumeration(n, BorderStyleNames(), &C::BorderStyle).Default(bsSingle);
                else if (n == "CopyOnSave")
                    b.Boolean(n, &C::CopyOnSave).Default(true);
                else if (n == "OldStreamFormat")
                    b.Boolean(n, &C::OldStreamFormat).Default(false);
                else if (n == "SizeMode")
                    b.Enumeration(n, SizeModeNames(), &C::SizeMode).Default(smClip);
                else
                    return false;
                return true;
            });
    });
    return &table;
}

void TOleContainer::DefineProperties(TFiler& Filer) {
    TWinControl::DefineProperties(Filer);
    Filer.DefineBinaryProperty(
        "Data", [this](TStream& s) { LoadFromStream(s); }, [this](TStream& s) { SaveToStream(s); },
        FHasObject);
}

void TOleContainer::SetObjectData(std::string Bytes, int32_t Aspect) {
    FObjectData = std::move(Bytes);
    FDrawAspect = Aspect;
    FHasObject = true;
}

void TOleContainer::DestroyObject() {
    if (FWindow) {
        // OnDeactivate is cleared so closing the window raises no event; it stays cleared
        // afterwards.
        OnDeactivate = nullptr;
        FWindow.reset();
    }
    FObjectData.clear();
    FDrawAspect = DVASPECT_CONTENT;
    FHasObject = false;
}

void TOleContainer::LoadFromStream(TStream& Stream) {
    int32_t aspect = DVASPECT_CONTENT;
    uint32_t first = static_cast<uint32_t>(ReadInt32(Stream));
    // New layout: signature, then draw aspect. Old layout: the first value held Left and Top, the
    // second holds right and bottom and is discarded.
    if (first == OleDataSignature) {
        aspect = ReadInt32(Stream);
    } else if (OldStreamFormat) {
        ReadInt32(Stream);  // the rest of the stored bounds
    } else {
        throw EOleError("Invalid stream format");
    }
    int32_t count = ReadInt32(Stream);
    // The count must fit in the bytes left: with 10 bytes remaining, a count of 20 is refused
    // before anything is allocated.
    if (count < 0 || count > Stream.Size() - Stream.Position()) throw EOleError("Invalid stream format");
    std::string bytes(static_cast<size_t>(count), '\0');
    Stream.ReadBuffer(bytes.data(), count);
    // Data in the old layout keeps the aspect DVASPECT_CONTENT.
    SetObjectData(std::move(bytes), aspect);
}

void TOleContainer::SaveToStream(TStream& Stream) const {
    // Right and bottom are written as Left + Width and Top + Height.
    if (OldStreamFormat) {
        WriteInt16(Stream, Left());
        WriteInt16(Stream, Top());
        WriteInt16(Stream, Left() + Width());
        WriteInt16(Stream, Top() + Height());
    } else {
        WriteInt32(Stream, static_cast<int32_t>(OleDataSignature));
        WriteInt32(Stream, FDrawAspect);
    }
    // The byte count precedes the bytes, as LoadFromStream expects.
    WriteInt32(Stream, static_cast<int32_t>(FObjectData.size()));
    Stream.WriteBuffer(FObjectData.data(), static_cast<int32_t>(FObjectData.size()));
}

}  // namespace kvd

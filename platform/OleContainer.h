#pragma once
// The OLE object container as a property holder. The embedded object travels in the defined property
// "Data": the signature "BDOC", the draw aspect, the byte count and the object's compound-file bytes, which
// stay opaque here (only an OLE host could activate them). A container with OldStreamFormat set writes its
// bounds (four 16-bit values) instead of signature and draw aspect, and then accepts data without signature.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Controls.h"
#include "platform/StdCtrls.h"
#include "platform/Streams.h"

namespace kvd {

enum TAutoActivate : uint8_t { aaManual, aaGetFocus, aaDoubleClick };
enum TSizeMode : uint8_t { smClip, smCenter, smScale, smStretch, smAutoSize };
enum TOleState : uint8_t { osEmpty, osLoaded, osRunning, osOpen, osInPlaceActive, osUIActive };

// Verbs of DoVerb.
constexpr int ovPrimary = 0;
constexpr int ovShow = -1;
constexpr int ovOpen = -2;

class TOleContainer;

// The window an activated object is shown in (no object server exists on this platform; the window
// system layer supplies a window that lists what the object holds). While it is open the object is
// running (osOpen); the window tells the container when it closed.
class TOleObjectWindow {
public:
    virtual ~TOleObjectWindow() = default;
    // Asks the window to close. A window that closes calls the container's ObjectWindowClosed (which frees
    // this object); one that refuses leaves the object running.
    virtual void Close() = 0;
    virtual void BringToFront() {}
};
using TOleObjectWindowFactory = std::function<std::unique_ptr<TOleObjectWindow>(TOleContainer& Container)>;
void SetOleObjectWindowFactory(TOleObjectWindowFactory Factory);

constexpr uint32_t OleDataSignature = 0x434F4442;  // "BDOC"
constexpr int32_t DVASPECT_CONTENT = 1;

class TOleContainer : public TWinControl {
public:
    TOleContainer();
    ~TOleContainer() override;
    std::string ClassName() const override { return "TOleContainer"; }
    const TPropertyTable* PropertyTable() const override;
    void DefineProperties(TFiler& Filer) override;

    bool AllowInPlace = true;
    bool AllowActiveDoc = true;
    TAutoActivate AutoActivate = aaDoubleClick;
    bool AutoVerbMenu = true;
    TBorderStyle BorderStyle = bsSingle;
    bool CopyOnSave = true;
    bool OldStreamFormat = false;
    TSizeMode SizeMode = smClip;
    bool Modified = false;

    // The embedded object: its draw aspect and compound-file bytes.
    bool HasObject() const { return FHasObject; }
    int32_t DrawAspect() const { return FDrawAspect; }
    const std::string& ObjectData() const { return FObjectData; }
    void SetObjectData(std::string Bytes, int32_t DrawAspect = DVASPECT_CONTENT);
    void DestroyObject();
    TOleState State() const { return !FHasObject ? osEmpty : FWindow ? osOpen : osLoaded; }

    // Activation: opens the object in its window (brings an open one to the front) and raises OnActivate.
    // Raises EOleError without an object or without a window system.
    void DoVerb(int Verb);
    // Closes the object's window (raises EOleError when the container holds no object); the object stays
    // running when the window refuses.
    void Close();
    // Brings the document's copy of the object up to date with its window: nothing changes here, as no
    // server edits the data; the bytes stay exactly as read.
    void UpdateObject();
    // Called by the object window when it has closed: back to loaded, OnDeactivate.
    void ObjectWindowClosed();

    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;

    // The "Data" layout. LoadFromStream raises EOleError when the data is neither signed nor (with
    // OldStreamFormat) in the old layout, or when the byte count does not fit.
    void LoadFromStream(TStream& Stream);
    void SaveToStream(TStream& Stream) const;

private:
    bool FHasObject = false;
    int32_t FDrawAspect = DVASPECT_CONTENT;
    std::string FObjectData;
    std::unique_ptr<TOleObjectWindow> FWindow;
};

}  // namespace kvd

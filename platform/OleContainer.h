#pragma once
// The OLE object container as a property holder. The embedded object travels in the defined property
// "Data": the signature "BDOC", the draw aspect, the byte count and the object's compound-file bytes, which
// stay opaque here (only an OLE host could activate them). A container with OldStreamFormat set writes its
// bounds (four 16-bit values) instead of signature and draw aspect, and then accepts data without signature.
#include <cstdint>
#include <string>

#include "platform/Controls.h"
#include "platform/StdCtrls.h"
#include "platform/Streams.h"

namespace kvd {

enum TAutoActivate : uint8_t { aaManual, aaGetFocus, aaDoubleClick };
enum TSizeMode : uint8_t { smClip, smCenter, smScale, smStretch, smAutoSize };
enum TOleState : uint8_t { osEmpty, osLoaded, osRunning, osOpen, osInPlaceActive, osUIActive };

constexpr uint32_t OleDataSignature = 0x434F4442;  // "BDOC"
constexpr int32_t DVASPECT_CONTENT = 1;

class TOleContainer : public TWinControl {
public:
    TOleContainer();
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
    TOleState State() const { return FHasObject ? osLoaded : osEmpty; }

    // The "Data" layout. LoadFromStream raises EOleError when the data is neither signed nor (with
    // OldStreamFormat) in the old layout, or when the byte count does not fit.
    void LoadFromStream(TStream& Stream);
    void SaveToStream(TStream& Stream) const;

private:
    bool FHasObject = false;
    int32_t FDrawAspect = DVASPECT_CONTENT;
    std::string FObjectData;
};

}  // namespace kvd

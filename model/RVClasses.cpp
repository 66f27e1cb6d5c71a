/*
 * Out-of-line members of the shared model records: integer list lookup and sorting, tag ownership
 * and comparison, checkpoint copying, and conversion between screen and device pixels.
 */
#include "model/RVClasses.h"

#include <algorithm>

#include "platform/MulDiv.h"

namespace kvd {

int TRVIntegerList::IndexOf(int Value) const {
    auto it = std::find(FItems.begin(), FItems.end(), Value);
    // Returns the index of the first match, or -1 when the value is absent.
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TRVIntegerList::Sort() { std::sort(FItems.begin(), FItems.end()); }

TRVTag TRVTag::FromString(std::string_view Value) {
    TRVTag t;
    // An empty string gives an empty tag, so no allocation is made for it.
    if (Value.empty()) return t;
    // operator new aligns to at least 8, so the low bit of the pointer is free for the kind.
    char* p = new char[Value.size() + 1];
    std::memcpy(p, Value.data(), Value.size());
    p[Value.size()] = 0;
    t.FData = reinterpret_cast<uintptr_t>(p);
    return t;
}

void TRVTag::Reset() {
    // Only a string tag owns memory, so only that kind is freed. An integer tag just has its word
    // cleared.
    if (IsString()) delete[] reinterpret_cast<char*>(FData);
    FData = 0;
}

void TRVTag::CopyFrom(const TRVTag& o) {
    if (o.IsString())
        *this = FromString(o.AsString());
    else
        FData = o.FData;
}

bool TRVTag::operator==(const TRVTag& o) const {
    // A string compared with an integer or an empty tag is unequal. Two strings compare by
    // content, not by address.
    if (IsString() || o.IsString()) return IsString() == o.IsString() && AsString() == o.AsString();
    return FData == o.FData;
}

// The tag is copied through TRVTag's copy assignment, so a string tag is duplicated. Next, Prev
// and ItemInfo stay null and ItemNo stays -1.
TRVCPInfo* TRVCPInfo::CreateCopy() const {
    auto* cp = new TRVCPInfo;
    cp->Name = Name;
    cp->RaiseEvent = RaiseEvent;
    cp->Persistent = Persistent;
    cp->Tag = Tag;
    return cp;
}

int TRVDeviceRes::ToDevice(int ScreenValue) const {
    // Equal resolutions pass the value through unchanged, and a zero ScreenPPI does too, which
    // keeps MulDiv from dividing by zero. Example: 10 screen pixels from 96 to 192 dpi is 20.
    if (ScreenPPI == DevicePPI || ScreenPPI == 0) return ScreenValue;
    return MulDiv(ScreenValue, DevicePPI, ScreenPPI);
}

int TRVDeviceRes::ToScreen(int DeviceValue) const {
    // The inverse of ToDevice, guarded the same way against a zero DevicePPI.
    if (ScreenPPI == DevicePPI || DevicePPI == 0) return DeviceValue;
    return MulDiv(DeviceValue, ScreenPPI, DevicePPI);
}

}  // namespace kvd

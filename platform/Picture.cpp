/*
 * Streams a picture's single graphic as the binary property "Data": SaveData writes a one-byte
 * name length, the graphic's class name and the graphic's own stream form, and LoadData reads them
 * back in that order, creating the graphic by name before it loads the rest.
 */
#include "platform/Picture.h"

#include "platform/Exceptions.h"
#include "platform/Filer.h"

namespace kvd {

void TPicture::Assign(const TPersistent& Source) {
    if (auto* p = dynamic_cast<const TPicture*>(&Source)) {
        if (p != this) SetGraphic(p->FGraphic.get());
        return;
    }
    if (auto* g = dynamic_cast<const TGraphic*>(&Source)) {
        SetGraphic(g);
        return;
    }
    TPersistent::Assign(Source);
}

std::string TPicture::SaveData() const {
    if (!FGraphic) return std::string();
    TMemoryStream s;
    // Capped at 63 so the length fits in the single byte written next and passes the n > 63 check
    // in LoadData.
    std::string name = FGraphic->ClassName().substr(0, 63);
    uint8_t n = static_cast<uint8_t>(name.size());
    s.WriteBuffer(&n, 1);
    s.WriteString(name);
    FGraphic->SaveToStream(s);
    std::string r(static_cast<size_t>(s.Size()), '\0');
    s.SetPosition(0);
    if (!r.empty()) s.ReadBuffer(r.data(), static_cast<int32_t>(r.size()));
    return r;
}

void TPicture::LoadData(TStream& Stream) {
    uint8_t n = 0;
    if (Stream.Read(&n, 1) != 1 || n > 63) throw EReadError("Invalid stream format");
    std::string name(n, '\0');
    if (n) Stream.ReadBuffer(name.data(), n);
    std::unique_ptr<TGraphic> g = CreateGraphic(name);
    if (!g) throw EClassNotFound(Format("Class %s not found", name.c_str()));
    g->LoadFromStream(Stream);
    // The graphic is installed only after it has fully loaded, so a failing load leaves the
    // current graphic in place.
    FGraphic = std::move(g);
}

void TPicture::DefineProperties(TFiler& Filer) {
    Filer.DefineBinaryProperty(
        "Data", [this](TStream& s) { LoadData(s); },
        [this](TStream& s) {
            std::string d = SaveData();
            s.WriteBuffer(d.data(), static_cast<int32_t>(d.size()));
        },
        FGraphic != nullptr);
}

}  // namespace kvd

#pragma once
// A holder of one graphic of any registered class. Streamed as the defined property "Data": the graphic's
// class name (a short string of at most 63 characters), then the graphic's own stream form.
#include <memory>
#include <string>

#include "platform/Graphic.h"

namespace kvd {

class TPicture : public TPersistent {
public:
    TPicture() = default;
    TPicture(const TPicture& o) : TPersistent() { SetGraphic(o.FGraphic.get()); }
    TPicture& operator=(const TPicture& o) {
        if (this != &o) SetGraphic(o.FGraphic.get());
        return *this;
    }
    std::string ClassName() const override { return "TPicture"; }
    // Copies a picture or a graphic.
    void Assign(const TPersistent& Source) override;
    void DefineProperties(TFiler& Filer) override;

    TGraphic* Graphic() const { return FGraphic.get(); }
    // Copies Value (nullptr: no graphic).
    void SetGraphic(const TGraphic* Value) { FGraphic = Value ? Value->Clone() : nullptr; }
    void SetGraphic(std::unique_ptr<TGraphic> Value) { FGraphic = std::move(Value); }

    // The "Data" form, and back. Reading raises EClassNotFound for a class that is not registered as a
    // graphic, EReadError for a malformed name, and whatever the graphic raises for its own data.
    std::string SaveData() const;
    void LoadData(TStream& Stream);

private:
    std::unique_ptr<TGraphic> FGraphic;
};

}  // namespace kvd

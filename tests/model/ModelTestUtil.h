#pragma once
// Small fixtures for the document model tests: a style sheet, a host, test graphics and controls.
#include <memory>
#include <string>

#include "model/CRVData.h"
#include "model/RVItem.h"
#include "model/RVStyle.h"
#include "platform/CodePages.h"

namespace kvd::test {

class TTestGraphic : public TGraphic {
public:
    TTestGraphic(std::string Class, int W, int H, bool Bitmap)
        : FClass(std::move(Class)), FW(W), FH(H), FBitmap(Bitmap) {}
    std::string ClassName() const override { return FClass; }
    int Width() const override { return FW; }
    int Height() const override { return FH; }
    bool Empty() const override { return false; }
    bool Transparent() const override { return FTransparent; }
    bool HasTransparencySettings() const override { return FBitmap; }
    void SetTransparent(bool v) override { FTransparent = v; }
    int TransparentMode() const override { return FMode; }
    void SetTransparentMode(int v) override { FMode = v; }
    int32_t TransparentColor() const override { return FColor; }
    void SetTransparentColor(int32_t v) override { FColor = v; }
    void LoadFromStream(TStream&) override {}
    void SaveToStream(TStream&) const override {}
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TTestGraphic>(*this); }

private:
    std::string FClass;
    int FW, FH;
    bool FBitmap;
    bool FTransparent = false;
    int FMode = 0;
    int32_t FColor = 0;
};

inline std::unique_ptr<TGraphic> Bitmap(int W = 10, int H = 20) {
    return std::make_unique<TTestGraphic>("TBitmap", W, H, true);
}
inline std::unique_ptr<TGraphic> Jpeg(int W = 10, int H = 20) {
    return std::make_unique<TTestGraphic>("TJPEGImage", W, H, false);
}

class TTestControl : public TControl {
public:
    std::string ClassName() const override { return "TTestControl"; }
};

class TTestParent : public TWinControl {
public:
    std::string ClassName() const override { return "TTestParent"; }
};

// A style sheet like the application's: text style 0 "Normal", paragraph styles 0..2.
struct TModelFixture {
    TRVStyle Style;
    TRVDataHostSettings Host;
    TCustomRVData Data;
    TModelFixture() {
        // Start from an empty sheet: the tests count styles from 0.
        Style.TextStyles().Clear();
        Style.ParaStyles().Clear();
        Style.TextStyles().Add().StyleName = "Normal";
        for (int i = 0; i < 3; ++i) Style.ParaStyles().Add();
        Host.StyleSheet = &Style;
        Host.SetOptions(rvoDefaultOptions | RVSet(rvoTagsArePChars));  // as the application's view
        Data.SetHost(&Host);
    }
    // Text of item i as UTF-8, whatever its storage.
    std::string Text(int i) { return Utf16ToUtf8(Data.GetItemTextW(i)); }
};

}  // namespace kvd::test

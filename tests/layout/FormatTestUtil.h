/*
 * Builds a formatting container wired to a test host so layout can be checked without a window.
 * TFormatEnv owns the style sheet, the host settings, the host and a fixed-metrics canvas. Its
 * constructor links the container to the settings and the host, so tests only append text or
 * items, call Format and read the draw items back. TTestFormatHost answers every geometry query
 * from its public fields and records the document area size and scroll position the container
 * reports. TScaledData fixes the screen at 96 PPI and the device at DevicePPI for print-scaled
 * layout.
 */
#pragma once
// A formatted container on the fixed-metrics canvas (8 pixels per character, ascent 10, descent 3) with
// a host whose client size and margins the tests set.
#include <memory>
#include <string>

#include "layout/CRVFData.h"
#include "model/RVItem.h"
#include "tests/support/TestCanvas.h"

namespace kvd::test {

class TTestFormatHost : public TRVFormatHost {
public:
    TCanvas* Canvas = nullptr;
    int Width = 400, Height = 300;
    int Left = 0, Right = 0, Top = 0, Bottom = 0, MinText = 0, MaxText = 0;
    // Both stay -1 until the container reports a document area size.
    int AreaWidth = -1, AreaHeight = -1;
    int ScrollPos = 0;
    // Stays -1 until the container asks to scroll.
    int ScrolledTo = -1;
    TCanvas* FormatCanvas() override { return Canvas; }
    int ClientWidth() const override { return Width; }
    int ClientHeight() const override { return Height; }
    int LeftMargin() const override { return Left; }
    int RightMargin() const override { return Right; }
    int TopMargin() const override { return Top; }
    int BottomMargin() const override { return Bottom; }
    int MinTextWidth() const override { return MinText; }
    int MaxTextWidth() const override { return MaxText; }
    int VScrollPos() const override { return ScrollPos; }
    // The third argument is ignored; only width and height are kept.
    void SetDocumentAreaSize(int W, int H, bool) override {
        AreaWidth = W;
        AreaHeight = H;
    }
    void ScrollTo(int Y) override { ScrolledTo = Y; }
};

// A container formatting for a printer of another resolution.
class TScaledData : public TCustomRVFormattedData {
public:
    int DevicePPI = 96;
    // Device resolution over screen resolution gives the scale: DevicePPI 192 makes everything
    // twice as large as at 96.
    void GetScaleInfo(TRVScaleInfo& Info) const override {
        Info.ScreenPPIX = Info.ScreenPPIY = 96;
        Info.DevicePPIX = Info.DevicePPIY = DevicePPI;
    }
};

struct TFormatEnv {
    TRVStyle Style;
    TRVDataHostSettings Settings;
    TTestFormatHost Host;
    TFixedMetricsCanvas Canvas{8, 10, 3};
    std::unique_ptr<TCustomRVFormattedData> Data;

    // Without a container argument a plain TCustomRVFormattedData is made; pass a TScaledData to
    // format for a device resolution.
    explicit TFormatEnv(std::unique_ptr<TCustomRVFormattedData> D = nullptr) {
        Data = D ? std::move(D) : std::make_unique<TCustomRVFormattedData>();
        Settings.StyleSheet = &Style;
        Settings.SetFlags(rvflDefaultViewFlags);
        Settings.SetOptions(rvoDefaultOptions | RVSet(rvoTagsArePChars));
        Data->SetHost(&Settings);
        Host.Canvas = &Canvas;
        Data->SetFormatHost(&Host);
        // The client is a narrow 100 pixels by default; fixtures widen it after construction.
        Host.Width = 100;
    }
    TCustomRVFormattedData& D() { return *Data; }
    // ParaNo -1 continues the paragraph.
    void Text(const std::string& S, int StyleNo = 0, int ParaNo = 0) {
        Data->AppendText(S, StyleNo, ParaNo, TRVTag(), true);
    }
    void Item(std::unique_ptr<TCustomRVItemInfo> Item, int ParaNo = -1) {
        // The default -1 continues the current paragraph.
        Item->ParaNo = ParaNo;
        Data->AppendItem("", std::move(Item));
    }
    TParaInfo& Para(int No) {
        while (Style.ParaStyles().Count() <= No) Style.ParaStyles().Add();
        return Style.ParaStyles()[No];
    }
    void Format() { Data->Format(); }
    const TRVDrawLineInfo& DI(int i) { return Data->DrawItems()[i]; }
    int Count() { return Data->DrawItems().Count(); }
    std::string DText(int i) {
        std::u16string s = Data->GetDrawItemText(i);
        // Each UTF-16 code unit becomes one char, so the result matches the text only for ASCII.
        return std::string(s.begin(), s.end());
    }
};

}  // namespace kvd::test

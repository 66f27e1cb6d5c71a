/*
 * Gathers the main window's document settings: registration of the reader, writer, table records,
 * picture and control classes and top-level form names; the host's options and style sheet; the
 * image list; and the conversion of a document's page properties into margins and a text width.
 * ApplyMainWindowDocumentSettings calls RegisterDocumentClasses first, so a host set up through it
 * can read documents without a separate registration step.
 */
#include "rvf/MainWindowSettings.h"

#include "platform/BuiltinImages.h"
#include "platform/Graphics.h"
#include "platform/MulDiv.h"
#include "platform/StdCtrls.h"
#include "platform/SysUtils.h"
#include "rvf/ComponentStream.h"
#include "rvf/RVFReader.h"
#include "rvf/RVFWriter.h"
#include "rvf/RVTableStream.h"

namespace kvd {

// Position i names option bit i, as the header states, so the order is part of the meaning.
const char* const RVFOptionNames[16] = {
    "rvfoSavePicturesBody",
    "rvfoSaveControlsBody",
    "rvfoIgnoreUnknownPicFmt",
    "rvfoIgnoreUnknownCtrls",
    "rvfoConvUnknownStylesToZero",
    "rvfoConvLargeImageIdxToZero",
    "rvfoSaveBinary",
    "rvfoUseStyleNames",
    "rvfoSaveBack",
    "rvfoLoadBack",
    "rvfoSaveTextStyles",
    "rvfoSaveParaStyles",
    "rvfoSaveLayout",
    "rvfoLoadLayout",
    "rvfoSaveDocProperties",
    "rvfoLoadDocProperties",
};

// Linear search with exact, case-sensitive comparison: "rvfoSaveBack" gives 8, and an unknown or
// differently cased name gives -1.
int RVFOptionByName(std::string_view Name) {
    for (int i = 0; i < 16; ++i)
        if (Name == RVFOptionNames[i]) return i;
    return -1;
}

void RegisterDocumentClasses() {
    RegisterRVFReader();
    RegisterRVFWriter();
    RegisterTableRecords();
    // What documents may name: the picture classes of the document model and of the program, and the
    // controls documents embed.
    RegisterDocumentModelGraphicClasses();
    RegisterProgramGraphicClasses();
    RegisterDocumentControlClasses();
    // Controls read from a document are renamed only when they take the name of one of these forms.
    TopLevelComponentNames().Add("Form1");
    TopLevelComponentNames().Add("AboutBox");
}

void ApplyMainWindowDocumentSettings(TRVDataHostSettings& Host, TRVStyle& Style,
                                     TCustomImageList* ImageList) {
    RegisterDocumentClasses();
    ApplyMainWindowStyleSheet(Style);
    Host.StyleSheet = &Style;
    Host.SetOptions(MainWindowViewOptions);
    Host.SetRVFOptions(MainWindowRVFOptions);
    Host.Palette = rvpaDoNothing;
    // The handler captures the pointer and ignores the requested tag, so ImageList must outlive
    // Host's use of the handler.
    if (ImageList)
        Host.OnRVFImageListNeeded = [ImageList](int) { return ImageList; };
    else
        Host.OnRVFImageListNeeded = nullptr;
}

void SetUpMainWindowImageList(TCustomImageList& List) {
    List.SetName("ImageList1");
    List.SetSize(23, 23);
    AddBuiltinImages(List);
}

// A value of 20 at 96 ppi counts MulDiv(20, 96, 25), about 77 pixels, and 77 / 3.78 truncates to
// 20 mm. TextWidth, unlike the margins, stays in pixels.
TDocumentPageSetup DocumentPageSetup(const TStringList& Properties, int ScreenPPI) {
    constexpr double kPixelsPerMM = 3.78;
    auto px = [&](const std::string& Value) { return MulDiv(StrToInt(Value), ScreenPPI, 25); };
    auto mm = [](int Pixels) { return int(Pixels / kPixelsPerMM); };
    TDocumentPageSetup setup;
    int W = 0, L = 0, R = 0;
    if (const std::string v = Properties.Values("PageWidthMM"); !v.empty() && v != "0") W = px(v);
    if (const std::string v = Properties.Values("LeftMarginMM"); !v.empty()) {
        L = px(v);
        setup.LeftMarginMM = mm(L);
    }
    if (const std::string v = Properties.Values("RightMarginMM"); !v.empty()) {
        R = px(v);
        setup.RightMarginMM = mm(R);
    }
    if (const std::string v = Properties.Values("TopMarginMM"); !v.empty()) setup.TopMarginMM = mm(px(v));
    if (const std::string v = Properties.Values("BottomMarginMM"); !v.empty())
        setup.BottomMarginMM = mm(px(v));
    // A zero in any of the three leaves TextWidth unset: an absent property, a width of "0", or a
    // side margin that converts to 0 pixels.
    if (W != 0 && L != 0 && R != 0) setup.TextWidth = W - L - R;
    return setup;
}

}  // namespace kvd

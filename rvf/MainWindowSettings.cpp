#include "rvf/MainWindowSettings.h"

#include "platform/Graphics.h"
#include "platform/StdCtrls.h"
#include "rvf/ComponentStream.h"
#include "rvf/RVFReader.h"
#include "rvf/RVFWriter.h"

namespace kvd {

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

int RVFOptionByName(std::string_view Name) {
    for (int i = 0; i < 16; ++i)
        if (Name == RVFOptionNames[i]) return i;
    return -1;
}

void RegisterDocumentClasses() {
    RegisterRVFReader();
    RegisterRVFWriter();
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
    if (ImageList)
        Host.OnRVFImageListNeeded = [ImageList](int) { return ImageList; };
    else
        Host.OnRVFImageListNeeded = nullptr;
}

}  // namespace kvd

#pragma once
// The document settings of the main window's view: its view options, its RVF options, its style sheet and
// the page setup it reads from a document's properties.
// The application's view and kvdtool read documents with exactly these, so both take them from here.
#include <optional>

#include "model/CRVData.h"
#include "model/RVStyle.h"
#include "platform/ImgList.h"
#include "platform/StringList.h"

namespace kvd {

constexpr TRVOptions MainWindowViewOptions =
    RVSet(rvoScrollToEnd, rvoShowPageBreaks, rvoTagsArePChars, rvoFormatInvalidate, rvoDblClickSelectsWord,
          rvoRClickDeselects);

constexpr TRVFOptions MainWindowRVFOptions =
    RVSet(rvfoSavePicturesBody, rvfoSaveControlsBody, rvfoIgnoreUnknownCtrls, rvfoSaveBinary, rvfoSaveBack,
          rvfoLoadBack, rvfoSaveTextStyles, rvfoSaveParaStyles, rvfoSaveLayout, rvfoLoadLayout,
          rvfoSaveDocProperties, rvfoLoadDocProperties);

// Registers what documents may name and how they are read and written: the RVF reader and writer, the
// picture classes of the document model and of the program, the control classes documents embed, and the
// main window's form names (Form1, AboutBox) as the top-level component names. Safe to call more than once.
void RegisterDocumentClasses();

// Gives Host the main window view's options, RVF options and palette mode, sets Style like the main
// window's sheet and makes it Host's sheet, answers every image-list request with ImageList (the main window
// answers with its one image list; nullptr answers none), and registers what documents name
// (RegisterDocumentClasses).
void ApplyMainWindowDocumentSettings(TRVDataHostSettings& Host, TRVStyle& Style, TCustomImageList* ImageList);

// Makes List the main window's image list "ImageList1": 23 x 23 images, the program's built-in bullet and
// marker images (platform/BuiltinImages.h) and their hovered variants.
void SetUpMainWindowImageList(TCustomImageList& List);

// The page a document asks for in its properties "PageWidthMM", "LeftMarginMM", "RightMarginMM",
// "TopMarginMM", "BottomMarginMM": a property value v counts MulDiv(v, ScreenPPI, 25) screen pixels (25 mm
// to the inch, as documents were written with) and 3.78 such pixels a millimetre (truncated). TextWidth is
// set when the width and both side margins are given (a width of "0" counts as none): the page width less
// the margins in screen pixels. A margin is set when its property is present. A present value that is not a
// decimal integer raises EConvertError.
struct TDocumentPageSetup {
    std::optional<int> TextWidth;
    std::optional<int> LeftMarginMM, RightMarginMM, TopMarginMM, BottomMarginMM;
};
TDocumentPageSetup DocumentPageSetup(const TStringList& Properties, int ScreenPPI);

// The names of the RVF options in bit order ("rvfoSavePicturesBody", ...), and the bit of a name
// (compared exactly); -1 for an unknown name.
extern const char* const RVFOptionNames[16];
int RVFOptionByName(std::string_view Name);

}  // namespace kvd

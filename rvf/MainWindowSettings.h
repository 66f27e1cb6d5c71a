#pragma once
// The document settings of the main window's view: its view options, its RVF options and its style sheet.
// The application's view and kvdtool read documents with exactly these, so both take them from here.
#include "model/CRVData.h"
#include "model/RVStyle.h"
#include "platform/ImgList.h"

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

// The names of the RVF options in bit order ("rvfoSavePicturesBody", ...), and the bit of a name
// (compared exactly); -1 for an unknown name.
extern const char* const RVFOptionNames[16];
int RVFOptionByName(std::string_view Name);

}  // namespace kvd

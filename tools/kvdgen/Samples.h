#pragma once
// What the sample builders of kvdgen share: the text, paragraph and list styles every sample is written with
// (set up by main.cpp) and the builders that live in their own files.
#include <memory>

#include "model/CRVData.h"
#include "platform/Graphic.h"

namespace kvd::samples {

// Text styles, by index.
enum { tsNormal, tsHeading, tsSubheading, tsEmphasis, tsJump, tsUnicode, tsCode, tsStrong };
// List styles: "Numbered" (1. with a. below) and "Bulleted".
enum { lsNumbered, lsBulleted };
// Paragraph styles.
enum { psLeft, psCentered, psIndented, psRight, psQuote, psChapter, psKept };

// examples/form.kvd (FormSample.cpp).
void BuildFormSample(TCustomRVData& Data);

// Tables (TablesSample.cpp): an order table with a heading row, spans, a nested table and an edit box in
// a cell, appended to Data; examples/tables.kvd adds a long table that prints over several pages.
void AddOrderTable(TCustomRVData& Data);
void BuildTablesSample(TCustomRVData& Data);

// Pictures drawn by kvdgen (SamplePictures.cpp): the viewer's logo as a centred paragraph of its own, and
// the pale paper tile a sample's background repeats, and a 24 x 24 animated GIF of a turning spinner.
void AppendLogo(TCustomRVData& Data);
std::unique_ptr<TGraphic> MakePaperBackground();
std::unique_ptr<TGraphic> MakeSpinnerGif();

}  // namespace kvd::samples

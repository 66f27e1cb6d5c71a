#pragma once
// What the sample builders of kvdgen share: the text, paragraph and list styles every sample is written with
// (set up by main.cpp) and the builders that live in their own files.
#include "model/CRVData.h"

namespace kvd::samples {

// Text styles, by index.
enum { tsNormal, tsHeading, tsSubheading, tsEmphasis, tsJump, tsUnicode, tsCode, tsStrong };
// List styles: "Numbered" (1. with a. below) and "Bulleted".
enum { lsNumbered, lsBulleted };
// Paragraph styles.
enum { psLeft, psCentered, psIndented, psRight, psQuote, psChapter, psKept };

// examples/form.kvd (FormSample.cpp).
void BuildFormSample(TCustomRVData& Data);

}  // namespace kvd::samples

// Fuzz target: the RVF reader over text and binary documents, with the main window's settings and again
// with every reading option that passes problems over. Any input must end in true or false: no crash,
// hang, leak or read outside the buffer.
#include <cstddef>
#include <cstdint>

#include "model/CRVData.h"
#include "model/RVBackground.h"
#include "model/RVStyle.h"
#include "platform/ImgList.h"
#include "platform/StdCtrls.h"
#include "platform/Streams.h"
#include "rvf/MainWindowSettings.h"
#include "rvf/RVFReader.h"

using namespace kvd;

namespace {

void ReadOnce(const uint8_t* Data, size_t Size, TRVFOptions Extra, bool IntegerTags) {
    TRVStyle style;
    TCustomImageList images;
    images.SetCount(4);
    TRVDataHostSettings host;
    ApplyMainWindowDocumentSettings(host, style, &images);
    host.SetRVFOptions(host.RVFOptions() | Extra);
    if (IntegerTags) host.SetOptions(host.Options() & ~RVSet(rvoTagsArePChars));
    TCustomRVData doc;
    doc.SetHost(&host);
    TColor color = clNone;
    TRVLayoutInfo layout;
    TRVBackground background(true);
    TReadOnlyMemoryStream in(Data, Size);
    TRVFReadParams params;
    params.Color = &color;
    params.Layout = &layout;
    params.Background = &background;
    RVFReadDocument(doc, in, params);
    doc.Clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const bool registered = (RegisterDocumentControlClasses(), true);
    (void)registered;
    ReadOnce(Data, Size, 0, false);
    ReadOnce(Data, Size,
             RVSet(rvfoConvUnknownStylesToZero, rvfoConvLargeImageIdxToZero, rvfoIgnoreUnknownPicFmt,
                   rvfoIgnoreUnknownCtrls),
             true);
    return 0;
}

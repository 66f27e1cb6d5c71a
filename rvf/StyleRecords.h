#pragma once
// Style records: the text, paragraph and list style collections a document carries, as bare collection
// values of the component stream (the collection marker 14, per style a list of named values, the end).
// The styles' property tables (model/RVStyleProps.cpp) say what is written.
#include <functional>

#include "model/CRVData.h"
#include "model/RVClasses.h"
#include "model/RVStyle.h"
#include "platform/Streams.h"

namespace kvd {

enum TRVStyleRecordKind { rvsrkTextStyles, rvsrkParaStyles, rvsrkListStyles };

struct TRVStyleRecordReadParams {
    // The read mode for this kind of record (text styles follow the view's text mode, paragraph and list
    // styles its paragraph mode).
    TRVFReaderStyleMode Mode = rvf_sInsertMerge;
    // False while a whole document is read (the sheet's collection is replaced); true while a document is
    // inserted into another one.
    bool Inserting = false;
    // The document view's image-list request for "ILTag"; empty when there is no view (no image list).
    std::function<TCustomImageList*(int Tag)> ImageListNeeded;
    // While inserting: the mapping of the text styles merged before, for paragraph styles' DefStyleNo.
    const TRVIntegerList* TextMapping = nullptr;
};

enum TRVStyleRecordResult {
    rvsrReplaced,  // the sheet's collection now holds the record's styles
    rvsrNoEffect,  // ignored by mode, or the record holds no style
    rvsrInvalid,   // the payload is not a collection (or is cut short): the document read fails
    rvsrMerged,    // inserting: the styles were merged or mapped into the sheet; Mapping is set
};

struct TRVStyleRecordReadResult {
    TRVStyleRecordResult Result = rvsrNoEffect;
    // Set to rvrwStyleReadError when a property inside the collection could not be read and was passed
    // over; 0 otherwise.
    TRVFWarnings Warnings = 0;
    // With rvsrMerged: the sheet index of every style of the record (-1 in map mode over an empty sheet).
    TRVIntegerList Mapping;
};

// Writes one of the sheet's collections as a record payload.
void WriteStyleRecord(TStream& Stream, const TRVStyle& Style, TRVStyleRecordKind Kind);
// Reads a record payload (from the stream's position to the end of the collection) and applies it to the
// sheet. Never raises for bad data: a broken payload answers rvsrInvalid and leaves the sheet as it was.
TRVStyleRecordReadResult ReadStyleRecord(TStream& Stream, TRVStyle& Style, TRVStyleRecordKind Kind,
                                         const TRVStyleRecordReadParams& Params = {});

// The collection value alone. Reading clears the collection and refills it; an unreadable property is
// passed over and reported through StyleReadError; a broken structure raises EReadError.
void WriteStyleCollection(TStream& Stream, const TFontInfos& Styles);
void WriteStyleCollection(TStream& Stream, const TParaInfos& Styles);
void WriteStyleCollection(TStream& Stream, const TRVListInfos& Styles);
void ReadStyleCollection(TStream& Stream, TFontInfos& Styles, bool& StyleReadError);
void ReadStyleCollection(TStream& Stream, TParaInfos& Styles, bool& StyleReadError);
// List levels' "ILTag" values go to Styles.ImageListNeeded.
void ReadStyleCollection(TStream& Stream, TRVListInfos& Styles, bool& StyleReadError);

}  // namespace kvd

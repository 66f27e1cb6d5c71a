#pragma once
// Style records: the text, paragraph and list style collections a document carries, in the component
// stream's collection encoding (the collection marker 14, per style a list of named values, the end).
#include <functional>
#include <string>
#include <string_view>

#include "model/RVStyle.h"
#include "platform/Streams.h"

namespace kvd {

enum TRVStyleRecordKind { rvsrkTextStyles, rvsrkParaStyles, rvsrkListStyles };

struct TRVStyleRecordWriteParams {
    // The tag of an image list that list levels refer to (written as "ILTag"); empty: no "ILTag" is written.
    std::function<int(const TCustomImageList*)> ImageListTag;
};

struct TRVStyleRecordReadParams {
    // The read mode for this kind of record (text styles follow the view's text mode, paragraph and list
    // styles its paragraph mode).
    TRVFReaderStyleMode Mode = rvf_sInsertMerge;
    // False while a whole document is read (the sheet's collection is replaced); true while a document is
    // inserted into another one.
    bool Inserting = false;
    // The document view's image-list request for "ILTag"; empty when there is no view (no image list).
    std::function<TCustomImageList*(int Tag)> ImageListNeeded;
};

enum TRVStyleRecordResult {
    rvsrReplaced,      // the sheet's collection now holds the record's styles
    rvsrNoEffect,      // ignored by mode, or the record holds no style
    rvsrInvalid,       // the payload is not a collection (or is cut short): the document read fails
    rvsrNotSupported,  // inserting with a map or merge mode: not available yet; the sheet is untouched
};

struct TRVStyleRecordReadResult {
    TRVStyleRecordResult Result = rvsrNoEffect;
    // A property inside the collection could not be read and was passed over (the reader warning
    // rvrwStyleReadError).
    bool StyleReadError = false;
};

// Writes one of the sheet's collections as a record payload.
void WriteStyleRecord(TStream& Stream, const TRVStyle& Style, TRVStyleRecordKind Kind,
                      const TRVStyleRecordWriteParams& Params = {});
// Reads a record payload (from the stream's position to the end of the collection) and applies it to the
// sheet. Never raises for bad data: a broken payload answers rvsrInvalid and leaves the sheet as it was.
TRVStyleRecordReadResult ReadStyleRecord(TStream& Stream, TRVStyle& Style, TRVStyleRecordKind Kind,
                                         const TRVStyleRecordReadParams& Params = {});

// The collection encoding alone. Reading clears the collection and refills it; an unreadable property is
// passed over and reported through StyleReadError; a broken structure raises EReadError.
void WriteStyleCollection(TStream& Stream, const TFontInfos& Styles,
                          const TRVStyleRecordWriteParams& Params = {});
void WriteStyleCollection(TStream& Stream, const TParaInfos& Styles,
                          const TRVStyleRecordWriteParams& Params = {});
void WriteStyleCollection(TStream& Stream, const TRVListInfos& Styles,
                          const TRVStyleRecordWriteParams& Params = {});
void ReadStyleCollection(TStream& Stream, TFontInfos& Styles, const TRVStyleRecordReadParams& Params,
                         bool& StyleReadError);
void ReadStyleCollection(TStream& Stream, TParaInfos& Styles, const TRVStyleRecordReadParams& Params,
                         bool& StyleReadError);
void ReadStyleCollection(TStream& Stream, TRVListInfos& Styles, const TRVStyleRecordReadParams& Params,
                         bool& StyleReadError);

// A list level's 8-bit marker template is stored as hexadecimal text, two upper-case digits per byte.
std::string FormatStringToCode(std::string_view FormatString);
// Text of odd length gives an empty string; conversion stops at the first character that is not a
// hexadecimal digit (the result then holds only the bytes converted before it).
std::string CodeToFormatString(std::string_view Code);
// The Unicode template: four upper-case digits per UTF-16 code unit, most significant digit first.
std::string FormatStringWToCode(std::u16string_view FormatStringW);
// Text whose length is not a multiple of 4 gives an empty string; otherwise as CodeToFormatString.
std::u16string CodeToFormatStringW(std::string_view Code);

}  // namespace kvd

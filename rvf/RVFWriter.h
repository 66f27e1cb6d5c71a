#pragma once
// The RVF writer: a document container written as RVF records, in text form (hexadecimal bodies, CR LF
// lines) or binary form (length-prefixed bodies, raw UTF-16 text lines), steered by the view's RVF options.
#include <functional>
#include <string>
#include <string_view>

#include "model/CRVData.h"
#include "platform/Streams.h"

namespace kvd {

// Line output over a stream. Short lines are gathered in a buffer; bodies go straight into the stream.
class TRVFOutput {
public:
    TRVFOutput(TStream& Stream, bool Binary);
    ~TRVFOutput();
    TRVFOutput(const TRVFOutput&) = delete;
    TRVFOutput& operator=(const TRVFOutput&) = delete;

    bool Binary() const { return FBinary; }
    // Text, then CR LF.
    void Line(std::string_view Text);
    // A raw Unicode line: UTF-16LE bytes, then U+2029.
    void UnicodeLine(std::string_view Utf16Bytes);
    // The last line of a record: in binary form a 32-bit little-endian byte count and the bytes Producer
    // writes into the stream; in text form those bytes in hexadecimal, then CR LF.
    void Body(const std::function<void(TStream&)>& Producer);
    // Writes what is gathered; raises EWriteError when the stream refuses bytes.
    void Flush();

private:
    TStream& FStream;
    bool FBinary;
    std::string FBuffer;
};

// Header fields in their written form.
// A tag: with string tags "0" for none, else double-quoted with inner quotes doubled; integer tags in
// decimal.
std::string RVFTagField(const TCustomRVData& RVData, const TRVTag& Tag);
// A text (Para false) or paragraph (Para true) style number; with rvfoUseStyleNames a style index is written
// as the style's quoted name.
std::string RVFStyleField(const TCustomRVData& RVData, int StyleNo, bool Para);
// Bytes as upper-case hexadecimal digits, two per byte.
std::string RVFHex(std::string_view Bytes);

// Writes the record of an item whose class stores more than the common record holds (tables). It gets the
// output, the container, the item's index and the paragraph number to write (-1 when the item continues
// the previous line).
using TRVFItemRecordWriter =
    std::function<void(TRVFOutput& Out, TCustomRVData& RVData, int ItemNo, int ParaNo)>;
// Registers the record writer of a registered item class (style number -10 or below); an empty Writer
// removes it.
void RegisterRVFItemRecordWriter(int StyleNo, TRVFItemRecordWriter Writer);

// The writer (the container operation behind SaveRVFToStream). Raises on a failed write; the container's
// entry points catch and answer false.
bool WriteRVF(TCustomRVData& RVData, TStream& Stream, const TRVFWriteParams& Params);

// Makes WriteRVF the document model's writer (SetRVFWriterProc). Programs call it once at start.
void RegisterRVFWriter();

}  // namespace kvd

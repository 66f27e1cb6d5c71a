#pragma once
// The RVF reader: turns an RVF byte stream (text or binary form, record by record) into items of a document
// container, with the style, layout, background and document-property records the stream carries.
#include <functional>

#include "model/CRVData.h"
#include "model/RVTable.h"
#include "platform/Streams.h"

namespace kvd {

// What a read found besides the items, for callers that report on a document.
struct TRVFReadInfo {
    // The layout block carried the extended part (paragraph cuts and first marker).
    bool LayoutExtended = false;
};

// Reads the records from the stream's position to its end into RVData at Params.InsertIndex (advanced past
// the inserted items). Answers whether every record was complete; a damaged record ends the read with
// false and keeps the items read before it. Does not raise for bad data.
bool RVFReadDocument(TCustomRVData& RVData, TStream& Stream, TRVFReadParams& Params,
                     TRVFReadInfo* Info = nullptr);

// Registers RVFReadDocument as the document model's reader (LoadRVFFromStream and friends). Safe to call
// more than once; programs call it at start, as static registration does not survive static linking.
void RegisterRVFReader();

// Reads a table's stream (the last data line of a table record) into the table; raises on bad data. The
// table unit installs it; without one, a table record ends the read with false.
using TRVFTableStreamReader = std::function<void(TRVTableItemInfo& Table, TStream& Stream)>;
void SetRVFTableStreamReader(TRVFTableStreamReader Reader);

}  // namespace kvd

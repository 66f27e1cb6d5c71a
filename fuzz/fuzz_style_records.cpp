// Style record payloads from damaged documents: reading must end in a result, never a crash or a hang.
#include <cstddef>
#include <cstdint>

#include "model/RVStyle.h"
#include "platform/Streams.h"
#include "rvf/StyleRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0) return 0;
    // The first byte picks the kind of collection; the rest is the payload.
    auto kind = static_cast<kvd::TRVStyleRecordKind>(Data[0] % 3);
    kvd::TRVStyle style;
    kvd::TReadOnlyMemoryStream in(Data + 1, Size - 1);
    kvd::TRVStyleRecordReadParams params;
    params.Mode = kvd::rvf_sInsertMerge;
    kvd::ReadStyleRecord(in, style, kind, params);
    // What was read must write again.
    kvd::TMemoryStream out;
    kvd::WriteStyleRecord(out, style, kind);
    return 0;
}

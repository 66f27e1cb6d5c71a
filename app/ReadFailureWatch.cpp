/*
 * Passes reads through to the watched stream and records the first sign of trouble in FReason;
 * writes and resizing always raise EWriteError.
 */
#include "app/ReadFailureWatch.h"

#include <exception>

#include "platform/Exceptions.h"

namespace kvd::app {

int32_t TReadFailureWatch::Read(void* Buffer, int32_t Count) {
    try {
        const int32_t n = FSource.Read(Buffer, Count);
        // A short read counts as a failure only while the source's position is still before its
        // end, since a short read at the end is normal.
        if (n < Count && FReason.empty()) {
            const int64_t position = FSource.Position();
            const int64_t size = FSource.Size();
            if (position < size)
                FReason = Format("The data ends early: %lld of %lld bytes could be read.",
                                 static_cast<long long>(position), static_cast<long long>(size));
        }
        return n;
    } catch (const std::exception& e) {
        if (FReason.empty()) FReason = e.what();
        throw;
    }
}

int32_t TReadFailureWatch::Write(const void*, int32_t) { throw EWriteError("Stream write error"); }

void TReadFailureWatch::SetSize(int64_t) { throw EWriteError("Stream write error"); }

}  // namespace kvd::app

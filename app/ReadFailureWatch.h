#pragma once
// A read-only stream over another that remembers why reading stopped early: the message of an error a read
// raised (a block failing its check, a decompression error) or a read that ended before the stream's end (a
// block whose stored bytes are cut short). The document reader swallows both and only reports failure; the
// window shows the reason.
#include <string>

#include "platform/Streams.h"

namespace kvd::app {

class TReadFailureWatch : public TStream {
public:
    explicit TReadFailureWatch(TStream& Source) : FSource(Source) {}

    int32_t Read(void* Buffer, int32_t Count) override;
    // Raises EWriteError: the watched stream is only read.
    int32_t Write(const void* Buffer, int32_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override { return FSource.Seek(Offset, Origin); }
    int64_t GetSize() override { return FSource.Size(); }
    // Raises EWriteError.
    void SetSize(int64_t NewSize) override;

    // The first reason seen; empty while every read went well.
    const std::string& Reason() const { return FReason; }

private:
    TStream& FSource;
    std::string FReason;
};

}  // namespace kvd::app

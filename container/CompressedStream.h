#pragma once
// The container stream: a seekable stream of uncompressed bytes stored in independently compressed and
// optionally encrypted blocks inside another stream, and the container file over a named file.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "container/CompressionAdaptors.h"
#include "platform/Streams.h"

namespace kvd {

using TECLProgressEvent = std::function<void(double Percent)>;

// The header's signature "AACS" read as a little-endian number.
constexpr uint32_t kECLSignature = 0x53434141;
constexpr int32_t kECLHeaderSize = 128;
constexpr int32_t kECLBlockHeaderSize = 16;
constexpr int32_t kECLCheckBlockSize = 100;
// Largest block size a stored header may declare; the writers use at most 1.5 MiB.
constexpr int32_t kECLMaxBlockSize = 16 << 20;

// The plain check block of new protected containers: the bytes 0, 1, ..., 99.
extern const uint8_t kECLCheckPattern[kECLCheckBlockSize];

struct TECLStreamHeader {
    uint32_t Signature = 0;
    int32_t BlockSize = 0;
    uint32_t CheckCrc = 0;
    int32_t BlockCount = 0;
    float Version = 0;
    uint8_t Mode = 0;
    uint8_t Reserved1 = 0;
    uint8_t Protected = 0;
    int32_t ReserveSize = 0;
    uint8_t Reserved2 = 0;
    uint8_t CheckBlock[kECLCheckBlockSize] = {};

    void ToBytes(uint8_t* Out) const;
    void FromBytes(const uint8_t* In);
};

struct TECLBlockHeader {
    int32_t StoredSize = 0;
    int32_t PlainSize = 0;
    uint32_t Crc = 0;
    int32_t NextHeader = 0;

    void ToBytes(uint8_t* Out) const;
    void FromBytes(const uint8_t* In);
};

// Block headers and the data-stream positions where they lie.
class TECLHeadersArray {
public:
    int32_t Count() const { return static_cast<int32_t>(FHeaders.size()); }
    void SetCount(int32_t NewCount);
    void Add(const TECLBlockHeader& Header, uint32_t Position);
    TECLBlockHeader& Header(int32_t i) { return FHeaders[size_t(i)]; }
    uint32_t& Position(int32_t i) { return FPositions[size_t(i)]; }

private:
    std::vector<TECLBlockHeader> FHeaders;
    std::vector<uint32_t> FPositions;
};

class TECLBaseStream : public TStream {
public:
    // The wrapper around a data stream (not owned); raises "TECLBaseStream.Create - Stream = nil.".
    explicit TECLBaseStream(TStream* Stream);
    ~TECLBaseStream() override;

    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Write(const void* Buffer, int32_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t GetSize() override;
    void SetSize(int64_t NewSize) override;

    // Writes the whole content into Target; with IgnoreErrors, damaged blocks give what could be decoded.
    virtual void SaveToStream(TStream& Target, bool IgnoreErrors = false);
    // Replaces the whole content by Source's.
    virtual void LoadFromStream(TStream& Source);
    virtual void SaveToFile(const std::string& FileName);
    virtual void LoadFromFile(const std::string& FileName);

    bool Modified() const { return FModified; }
    void ClearModified() { FModified = false; }
    TECLProgressEvent OnProgress;

protected:
    TECLBaseStream() = default;
    void ReportProgress(int64_t Done, int64_t Total);

    int32_t FBufferSize = 1048576;
    TStream* FDataStream = nullptr;
    bool FModified = false;
    bool FIgnoreErrors = false;
    bool FProgressSuppressed = false;
};

class TECLBaseCompressedStream : public TECLBaseStream {
public:
    virtual int32_t GetCompressedSize() { return FCompressedSize; }
    virtual double GetCompressionRate() { return FCompressionRate; }
    virtual void SetCompressionMode(TECLCompressionMode Mode) { FCompressionMode = Mode; }
    virtual bool IsProtected() { return false; }
    virtual void SetProtected(bool) {}
    virtual TECLBaseStream* GetDataStream() { return nullptr; }

    TECLCompressionMode CompressionMode() const { return FCompressionMode; }

protected:
    int32_t FCompressedSize = 0;
    TECLCompressionMode FCompressionMode = 0;
    double FCompressionRate = 0;
    std::string FPassword;
};

class TECLStream : public TECLBaseCompressedStream {
public:
    // Opens (CreateNew false) or creates a container over DataStream, which the caller keeps.
    TECLStream(TStream* DataStream, bool CreateNew, const std::string& Password, TECLCompressionMode Mode,
               int32_t ReserveSize);
    ~TECLStream() override;

    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Write(const void* Buffer, int32_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t GetSize() override;
    void SetSize(int64_t NewSize) override;

    void SaveToStream(TStream& Target, bool IgnoreErrors = false) override;
    void LoadFromStream(TStream& Source) override;
    void SaveToFile(const std::string& FileName) override;
    void LoadFromFile(const std::string& FileName) override;

    int32_t GetCompressedSize() override;
    double GetCompressionRate() override;
    // The header decides the mode of an open container's blocks; changing it here would make later
    // blocks unreadable, so this does nothing (the container file converts through a copy instead).
    void SetCompressionMode(TECLCompressionMode) override {}
    bool IsProtected() override;
    TECLBaseStream* GetDataStream() override { return FData.get(); }

    const TECLStreamHeader& Header() const { return FHeader; }
    int32_t BlockCount() const { return FHeaders->Count(); }
    const TECLBlockHeader& BlockHeader(int32_t i) const { return FHeaders->Header(i); }
    uint32_t BlockHeaderPosition(int32_t i) const { return FHeaders->Position(i); }

private:
    bool Raw() const { return FCompressionMode == ecmNone; }
    void CheckModified();
    void LoadHeaders();
    void SaveHeader();
    void UpdateStatistics();
    std::vector<uint8_t> PrepareBufferForWriting(const uint8_t* Plain, int32_t Length,
                                                 TECLBlockHeader& Header);
    // Fills Plain with block i's bytes; false when its stored bytes are cut short.
    bool LoadBlock(int32_t i, std::vector<uint8_t>& Plain);
    int32_t WriteBlocks(const uint8_t* Buffer, int32_t Count);
    // LoadBlock through a one-block cache, so small reads do not decode a block each.
    const std::vector<uint8_t>* CachedBlock(int32_t i);
    void DropCache();

    std::unique_ptr<TECLBaseStream> FData;
    std::unique_ptr<TECLHeadersArray> FHeaders;
    int32_t FSize = 0;
    int32_t FCurrentBlock = 0;
    int32_t FPosition = 0;
    TECLStreamHeader FHeader;
    int32_t FCacheBlock = -1;
    std::vector<uint8_t> FCache;
};

// A container that refuses writing operations when opened read-only.
class TECLAdvCompressedStream : public TECLBaseCompressedStream {
public:
    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Write(const void* Buffer, int32_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t GetSize() override;
    void SetSize(int64_t NewSize) override;

    void SaveToStream(TStream& Target, bool IgnoreErrors = false) override;
    void LoadFromStream(TStream& Source) override;
    void SaveToFile(const std::string& FileName) override;
    void LoadFromFile(const std::string& FileName) override;

    int32_t GetCompressedSize() override;
    double GetCompressionRate() override;
    bool IsProtected() override;
    TECLBaseStream* GetDataStream() override;

    bool ReadOnly() const { return FReadOnly; }
    TECLStream* Stream() const { return FStream.get(); }

protected:
    TECLAdvCompressedStream() = default;
    void CheckWritable(const char* Operation) const;
    void PassProgress();

    bool FReadOnly = false;
    std::unique_ptr<TECLStream> FStream;
};

class TECLFileStream : public TECLAdvCompressedStream {
public:
    // Opens FileName with the file mode word (fmCreate makes a new container).
    TECLFileStream(const std::string& FileName, uint16_t Mode, const std::string& Password,
                   TECLCompressionMode CompressionMode, int32_t ReserveSize);
    // Flushes the file to disk and closes it.
    ~TECLFileStream() override;

    // Rebuild the file through a backup copy ("<name>.bak") with another mode or protection.
    void SetCompressionMode(TECLCompressionMode Mode) override;
    void SetProtected(bool Protect) override;

    const std::string& FileName() const { return FFileName; }
    uint16_t FileMode() const { return FFileMode; }

private:
    void Convert(TECLCompressionMode NewMode, const std::string& OldPassword, const std::string& NewPassword);

    std::unique_ptr<TFileStream> FFile;
    uint16_t FFileMode = 0;
    std::string FFileName;
};

// True when the file starts with a protected container header; false for a missing or short file.
bool IsProtectedContainerFile(const std::string& FileName);

}  // namespace kvd

#pragma once
// Byte streams: the abstract TStream with positioned reads and writes, a memory stream and a file stream.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Exceptions.h"

namespace kvd {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
public:
    virtual ~TStream() = default;

    // Transfers up to Count bytes; returns how many were transferred.
    virtual int32_t Read(void* Buffer, int32_t Count) = 0;
    virtual int32_t Write(const void* Buffer, int32_t Count) = 0;
    // Returns the new position. Seeking past the end is allowed; the size does not change until a write.
    virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;
    virtual int64_t GetSize();
    virtual void SetSize(int64_t NewSize) = 0;

    int64_t Size() { return GetSize(); }
    int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(int64_t Pos) { Seek(Pos, TSeekOrigin::soBeginning); }

    // Whole-buffer transfers raising EReadError "Stream read error" / EWriteError "Stream write error".
    void ReadBuffer(void* Buffer, int32_t Count);
    void WriteBuffer(const void* Buffer, int32_t Count);
    // Copies Count bytes from Source's position (Count 0: the whole of Source from its start). Returns the count.
    int64_t CopyFrom(TStream& Source, int64_t Count);

    void WriteString(const std::string& s) { WriteBuffer(s.data(), static_cast<int32_t>(s.size())); }
};

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string_view initial);

    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Write(const void* Buffer, int32_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t GetSize() override { return static_cast<int64_t>(FSize); }
    void SetSize(int64_t NewSize) override;

    uint8_t* Memory() { return FData.data(); }
    const uint8_t* Memory() const { return FData.data(); }
    std::string ToString() const { return std::string(reinterpret_cast<const char*>(FData.data()), FSize); }
    void Clear();
    void LoadFromStream(TStream& Source);
    void SaveToStream(TStream& Dest);
    void LoadFromFile(const std::string& FileName);
    void SaveToFile(const std::string& FileName);

private:
    std::vector<uint8_t> FData;  // capacity; FSize bytes are valid
    size_t FSize = 0;
    size_t FPosition = 0;
};

// A read-only view of bytes owned elsewhere.
class TReadOnlyMemoryStream : public TStream {
public:
    TReadOnlyMemoryStream(const void* Data, size_t Size)
        : FData(static_cast<const uint8_t*>(Data)), FSize(Size) {}
    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Write(const void*, int32_t) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t GetSize() override { return static_cast<int64_t>(FSize); }
    void SetSize(int64_t) override;

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FPosition = 0;
};

// File mode words: fmCreate, or an access code in the low two bits plus a sharing code.
constexpr uint16_t fmCreate = 0xFFFF;
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
constexpr uint16_t fmShareCompat = 0x0000;
constexpr uint16_t fmShareExclusive = 0x0010;
constexpr uint16_t fmShareDenyWrite = 0x0020;
constexpr uint16_t fmShareDenyRead = 0x0030;
constexpr uint16_t fmShareDenyNone = 0x0040;

class TFileStream : public TStream {
public:
    // Raises EFOpenError / EFCreateError with the file name and the system's reason.
    TFileStream(const std::string& FileName, uint16_t Mode);
    ~TFileStream() override;

    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Write(const void* Buffer, int32_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t GetSize() override;
    void SetSize(int64_t NewSize) override;

    const std::string& FileName() const { return FFileName; }
    int Handle() const { return FHandle; }
    // Asks the system to write its buffers for this file to disk.
    bool Flush();

private:
    std::string FFileName;
    int FHandle = -1;
};

bool FileExists(const std::string& FileName);

}  // namespace kvd

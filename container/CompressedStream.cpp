/*
 * Presents the plain content of a block container kept inside another stream. The container has a
 * header at offset 0, an optional reserve, and then a chain of blocks. Each block has a header of
 * four little-endian 32-bit fields (stored size, plain size, CRC, offset of the next header),
 * followed by its stored bytes, which are compressed and, when a password is set, encrypted.
 * TECLStream reads by decoding one block into a single-block cache, and writes by re-encoding the
 * blocks a write touches, moving the ones after them when they grow. When the data stream reports
 * a change this class did not make, its headers are read again before the next call; when there is
 * no valid header, all calls pass straight through to the data stream. TECLAdvCompressedStream
 * forwards to an inner TECLStream and refuses changes when read-only, and TECLFileStream owns the
 * file and changes mode or password by rewriting it from a ".bak" copy.
 */
#include "container/CompressedStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "container/ContainerCipher.h"
#include "container/Crc32.h"

namespace kvd {

namespace {

// Upper bound for plain sizes, positions and reported sizes, which are all kept in int32_t.
constexpr int32_t kMaxI32 = std::numeric_limits<int32_t>::max();
// Written into every new header; ToBytes stores it as the bit pattern of the float.
constexpr float kECLVersion = 3.53f;

// Little-endian whatever the host's byte order, so files move between machines unchanged.
void Put32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24);
}

uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The most stored bytes a block of BlockSize plain bytes can take in any mode, with room for the
// slack the adaptors' buffer growth may leave.
int64_t MaxStoredSize(int32_t BlockSize) { return int64_t(BlockSize) + BlockSize / 10 + 4096; }

// Every validation failure in this file goes through here, so callers see one Exception type
// carrying the message.
[[noreturn]] void Fail(const char* Message) { throw Exception(Message); }

}  // namespace

// The known plain bytes used to check a password: a new protected header stores their CRC and
// their encrypted copy, and LoadHeaders decrypts that copy and compares CRCs.
const uint8_t kECLCheckPattern[kECLCheckBlockSize] = {
#define KVD_ROW(n) n, n + 1, n + 2, n + 3, n + 4, n + 5, n + 6, n + 7, n + 8, n + 9
    KVD_ROW(0),  KVD_ROW(10), KVD_ROW(20), KVD_ROW(30), KVD_ROW(40), KVD_ROW(50),
    KVD_ROW(60), KVD_ROW(70), KVD_ROW(80), KVD_ROW(90)
#undef KVD_ROW
};

// ---- Headers

void TECLStreamHeader::ToBytes(uint8_t* Out) const {
    // Zeroing first gives a defined value to every byte that no field below writes.
    std::memset(Out, 0, kECLHeaderSize);
    Put32(Out, Signature);
    Put32(Out + 4, uint32_t(BlockSize));
    Put32(Out + 8, CheckCrc);
    Put32(Out + 12, uint32_t(BlockCount));
    uint32_t v;
    std::memcpy(&v, &Version, 4);
    Put32(Out + 16, v);
    Out[20] = Mode;
    Out[21] = Reserved1;
    Out[22] = Protected;
    // ReserveSize sits at offset 23, which is not aligned, so fields are packed byte by byte
    // instead of copying a struct.
    Put32(Out + 23, uint32_t(ReserveSize));
    Out[27] = Reserved2;
    std::memcpy(Out + 28, CheckBlock, kECLCheckBlockSize);
}

void TECLStreamHeader::FromBytes(const uint8_t* In) {
    Signature = Get32(In);
    BlockSize = int32_t(Get32(In + 4));
    CheckCrc = Get32(In + 8);
    BlockCount = int32_t(Get32(In + 12));
    uint32_t v = Get32(In + 16);
    std::memcpy(&Version, &v, 4);
    Mode = In[20];
    Reserved1 = In[21];
    Protected = In[22];
    ReserveSize = int32_t(Get32(In + 23));
    Reserved2 = In[27];
    std::memcpy(CheckBlock, In + 28, kECLCheckBlockSize);
}

void TECLBlockHeader::ToBytes(uint8_t* Out) const {
    Put32(Out, uint32_t(StoredSize));
    Put32(Out + 4, uint32_t(PlainSize));
    Put32(Out + 8, Crc);
    Put32(Out + 12, uint32_t(NextHeader));
}

void TECLBlockHeader::FromBytes(const uint8_t* In) {
    StoredSize = int32_t(Get32(In));
    PlainSize = int32_t(Get32(In + 4));
    Crc = Get32(In + 8);
    NextHeader = int32_t(Get32(In + 12));
}

// FHeaders and FPositions stay parallel, with entry i holding block i's header and the data-stream
// offset of that header; a count of zero or less empties both and releases their storage.
void TECLHeadersArray::SetCount(int32_t NewCount) {
    if (NewCount <= 0) {
        FHeaders = {};
        FPositions = {};
        return;
    }
    FHeaders.resize(size_t(NewCount));
    FPositions.resize(size_t(NewCount));
}

void TECLHeadersArray::Add(const TECLBlockHeader& Header, uint32_t Position) {
    FHeaders.push_back(Header);
    FPositions.push_back(Position);
}

// ---- TECLBaseStream

TECLBaseStream::TECLBaseStream(TStream* Stream) : FDataStream(Stream) {
    if (!Stream) Fail("TECLBaseStream.Create - Stream = nil.");
}

TECLBaseStream::~TECLBaseStream() = default;

int32_t TECLBaseStream::Read(void* Buffer, int32_t Count) { return FDataStream->Read(Buffer, Count); }

// Any positive Count marks the stream modified, even when the inner stream writes fewer bytes;
// TECLStream reads this flag to notice outside writes.
int32_t TECLBaseStream::Write(const void* Buffer, int32_t Count) {
    if (Count > 0) FModified = true;
    return FDataStream->Write(Buffer, Count);
}

int64_t TECLBaseStream::Seek(int64_t Offset, TSeekOrigin Origin) { return FDataStream->Seek(Offset, Origin); }

int64_t TECLBaseStream::GetSize() { return FDataStream->Size(); }

// Only a real size change sets the flag, so setting the current size again does not force
// TECLStream to reload its headers.
void TECLBaseStream::SetSize(int64_t NewSize) {
    if (NewSize != FDataStream->Size()) FModified = true;
    FDataStream->SetSize(NewSize);
}

// Progress is a percentage; with Total 0 it reports 100 so an empty copy still ends at 100.
void TECLBaseStream::ReportProgress(int64_t Done, int64_t Total) {
    if (OnProgress && !FProgressSuppressed)
        OnProgress(Total > 0 ? 100.0 * double(Done) / double(Total) : 100.0);
}

// Replaces all content with Source from its first byte, through the virtual Write, so a TECLStream
// encodes what it receives into blocks. Example: with 3,000,000 source bytes and FBufferSize
// 1,048,576, the chunks are 1,048,576, 1,048,576 and 902,848, and progress is reported at about
// 35, 70 and 100. Both streams get their old positions back afterwards.
void TECLBaseStream::LoadFromStream(TStream& Source) {
    const int64_t sourcePos = Source.Position();
    const int64_t ownPos = Position();
    Source.SetPosition(0);
    SetSize(0);
    SetPosition(0);
    const int64_t total = Source.Size();
    // The clamp keeps the chunk at one byte or more, so an empty source still gets a valid buffer
    // and the loop simply does not run.
    std::vector<uint8_t> chunk(size_t(std::clamp<int64_t>(total, 1, FBufferSize)));
    int64_t done = 0;
    while (done < total) {
        int32_t n = int32_t(std::min<int64_t>(total - done, int64_t(chunk.size())));
        Source.ReadBuffer(chunk.data(), n);
        WriteBuffer(chunk.data(), n);
        done += n;
        ReportProgress(done, total);
    }
    Source.SetPosition(sourcePos);
    SetPosition(ownPos);
}

// FIgnoreErrors is on only for this copy, so TECLStream::LoadBlock salvages damaged blocks instead
// of throwing; the flag is cleared on both the normal and the exception path. Target is moved back
// to where it started, not left after the written bytes.
void TECLBaseStream::SaveToStream(TStream& Target, bool IgnoreErrors) {
    const int64_t targetPos = Target.Position();
    const int64_t ownPos = Position();
    SetPosition(0);
    FIgnoreErrors = IgnoreErrors;
    try {
        const int64_t total = Size();
        std::vector<uint8_t> chunk(size_t(std::clamp<int64_t>(total, 1, FBufferSize)));
        int64_t done = 0;
        while (done < total) {
            int32_t n = int32_t(std::min<int64_t>(total - done, int64_t(chunk.size())));
            ReadBuffer(chunk.data(), n);
            Target.WriteBuffer(chunk.data(), n);
            done += n;
            ReportProgress(done, total);
        }
    } catch (...) {
        FIgnoreErrors = false;
        throw;
    }
    FIgnoreErrors = false;
    Target.SetPosition(targetPos);
    SetPosition(ownPos);
}

void TECLBaseStream::SaveToFile(const std::string& FileName) {
    TFileStream f(FileName, fmCreate);
    SaveToStream(f, false);
}

void TECLBaseStream::LoadFromFile(const std::string& FileName) {
    TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(f);
}

// ---- TECLStream

TECLStream::TECLStream(TStream* DataStream, bool CreateNew, const std::string& Password,
                       TECLCompressionMode Mode, int32_t ReserveSize) {
    FBufferSize = 1048576;
    if (!DataStream) Fail("TECLStream.Create - data stream = nil.");
    FData = std::make_unique<TECLBaseStream>(DataStream);
    FCompressionMode = Mode;
    FHeaders = std::make_unique<TECLHeadersArray>();
    // A new stream with mode ecmNone gets no header: the data stream is emptied, and LoadHeaders
    // then treats it as raw content.
    if (CreateNew && Mode == ecmNone) {
        FData->SetSize(0);
    } else if (CreateNew) {
        // A new container starts with BlockCount 0; the first Write places block 0 after the
        // header and the reserve.
        FHeader = TECLStreamHeader{};
        FHeader.Signature = kECLSignature;
        FHeader.BlockSize = BlockSizeFor(Mode);
        FHeader.BlockCount = 0;
        // A negative reserve would put block 0 inside the header.
        FHeader.ReserveSize = std::max(ReserveSize, 0);
        // The check block holds the encrypted pattern and CheckCrc the CRC of the plain pattern,
        // so the password itself is never stored.
        if (!Password.empty()) {
            FHeader.Protected = 1;
            std::memcpy(FHeader.CheckBlock, kECLCheckPattern, kECLCheckBlockSize);
            FHeader.CheckCrc = ComputeCrc32(kECLCheckPattern, kECLCheckBlockSize);
            TCipher_Rijndael cipher(Password);
            cipher.EncodeBuffer(FHeader.CheckBlock, kECLCheckBlockSize);
        }
        FHeader.Version = kECLVersion;
        FHeader.Mode = Mode;
        uint8_t bytes[kECLHeaderSize];
        FHeader.ToBytes(bytes);
        // Both a short write and an EStreamError end in the same Fail below.
        bool written = false;
        try {
            FData->SetSize(0);
            FData->Seek(0, TSeekOrigin::soBeginning);
            written = FData->Write(bytes, kECLHeaderSize) == kECLHeaderSize;
        } catch (const EStreamError&) {
            // A stream that refuses to be truncated or written is read-only, as the message says.
        }
        if (!written)
            Fail("TECLStream.Create - error writing to data stream. May be data stream in read only mode.");
    }
    // Set before LoadHeaders, which needs it to check a protected header; a wrong or missing
    // password makes the constructor throw.
    FPassword = Password;
    FData->Seek(0, TSeekOrigin::soBeginning);
    FSize = 0;
    // For an existing data stream this reads and validates whatever header and chain it holds; for
    // a new one it reads back the header just written.
    LoadHeaders();
    FCurrentBlock = 0;
    FPosition = 0;
    // Makes LoadFromStream and SaveToStream copy one block per chunk; for raw content
    // UpdateStatistics has set this to 1 MiB.
    FBufferSize = FHeader.BlockSize;
}

// Overwrites the password bytes before the string's storage is released.
TECLStream::~TECLStream() { SecureWipe(FPassword.data(), FPassword.size()); }

// The flag is raised only by writes and resizes of the base stream that did not come through this
// class's own write paths, which clear it; those calls force a full reload of headers and cache.
void TECLStream::CheckModified() {
    if (FData->Modified()) LoadHeaders();
}

// Rebuilds all in-memory state from the data stream: the header, the list of block headers with
// their offsets, the plain size, and the statistics. It restores the data stream's position before
// returning, except when it fails.
void TECLStream::LoadHeaders() {
    FData->ClearModified();
    DropCache();
    // Until the chain is read completely the container shows no content, also when loading fails.
    FHeaders->SetCount(0);
    FSize = 0;
    const int64_t savedPos = FData->Position();
    FCompressedSize = 0;
    FData->Seek(0, TSeekOrigin::soBeginning);
    const int64_t dataSize = FData->Size();
    uint8_t bytes[kECLHeaderSize];
    TECLStreamHeader header;
    // The data stream counts as a container only when a full header can be read, the signature
    // matches and the mode is not ecmNone.
    bool container = dataSize >= kECLHeaderSize && FData->Read(bytes, kECLHeaderSize) == kECLHeaderSize;
    if (container) {
        header.FromBytes(bytes);
        // A header whose mode is 0 describes no blocks: the whole data stream is the content.
        container = header.Signature == kECLSignature && header.Mode != ecmNone;
    }
    // Raw case: the content is the data stream's bytes, with the size clamped to kMaxI32, and the
    // default header marks the stream as raw for Read, Write and Seek.
    if (!container) {
        FHeaders->SetCount(0);
        FSize = int32_t(std::min<int64_t>(dataSize, kMaxI32));
        FCompressionMode = ecmNone;
        FHeader = TECLStreamHeader{};
        FData->Seek(savedPos, TSeekOrigin::soBeginning);
        UpdateStatistics();
        return;
    }
    FHeader = header;

    if (FHeader.Protected == 1) {
        if (FPassword.empty()) Fail("TECLStream.LoadHeaders - no password specified.");
        uint8_t check[kECLCheckBlockSize];
        std::memcpy(check, FHeader.CheckBlock, kECLCheckBlockSize);
        TCipher_Rijndael cipher(FPassword);
        cipher.DecodeBuffer(check, kECLCheckBlockSize);
        const uint32_t crc = ComputeCrc32(check, kECLCheckBlockSize);
        SecureWipe(check, sizeof check);
        if (crc != FHeader.CheckCrc) Fail("TECLStream.LoadHeaders - invalid password.");
    }

    // Values no writer produces; accepting them would size buffers and files from damaged bytes.
    if (FHeader.BlockSize < 1 || FHeader.BlockSize > kECLMaxBlockSize || FHeader.BlockCount < 0 ||
        FHeader.ReserveSize < 0 || FHeader.ReserveSize > kMaxI32 - kECLHeaderSize)
        Fail("TECLStream.LoadHeaders - invalid header.");

    // The chain is walked from just after the header and the reserve; for each block, its
    // NextHeader gives the offset of the following block header.
    FHeaders->SetCount(0);
    FCompressionMode = FHeader.Mode;
    const int32_t blockSize = FHeader.BlockSize;
    int64_t size = 0;
    int64_t p = int64_t(kECLHeaderSize) + FHeader.ReserveSize;
    for (int32_t i = 0; i < FHeader.BlockCount; ++i) {
        uint8_t hb[kECLBlockHeaderSize];
        bool complete = dataSize - p >= kECLBlockHeaderSize;
        if (complete) {
            FData->Seek(p, TSeekOrigin::soBeginning);
            complete = FData->Read(hb, kECLBlockHeaderSize) == kECLBlockHeaderSize;
        }
        if (!complete) {
            // The chain is cut: end the container where the missing header would lie. That point is at
            // most one block's stored bytes beyond the end; anything farther is not a cut chain.
            if (p - dataSize > MaxStoredSize(blockSize)) Fail("TECLStream.LoadHeaders - invalid header.");
            // Loading changes the file here: the data stream is resized to the point where the
            // missing header would start, and the header is rewritten with the shorter count.
            // Example: with a 1,048,576-byte block size, MaxStoredSize is 1,048,576 + 104,857 +
            // 4,096 = 1,157,529, so a cut up to that many bytes past the end is accepted.
            FData->SetSize(p);
            FHeader.BlockCount = i;
            FHeaders->SetCount(i);
            SaveHeader();
            break;
        }
        TECLBlockHeader h;
        h.FromBytes(hb);
        const int64_t dataStart = p + kECLBlockHeaderSize;
        // Every block except the last must hold exactly BlockSize plain bytes, because Read finds
        // a byte's block by dividing its position by the block size; only the last block may be
        // shorter.
        const bool lastBlock = i == FHeader.BlockCount - 1;
        // Bytes that belong to no block may lie between blocks (another writer's slots), so any gap inside
        // the file is skipped. A header pointing back into the chain, or farther past the end of the file
        // than one cut block explains, is damage.
        if (h.StoredSize < 1 || h.PlainSize < 1 || h.PlainSize > blockSize ||
            (!lastBlock && h.PlainSize != blockSize) || int64_t(h.NextHeader) < dataStart + h.StoredSize ||
            int64_t(h.NextHeader) - dataSize > MaxStoredSize(blockSize) || size + h.PlainSize > kMaxI32)
            Fail("TECLStream.LoadHeaders - invalid block header.");
        size += h.PlainSize;
        FCompressedSize += h.StoredSize;
        // The stored position is the offset of the block's header, not of its data; LoadBlock adds
        // the block header size to it.
        FHeaders->Add(h, uint32_t(p));
        p = h.NextHeader;
    }
    FSize = int32_t(size);
    FData->Seek(savedPos, TSeekOrigin::soBeginning);
    UpdateStatistics();
}

// Always writes at offset 0 and leaves the data stream positioned just after the header.
void TECLStream::SaveHeader() {
    uint8_t bytes[kECLHeaderSize];
    FHeader.ToBytes(bytes);
    FData->Seek(0, TSeekOrigin::soBeginning);
    FData->WriteBuffer(bytes, kECLHeaderSize);
}

// For raw content the rate is 0 and the block size is set to 1 MiB for buffering. Otherwise the
// stored size counts the stream header plus each block's stored bytes, without block headers or
// gaps. Example: 1,000,000 plain bytes stored in 250,000 give a rate of 75; when stored is larger
// than plain the rate is negative.
void TECLStream::UpdateStatistics() {
    if (Raw()) {
        FCompressedSize = FSize;
        FCompressionRate = 0;
        FHeader.BlockSize = 1048576;
        return;
    }
    int64_t stored = kECLHeaderSize;
    for (int32_t i = 0; i < FHeaders->Count(); ++i) stored += FHeaders->Header(i).StoredSize;
    FCompressedSize = int32_t(std::min<int64_t>(stored, kMaxI32));
    if (FSize > 0) {
        FCompressionRate = (1.0 - double(FCompressedSize) / double(FSize)) * 100.0;
    } else {
        FCompressedSize = 0;
        FCompressionRate = 0;
    }
}

// The CRC is taken over the plain bytes, so LoadBlock checks it after decrypting and
// decompressing. StoredSize is the compressed length, and encryption rewrites the buffer in place
// without changing its length.
std::vector<uint8_t> TECLStream::PrepareBufferForWriting(const uint8_t* Plain, int32_t Length,
                                                         TECLBlockHeader& Header) {
    Header.PlainSize = Length;
    Header.Crc = ComputeCrc32(Plain, size_t(Length));
    std::vector<uint8_t> stored;
    if (!CompressBlock(Plain, Length, FCompressionMode, stored))
        Fail("TECLStream.PrepareBufferForWriting - compression error in PrepareBuffer.");
    Header.StoredSize = int32_t(stored.size());
    if (FHeader.Protected == 1) {
        // Every block is its own message: a new cipher starts its chain from the initial vector.
        TCipher_Rijndael cipher(FPassword);
        // A fresh cipher for each block lets blocks be decrypted independently and in any order.
        cipher.EncodeBuffer(stored.data(), stored.size());
    }
    return stored;
}

// Returns false, without throwing, when the data stream does not hold all of the block's stored
// bytes. With FIgnoreErrors set, a failed decompression returns true with whatever Plain holds;
// otherwise a wrong length or CRC throws.
bool TECLStream::LoadBlock(int32_t i, std::vector<uint8_t>& Plain) {
    Plain.clear();
    const TECLBlockHeader h = FHeaders->Header(i);
    const int64_t start = int64_t(FHeaders->Position(i)) + kECLBlockHeaderSize;
    // Allocate nothing for stored bytes the data stream does not hold.
    if (h.StoredSize < 1 || FData->Size() - start < h.StoredSize) return false;
    // The check above guarantees every stored byte is present before a buffer of StoredSize bytes
    // is allocated.
    std::vector<uint8_t> stored(size_t(h.StoredSize));
    FData->Seek(start, TSeekOrigin::soBeginning);
    if (FData->Read(stored.data(), h.StoredSize) < h.StoredSize) return false;
    if (FHeader.Protected == 1) {
        TCipher_Rijndael cipher(FPassword);
        cipher.DecodeBuffer(stored.data(), stored.size());
    }
    if (!DecompressBlock(stored.data(), h.StoredSize, h.PlainSize, FCompressionMode, FIgnoreErrors, Plain)) {
        if (!FIgnoreErrors) Fail("TECLStream.LoadBlock - decompression error.");
        return true;
    }
    if (int64_t(Plain.size()) != h.PlainSize)
        Fail("TECLStream.LoadBlock - decompression error, invalid size.");
    if (ComputeCrc32(Plain.data(), Plain.size()) != h.Crc)
        Fail("TECLStream.LoadBlock - decompression crc error.");
    return true;
}

// Holds at most one decoded block, identified by FCacheBlock (-1 for none); returns nullptr when
// the block cannot be loaded.
const std::vector<uint8_t>* TECLStream::CachedBlock(int32_t i) {
    if (FCacheBlock == i) return &FCache;
    DropCache();
    if (!LoadBlock(i, FCache)) {
        FCache.clear();
        return nullptr;
    }
    // A partial block salvaged while errors are ignored is not kept.
    if (!FIgnoreErrors) FCacheBlock = i;
    return &FCache;
}

void TECLStream::DropCache() {
    FCacheBlock = -1;
    FCache.clear();
}

// Maps the position to a block and an offset inside it. Example: with 1,048,576-byte blocks,
// position 2,500,000 is block 2, offset 402,848. Reading stops early, returning fewer than Count
// bytes, at the end of content, at a block that cannot be loaded, or at a salvaged block shorter
// than the offset.
int32_t TECLStream::Read(void* Buffer, int32_t Count) {
    CheckModified();
    if (Raw()) return FData->Read(Buffer, Count);
    if (Count <= 0 || FPosition >= FSize) return 0;
    const int32_t blockSize = FHeader.BlockSize;
    uint8_t* out = static_cast<uint8_t*>(Buffer);
    int32_t delivered = 0;
    while (FPosition < FSize && delivered < Count) {
        FCurrentBlock = FPosition / blockSize;
        if (FCurrentBlock >= FHeaders->Count()) break;
        const std::vector<uint8_t>* block = CachedBlock(FCurrentBlock);
        if (!block) break;
        const int32_t offset = FPosition % blockSize;
        if (offset >= int32_t(block->size())) break;
        const int32_t take =
            std::min({int32_t(block->size()) - offset, Count - delivered, FSize - FPosition});
        std::memcpy(out + delivered, block->data() + offset, size_t(take));
        delivered += take;
        FPosition += take;
    }
    // While errors are ignored, a partly salvaged block is not kept in the cache for the next
    // call.
    if (FIgnoreErrors) DropCache();
    return delivered;
}

// For raw content the stream follows the data stream's size and clears the flag its own write
// raised. For a container, a position past the end is first filled up to that position with zeros
// by SetSize; if that does not reach the position, 0 is returned and nothing is written.
int32_t TECLStream::Write(const void* Buffer, int32_t Count) {
    CheckModified();
    if (Raw()) {
        // Follow the data stream's size without looking for a header in bytes this stream wrote itself.
        int32_t n = FData->Write(Buffer, Count);
        FSize = int32_t(std::min<int64_t>(FData->Size(), kMaxI32));
        FData->ClearModified();
        UpdateStatistics();
        return n;
    }
    if (Count <= 0) return 0;
    if (FPosition > FSize) {
        const int32_t p = FPosition;
        Seek(0, TSeekOrigin::soBeginning);
        SetSize(p);
        Seek(p, TSeekOrigin::soBeginning);
        if (FPosition != p) return 0;
    }
    // Clamped so FPosition + Count stays within int32; at kMaxI32 a write returns 0.
    Count = std::min(Count, kMaxI32 - FPosition);
    if (Count <= 0) return 0;
    DropCache();
    // A block that fails to load leaves the container as it was.
    const TECLHeadersArray savedHeaders = *FHeaders;
    // Only the in-memory headers, size and position are restored by the catch below.
    const int32_t savedSize = FSize, savedPosition = FPosition;
    try {
        return WriteBlocks(static_cast<const uint8_t*>(Buffer), Count);
    } catch (...) {
        *FHeaders = savedHeaders;
        FSize = savedSize;
        FPosition = savedPosition;
        throw;
    }
}

// Re-encodes blocks first through last. Example: with 1,048,576-byte blocks, position 1,000,000
// and Count 100,000 give first 0 and last 1,099,999 / 1,048,576 = 1. When the write adds blocks,
// or a block's stored form grows, every later block is re-encoded too and packed right after the
// one before it, since its old slot may now overlap.
int32_t TECLStream::WriteBlocks(const uint8_t* src, int32_t Count) {
    const int32_t blockSize = FHeader.BlockSize;
    const int32_t start = FPosition;
    const int32_t first = FPosition / blockSize;
    const int32_t last = int32_t((int64_t(FPosition) + Count - 1) / blockSize);
    const int32_t oldLast = FHeaders->Count() - 1;
    bool relocate = false;
    // New slots get empty headers; setting relocate makes the loop below run to the last block and
    // recompute positions.
    if (last > oldLast) {
        FHeaders->SetCount(last + 1);
        for (int32_t r = oldLast + 1; r <= last; ++r) {
            FHeaders->Header(r) = TECLBlockHeader{};
            FHeaders->Position(r) = 0;
        }
        relocate = true;
    }
    const int32_t block0 = kECLHeaderSize + FHeader.ReserveSize;
    // For the first write into an empty container, block 0 goes right after the header and the
    // reserve.
    if (FSize <= 0) FHeaders->Position(0) = uint32_t(block0);
    FSize = std::max(FSize, FPosition + Count);
    FPosition += Count;

    const int32_t n = FHeaders->Count();
    struct TPending {
        int32_t Block;
        std::vector<uint8_t> Stored;
    };
    std::vector<TPending> pending;
    std::vector<uint8_t> plain;
    // Without relocation the loop covers only first..last, and blocks that stay the same size or
    // shrink keep their slots, leaving gaps that LoadHeaders skips.
    for (int32_t r = first; r <= n - 1 && (relocate || r <= last); ++r) {
        const int64_t blockStart = int64_t(r) * blockSize;
        // The old plain bytes are padded to a full block, so the copy below can land anywhere
        // inside the block.
        if (r <= oldLast && LoadBlock(r, plain)) {
            plain.resize(size_t(blockSize));
        } else {
            // A new block, or one whose stored bytes are cut short: its old content is unknown.
            plain.assign(size_t(blockSize), 0);
        }
        if (r <= last) {
            const int64_t from = std::max<int64_t>(start, blockStart);
            const int64_t to = std::min<int64_t>(int64_t(start) + Count, blockStart + blockSize);
            std::memcpy(plain.data() + (from - blockStart), src + (from - start), size_t(to - from));
        }
        TECLBlockHeader& h = FHeaders->Header(r);
        const int32_t remainder = FSize % blockSize;
        // Only the last block may be partial. Example: FSize 2,500,000 with 1,048,576-byte blocks
        // leaves remainder 402,848 for block 2.
        const int32_t plainSize = (r == n - 1 && remainder > 0) ? remainder : blockSize;
        const int32_t previousStored = r <= oldLast ? h.StoredSize : 0;
        std::vector<uint8_t> stored = PrepareBufferForWriting(plain.data(), plainSize, h);
        // The last block's NextHeader points just past its own stored bytes, which is where
        // LoadHeaders' cut-chain check looks.
        if (r == n - 1)
            h.NextHeader =
                (r > 0 ? FHeaders->Header(r - 1).NextHeader : block0) + kECLBlockHeaderSize + h.StoredSize;
        // Once one block grows, every block after it moves, because relocate stays true for the
        // rest of the loop.
        if (h.StoredSize > previousStored) relocate = true;
        if (relocate && r != n - 1)
            h.NextHeader = (r > 0 ? FHeaders->Header(r - 1).NextHeader : int32_t(FHeaders->Position(0))) +
                           kECLBlockHeaderSize + h.StoredSize;
        pending.push_back({r, std::move(stored)});
    }
    // Offsets of block headers follow from the chain: each header lies at its predecessor's
    // NextHeader.
    if (relocate)
        for (int32_t j = 1; j < n; ++j) FHeaders->Position(j) = uint32_t(FHeaders->Header(j - 1).NextHeader);
    // Everything touched was loaded above, so moving blocks cannot overwrite bytes not yet read.
    for (const TPending& w : pending) {
        uint8_t hb[kECLBlockHeaderSize];
        FHeaders->Header(w.Block).ToBytes(hb);
        FData->Seek(FHeaders->Position(w.Block), TSeekOrigin::soBeginning);
        FData->WriteBuffer(hb, kECLBlockHeaderSize);
        FData->WriteBuffer(w.Stored.data(), int32_t(w.Stored.size()));
    }
    // Clearing the flag last keeps this class's own writes from triggering a reload on the next
    // call.
    FHeader.BlockCount = n;
    SaveHeader();
    UpdateStatistics();
    FData->ClearModified();
    return Count;
}

// Growing writes zeros through Write; shrinking keeps k full blocks and re-encodes the first m
// bytes of block k.
void TECLStream::SetSize(int64_t NewSize) {
    CheckModified();
    if (Raw()) {
        FData->SetSize(std::max<int64_t>(NewSize, 0));
        FSize = int32_t(std::min<int64_t>(FData->Size(), kMaxI32));
        FData->ClearModified();
        UpdateStatistics();
        return;
    }
    // The requested size is clamped to 0..kMaxI32 before being compared with the current size.
    const int32_t n = int32_t(std::clamp<int64_t>(NewSize, 0, kMaxI32));
    if (n == FSize) return;
    if (n > FSize) {
        const int32_t ext = n - FSize;
        Seek(0, TSeekOrigin::soEnd);
        // Zero bytes go in block-sized pieces so no buffer of the whole extension is needed.
        std::vector<uint8_t> zeros(size_t(std::min(ext, FHeader.BlockSize)), 0);
        int64_t written = 0;
        while (written < ext) {
            const int32_t piece = int32_t(std::min<int64_t>(ext - written, int64_t(zeros.size())));
            // Each piece goes through Write, which clamps at kMaxI32, so a short piece ends the
            // loop and the throw below reports it.
            const int32_t w = Write(zeros.data(), piece);
            written += w;
            if (w < piece) break;
        }
        if (written < ext)
            throw Exception(
                Format("TECLStream.SetSize - error extending file. NewSize = %d, extSize = %d", n, ext));
        return;
    }
    DropCache();
    const int32_t blockSize = FHeader.BlockSize;
    // Example: with 1,048,576-byte blocks, size 1,500,000 gives k 1 and m 451,424, keeping 2
    // blocks; size 2,097,152 gives k 2 and m 0, so only the block count changes.
    const int32_t k = n / blockSize;
    const int32_t m = n % blockSize;
    TECLBlockHeader hk;
    std::vector<uint8_t> stored;
    if (m > 0) {
        std::vector<uint8_t> plain;
        // If block k cannot be loaded, the bytes it keeps become zeros.
        if (!LoadBlock(k, plain)) plain.clear();
        plain.resize(size_t(blockSize), 0);
        hk = FHeaders->Header(k);
        stored = PrepareBufferForWriting(plain.data(), m, hk);
    }
    const int32_t count = m > 0 ? k + 1 : k;
    const uint32_t positionK = m > 0 ? FHeaders->Position(k) : 0;
    FHeader.BlockCount = count;
    FHeaders->SetCount(count);
    SaveHeader();
    if (m > 0) {
        // The data stream is cut at block k's header and the new, shorter block is written there,
        // so nothing of the old chain remains after it.
        FData->SetSize(positionK);
        hk.NextHeader = int32_t(positionK) + kECLBlockHeaderSize + hk.StoredSize;
        FHeaders->Header(k) = hk;
        uint8_t hb[kECLBlockHeaderSize];
        hk.ToBytes(hb);
        FData->Seek(positionK, TSeekOrigin::soBeginning);
        FData->WriteBuffer(hb, kECLBlockHeaderSize);
        FData->WriteBuffer(stored.data(), int32_t(stored.size()));
    }
    FSize = n;
    // Keeps the position inside the new content; a later Write at this position starts from the
    // new end.
    if (FPosition > n) FPosition = n;
    UpdateStatistics();
    FData->ClearModified();
}

// The position may be set past the end of content; it is clamped to 0..kMaxI32. Example: Seek(-10,
// soBeginning) gives 0. A later Write fills the gap with zeros.
int64_t TECLStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    CheckModified();
    if (Raw()) return FData->Seek(Offset, Origin);
    const int64_t base = Origin == TSeekOrigin::soBeginning ? 0
                         : Origin == TSeekOrigin::soCurrent ? FPosition
                                                            : FSize;
    FPosition = int32_t(std::clamp<int64_t>(base + Offset, 0, kMaxI32));
    return FPosition;
}

int64_t TECLStream::GetSize() {
    CheckModified();
    // For raw content the size is the data stream's own, not clamped like FSize.
    return Raw() ? FData->Size() : FSize;
}

// Each of these overrides reloads the headers first, so a copy never works from a chain that was
// changed outside this class.
void TECLStream::SaveToStream(TStream& Target, bool IgnoreErrors) {
    CheckModified();
    TECLBaseStream::SaveToStream(Target, IgnoreErrors);
}

void TECLStream::LoadFromStream(TStream& Source) {
    CheckModified();
    TECLBaseStream::LoadFromStream(Source);
}

void TECLStream::SaveToFile(const std::string& FileName) {
    CheckModified();
    TECLBaseStream::SaveToFile(FileName);
}

void TECLStream::LoadFromFile(const std::string& FileName) {
    CheckModified();
    TECLBaseStream::LoadFromFile(FileName);
}

// Returns the data stream's whole length, header, reserve and gaps included, not the sum used for
// the compression rate.
int32_t TECLStream::GetCompressedSize() {
    CheckModified();
    return int32_t(std::min<int64_t>(FData->Size(), kMaxI32));
}

double TECLStream::GetCompressionRate() {
    CheckModified();
    return FCompressionRate;
}

bool TECLStream::IsProtected() {
    CheckModified();
    // Raw content is never reported as protected, even when the header's byte says otherwise.
    return FCompressionMode != ecmNone && FHeader.Protected == 1;
}

// ---- TECLAdvCompressedStream

void TECLAdvCompressedStream::CheckWritable(const char* Operation) const {
    if (FReadOnly)
        throw Exception(Format("TECLAdvCompressedStream.%s - file is in read only mode.", Operation));
}

// Copies the handler on every call, so a handler set on this wrapper later still reaches the inner
// stream.
void TECLAdvCompressedStream::PassProgress() { FStream->OnProgress = OnProgress; }

int32_t TECLAdvCompressedStream::Read(void* Buffer, int32_t Count) {
    PassProgress();
    return FStream->Read(Buffer, Count);
}

int32_t TECLAdvCompressedStream::Write(const void* Buffer, int32_t Count) {
    CheckWritable("Write");
    PassProgress();
    return FStream->Write(Buffer, Count);
}

int64_t TECLAdvCompressedStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    return FStream->Seek(Offset, Origin);
}

int64_t TECLAdvCompressedStream::GetSize() { return FStream->Size(); }

void TECLAdvCompressedStream::SetSize(int64_t NewSize) {
    CheckWritable("SetSize");
    FStream->SetSize(NewSize);
}

void TECLAdvCompressedStream::SaveToStream(TStream& Target, bool IgnoreErrors) {
    PassProgress();
    FStream->SaveToStream(Target, IgnoreErrors);
}

void TECLAdvCompressedStream::LoadFromStream(TStream& Source) {
    CheckWritable("LoadFromStream");
    PassProgress();
    FStream->LoadFromStream(Source);
}

void TECLAdvCompressedStream::SaveToFile(const std::string& FileName) {
    PassProgress();
    FStream->SaveToFile(FileName);
}

void TECLAdvCompressedStream::LoadFromFile(const std::string& FileName) {
    // Loading replaces the content, so it is refused like LoadFromStream.
    CheckWritable("LoadFromStream");
    PassProgress();
    FStream->LoadFromFile(FileName);
}

int32_t TECLAdvCompressedStream::GetCompressedSize() { return FStream->GetCompressedSize(); }

double TECLAdvCompressedStream::GetCompressionRate() { return FStream->GetCompressionRate(); }

// Both the wrapper's stored mode and the inner stream must agree that the content is a protected
// container.
bool TECLAdvCompressedStream::IsProtected() { return FCompressionMode != ecmNone && FStream->IsProtected(); }

TECLBaseStream* TECLAdvCompressedStream::GetDataStream() { return FStream->GetDataStream(); }

// ---- TECLFileStream

TECLFileStream::TECLFileStream(const std::string& FileName, uint16_t Mode, const std::string& Password,
                               TECLCompressionMode CompressionMode, int32_t ReserveSize) {
    FFile = std::make_unique<TFileStream>(FileName, Mode);
    FPassword = Password;
    // Read-only when the access bits of Mode are fmOpenRead; fmCreate never counts as read-only.
    FReadOnly = Mode != fmCreate && (Mode & 3) == fmOpenRead;
    // A new container is created only for Mode exactly fmCreate; any other mode opens the existing
    // file and its header decides the mode.
    FStream =
        std::make_unique<TECLStream>(FFile.get(), Mode == fmCreate, Password, CompressionMode, ReserveSize);
    // Read back from the stream, because for an existing file the header's mode applies, not the
    // CompressionMode argument.
    FCompressionMode = FStream->CompressionMode();
    FFileMode = Mode;
    FFileName = FileName;
}

// The TECLStream points into FFile, so it is released before the file, and the password is wiped
// last.
TECLFileStream::~TECLFileStream() {
    if (FFile) FFile->Flush();
    FStream.reset();
    FFile.reset();
    SecureWipe(FPassword.data(), FPassword.size());
}

// Closes the file, renames it to FFileName + ".bak", opens that backup as a container with
// OldPassword, creates a new file with the new mode, password and the old reserve, then copies the
// plain content across. The backup's header decides its mode, so the ecmNone argument there has no
// effect.
void TECLFileStream::Convert(TECLCompressionMode NewMode, const std::string& OldPassword,
                             const std::string& NewPassword) {
    const int32_t reserve = FStream->Header().ReserveSize;
    const std::string backup = FFileName + ".bak";
    FStream.reset();
    FFile.reset();
    if (std::rename(FFileName.c_str(), backup.c_str()) != 0)
        throw EFCreateError(Format("Cannot create file \"%s\".", backup.c_str()));
    try {
        TFileStream backupFile(backup, fmOpenRead | fmShareDenyWrite);
        TECLStream backupStream(&backupFile, false, OldPassword, ecmNone, 0);
        FFile = std::make_unique<TFileStream>(FFileName, fmCreate);
        FStream = std::make_unique<TECLStream>(FFile.get(), true, NewPassword, NewMode, reserve);
        FStream->LoadFromStream(backupStream);
    } catch (...) {
        // Put the original file back so a failed conversion loses nothing.
        FStream.reset();
        FFile.reset();
        std::remove(FFileName.c_str());
        std::rename(backup.c_str(), FFileName.c_str());
        if (FFileMode != fmCreate) {
            FFile = std::make_unique<TFileStream>(FFileName, FFileMode);
            FStream = std::make_unique<TECLStream>(FFile.get(), false, OldPassword, ecmNone, 0);
        } else {
            FFile = std::make_unique<TFileStream>(FFileName, fmOpenReadWrite);
            // Reopening with fmCreate would truncate the restored file, so read-write is used
            // instead.
            FStream = std::make_unique<TECLStream>(FFile.get(), false, OldPassword, ecmNone, 0);
        }
        throw;
    }
    std::remove(backup.c_str());
    // Reopens with the caller's original mode; a file made with fmCreate keeps the stream that was
    // just written.
    if (FFileMode != fmCreate) {
        FFile->Flush();
        FStream.reset();
        FFile.reset();
        FFile = std::make_unique<TFileStream>(FFileName, FFileMode);
        FStream = std::make_unique<TECLStream>(FFile.get(), false, NewPassword, ecmNone, 0);
    }
    FPassword = NewPassword;
    FCompressionMode = FStream->CompressionMode();
}

void TECLFileStream::SetCompressionMode(TECLCompressionMode Mode) {
    // Nothing happens when the mode is unchanged or the file is read-only.
    if (Mode == FCompressionMode || FReadOnly) return;
    // The converted container keeps the password, so a protected file stays protected.
    const std::string password = FPassword;
    Convert(Mode, password, password);
}

void TECLFileStream::SetProtected(bool Protect) {
    if (Protect == IsProtected() || FCompressionMode == ecmNone || FReadOnly) return;
    // Protecting reuses the password given when the file was opened; unprotecting writes the new
    // container with an empty password.
    const std::string oldPassword = IsProtected() ? FPassword : std::string();
    const std::string newPassword = Protect ? FPassword : std::string();
    Convert(FCompressionMode, oldPassword, newPassword);
    if (!Protect) FPassword.clear();
}

// ---- Probe

bool IsProtectedContainerFile(const std::string& FileName) {
    // Only reads; a missing file, an unknown signature or a file shorter than a header all return
    // false.
    if (!FileExists(FileName)) return false;
    TFileStream f(FileName, fmOpenRead | fmShareDenyNone);
    const int64_t size = f.Size();
    if (size < 4) return false;
    uint8_t sig[4];
    f.ReadBuffer(sig, 4);
    f.SetPosition(0);
    const bool aacs = std::memcmp(sig, "AACS", 4) == 0;
    const bool ehfs = std::memcmp(sig, "EHFS", 4) == 0;
    if (!aacs && !ehfs) return false;
    // Both layouts need a full kECLHeaderSize bytes before the flag byte is read.
    if (size < kECLHeaderSize) return false;
    uint8_t header[kECLHeaderSize];
    f.ReadBuffer(header, kECLHeaderSize);
    // "EHFS" is a second 128-byte header layout whose protection flag is byte 8.
    return aacs ? header[22] != 0 : header[8] != 0;
}

}  // namespace kvd

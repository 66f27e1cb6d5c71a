/*
 * Builds the stream classes on three virtual primitives, Read, Write and Seek, from which TStream
 * derives size, checked buffer transfers and copying. TMemoryStream owns a growable buffer: the
 * vector's size is its capacity and FSize its logical length. TReadOnlyMemoryStream reads a buffer
 * it does not own. TFileStream wraps a POSIX descriptor, approximates sharing modes with flock and
 * retries interrupted system calls.
 */
#include "platform/Streams.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace kvd {

int64_t TStream::GetSize() {
    // Relies on Seek returning the new position; the stream ends up where it started.
    int64_t pos = Seek(0, TSeekOrigin::soCurrent);
    int64_t size = Seek(0, TSeekOrigin::soEnd);
    Seek(pos, TSeekOrigin::soBeginning);
    return size;
}

void TStream::ReadBuffer(void* Buffer, int32_t Count) {
    // A zero count never touches the stream, and any short transfer, such as 5 of 8 bytes, raises.
    if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int32_t Count) {
    if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
    // A count of 0 means the whole source from its start, not nothing.
    if (Count == 0) {
        Source.SetPosition(0);
        Count = Source.Size();
    }
    const int64_t total = Count;
    // The buffer is at most 1 MiB, so a 3 MiB copy runs in three chunks. A source shorter than
    // Count raises EReadError after earlier chunks were already written.
    std::vector<uint8_t> buf(static_cast<size_t>(std::min<int64_t>(Count, 1 << 20)));
    while (Count > 0) {
        int32_t n = static_cast<int32_t>(std::min<int64_t>(Count, static_cast<int64_t>(buf.size())));
        Source.ReadBuffer(buf.data(), n);
        WriteBuffer(buf.data(), n);
        Count -= n;
    }
    return total;
}

// ---- TMemoryStream

TMemoryStream::TMemoryStream(std::string_view initial) {
    Write(initial.data(), static_cast<int32_t>(initial.size()));
    // Write moved the position past the initial text; it goes back to 0 so reads start at the
    // beginning.
    FPosition = 0;
}

int32_t TMemoryStream::Read(void* Buffer, int32_t Count) {
    // Seek allows a position past FSize, and reading there returns 0.
    if (Count <= 0 || FPosition >= FSize) return 0;
    size_t n = std::min(static_cast<size_t>(Count), FSize - FPosition);
    std::memcpy(Buffer, FData.data() + FPosition, n);
    FPosition += n;
    return static_cast<int32_t>(n);
}

int32_t TMemoryStream::Write(const void* Buffer, int32_t Count) {
    if (Count <= 0) return 0;
    size_t end = FPosition + static_cast<size_t>(Count);
    // FData grows to at least one and a half times its size to spread out reallocations. At 100
    // bytes, writing 10 at position 100 gives end 110 and resizes FData to 150, while FSize
    // becomes 110.
    if (end > FData.size()) FData.resize(std::max(end, FData.size() + FData.size() / 2));
    std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
    FPosition = end;
    FSize = std::max(FSize, end);
    return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    int64_t base = Origin == TSeekOrigin::soBeginning ? 0
                   : Origin == TSeekOrigin::soCurrent ? static_cast<int64_t>(FPosition)
                                                       : static_cast<int64_t>(FSize);
    int64_t p = base + Offset;
    // Only negative results are clamped; a position past FSize is kept.
    if (p < 0) p = 0;
    FPosition = static_cast<size_t>(p);
    return p;
}

void TMemoryStream::SetSize(int64_t NewSize) {
    if (NewSize < 0) NewSize = 0;
    size_t n = static_cast<size_t>(NewSize);
    if (n > FData.size()) FData.resize(n);
    // FData may still hold bytes from an earlier, larger size, so growing zeroes them. Shrinking
    // 100 to 10 and then growing to 50 clears bytes 10 to 49.
    if (n > FSize) std::memset(FData.data() + FSize, 0, n - FSize);
    FSize = n;
    if (FPosition > FSize) FPosition = FSize;
}

void TMemoryStream::Clear() {
    FData.clear();
    FData.shrink_to_fit();
    FSize = FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& Source) {
    // Always reads the whole source from its start, and leaves this stream positioned at 0.
    Source.SetPosition(0);
    int64_t n = Source.Size();
    SetSize(n);
    FPosition = 0;
    if (n > 0) Source.ReadBuffer(FData.data(), static_cast<int32_t>(n));
}

void TMemoryStream::SaveToStream(TStream& Dest) {
    if (FSize > 0) Dest.WriteBuffer(FData.data(), static_cast<int32_t>(FSize));
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
    // Read access with fmShareDenyWrite takes a shared lock, so other readers may load the same
    // file at once.
    TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(f);
}

void TMemoryStream::SaveToFile(const std::string& FileName) {
    // fmCreate creates or truncates the file under an exclusive lock.
    TFileStream f(FileName, fmCreate);
    SaveToStream(f);
}

// ---- TReadOnlyMemoryStream

int32_t TReadOnlyMemoryStream::Read(void* Buffer, int32_t Count) {
    if (Count <= 0 || FPosition >= FSize) return 0;
    size_t n = std::min(static_cast<size_t>(Count), FSize - FPosition);
    std::memcpy(Buffer, FData + FPosition, n);
    FPosition += n;
    return static_cast<int32_t>(n);
}

int32_t TReadOnlyMemoryStream::Write(const void*, int32_t) { throw EStreamError("Can't write to a read-only stream"); }

int64_t TReadOnlyMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    int64_t base = Origin == TSeekOrigin::soBeginning ? 0
                   : Origin == TSeekOrigin::soCurrent ? static_cast<int64_t>(FPosition)
                                                       : static_cast<int64_t>(FSize);
    int64_t p = std::max<int64_t>(0, base + Offset);
    FPosition = static_cast<size_t>(p);
    return p;
}

void TReadOnlyMemoryStream::SetSize(int64_t) { throw EStreamError("Can't write to a read-only stream"); }

// ---- TFileStream

namespace {

std::string SystemReason(int err) { return std::strerror(err); }

// Sharing codes are approximated with advisory whole-file locks: a mode that denies others
// writing takes an exclusive lock when it writes itself and a shared lock when it only reads.
int LockFor(uint16_t mode) {
    // fmCreate is compared as a whole value before the share bits (mask 0xF0) and access bits
    // (mask 3) are split. Example: fmOpenReadWrite|fmShareExclusive, as ReplaceFileSafely uses,
    // gives LOCK_EX; a share code not listed gives 0, no lock.
    if (mode == fmCreate) return LOCK_EX;
    uint16_t share = mode & 0xF0;
    uint16_t access = mode & 3;
    switch (share) {
        case fmShareExclusive:
        case fmShareDenyRead:
            return LOCK_EX;
        case fmShareDenyWrite:
            return access == fmOpenRead ? LOCK_SH : LOCK_EX;
        default:
            return 0;
    }
}

}  // namespace

TFileStream::TFileStream(const std::string& FileName, uint16_t Mode) : FFileName(FileName) {
    if (Mode == fmCreate) {
        FHandle = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (FHandle < 0)
            throw EFCreateError(Format("Cannot create file \"%s\". %s", FileName.c_str(), SystemReason(errno).c_str()));
    } else {
        int flags = (Mode & 3) == fmOpenWrite ? O_WRONLY : (Mode & 3) == fmOpenReadWrite ? O_RDWR : O_RDONLY;
        FHandle = ::open(FileName.c_str(), flags | O_CLOEXEC);
        if (FHandle < 0)
            throw EFOpenError(Format("Cannot open file \"%s\". %s", FileName.c_str(), SystemReason(errno).c_str()));
        struct stat st {};
        // On POSIX, opening a directory read-only succeeds, so directories are rejected here with
        // the EISDIR reason.
        if (::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(FHandle);
            FHandle = -1;
            throw EFOpenError(Format("Cannot open file \"%s\". %s", FileName.c_str(), SystemReason(EISDIR).c_str()));
        }
    }
    // LOCK_NB makes a lock held elsewhere fail at once instead of waiting. The descriptor is
    // closed here because a constructor that throws never runs the destructor.
    if (int lock = LockFor(Mode); lock != 0 && ::flock(FHandle, lock | LOCK_NB) != 0) {
        int err = errno;
        ::close(FHandle);
        FHandle = -1;
        const char* fmt = Mode == fmCreate ? "Cannot create file \"%s\". %s" : "Cannot open file \"%s\". %s";
        std::string msg = Format(fmt, FileName.c_str(),
                                 err == EWOULDBLOCK ? "The file is in use by another program." : SystemReason(err).c_str());
        if (Mode == fmCreate) throw EFCreateError(msg);
        throw EFOpenError(msg);
    }
}

TFileStream::~TFileStream() {
    if (FHandle >= 0) ::close(FHandle);
}

int32_t TFileStream::Read(void* Buffer, int32_t Count) {
    if (Count <= 0) return 0;
    size_t done = 0;
    while (done < static_cast<size_t>(Count)) {
        ssize_t n = ::read(FHandle, static_cast<char*>(Buffer) + done, static_cast<size_t>(Count) - done);
        // An interrupted call is retried, while end of file or any other error stops the loop. The
        // bytes done so far are returned, so ReadBuffer can detect the shortfall.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int32_t>(done);
}

int32_t TFileStream::Write(const void* Buffer, int32_t Count) {
    if (Count <= 0) return 0;
    size_t done = 0;
    while (done < static_cast<size_t>(Count)) {
        ssize_t n = ::write(FHandle, static_cast<const char*>(Buffer) + done, static_cast<size_t>(Count) - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int32_t>(done);
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    int whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET : Origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
    off_t r = ::lseek(FHandle, static_cast<off_t>(Offset), whence);
    return r < 0 ? -1 : static_cast<int64_t>(r);
}

int64_t TFileStream::GetSize() {
    struct stat st {};
    if (::fstat(FHandle, &st) != 0) return 0;
    return static_cast<int64_t>(st.st_size);
}

void TFileStream::SetSize(int64_t NewSize) {
    int64_t pos = Position();
    if (::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
        throw EStreamError(Format("Cannot set the size of \"%s\". %s", FFileName.c_str(), SystemReason(errno).c_str()));
    // ftruncate leaves the file offset alone, so a position past the new end is pulled back to it.
    if (pos > NewSize) Seek(NewSize, TSeekOrigin::soBeginning);
}

// Returns false rather than throwing; ReplaceFileSafely turns that into EWriteError.
bool TFileStream::Flush() { return ::fsync(FHandle) == 0; }

bool FileExists(const std::string& FileName) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts, while directories and
    // dangling links do not.
    return ::stat(FileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace kvd

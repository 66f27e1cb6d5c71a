/*
 * Splits an RVF stream into lines for the reader. TRVFLineReader keeps a view of bytes at hand,
 * refilled from the stream in pieces by Have. ReadLine cuts the next line in the shape that Mode
 * names, and SkipTerminator then consumes the separator and moves Mode on. The caller alternates
 * the two calls and may change Mode between them to announce binary or UTF-16 lines. Three helpers
 * convert bodies between bytes and hexadecimal text.
 */
#include "rvf/RVFLines.h"

#include <algorithm>
#include <cstring>

namespace kvd {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// Only the bytes from the current position to the end are counted. A size at or before the
// position leaves nothing to read.
TRVFLineReader::TRVFLineReader(TStream& Stream) : FStream(&Stream) {
    const int64_t size = Stream.Size() - Stream.Position();
    FUnread = size > 0 ? static_cast<uint64_t>(size) : 0;
}

// Each round drops the consumed prefix and appends at least 256 KiB, or what Count still needs,
// capped by the unread rest, until Count bytes lie past FPos. Erasing and growing FPiece can move
// its storage, so views returned earlier are no longer valid. A buffer-only reader just answers
// whether the bytes are there.
bool TRVFLineReader::Have(size_t Count) {
    while (FBuf.size() - FPos < Count) {
        if (!FStream || FUnread == 0) return false;
        // The bytes already read go; what remains of the current line moves to the front.
        FPiece.erase(0, FPos);
        FDropped += FPos;
        FPos = 0;
        constexpr size_t kPiece = 256 * 1024;
        const size_t want = std::max(kPiece, Count - FPiece.size());
        const size_t take = static_cast<size_t>(std::min<uint64_t>(FUnread, want));
        const size_t old = FPiece.size();
        FPiece.resize(old + take);
        // A stream that cannot deliver what its size says (a damaged container) raises EReadError: the
        // read fails rather than end early with what looks like a whole document.
        for (size_t got = 0; got < take;) {
            // ReadBuffer takes a 32-bit count, so large takes are read in chunks of at most 2^30
            // bytes.
            const int32_t chunk = static_cast<int32_t>(std::min<size_t>(take - got, size_t(1) << 30));
            FStream->ReadBuffer(FPiece.data() + old + got, chunk);
            got += static_cast<size_t>(chunk);
        }
        FUnread -= take;
        FBuf = FPiece;
    }
    return true;
}

bool TRVFLineReader::ReadLine(std::string_view& Line) {
    switch (Mode) {
        case TRVFLineMode::Text:
        case TRVFLineMode::BinaryFollows:
        case TRVFLineMode::UnicodeFollows: {
            size_t len = 0;
            // A line ends at CR, LF, a zero byte or the end of the data, and the terminator is
            // left for SkipTerminator. When the scan reaches the end of the bytes at hand, Have
            // asks for one byte more than the line so far, and the scan resumes at the old end.
            for (;;) {
                const size_t n = FBuf.size();
                size_t end = FPos + len;
                while (end < n && FBuf[end] != '\r' && FBuf[end] != '\n' && FBuf[end] != '\0') ++end;
                len = end - FPos;
                if (end < n || !Have(len + 1)) break;
            }
            Line = FBuf.substr(FPos, len);
            FPos += len;
            return true;
        }
        case TRVFLineMode::Binary: {
            if (!Have(4)) return false;
            uint32_t raw;
            std::memcpy(&raw, FBuf.data() + FPos, 4);
            const int32_t count = static_cast<int32_t>(raw);
            // The count is taken as stored; one that cannot be satisfied from the data ends the read (before
            // anything is read for it).
            if (count < 0 || static_cast<uint64_t>(count) > FBuf.size() - FPos - 4 + FUnread) return false;
            if (!Have(4 + static_cast<size_t>(count))) return false;
            Line = FBuf.substr(FPos + 4, static_cast<size_t>(count));
            FPos += 4 + static_cast<size_t>(count);
            return true;
        }
        case TRVFLineMode::Unicode:
        case TRVFLineMode::LastUnicode: {
            size_t len = 0;
            for (;;) {
                const size_t n = FBuf.size();
                size_t end = FPos + len;
                bool ended = false;
                // Scans two bytes at a time for U+2029 (bytes 29 20) or a zero unit. A line with
                // no terminator takes every remaining whole unit.
                while (n - end >= 2) {
                    const unsigned lo = static_cast<unsigned char>(FBuf[end]);
                    const unsigned hi = static_cast<unsigned char>(FBuf[end + 1]);
                    if ((lo == 0x29 && hi == 0x20) || (lo == 0 && hi == 0)) {
                        ended = true;
                        break;
                    }
                    end += 2;
                }
                len = end - FPos;
                if (ended || !Have(len + 2)) break;
            }
            Line = FBuf.substr(FPos, len);
            // A lone byte at the very end is no code unit; it is passed over.
            FPos = (FBuf.size() - FPos - len == 1) ? FBuf.size() : FPos + len;
            return true;
        }
    }
    return false;
}

bool TRVFLineReader::SkipTerminator() {
    switch (Mode) {
        case TRVFLineMode::Text:
            // CR and LF are each optional, so CR LF, CR, LF or nothing all end a text line. A zero
            // byte is not consumed.
            if (Have(1) && FBuf[FPos] == '\r') ++FPos;
            if (Have(1) && FBuf[FPos] == '\n') ++FPos;
            return true;
        case TRVFLineMode::BinaryFollows:
        case TRVFLineMode::UnicodeFollows:
            // A line that announces binary or UTF-16 data needs an exact CR LF; anything else
            // fails the read.
            if (!Have(2) || FBuf[FPos] != '\r' || FBuf[FPos + 1] != '\n') return false;
            FPos += 2;
            Mode = Mode == TRVFLineMode::BinaryFollows ? TRVFLineMode::Binary : TRVFLineMode::Unicode;
            return true;
        case TRVFLineMode::Binary:
            // A binary line has no terminator, since its count already delimits it.
            Mode = TRVFLineMode::Text;
            return true;
        case TRVFLineMode::Unicode:
        case TRVFLineMode::LastUnicode:
            if (Have(2) && FBuf[FPos] == 0x29 && FBuf[FPos + 1] == 0x20) FPos += 2;
            if (Mode == TRVFLineMode::LastUnicode) Mode = TRVFLineMode::Text;
            return true;
    }
    return false;
}

// All pairs are checked before Bytes is assigned, so Bytes is unchanged on failure; "a0FF" gives
// the bytes 0xA0 0xFF.
bool RVFHexToBytes(std::string_view Hex, std::string& Bytes) {
    if (Hex.size() % 2 != 0) return false;
    std::string out(Hex.size() / 2, '\0');
    for (size_t i = 0; i < out.size(); ++i) {
        const int h = HexDigit(Hex[2 * i]), l = HexDigit(Hex[2 * i + 1]);
        if (h < 0 || l < 0) return false;
        out[i] = static_cast<char>(h * 16 + l);
    }
    Bytes = std::move(out);
    return true;
}

// Example: "41zz42" gives the single byte 0x41, and "414" gives "".
std::string RVFHexToBytesLenient(std::string_view Hex) {
    if (Hex.size() % 2 != 0) return std::string();
    std::string out;
    out.reserve(Hex.size() / 2);
    for (size_t i = 0; i + 1 < Hex.size(); i += 2) {
        const int h = HexDigit(Hex[i]), l = HexDigit(Hex[i + 1]);
        if (h < 0 || l < 0) break;
        out.push_back(static_cast<char>(h * 16 + l));
    }
    return out;
}

// Inverse of RVFHexToBytes: always upper case and exactly twice the input length.
std::string RVFBytesToHex(std::string_view Bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out(Bytes.size() * 2, '\0');
    for (size_t i = 0; i < Bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(Bytes[i]);
        out[2 * i] = digits[b >> 4];
        out[2 * i + 1] = digits[b & 15];
    }
    return out;
}

}  // namespace kvd

#include "rvf/RVFLines.h"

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

bool TRVFLineReader::ReadLine(std::string_view& Line) {
    const size_t n = FBuf.size();
    switch (Mode) {
        case TRVFLineMode::Text:
        case TRVFLineMode::BinaryFollows:
        case TRVFLineMode::UnicodeFollows: {
            size_t end = FPos;
            while (end < n && FBuf[end] != '\r' && FBuf[end] != '\n' && FBuf[end] != '\0') ++end;
            Line = FBuf.substr(FPos, end - FPos);
            FPos = end;
            return true;
        }
        case TRVFLineMode::Binary: {
            if (n - FPos < 4) return false;
            uint32_t raw;
            std::memcpy(&raw, FBuf.data() + FPos, 4);
            const int32_t count = static_cast<int32_t>(raw);
            // The count is taken as stored; one that cannot be satisfied from the buffer ends the read.
            if (count < 0 || static_cast<size_t>(count) > n - FPos - 4) return false;
            Line = FBuf.substr(FPos + 4, static_cast<size_t>(count));
            FPos += 4 + static_cast<size_t>(count);
            return true;
        }
        case TRVFLineMode::Unicode:
        case TRVFLineMode::LastUnicode: {
            size_t end = FPos;
            while (n - end >= 2) {
                const unsigned lo = static_cast<unsigned char>(FBuf[end]);
                const unsigned hi = static_cast<unsigned char>(FBuf[end + 1]);
                if ((lo == 0x29 && hi == 0x20) || (lo == 0 && hi == 0)) break;
                end += 2;
            }
            Line = FBuf.substr(FPos, end - FPos);
            // A lone byte at the very end is no code unit; it is passed over.
            FPos = (n - end == 1) ? n : end;
            return true;
        }
    }
    return false;
}

bool TRVFLineReader::SkipTerminator() {
    const size_t n = FBuf.size();
    switch (Mode) {
        case TRVFLineMode::Text:
            if (FPos < n && FBuf[FPos] == '\r') ++FPos;
            if (FPos < n && FBuf[FPos] == '\n') ++FPos;
            return true;
        case TRVFLineMode::BinaryFollows:
        case TRVFLineMode::UnicodeFollows:
            if (n - FPos < 2 || FBuf[FPos] != '\r' || FBuf[FPos + 1] != '\n') return false;
            FPos += 2;
            Mode = Mode == TRVFLineMode::BinaryFollows ? TRVFLineMode::Binary : TRVFLineMode::Unicode;
            return true;
        case TRVFLineMode::Binary:
            Mode = TRVFLineMode::Text;
            return true;
        case TRVFLineMode::Unicode:
        case TRVFLineMode::LastUnicode:
            if (n - FPos >= 2 && FBuf[FPos] == 0x29 && FBuf[FPos + 1] == 0x20) FPos += 2;
            if (Mode == TRVFLineMode::LastUnicode) Mode = TRVFLineMode::Text;
            return true;
    }
    return false;
}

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

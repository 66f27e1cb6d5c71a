#pragma once
// Line splitting of RVF streams: text lines, length-prefixed binary lines and UTF-16 lines, with the
// terminator rules that steer the switch from one shape to the next; plus the hexadecimal body form.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Streams.h"

namespace kvd {

// How the next line is read and what follows it.
enum class TRVFLineMode {
    Text,            // text line; then one CR if present, then one LF if present
    BinaryFollows,   // text line; then exactly CR LF, and the next line is binary
    Binary,          // 32-bit little-endian count + bytes; then text lines again
    UnicodeFollows,  // text line; then exactly CR LF, and the next lines are UTF-16
    Unicode,         // UTF-16LE up to U+2029, a zero unit or the end; then U+2029 if present
    LastUnicode,     // after the last UTF-16 line of a record: U+2029 if present, then text lines
};

// Walks a buffer held elsewhere, or the rest of a stream a piece at a time (so that a long document is
// never held twice, as bytes and as items: at most one piece and the line being read are at hand); never
// reads outside it. Every method that can meet damaged data answers false instead of raising; a stream
// that fails to deliver its bytes raises its read error. A line returned stays valid until the next call.
class TRVFLineReader {
public:
    explicit TRVFLineReader(std::string_view Buffer) : FBuf(Buffer) {}
    // From Stream's position to its end.
    explicit TRVFLineReader(TStream& Stream);
    bool AtEnd() { return !Have(1); }
    // Bytes consumed so far.
    size_t Position() const { return FDropped + FPos; }
    TRVFLineMode Mode = TRVFLineMode::Text;

    // Reads one line in the current mode. False for a binary line whose count is negative or runs past the
    // end of the data.
    bool ReadLine(std::string_view& Line);
    // Steps over the terminator of the line just read, according to the mode (which the caller may have
    // changed while processing the line). False when CR LF is required and missing.
    bool SkipTerminator();

private:
    // Whether Count bytes are at hand after the position, reading more of the stream if need be.
    bool Have(size_t Count);

    std::string_view FBuf;  // the bytes at hand
    size_t FPos = 0;
    TStream* FStream = nullptr;
    std::string FPiece;       // a stream's bytes at hand (FBuf views them)
    size_t FDropped = 0;      // bytes of the stream dropped from the front of FPiece
    uint64_t FUnread = 0;     // bytes of the stream not read yet
};

// Decodes hexadecimal text (either case). False for odd length or a character outside 0-9, A-F.
bool RVFHexToBytes(std::string_view Hex, std::string& Bytes);
// The Unicode-text reading of hexadecimal: odd length gives "", otherwise decoding stops at the first
// invalid pair and keeps the bytes before it.
std::string RVFHexToBytesLenient(std::string_view Hex);
// Upper-case hexadecimal, two digits per byte.
std::string RVFBytesToHex(std::string_view Bytes);

}  // namespace kvd

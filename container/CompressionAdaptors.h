#pragma once
// Block compression by container mode: zlib, libbz2 and the PPM coder behind one pair of functions that
// never raise.
#include <cstdint>
#include <vector>

#include "platform/Exceptions.h"

namespace kvd {

using TECLCompressionMode = uint8_t;
constexpr TECLCompressionMode ecmNone = 0;
constexpr TECLCompressionMode ecmZlibFast = 1;
constexpr TECLCompressionMode ecmZlibNormal = 2;
constexpr TECLCompressionMode ecmPpmNormal = 3;
constexpr TECLCompressionMode ecmPpmMax = 4;
constexpr TECLCompressionMode ecmZlibMax = 5;
constexpr TECLCompressionMode ecmPpmFast = 6;
constexpr TECLCompressionMode ecmBzip2Fast = 7;
constexpr TECLCompressionMode ecmBzip2Normal = 8;
constexpr TECLCompressionMode ecmBzip2Max = 9;

// Raised inside the adaptors and turned into a false result by CompressBlock / DecompressBlock.
class ECompressionError : public Exception {
public:
    using Exception::Exception;
};
class EDecompressionError : public Exception {
public:
    using Exception::Exception;
};
class EBZCompressionError : public Exception {
public:
    using Exception::Exception;
};
class EBZDecompressionError : public Exception {
public:
    using Exception::Exception;
};
class EBZip2Error : public Exception {
public:
    using Exception::Exception;
};

// Uncompressed bytes per block for a mode.
int32_t BlockSizeFor(TECLCompressionMode Mode);

// A decompressed block never grows beyond this many bytes, whatever its stored bytes claim.
constexpr int32_t kMaxBlockOutput = 256 << 20;

// Compresses Length bytes; the output length is the block's stored size. False on any failure,
// for an empty input and for modes above 9.
bool CompressBlock(const uint8_t* Input, int32_t Length, TECLCompressionMode Mode,
                   std::vector<uint8_t>& Output);

// Decompresses a block whose plain size is ExpectedLength. False on any failure. With KeepPartialOutput
// set, Output holds what a failed zlib or bzip2 decompression produced before it failed.
bool DecompressBlock(const uint8_t* Input, int32_t Length, int32_t ExpectedLength, TECLCompressionMode Mode,
                     bool KeepPartialOutput, std::vector<uint8_t>& Output);

}  // namespace kvd

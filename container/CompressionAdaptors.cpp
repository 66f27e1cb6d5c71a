/*
 * Maps each container compression mode (0 to 9) to a stored, zlib, bzip2 or PPM coding through the
 * kModes table, with CompressBlock and DecompressBlock as the entry points. The per-library
 * helpers grow a std::vector output as the stream needs, throw typed exceptions on library errors,
 * and end the library stream before returning or rethrowing. The two public functions catch every
 * exception and report failure as false. After a failure, Output is empty unless partial
 * decompressed output was asked for. Decompression growth is capped at kMaxBlockOutput through
 * Grow.
 */
#include "container/CompressionAdaptors.h"

#include <bzlib.h>
#include <zlib.h>

#include <cstring>

#include "container/PPM.h"

namespace kvd {

namespace {

// One row of the mode table: Kind picks the coder, and BlockSize is the uncompressed block length
// that BlockSizeFor returns for the mode.
struct TModeInfo {
    enum { None, Zlib, Ppm, Bzip2 } Kind;
    int Parameter;  // zlib level, bzip2 block size (x 100 kB) or PPM model order
    int MemoryMiB;  // PPM only
    int32_t BlockSize;
};

// Indexed directly by the mode number, so row order must match the ecm constants; for example, row
// 3 is PPM order 5 with 25 MiB and row 7 is bzip2 with 200 kB blocks. Every bounds check elsewhere
// is "Mode > 9" against these ten rows.
const TModeInfo kModes[10] = {
    {TModeInfo::None, 0, 0, 1048576},  {TModeInfo::Zlib, 1, 0, 524288},    {TModeInfo::Zlib, 5, 0, 1048576},
    {TModeInfo::Ppm, 5, 25, 1048576},  {TModeInfo::Ppm, 13, 100, 1572864}, {TModeInfo::Zlib, 9, 0, 1572864},
    {TModeInfo::Ppm, 2, 10, 524288},   {TModeInfo::Bzip2, 2, 0, 524288},   {TModeInfo::Bzip2, 6, 0, 1048576},
    {TModeInfo::Bzip2, 9, 0, 1572864},
};

size_t RoundUp256(size_t n) { return (n + 255) / 256 * 256; }

// Starting size for compressed output is the input plus a tenth plus 12, rounded up to 256; for
// 1000 bytes that is 1112, rounded to 1280. Incompressible data can still outgrow it, and the
// loops handle that by adding 256 bytes at a time.
size_t InitialCompressedSize(int32_t n) { return RoundUp256(size_t(n) + size_t(n) / 10 + 12); }

void ZlibCompress(const uint8_t* in, int32_t n, int level, std::vector<uint8_t>& out) {
    out.resize(InitialCompressedSize(n));
    z_stream z{};
    // Window bits 15 with memory level 8 selects the standard zlib-wrapped format, which
    // inflateInit in ZlibDecompress expects.
    if (deflateInit2(&z, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw ECompressionError("error");
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = uInt(n);
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    for (;;) {
        int rc = deflate(&z, Z_FINISH);
        if (rc == Z_STREAM_END) break;
        // A buffer error with a full output only means deflate had no room to make progress, so
        // the loop falls through to growing the buffer; any other negative code is fatal.
        if (rc < 0 && !(rc == Z_BUF_ERROR && z.avail_out == 0)) {
            deflateEnd(&z);
            throw ECompressionError("error");
        }
        // Resizing may reallocate, so next_out is rebuilt from the count already written rather
        // than kept as a pointer.
        size_t used = out.size() - z.avail_out;
        out.resize(out.size() + 256);
        z.next_out = out.data() + used;
        z.avail_out = uInt(out.size() - used);
    }
    size_t total = z.total_out;
    deflateEnd(&z);
    out.resize(total);
}

void Bzip2Compress(const uint8_t* in, int32_t n, int blockSize, std::vector<uint8_t>& out) {
    out.resize(InitialCompressedSize(n));
    bz_stream b{};
    int rc = BZ2_bzCompressInit(&b, blockSize, 0, 0);
    if (rc != BZ_OK) throw EBZCompressionError(Format("error %d", rc));
    b.next_in = reinterpret_cast<char*>(const_cast<uint8_t*>(in));
    b.avail_in = unsigned(n);
    b.next_out = reinterpret_cast<char*>(out.data());
    b.avail_out = unsigned(out.size());
    for (;;) {
        rc = BZ2_bzCompress(&b, BZ_FINISH);
        if (rc == BZ_STREAM_END) break;
        if (rc < 0) {
            BZ2_bzCompressEnd(&b);
            throw EBZCompressionError(Format("error %d", rc));
        }
        // With space still left the loop simply calls again; the buffer grows by 256 bytes only
        // once it is full.
        if (b.avail_out == 0) {
            size_t used = out.size();
            out.resize(out.size() + 256);
            b.next_out = reinterpret_cast<char*>(out.data() + used);
            b.avail_out = 256;
        }
    }
    // bzip2 splits its output count into two 32-bit halves, which are joined here into one size.
    size_t total = (size_t(b.total_out_hi32) << 32) | b.total_out_lo32;
    BZ2_bzCompressEnd(&b);
    out.resize(total);
}

// Grows the output by Step bytes, refusing to pass the per-block output limit.
void Grow(std::vector<uint8_t>& out, size_t used, size_t step) {
    if (used + step > size_t(kMaxBlockOutput)) throw EDecompressionError("error");
    out.resize(used + step);
}

void ZlibDecompress(const uint8_t* in, int32_t n, int32_t expected, bool keepPartial,
                    std::vector<uint8_t>& out) {
    // The growth step is the compressed length rounded up to 256, so a 3000-byte input grows the
    // output 3072 bytes at a time once the expected length is exceeded.
    const size_t step = RoundUp256(size_t(n));
    // Starting at the expected length means a block that decodes exactly to its recorded size
    // never reallocates.
    out.resize(expected > 0 ? size_t(expected) : step);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw EDecompressionError("error");
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = uInt(n);
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    try {
        for (;;) {
            int rc = inflate(&z, Z_NO_FLUSH);
            if (rc == Z_STREAM_END) break;
            // A negative code includes the buffer error of a stream cut short; a preset dictionary
            // can never be supplied, so asking for one is a failure too.
            if (rc < 0 || rc == Z_NEED_DICT) throw EDecompressionError("error");
            // Grow throws once the limit would be passed; the catch below still ends the stream
            // and trims Output to what was produced.
            if (z.avail_out == 0) {
                size_t used = out.size();
                Grow(out, used, step);
                z.next_out = out.data() + used;
                z.avail_out = uInt(step);
            }
        }
    } catch (...) {
        size_t total = z.total_out;
        inflateEnd(&z);
        if (keepPartial)
            out.resize(total);
        else
            out.clear();
        throw;
    }
    size_t total = z.total_out;
    inflateEnd(&z);
    out.resize(total);
}

void Bzip2Decompress(const uint8_t* in, int32_t n, int32_t expected, bool keepPartial,
                     std::vector<uint8_t>& out) {
    const size_t step = RoundUp256(size_t(n));
    out.resize(expected > 0 ? size_t(expected) : step);
    bz_stream b{};
    int rc = BZ2_bzDecompressInit(&b, 0, 0);
    if (rc != BZ_OK) throw EBZDecompressionError(Format("error %d", rc));
    b.next_in = reinterpret_cast<char*>(const_cast<uint8_t*>(in));
    b.avail_in = unsigned(n);
    b.next_out = reinterpret_cast<char*>(out.data());
    b.avail_out = unsigned(out.size());
    auto total = [&] { return (size_t(b.total_out_hi32) << 32) | b.total_out_lo32; };
    try {
        for (;;) {
            rc = BZ2_bzDecompress(&b);
            if (rc == BZ_STREAM_END) break;
            if (rc < 0) throw EBZDecompressionError(Format("error %d", rc));
            // Output space is refilled before the input check, so a call that stops with both
            // sides used up gets room to flush instead of being taken for a cut-short block.
            if (b.avail_out == 0) {
                size_t used = out.size();
                Grow(out, used, step);
                b.next_out = reinterpret_cast<char*>(out.data() + used);
                b.avail_out = unsigned(step);
            } else if (b.avail_in == 0) {
                // Input used up before the end of the stream: the block was cut short.
                throw EBZDecompressionError(Format("error %d", BZ_UNEXPECTED_EOF));
            }
        }
    } catch (...) {
        size_t t = total();
        BZ2_bzDecompressEnd(&b);
        if (keepPartial)
            out.resize(t);
        else
            out.clear();
        throw;
    }
    size_t t = total();
    BZ2_bzDecompressEnd(&b);
    out.resize(t);
}

}  // namespace

int32_t BlockSizeFor(TECLCompressionMode Mode) { return Mode <= 9 ? kModes[Mode].BlockSize : 1048576; }

bool CompressBlock(const uint8_t* Input, int32_t Length, TECLCompressionMode Mode,
                   std::vector<uint8_t>& Output) {
    Output.clear();
    // A zero or negative length and unknown modes fail before any coder runs, leaving Output
    // empty.
    if (Length <= 0 || Mode > 9) return false;
    const TModeInfo& m = kModes[Mode];
    try {
        switch (m.Kind) {
            case TModeInfo::None:
                Output.assign(Input, Input + Length);
                break;
            case TModeInfo::Zlib:
                ZlibCompress(Input, Length, m.Parameter, Output);
                break;
            case TModeInfo::Bzip2:
                Bzip2Compress(Input, Length, m.Parameter, Output);
                break;
            case TModeInfo::Ppm: {
                Output.resize(size_t(PpmOutputBound(Length)));
                int32_t n = PpmEncodeBlock(Input, Length, Output.data(), m.Parameter, m.MemoryMiB);
                // PPM returns its written length; a non-positive value or one beyond the bound
                // leaves Output empty, so the final check returns false.
                Output.resize(n > 0 && n <= PpmOutputBound(Length) ? size_t(n) : 0);
                break;
            }
        }
    } catch (...) {
        Output.clear();
        return false;
    }
    return !Output.empty();
}

bool DecompressBlock(const uint8_t* Input, int32_t Length, int32_t ExpectedLength, TECLCompressionMode Mode,
                     bool KeepPartialOutput, std::vector<uint8_t>& Output) {
    Output.clear();
    // ExpectedLength must lie in 1..kMaxBlockOutput. Length may be zero, but an empty stored block
    // then yields empty output and returns false.
    if (ExpectedLength < 1 || ExpectedLength > kMaxBlockOutput || Mode > 9 || Length < 0) return false;
    const TModeInfo& m = kModes[Mode];
    try {
        switch (m.Kind) {
            case TModeInfo::None:
                // Stored blocks copy Length bytes unchanged; ExpectedLength is range-checked above
                // but not compared with this copy's size.
                Output.assign(Input, Input + Length);
                break;
            case TModeInfo::Zlib:
                ZlibDecompress(Input, Length, ExpectedLength, KeepPartialOutput, Output);
                break;
            case TModeInfo::Bzip2:
                Bzip2Decompress(Input, Length, ExpectedLength, KeepPartialOutput, Output);
                break;
            case TModeInfo::Ppm: {
                Output.resize(size_t(ExpectedLength));
                int32_t n = PpmDecodeBlock(Input, Length, Output.data(), ExpectedLength);
                // A PPM result outside 1..ExpectedLength leaves Output empty and so returns false.
                Output.resize(n > 0 && n <= ExpectedLength ? size_t(n) : 0);
                break;
            }
        }
    } catch (...) {
        // The zlib and bzip2 helpers have already trimmed Output to their partial result before
        // rethrowing, so with KeepPartialOutput set it is left as it is.
        if (!KeepPartialOutput) Output.clear();
        return false;
    }
    return !Output.empty();
}

}  // namespace kvd

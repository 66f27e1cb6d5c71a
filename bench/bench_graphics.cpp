// Pictures load by checking their stream form and decode only when first drawn: loading a document with
// pictures headless costs the check, not the decode. These compare the two for a 1024x768 picture.
#include <benchmark/benchmark.h>

#include "platform/JpegImage.h"
#include "platform/PngImage.h"
#include "tests/platform/GraphicsTestImages.h"

namespace {

// Builds a 1024x768 opaque gradient: red follows x, green follows y and blue follows x+y, each
// masked to 0..255 so the pattern repeats every 256 pixels; pixel (300, 10) gives red 44, green
// 10, blue 54, i.e. 0xFF2C0A36.
kvd::TRasterImage Gradient() {
    kvd::TRasterImage img(1024, 768);
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            img.SetPixel(x, y, 0xFF000000u | ((x & 255) << 16) | ((y & 255) << 8) | ((x + y) & 255));
    return img;
}

template <class T>
void Load(benchmark::State& State, const std::string& Bytes) {
    // Only Width() is read, so the timed work never asks for the pixels.
    for (auto _ : State) {
        T g;
        g.LoadFromBytes(Bytes);
        benchmark::DoNotOptimize(g.Width());
    }
    // Throughput is counted in encoded input bytes, so formats compare by stream size, not by
    // pixel count.
    State.SetBytesProcessed(State.iterations() * int64_t(Bytes.size()));
}

template <class T>
void LoadAndDecode(benchmark::State& State, const std::string& Bytes) {
    for (auto _ : State) {
        T g;
        g.LoadFromBytes(Bytes);
        // Raster() asks for the pixels, which forces the decode inside the timed loop.
        benchmark::DoNotOptimize(g.Raster());
    }
    State.SetBytesProcessed(State.iterations() * int64_t(Bytes.size()));
}

const std::string& Jpeg() {
    // Function-local statics are encoded once, on the first call, which runs before the timed
    // loop, so encoding is never timed.
    static const std::string bytes = kvd::test::MakeJpeg(1024, 768, 120, 60, 200);
    return bytes;
}
const std::string& Png() {
    // PNG and BMP encode the same gradient, so they differ only in stream format.
    static const std::string bytes = kvd::test::MakePng(Gradient());
    return bytes;
}
const std::string& Bmp() {
    static const std::string bytes = kvd::test::MakeBmp(Gradient());
    return bytes;
}

void BM_JpegLoad(benchmark::State& s) { Load<kvd::TJPEGImage>(s, Jpeg()); }
void BM_JpegLoadAndDecode(benchmark::State& s) { LoadAndDecode<kvd::TJPEGImage>(s, Jpeg()); }
void BM_PngLoad(benchmark::State& s) { Load<kvd::TPNGObject>(s, Png()); }
void BM_PngLoadAndDecode(benchmark::State& s) { LoadAndDecode<kvd::TPNGObject>(s, Png()); }
void BM_BmpLoad(benchmark::State& s) { Load<kvd::TBitmap>(s, Bmp()); }
void BM_BmpLoadAndDecode(benchmark::State& s) { LoadAndDecode<kvd::TBitmap>(s, Bmp()); }

BENCHMARK(BM_JpegLoad);
BENCHMARK(BM_JpegLoadAndDecode);
BENCHMARK(BM_PngLoad);
BENCHMARK(BM_PngLoadAndDecode);
BENCHMARK(BM_BmpLoad);
BENCHMARK(BM_BmpLoadAndDecode);

}  // namespace

BENCHMARK_MAIN();

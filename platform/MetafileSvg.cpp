/*
 * Turns metafile bytes into SVG text: enhanced metafiles through libemf2svg, placeable Windows
 * metafiles through libwmf's SVG device. Both functions give the library the requested size,
 * raised to at least 1, and raise EInvalidGraphic when the library reports failure or produces no
 * output. The libwmf path runs under a static mutex, so conversions of that kind happen one after
 * another.
 */
#include "platform/MetafileSvg.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

extern "C" {
#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>
}

#include "platform/Exceptions.h"

namespace kvd {

namespace {

constexpr const char* kMetafileMessage = "Metafile is not valid";

// Converted SVG documents are scaled by the drawing side; this only sets the document's nominal size.
int Positive(int v) { return v > 0 ? v : 1; }

}  // namespace

std::string EnhancedMetafileToSvg(std::string_view Emf, int Width, int Height) {
    std::vector<char> contents(Emf.begin(), Emf.end());
    generatorOptions options{};
    char ns[] = "";
    options.nameSpace = ns;
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    // Positive turns zero or negative sizes into 1.
    options.imgWidth = Positive(Width);
    options.imgHeight = Positive(Height);
    char* out = nullptr;
    size_t length = 0;
    const int ok = emf2svg(contents.data(), contents.size(), &out, &length, &options);
    std::string svg;
    // The library's buffer is copied and freed whether or not the conversion succeeded.
    if (out) {
        svg.assign(out, length);
        std::free(out);
    }
    // A failure code and an empty document are both refused.
    if (!ok || svg.empty()) throw EInvalidGraphic(kMetafileMessage);
    return svg;
}

std::string WindowsMetafileToSvg(std::string_view Wmf, int Width, int Height) {
    // The library keeps global font state: one conversion at a time.
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    wmfAPI_Options options;
    // Zeroing leaves every option except function unset; the flags tell the library which fields
    // to read.
    std::memset(&options, 0, sizeof options);
    options.function = wmf_svg_function;
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    wmfAPI* api = nullptr;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api) wmf_api_destroy(api);
        throw EInvalidGraphic(kMetafileMessage);
    }
    std::vector<unsigned char> bytes(Wmf.begin(), Wmf.end());
    std::string svg;
    bool ok = false;
    wmfD_Rect bbox;
    // wmf_scan computes the bounding box that the device and wmf_play use afterwards.
    if (wmf_mem_open(api, bytes.data(), static_cast<long>(bytes.size())) == wmf_E_None &&
        wmf_scan(api, 0, &bbox) == wmf_E_None) {
        wmf_svg_t* device = WMF_SVG_GetData(api);
        device->out = wmf_stream_create(api, nullptr);
        // The description array lives only inside this block, so the device's pointer to it is
        // cleared before the block ends and before the api is destroyed.
        char description[] = "metafile";
        device->Description = description;
        device->bbox = bbox;
        device->width = static_cast<unsigned int>(Positive(Width));
        device->height = static_cast<unsigned int>(Positive(Height));
        device->flags |= WMF_SVG_INLINE_IMAGES;
        ok = wmf_play(api, 0, &bbox) == wmf_E_None;
        char* buffer = nullptr;
        unsigned long length = 0;
        // The stream hands back its buffer when destroyed; it is copied before wmf_api_destroy
        // releases that memory.
        if (device->out) wmf_stream_destroy(api, device->out, &buffer, &length);
        // The buffer belongs to the library's memory, which wmf_api_destroy frees.
        if (buffer) svg.assign(buffer, length);
        device->Description = nullptr;
    }
    wmf_api_destroy(api);
    if (!ok || svg.empty()) throw EInvalidGraphic(kMetafileMessage);
    return svg;
}

}  // namespace kvd

#pragma once
// The system clipboard as the document layers see it: one call puts a plain text and any number of data
// formats (MIME type, bytes) on it together. The Qt layer installs the real one at start
// (kvd::qt::InstallQtPlatform); tests install a recording one. Without one, copying does nothing.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kvd {

struct TClipboardFormat {
    std::string MimeType;
    std::string Data;
};

class TClipboardService {
public:
    virtual ~TClipboardService() = default;
    // Replaces the clipboard's contents by Text (Unicode plain text) and Formats.
    virtual void SetContents(const std::u16string& Text, const std::vector<TClipboardFormat>& Formats) = 0;
};

// The installed clipboard, or nullptr.
TClipboardService* Clipboard();
// Installs a clipboard (nullptr removes it) and returns the previous one.
std::unique_ptr<TClipboardService> SetClipboardService(std::unique_ptr<TClipboardService> Service);

// The MIME type under which documents put RVF on the clipboard.
inline constexpr const char* kRVFMimeType = "application/x-kvd-rvf";

}  // namespace kvd

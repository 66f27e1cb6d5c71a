#pragma once
// A clipboard for tests: installed for the scope's lifetime, it keeps what was put on it last.
#include <memory>

#include "platform/Clipboard.h"

namespace kvd::test {

class TRecordingClipboard : public TClipboardService {
public:
    void SetContents(const std::u16string& AText, const std::vector<TClipboardFormat>& AFormats) override {
        Text = AText;
        Formats = AFormats;
        ++Calls;
    }
    // The data put on under a MIME type, or "" when none.
    std::string Data(const std::string& MimeType) const {
        for (const TClipboardFormat& f : Formats)
            if (f.MimeType == MimeType) return f.Data;
        return {};
    }
    std::u16string Text;
    std::vector<TClipboardFormat> Formats;
    int Calls = 0;
};

// Installs a recording clipboard and puts the previous one back when it goes.
class TClipboardScope {
public:
    TClipboardScope() {
        auto own = std::make_unique<TRecordingClipboard>();
        FClipboard = own.get();
        FPrevious = SetClipboardService(std::move(own));
    }
    ~TClipboardScope() { SetClipboardService(std::move(FPrevious)); }
    TRecordingClipboard& operator*() { return *FClipboard; }
    TRecordingClipboard* operator->() { return FClipboard; }

private:
    TRecordingClipboard* FClipboard;
    std::unique_ptr<TClipboardService> FPrevious;
};

}  // namespace kvd::test

#pragma once
// The system clipboard through Qt (QGuiApplication::clipboard()).
#include "platform/Clipboard.h"

class QMimeData;

namespace kvd::qt {

// Plain text plus data formats as Qt MIME data (the caller owns it), for the clipboard and for drags.
QMimeData* MakeMimeData(const std::u16string& Text, const std::vector<TClipboardFormat>& Formats);

class TQtClipboard : public TClipboardService {
public:
    void SetContents(const std::u16string& Text, const std::vector<TClipboardFormat>& Formats) override;
};

}  // namespace kvd::qt

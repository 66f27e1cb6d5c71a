#pragma once
// The system clipboard through Qt (QGuiApplication::clipboard()).
#include "platform/Clipboard.h"

namespace kvd::qt {

class TQtClipboard : public TClipboardService {
public:
    void SetContents(const std::u16string& Text, const std::vector<TClipboardFormat>& Formats) override;
};

}  // namespace kvd::qt

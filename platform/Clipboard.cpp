/*
 * Holds the one installed clipboard service in a function-local static, so the slot exists on
 * first use; callers get a raw pointer, and the slot keeps ownership.
 */
#include "platform/Clipboard.h"

namespace kvd {

namespace {
std::unique_ptr<TClipboardService>& Installed() {
    static std::unique_ptr<TClipboardService> service;
    return service;
}
}  // namespace

TClipboardService* Clipboard() { return Installed().get(); }

// The old service is moved out before the new one goes in, so the caller gets it back instead of
// it being destroyed.
std::unique_ptr<TClipboardService> SetClipboardService(std::unique_ptr<TClipboardService> Service) {
    std::unique_ptr<TClipboardService> old = std::move(Installed());
    Installed() = std::move(Service);
    return old;
}

}  // namespace kvd

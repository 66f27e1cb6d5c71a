#include "container/DocumentContainers.h"

#include "container/CompressedStream.h"
#include "platform/CodePages.h"

namespace kvd {

void PackIntoContainer(TStream& Source, TStream& Target, const std::string& Password, TECLCompressionMode Mode) {
    TECLStream container(&Target, true, Password, Mode, 0);
    Source.Seek(0, TSeekOrigin::soBeginning);
    container.LoadFromStream(Source);
}

std::string SecureMessagePassword(const std::string& Typed) { return Typed + Typed; }

std::string ContainerPasswordBytes(const std::string& Utf8, bool* Lossless) {
    const std::u16string text = Utf8ToUtf16(Utf8);
    std::string bytes = UnicodeToAnsi(SystemAnsiCodePage, text);
    // A character the page lacks came out as "?": the bytes no longer read back as the text.
    if (Lossless) *Lossless = AnsiToUnicode(SystemAnsiCodePage, bytes) == text;
    return bytes;
}

}  // namespace kvd

#include "container/DocumentContainers.h"

#include "container/CompressedStream.h"

namespace kvd {

void PackIntoContainer(TStream& Source, TStream& Target, const std::string& Password, TECLCompressionMode Mode) {
    TECLStream container(&Target, true, Password, Mode, 0);
    Source.Seek(0, TSeekOrigin::soBeginning);
    container.LoadFromStream(Source);
}

std::string SecureMessagePassword(const std::string& Typed) { return Typed + Typed; }

}  // namespace kvd

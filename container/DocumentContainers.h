#pragma once
// How documents go into containers: the window's Save as, kvdtool pack and the sample generator all build
// a container the same way, so a file written by one opens in the others.
#include <string>

#include "container/CompressionAdaptors.h"
#include "platform/Streams.h"

namespace kvd {

// Compressed documents are saved with the normal PPM mode.
constexpr TECLCompressionMode DocumentContainerMode = ecmPpmNormal;

// Writes the whole of Source (from its start) as a new container into Target, protected with Password
// when it is not empty. The container is complete in Target when this returns; on an error Target holds
// a partial container and the caller must discard it.
void PackIntoContainer(TStream& Source, TStream& Target, const std::string& Password,
                       TECLCompressionMode Mode = DocumentContainerMode);

// A secure text message is locked with the password the reader types, written twice in a row.
std::string SecureMessagePassword(const std::string& Typed);

// The bytes a container is keyed with for a password typed as UTF-8 text: per the format, its characters
// as the system's single-byte code page stores them, so a container protected elsewhere with "pässwort"
// opens here. Characters the code page lacks become "?"; Lossless (when given) tells whether none did, so
// that a caller creating a container can refuse a password that would collapse that way.
std::string ContainerPasswordBytes(const std::string& Utf8, bool* Lossless = nullptr);
// Why a password is refused for a new container.
inline constexpr const char* kPasswordNotInCodePage =
    "The password contains characters that a protected document cannot store. Use letters, digits and "
    "signs of Western European languages.";

}  // namespace kvd

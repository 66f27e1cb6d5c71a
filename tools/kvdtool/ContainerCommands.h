#pragma once
// Container helpers shared by kvdtool's commands.
#include <memory>
#include <string>

#include "platform/Streams.h"

namespace kvdtool {

// The content of FileName as a memory stream: a container (file starting with "AACS") is decoded with
// Password, anything else is returned as it is. The file itself is never modified, also when the
// container's block chain needs repairing. Raises the container's messages, after the file's name, on
// failure.
std::unique_ptr<kvd::TMemoryStream> ReadDocumentContent(const std::string& FileName,
                                                        const std::string& Password);

enum TContainerKind { ckNotAContainer, ckNotProtected, ckProtected };
// What a file's first 128 bytes say: no container header, or a container with or without protection.
// Raises EFOpenError for a file that cannot be opened.
TContainerKind ContainerKind(const std::string& FileName);

}  // namespace kvdtool

#pragma once
// Replacing a file without ever leaving it half-written: the new content goes into a temporary file beside
// the target, is flushed to disk, and only then renamed over the target.
#include <functional>
#include <string>

#include "platform/Streams.h"

namespace kvd {

// Calls Write with a stream over a new temporary file in the target's folder, flushes it and renames it
// over FileName. A symbolic link is written through (the file it points at is replaced, the link stays); a
// replaced file keeps its permissions, a new one gets those of any new file. When Write raises or any step
// fails, the temporary file is removed, the target is left as it was, and the exception propagates:
// EFCreateError "Cannot create file "%s". <reason>" or EWriteError "Cannot write file "%s". <reason>" for
// the steps of this function itself.
void ReplaceFileSafely(const std::string& FileName, const std::function<void(TStream&)>& Write);

}  // namespace kvd

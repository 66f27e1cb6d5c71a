/*
 * Replaces a file by writing a hidden temporary file, named from a mkstemp pattern in the resolved
 * target's folder, then flushing it, giving it permissions and renaming it over the target. The
 * rename is the one step that changes the target, so any earlier failure leaves the target
 * untouched.
 */
#include "platform/SafeFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kvd {

namespace {

// The file a name stands for: a symbolic link is replaced through, not by a plain file.
std::string ResolveTarget(const std::string& FileName) {
    char* real = ::realpath(FileName.c_str(), nullptr);
    // When realpath fails, as for a file that does not exist yet, the name is used as given.
    if (!real) return FileName;
    std::string r(real);
    std::free(real);
    return r;
}

std::string FolderOf(const std::string& FileName) {
    const size_t slash = FileName.rfind('/');
    if (slash == std::string::npos) return ".";
    // Example: "/a/b.txt" gives "/a", "/b.txt" gives "/", and "b.txt" gives ".".
    return slash == 0 ? "/" : FileName.substr(0, slash);
}

std::string NameOf(const std::string& FileName) {
    const size_t slash = FileName.rfind('/');
    return slash == std::string::npos ? FileName : FileName.substr(slash + 1);
}

}  // namespace

void ReplaceFileSafely(const std::string& FileName, const std::function<void(TStream&)>& Write) {
    const std::string target = ResolveTarget(FileName);
    std::string pattern = FolderOf(target) + "/." + NameOf(target) + ".XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const int fd = ::mkstemp(buf.data());
    if (fd < 0)
        throw EFCreateError(Format("Cannot create file \"%s\". %s", FileName.c_str(), std::strerror(errno)));
    ::close(fd);
    const std::string temp(buf.data());
    try {
        {
            TFileStream out(temp, fmOpenReadWrite | fmShareExclusive);
            Write(out);
            if (!out.Flush())
                throw EWriteError(
                    Format("Cannot write file \"%s\". %s", FileName.c_str(), std::strerror(errno)));
        }
        // The replaced file keeps its permissions; a new one gets the usual ones, not a temporary file's.
        struct stat old {};
        if (::stat(target.c_str(), &old) == 0) {
            ::chmod(temp.c_str(), old.st_mode & 07777);
        } else {
            // The umask can only be read by setting it, so it is set to 0 and put back at once.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            ::chmod(temp.c_str(), 0666 & ~mask);
        }
        if (std::rename(temp.c_str(), target.c_str()) != 0)
            throw EFCreateError(
                Format("Cannot create file \"%s\". %s", FileName.c_str(), std::strerror(errno)));
    } catch (...) {
        std::remove(temp.c_str());
        throw;
    }
}

}  // namespace kvd

#pragma once
// Runs the kvdtool under test (KVDTOOL_PATH, set by the build) with a command line and collects what it
// prints and its exit status.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace kvd::test {

struct TRun {
    int Status = -1;
    std::string Out;  // standard output, followed by standard error when asked for
};

inline TRun RunTool(const std::string& Args, bool WithErrors = false) {
    TRun r;
    const std::string cmd = std::string(KVDTOOL_PATH) + " " + Args + (WithErrors ? " 2>&1" : " 2>/dev/null");
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.Out.append(buf.data(), n);
    const int status = pclose(p);
    r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace kvd::test

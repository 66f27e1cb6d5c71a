// kvdtool pack / unpack / probe: the protected container from the command line.
#include "tools/kvdtool/ContainerCommands.h"

#include <cstdio>
#include <cstring>

#include "container/CompressedStream.h"
#include "container/DocumentContainers.h"
#include "platform/Exceptions.h"
#include "tools/kvdtool/Commands.h"

namespace kvdtool {

std::unique_ptr<kvd::TMemoryStream> ReadDocumentContent(const std::string& FileName,
                                                        const std::string& Password) {
    // The container works on a copy in memory: a repair of a cut chain must not write to the input.
    kvd::TMemoryStream image;
    image.LoadFromFile(FileName);
    auto content = std::make_unique<kvd::TMemoryStream>();
    try {
        kvd::TECLStream container(&image, false, kvd::ContainerPasswordBytes(Password), kvd::ecmNone, 0);
        container.SaveToStream(*content);
    } catch (const std::exception& e) {
        // A wrong password or a damaged block: say which file.
        throw kvd::Exception(FileName + ": " + e.what());
    }
    content->SetPosition(0);
    return content;
}

TContainerKind ContainerKind(const std::string& FileName) {
    kvd::TFileStream f(FileName, kvd::fmOpenRead | kvd::fmShareDenyNone);
    uint8_t header[kvd::kECLHeaderSize];
    if (f.Size() < kvd::kECLHeaderSize || f.Read(header, kvd::kECLHeaderSize) != kvd::kECLHeaderSize)
        return ckNotAContainer;
    const bool aacs = std::memcmp(header, "AACS", 4) == 0;
    const bool ehfs = std::memcmp(header, "EHFS", 4) == 0;
    if (!aacs && !ehfs) return ckNotAContainer;
    // "EHFS" is a second header layout whose protection flag is byte 8.
    return (aacs ? header[22] != 0 : header[8] != 0) ? ckProtected : ckNotProtected;
}

namespace {

struct TArgs {
    std::vector<std::string> Positional;
    std::string Password;
    int Mode = kvd::ecmPpmNormal;
};

// Parses [--password P] [--mode N] around the positional arguments; false on anything else.
bool ParseArgs(const std::vector<std::string>& Args, bool AllowMode, TArgs& Out, std::string& Error) {
    for (size_t i = 0; i < Args.size(); ++i) {
        const std::string& a = Args[i];
        if (a == "--password" || (AllowMode && a == "--mode")) {
            if (i + 1 >= Args.size()) {
                Error = "missing value after " + a;
                return false;
            }
            const std::string& v = Args[++i];
            if (a == "--password") {
                Out.Password = v;
            } else {
                char* end = nullptr;
                long m = std::strtol(v.c_str(), &end, 10);
                if (v.empty() || *end != '\0' || m < 0 || m > 9) {
                    Error = "the mode must be a number from 0 to 9";
                    return false;
                }
                Out.Mode = int(m);
            }
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            Error = "unknown option " + a;
            return false;
        } else {
            Out.Positional.push_back(a);
        }
    }
    return true;
}

int Usage(const char* Text) {
    std::fprintf(stderr, "usage: kvdtool %s\n", Text);
    return 2;
}

// Writes Data to FileName completely or not at all.
void WriteWholeFile(const std::string& FileName, kvd::TMemoryStream& Data) {
    try {
        Data.SaveToFile(FileName);
    } catch (...) {
        std::remove(FileName.c_str());
        throw;
    }
}

int Pack(const std::vector<std::string>& Args) {
    TArgs a;
    std::string error;
    if (!ParseArgs(Args, true, a, error) || a.Positional.size() != 2) {
        if (!error.empty()) std::fprintf(stderr, "kvdtool pack: %s\n", error.c_str());
        return Usage("pack IN OUT [--mode N] [--password P]");
    }
    kvd::TMemoryStream input;
    input.LoadFromFile(a.Positional[0]);
    // The container is built in memory first, so a failure leaves no half-written output.
    kvd::TMemoryStream image;
    bool lossless = true;
    const std::string key = kvd::ContainerPasswordBytes(a.Password, &lossless);
    if (!lossless) {
        std::fprintf(stderr, "kvdtool pack: %s\n", kvd::kPasswordNotInCodePage);
        return 1;
    }
    kvd::PackIntoContainer(input, image, key, kvd::TECLCompressionMode(a.Mode));
    WriteWholeFile(a.Positional[1], image);
    return 0;
}

int Unpack(const std::vector<std::string>& Args) {
    TArgs a;
    std::string error;
    if (!ParseArgs(Args, false, a, error) || a.Positional.size() != 2) {
        if (!error.empty()) std::fprintf(stderr, "kvdtool unpack: %s\n", error.c_str());
        return Usage("unpack IN OUT [--password P]");
    }
    // Anything else would be "unpacked" as it is: a copy that looks like success.
    if (ContainerKind(a.Positional[0]) == ckNotAContainer) {
        std::fprintf(stderr, "kvdtool unpack: %s is not a container; nothing was written\n",
                     a.Positional[0].c_str());
        return 1;
    }
    auto content = ReadDocumentContent(a.Positional[0], a.Password);
    WriteWholeFile(a.Positional[1], *content);
    return 0;
}

int Probe(const std::vector<std::string>& Args) {
    if (Args.size() != 1 || (Args[0].size() > 1 && Args[0][0] == '-')) return Usage("probe FILE");
    if (!kvd::FileExists(Args[0])) {
        std::fprintf(stderr, "kvdtool probe: no file \"%s\"\n", Args[0].c_str());
        return 1;
    }
    switch (ContainerKind(Args[0])) {
        case ckNotAContainer:
            std::puts("not a container");
            break;
        case ckNotProtected:
            std::puts("not protected");
            break;
        case ckProtected:
            std::puts("protected");
            break;
    }
    return 0;
}

const TCommandRegistration kPack("pack", Pack);
const TCommandRegistration kUnpack("unpack", Unpack);
const TCommandRegistration kProbe("probe", Probe);

}  // namespace

}  // namespace kvdtool

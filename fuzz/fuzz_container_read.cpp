// Opens arbitrary bytes as a container, without and with a password, and reads it to the end.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "container/CompressedStream.h"

namespace {

void ReadToEnd(const uint8_t* Data, size_t Size, const char* Password, bool IgnoreErrors) {
    kvd::TMemoryStream image(std::string_view(reinterpret_cast<const char*>(Data), Size));
    try {
        kvd::TECLStream s(&image, false, Password, kvd::ecmNone, 0);
        if (IgnoreErrors) {
            kvd::TMemoryStream out;
            s.SaveToStream(out, true);
            return;
        }
        uint8_t buf[4096];
        s.SetPosition(0);
        while (s.Read(buf, sizeof buf) > 0) {
        }
        // A read from the middle of the content and one past its end.
        s.Seek(s.Size() / 2, kvd::TSeekOrigin::soBeginning);
        s.Read(buf, 100);
        s.Seek(10, kvd::TSeekOrigin::soEnd);
        s.Read(buf, 100);
    } catch (const kvd::Exception&) {
        // Damaged input is reported with an exception; anything else is a finding.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    ReadToEnd(Data, Size, "", false);
    ReadToEnd(Data, Size, "pw", false);
    ReadToEnd(Data, Size, "pw", true);
    return 0;
}

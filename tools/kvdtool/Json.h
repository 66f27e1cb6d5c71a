#pragma once
// A small JSON writer: values are appended in order, commas and key quoting are handled here.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvdtool {

class TJsonWriter {
public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The key of the next value inside an object.
    void Key(std::string_view Name);
    // Text that is not valid UTF-8 is written with U+FFFD for each byte that does not fit.
    void String(std::string_view Value);
    void Int(int64_t Value);
    void Bool(bool Value);
    void Null();
    const std::string& Text() const { return FOut; }

private:
    void BeforeValue();
    std::string FOut;
    // Per open container: whether a value was already written in it.
    std::vector<bool> FHasValue;
    bool FAfterKey = false;
};

}  // namespace kvdtool

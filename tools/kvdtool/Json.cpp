/*
 * Builds JSON text by appending to FOut in call order. Every value-producing call runs BeforeValue
 * first, which writes a comma when the innermost open container already holds a value, while Key
 * sets FAfterKey so the value after its colon gets no comma. FHasValue holds one flag per open
 * container; Begin pushes it and End pops it, so callers must pair Begin and End calls in nesting
 * order. Strings are escaped as JSON requires, with each byte of invalid UTF-8 replaced by U+FFFD.
 */
#include "tools/kvdtool/Json.h"

#include <cstdio>

namespace kvdtool {

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0.
size_t Utf8SequenceLength(std::string_view s, size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    size_t n;
    uint32_t cp;
    // Lead bytes C0 and C1 fall through to the final else, since they could only start overlong
    // two-byte forms.
    if (b0 < 0x80) return 1;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid.
    if (s.size() - i < n) return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong three- and four-byte forms, values above U+10FFFF and surrogates: E0 80 80
    // decodes to 0, below 0x800, and ED A0 80 decodes to D800; both give 0.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

}  // namespace

void TJsonWriter::BeforeValue() {
    if (FAfterKey) {
        // The key's own BeforeValue already marked the object as holding a value, so the value
        // only clears the flag.
        FAfterKey = false;
        return;
    }
    // A top-level value has no open container and takes no comma.
    if (!FHasValue.empty()) {
        if (FHasValue.back()) FOut += ',';
        FHasValue.back() = true;
    }
}

void TJsonWriter::BeginObject() {
    BeforeValue();
    FOut += '{';
    FHasValue.push_back(false);
}

void TJsonWriter::EndObject() {
    FOut += '}';
    FHasValue.pop_back();
}

void TJsonWriter::BeginArray() {
    BeforeValue();
    FOut += '[';
    FHasValue.push_back(false);
}

void TJsonWriter::EndArray() {
    FOut += ']';
    FHasValue.pop_back();
}

void TJsonWriter::Key(std::string_view Name) {
    BeforeValue();
    FAfterKey = true;  // the name itself takes no comma
    String(Name);
    FOut += ':';
    // Set again because String's BeforeValue consumed the flag set above.
    FAfterKey = true;
}

void TJsonWriter::String(std::string_view Value) {
    BeforeValue();
    FOut += '"';
    for (size_t i = 0; i < Value.size();) {
        const char c = Value[i];
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            const size_t n = Utf8SequenceLength(Value, i);
            if (n == 0) {
                // Only one byte is consumed, so each following continuation byte is also seen as a
                // bad lead byte and gets its own U+FFFD.
                FOut += "\xEF\xBF\xBD";
                ++i;
            } else {
                FOut.append(Value.substr(i, n));
                i += n;
            }
            continue;
        }
        switch (c) {
            case '"':
                FOut += "\\\"";
                break;
            case '\\':
                FOut += "\\\\";
                break;
            case '\n':
                FOut += "\\n";
                break;
            case '\r':
                FOut += "\\r";
                break;
            case '\t':
                FOut += "\\t";
                break;
            default:
                if (u < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", u);
                    FOut += buf;
                } else {
                    FOut += c;
                }
        }
        ++i;
    }
    FOut += '"';
}

void TJsonWriter::Int(int64_t Value) {
    BeforeValue();
    FOut += std::to_string(Value);
}

void TJsonWriter::Bool(bool Value) {
    BeforeValue();
    FOut += Value ? "true" : "false";
}

void TJsonWriter::Null() {
    BeforeValue();
    FOut += "null";
}

}  // namespace kvdtool

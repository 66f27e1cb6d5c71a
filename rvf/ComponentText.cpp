/*
 * Renders a component stream as indented text for debugging. ComponentStreamToText reads the
 * signature, then Object walks the root and its children recursively: one header line per object
 * and one line per property, with each value formatted by Value according to its stored type.
 * Value recurses into lists and collections and carries a depth that raises EReadError past a
 * limit, so deep or damaged nesting ends as a read error. Every helper reads through one shared
 * TReader and leaves it just past what it printed.
 */
#include "rvf/ComponentText.h"

#include <charconv>
#include <cstdio>

#include "platform/CodePages.h"

namespace kvd {

namespace {

// Deepest nesting of lists and collections that Value follows; one level more raises EReadError.
constexpr int MaxDepth = 64;

// Runs of printable ASCII (32 to 126) share one pair of quotes, with a quote doubled. Any other
// code unit closes the run and is written as #decimal, so "a", tab, "b" gives 'a'#9'b'. An empty
// string gives ''.
std::string QuoteString(const std::u16string& s) {
    std::string out;
    bool inQuote = false;
    for (char16_t c : s) {
        if (c >= 32 && c < 127) {
            if (!inQuote) {
                out += '\'';
                inQuote = true;
            }
            if (c == '\'') out += '\'';
            out += static_cast<char>(c);
        } else {
            if (inQuote) {
                out += '\'';
                inQuote = false;
            }
            out += '#' + std::to_string(static_cast<unsigned>(c));
        }
    }
    if (inQuote) out += '\'';
    return out.empty() ? "''" : out;
}

// std::to_chars without a precision gives the shortest decimal form that reads back as the same
// double, and 64 bytes hold any such form.
std::string Number(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Formats the value at the reader's position and consumes it. Indent is the column of the value's
// own line; nested lines go two spaces further for list elements and four for collection item
// properties.
std::string Value(TReader& r, int indent, int depth) {
    if (depth > MaxDepth) throw EReadError("Invalid stream format");
    const std::string pad(static_cast<size_t>(indent), ' ');
    TValueType t = r.NextValue();
    switch (t) {
        case cstInt8:
        case cstInt16:
        case cstInt32:
        case cstInt64:
            return std::to_string(r.ReadInt64());
        case cstExtended:
        case cstSingle:
        case cstDate:
            return Number(r.ReadFloat());
        // The variant's Int holds the amount scaled by 10000, so 12345 prints as 1.2345.
        case cstCurrency: {
            TVariant v = r.ReadVariant();
            return Number(static_cast<double>(v.Int) / 10000.0);
        }
        case cstString:
        case cstLongString:
        case cstUtf8String:
        case cstWideString:
            return QuoteString(r.ReadString());
        case cstIdent:
        case cstFalse:
        case cstTrue:
        case cstNil:
        case cstEnd:
            return r.ReadIdent();
        case cstSet: {
            std::string out = "[";
            std::vector<std::string> members = r.ReadSet();
            for (size_t i = 0; i < members.size(); ++i) out += (i ? ", " : "") + members[i];
            return out + "]";
        }
        // Each byte becomes two upper-case hex digits. After every 32 bytes a new line starts,
        // indented two past the value's column, so 40 bytes give 64 digits, a break, then 16
        // digits.
        case cstBinary: {
            static const char hex[] = "0123456789ABCDEF";
            std::string bytes = r.ReadBinary(), out = "{";
            for (size_t i = 0; i < bytes.size(); ++i) {
                if (i % 32 == 0 && i) out += "\n" + pad + "  ";
                uint8_t b = static_cast<uint8_t>(bytes[i]);
                out += hex[b >> 4];
                out += hex[b & 15];
            }
            return out + "}";
        }
        // The list marker is consumed first. Each element goes on its own line, and the closing
        // parenthesis follows the last element directly.
        case cstList: {
            r.ReadValue();
            std::string out = "(";
            while (!r.EndOfList()) out += "\n" + pad + "  " + Value(r, indent + 2, depth + 1);
            r.ReadListEnd();
            return out + ")";
        }
        case cstCollection: {
            r.ReadValue();
            std::string out = "<";
            // An item may be preceded by an integer index, printed as " [n]" at the end of the
            // previous line. The item's properties follow up to its end marker.
            while (!r.EndOfList()) {
                TValueType n = r.NextValue();
                if (n == cstInt8 || n == cstInt16 || n == cstInt32)
                    out += " [" + std::to_string(r.ReadInteger()) + "]";
                r.ReadListBegin();
                out += "\n" + pad + "  item";
                while (!r.EndOfList()) {
                    std::string name = r.ReadStr();
                    out += "\n" + pad + "    " + name + " = " + Value(r, indent + 4, depth + 1);
                }
                r.ReadListEnd();
                out += "\n" + pad + "  end";
            }
            r.ReadListEnd();
            return out + ">";
        }
        default:
            throw EReadError("Invalid stream format");
    }
}

// Reads an optional flag byte whose high nibble is all ones: bit 0 adds inherited, bit 2 inline,
// and bit 1 a following integer position. Then come the class name, the object name, properties up
// to one end marker and children up to a second.
void Object(TReader& r, std::string& out, int indent, int depth) {
    if (depth > 16) throw EReadError("Invalid stream format");
    const std::string pad(static_cast<size_t>(indent), ' ');
    uint8_t prefix = static_cast<uint8_t>(r.NextValue());
    std::string flags;
    if ((prefix & 0xF0) == 0xF0) {
        r.ReadValue();
        if (prefix & 1) flags += " inherited";
        if (prefix & 4) flags += " inline";
        if (prefix & 2) flags += " [" + std::to_string(r.ReadInteger()) + "]";
    }
    std::string className = r.ReadStr();
    std::string name = r.ReadStr();
    // An unnamed object prints as "object TClass", without the "name: " part.
    out += pad + "object" + flags + " " + (name.empty() ? "" : name + ": ") + className + "\n";
    while (!r.EndOfList()) {
        std::string prop = r.ReadStr();
        // Each property value starts again at depth 0, so only object nesting counts toward this
        // function's limit of 16.
        out += pad + "  " + prop + " = " + Value(r, indent + 2, 0) + "\n";
    }
    r.ReadListEnd();
    while (!r.EndOfList()) Object(r, out, indent + 2, depth + 1);
    r.ReadListEnd();
    out += pad + "end\n";
}

}  // namespace

std::string ValueToText(TReader& Reader, int Indent) { return Value(Reader, Indent, 0); }

// The stream must be at the signature. The text ends with the newline after the root's "end".
std::string ComponentStreamToText(TStream& Stream) {
    TReader r(Stream);
    r.ReadSignature();
    std::string out;
    Object(r, out, 0, 0);
    return out;
}

}  // namespace kvd

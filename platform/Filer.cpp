/*
 * Binary value encoding of component streams: each value is a one-byte TValueType tag followed by
 * a little-endian payload, whose length the tag fixes or a count prefix gives. TWriter picks the
 * most fitting tag (integers by range, strings by the form rule) and writes bytes straight to its
 * stream. TReader reads the tag, checks it against the read asked for and decodes the payload,
 * raising EReadError on any mismatch. Every length read from the stream is checked against the
 * bytes left before memory is allocated or the position moves. SkipValue walks any value, nested
 * lists and collections included, under a depth limit, and ReadRawValue uses it to copy a value
 * unchanged.
 */
#include "platform/Filer.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/CodePages.h"

namespace kvd {

namespace {
// Nesting of lists and collections a reader follows before it calls the data damaged.
constexpr int MaxNesting = 64;

// Raised for damaged structure (bad signature, unknown tag, nesting too deep). InvalidValue is
// different: a typed read raises it when a well-formed value has the wrong form.
[[noreturn]] void InvalidStreamFormat() { throw EReadError("Invalid stream format"); }

template <class T>
void PutLE(uint8_t* p, T v) {
    using U = std::make_unsigned_t<T>;
    // Shifting the unsigned form keeps the byte split defined for negative values; int16 -2 is
    // written as FE FF.
    U u = static_cast<U>(v);
    for (size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

template <class T>
T GetLE(const uint8_t* p) {
    using U = std::make_unsigned_t<T>;
    U u = 0;
    // Bytes go in least significant first, and the result is reinterpreted as T, so FE FF read as
    // int16 gives -2.
    for (size_t i = 0; i < sizeof(T); ++i) u |= static_cast<U>(static_cast<U>(p[i]) << (8 * i));
    return static_cast<T>(u);
}
}  // namespace

// The 10 bytes are a 64-bit mantissa with an explicit integer bit, then the sign and a 15-bit
// exponent biased by 16383. For 1.0 the double exponent 1023 becomes 16383 and the mantissa
// becomes 1 << 63.
void DoubleToExtended(double Value, uint8_t Out[10]) {
    uint64_t bits = std::bit_cast<uint64_t>(Value);
    uint16_t sign = static_cast<uint16_t>((bits >> 63) << 15);
    int exp = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t frac = bits & ((uint64_t{1} << 52) - 1);
    uint64_t m = 0;
    int e = 0;
    // Zero of either sign keeps a zero mantissa and exponent and only the sign bit.
    if (exp == 0 && frac == 0) {
        e = 0;
    } else if (exp == 0x7FF) {
        e = 0x7FFF;
        // Infinity and NaN keep the all-ones exponent; the 52 fraction bits move up by 11 under
        // the explicit integer bit, so a NaN payload is kept.
        m = (uint64_t{1} << 63) | (frac << 11);
    } else if (exp == 0) {  // subnormal double: normalise, the extended range holds it
        // A subnormal is frac * 2^-1074; moving its top set bit to bit 63 and lowering the
        // exponent by the shift keeps the value. For frac 1: shift 63, e = 63 - 1074 - 63 + 16383
        // = 15309, and 2^63 * 2^(15309 - 16383 - 63) = 2^-1074.
        int shift = std::countl_zero(frac);
        m = frac << shift;
        e = 63 - 1074 - shift + 16383;
    } else {
        // For normal values the implicit leading 1 becomes the explicit bit 63 and the exponent is
        // rebiased from 1023 to 16383.
        m = (uint64_t{1} << 63) | (frac << 11);
        e = exp - 1023 + 16383;
    }
    PutLE<uint64_t>(Out, m);
    PutLE<uint16_t>(Out + 8, static_cast<uint16_t>(sign | e));
}

double ExtendedToDouble(const uint8_t In[10]) {
    uint64_t m = GetLE<uint64_t>(In);
    uint16_t se = GetLE<uint16_t>(In + 8);
    bool negative = (se & 0x8000) != 0;
    int e = se & 0x7FFF;
    // The value is m * 2^(e - 16383 - 63), with an exponent field of 0 read as 1, the rule for
    // extended denormals.
    double v;
    // Only the fraction bits below the integer bit decide between infinity and NaN, so infinity
    // reads as infinity whether or not its integer bit is set.
    if (e == 0x7FFF)
        v = (m << 1) == 0 ? std::numeric_limits<double>::infinity()
                          : std::numeric_limits<double>::quiet_NaN();
    else if (e == 0 && m == 0)
        v = 0.0;
    else
        v = std::ldexp(static_cast<double>(m), (e == 0 ? 1 : e) - 16383 - 63);
    // The sign is applied last, so a set sign bit over a zero field gives -0.0.
    return negative ? -v : v;
}

// ---- TWriter

void TWriter::WriteValue(TValueType Tag) {
    uint8_t b = Tag;
    WriteBytes(&b, 1);
}

void TWriter::WriteStr(std::string_view s) {
    // Longer input is cut to 255 bytes and only those bytes are written, so the length byte always
    // matches the payload.
    uint8_t n = static_cast<uint8_t>(std::min<size_t>(s.size(), 255));
    WriteBytes(&n, 1);
    WriteBytes(s.data(), n);
}

void TWriter::WriteInteger(int64_t Value) {
    uint8_t buf[9];
    size_t n;
    // The smallest form whose range holds the value: 100 gives cstInt8 plus 1 byte, 200 gives
    // cstInt16 plus 2, 70000 gives cstInt32 plus 4, and 2^40 gives cstInt64 plus 8.
    if (Value >= -128 && Value <= 127) {
        buf[0] = cstInt8;
        buf[1] = static_cast<uint8_t>(Value);
        n = 2;
    } else if (Value >= -32768 && Value <= 32767) {
        buf[0] = cstInt16;
        PutLE<int16_t>(buf + 1, static_cast<int16_t>(Value));
        n = 3;
    } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
        buf[0] = cstInt32;
        PutLE<int32_t>(buf + 1, static_cast<int32_t>(Value));
        n = 5;
    } else {
        buf[0] = cstInt64;
        PutLE<int64_t>(buf + 1, Value);
        n = 9;
    }
    WriteBytes(buf, n);
}

void TWriter::WriteIdent(std::string_view Ident) {
    WriteValue(cstIdent);
    WriteStr(Ident);
}

namespace {
// Tag, 32-bit little-endian count, then the bytes. For cstWideString, Count is UTF-16 units, not
// bytes, so it can differ from Bytes.size().
void WriteCounted(TWriter& w, TValueType Tag, std::string_view Bytes, uint32_t Count) {
    uint8_t head[5];
    head[0] = Tag;
    PutLE<uint32_t>(head + 1, Count);
    w.Stream().WriteBuffer(head, 5);
    w.Stream().WriteBuffer(Bytes.data(), static_cast<int32_t>(Bytes.size()));
}

void WritePlainOrLong(TWriter& w, std::string_view Bytes) {
    // The short form is used up to 255 bytes, where WriteStr's one-byte length still fits; from
    // 256 bytes the form with a 4-byte count is used.
    if (Bytes.size() < 256) {
        w.WriteValue(cstString);
        w.WriteStr(Bytes);
    } else {
        WriteCounted(w, cstLongString, Bytes, static_cast<uint32_t>(Bytes.size()));
    }
}
}  // namespace

void TWriter::WriteString(std::u16string_view Value) {
    std::string utf8 = Utf16ToUtf8(Value);
    // UTF-8 shorter than the UTF-16 bytes picks a byte form: "abc" is 3 < 6 bytes. Text whose
    // UTF-8 is not shorter, such as three-byte CJK characters, is written as UTF-16 code units.
    // The empty string gives 0 < 0, so it goes out as cstWideString with count 0.
    if (utf8.size() < 2 * Value.size()) {
        // The reader decodes cstString and cstLongString through the system code page, so those
        // forms are used only when that code page gives the very same bytes as the UTF-8.
        // Otherwise the UTF-8 tag is written.
        if (UnicodeToAnsi(CP_ACP, Value) == utf8)
            WritePlainOrLong(*this, utf8);
        else
            WriteCounted(*this, cstUtf8String, utf8, static_cast<uint32_t>(utf8.size()));
    } else {
        WriteCounted(*this, cstWideString, Utf16ToBytes(Value), static_cast<uint32_t>(Value.size()));
    }
}

// Converted to UTF-16 through the system code page first, so the tag chosen can be any of the
// string forms.
void TWriter::WriteAnsiString(std::string_view Value) { WriteString(AnsiToUnicode(CP_ACP, Value)); }

void TWriter::WriteListString(std::string_view Value) {
    // The value is kept byte for byte when a trip through the code page to UTF-8 returns the same
    // bytes. Otherwise its UTF-8 form is written, and ReadAnsiString converts that back.
    std::string utf8 = Utf16ToUtf8(AnsiToUnicode(CP_ACP, Value));
    if (utf8 == Value)
        WritePlainOrLong(*this, Value);
    else
        WriteCounted(*this, cstUtf8String, utf8, static_cast<uint32_t>(utf8.size()));
}

void TWriter::WriteFloat(double Value) {
    uint8_t buf[11];
    buf[0] = cstExtended;
    // Written as 10-byte extended, not as an 8-byte double.
    DoubleToExtended(Value, buf + 1);
    WriteBytes(buf, 11);
}

void TWriter::WriteSingle(float Value) {
    uint8_t buf[5];
    buf[0] = cstSingle;
    // The raw IEEE bits of the float, little-endian.
    PutLE<uint32_t>(buf + 1, std::bit_cast<uint32_t>(Value));
    WriteBytes(buf, 5);
}

void TWriter::WriteCurrency(int64_t Value) {
    uint8_t buf[9];
    buf[0] = cstCurrency;
    // Currency is a scaled integer: 1.2345 is passed as 12345, and ReadFloat divides by 10000
    // again.
    PutLE<int64_t>(buf + 1, Value);
    WriteBytes(buf, 9);
}

void TWriter::WriteDate(double Value) {
    uint8_t buf[9];
    buf[0] = cstDate;
    // A date is the raw bits of the double, which ReadFloat and ReadVariant read back bit for bit.
    PutLE<uint64_t>(buf + 1, std::bit_cast<uint64_t>(Value));
    WriteBytes(buf, 9);
}

void TWriter::WriteBinary(std::string_view Bytes) {
    WriteCounted(*this, cstBinary, Bytes, static_cast<uint32_t>(Bytes.size()));
}

void TWriter::WriteSet(const std::vector<std::string>& Members) {
    WriteValue(cstSet);
    // Member names are short strings, and an empty name ends the set, which is where ReadSet
    // stops.
    for (const std::string& m : Members) WriteStr(m);
    WriteStr("");
}

void TWriter::WriteSetMask(uint32_t Mask, const TEnumNames& Names) {
    std::vector<std::string> members;
    // Bit i stands for Names[i], and only the first 32 names can be set: mask 5 with names {a, b,
    // c} writes {a, c}.
    for (size_t i = 0; i < Names.size() && i < 32; ++i)
        if (Mask & (uint32_t{1} << i)) members.push_back(Names[i]);
    WriteSet(members);
}

void TWriter::WriteVariant(const TVariant& v) {
    // Empty and Null are written as the cstNil and cstEnd tags, which ReadVariant maps back; a
    // varSingle is narrowed to float before it is written.
    switch (v.Type) {
        case TVarType::varEmpty:
            WriteValue(cstNil);
            break;
        case TVarType::varNull:
            WriteValue(cstEnd);
            break;
        case TVarType::varInteger:
        case TVarType::varInt64:
            WriteInteger(v.Int);
            break;
        case TVarType::varSingle:
            WriteSingle(static_cast<float>(v.Float));
            break;
        case TVarType::varDouble:
            WriteFloat(v.Float);
            break;
        case TVarType::varCurrency:
            WriteCurrency(v.Int);
            break;
        case TVarType::varDate:
            WriteDate(v.Float);
            break;
        case TVarType::varString:
            WriteString(v.Str);
            break;
        case TVarType::varBoolean:
            WriteBoolean(v.Int != 0);
            break;
    }
}

// ---- TReader

void TReader::InvalidValue() { throw EReadError("Invalid property value"); }

void TReader::ReadBytes(void* p, size_t n) { FStream.ReadBuffer(p, static_cast<int32_t>(n)); }

std::string TReader::ReadCounted(uint32_t n) {
    // The count is checked against the bytes left before the string is allocated, so a damaged
    // count near 4 GB fails with EReadError and nothing is allocated.
    int64_t remaining = FStream.Size() - FStream.Position();
    if (static_cast<int64_t>(n) > remaining) throw EReadError("Stream read error");
    std::string s(n, '\0');
    ReadBytes(s.data(), n);
    return s;
}

uint32_t TReader::ReadU32() {
    uint8_t b[4];
    ReadBytes(b, 4);
    return GetLE<uint32_t>(b);
}

void TReader::ReadSignature() {
    char sig[4];
    // A short read counts as a wrong signature, so a stream under 4 bytes also raises "Invalid
    // stream format".
    if (FStream.Read(sig, 4) != 4 || std::memcmp(sig, FilerSignature, 4) != 0) InvalidStreamFormat();
}

TValueType TReader::ReadValue() {
    uint8_t b;
    ReadBytes(&b, 1);
    return static_cast<TValueType>(b);
}

TValueType TReader::NextValue() {
    TValueType t = ReadValue();
    // Stepping back one byte leaves the tag in place for the next ReadValue or CheckValue.
    FStream.Seek(-1, TSeekOrigin::soCurrent);
    return t;
}

void TReader::CheckValue(TValueType Tag) {
    if (ReadValue() != Tag) {
        // The stream is left on the offending tag before the error is raised.
        FStream.Seek(-1, TSeekOrigin::soCurrent);
        InvalidValue();
    }
}

std::string TReader::ReadStr() {
    uint8_t n;
    ReadBytes(&n, 1);
    return ReadCounted(n);
}

// Called after the tag has been read. Tag sets the payload size from 1 to 8 bytes, and the value
// is sign-extended to int64.
int64_t TReader::ReadIntegerOfTag(TValueType Tag) {
    uint8_t b[8];
    switch (Tag) {
        case cstInt8:
            ReadBytes(b, 1);
            return static_cast<int8_t>(b[0]);
        case cstInt16:
            ReadBytes(b, 2);
            return GetLE<int16_t>(b);
        case cstInt32:
            ReadBytes(b, 4);
            return GetLE<int32_t>(b);
        case cstInt64:
            ReadBytes(b, 8);
            return GetLE<int64_t>(b);
        default:
            InvalidValue();
    }
}

int64_t TReader::ReadInteger() {
    TValueType t = ReadValue();
    // cstInt64 is refused here; ReadInt64 accepts it.
    if (t != cstInt8 && t != cstInt16 && t != cstInt32) InvalidValue();
    return ReadIntegerOfTag(t);
}

int64_t TReader::ReadInt64() {
    TValueType t = ReadValue();
    if (t != cstInt8 && t != cstInt16 && t != cstInt32 && t != cstInt64) InvalidValue();
    return ReadIntegerOfTag(t);
}

bool TReader::ReadBoolean() {
    TValueType t = ReadValue();
    if (t == cstTrue) return true;
    if (t == cstFalse) return false;
    InvalidValue();
}

std::string TReader::ReadIdent() {
    // The literal tags come back as identifier text, so an identifier property can hold False,
    // True, nil or Null without a cstIdent tag.
    switch (ReadValue()) {
        case cstIdent:
            return ReadStr();
        case cstFalse:
            return "False";
        case cstTrue:
            return "True";
        case cstNil:
            return "nil";
        case cstEnd:
            return "Null";
        default:
            InvalidValue();
    }
}

std::u16string TReader::ReadStringOfTag(TValueType Tag) {
    switch (Tag) {
        case cstString:
            return AnsiToUnicode(CP_ACP, ReadStr());
        case cstLongString:
            // The long forms carry 32-bit counts, and ReadCounted checks each one against the
            // bytes left.
            return AnsiToUnicode(CP_ACP, ReadCounted(ReadU32()));
        case cstUtf8String:
            return Utf8ToUtf16(ReadCounted(ReadU32()));
        case cstWideString: {
            uint32_t units = ReadU32();
            // Units are UTF-16 code units of two bytes each; this limit keeps units * 2 inside
            // uint32.
            if (units > UINT32_MAX / 2) throw EReadError("Stream read error");
            return BytesToUtf16(ReadCounted(units * 2));
        }
        default:
            InvalidValue();
    }
}

std::u16string TReader::ReadString() { return ReadStringOfTag(ReadValue()); }

std::string TReader::ReadAnsiString() {
    TValueType t = ReadValue();
    // The two byte forms are returned as stored, without conversion. Only UTF-8 and UTF-16 data go
    // through UTF-16 to the code page.
    if (t == cstString) return ReadStr();
    if (t == cstLongString) return ReadCounted(ReadU32());
    return UnicodeToAnsi(CP_ACP, ReadStringOfTag(t));
}

double TReader::ReadFloat() {
    TValueType t = ReadValue();
    uint8_t b[10];
    switch (t) {
        case cstExtended:
            ReadBytes(b, 10);
            return ExtendedToDouble(b);
        case cstSingle:
            ReadBytes(b, 4);
            return std::bit_cast<float>(GetLE<uint32_t>(b));
        case cstDate:
            ReadBytes(b, 8);
            return std::bit_cast<double>(GetLE<uint64_t>(b));
        case cstCurrency:
            ReadBytes(b, 8);
            // Currency is stored times 10000, so 12345 reads as 1.2345.
            return static_cast<double>(GetLE<int64_t>(b)) / 10000.0;
        case cstInt8:
        case cstInt16:
        case cstInt32:
        case cstInt64:
            // Integer forms are accepted too, so a float value stored as a whole number reads
            // back.
            return static_cast<double>(ReadIntegerOfTag(t));
        default:
            InvalidValue();
    }
}

std::string TReader::ReadBinary() {
    CheckValue(cstBinary);
    return ReadCounted(ReadU32());
}

std::vector<std::string> TReader::ReadSet() {
    CheckValue(cstSet);
    std::vector<std::string> members;
    for (;;) {
        std::string m = ReadStr();
        if (m.empty()) break;
        members.push_back(std::move(m));
    }
    return members;
}

uint32_t TReader::ReadSetMask(const TEnumNames& Names) {
    uint32_t mask = 0;
    for (const std::string& m : ReadSet()) {
        // An index below 0 or above 31 raises InvalidValue; with Names {a, b, c}, the set {a, c}
        // gives mask 5.
        int i = FindEnumName(Names, m);
        if (i < 0 || i >= 32) InvalidValue();
        mask |= uint32_t{1} << i;
    }
    return mask;
}

TVariant TReader::ReadVariant() {
    // Each tag maps to the variant type the writer takes it from. cstInt8 to cstInt32 give
    // varInteger and cstInt64 gives varInt64, so an int64 keeps its type across a write and a
    // read.
    TValueType t = ReadValue();
    TVariant v;
    uint8_t b[8];
    switch (t) {
        case cstNil:
            return v;
        case cstEnd:
            return TVariant::Null();
        case cstInt8:
        case cstInt16:
        case cstInt32:
            v.Type = TVarType::varInteger;
            v.Int = ReadIntegerOfTag(t);
            return v;
        case cstInt64:
            v.Type = TVarType::varInt64;
            v.Int = ReadIntegerOfTag(t);
            return v;
        case cstSingle:
            ReadBytes(b, 4);
            v.Type = TVarType::varSingle;
            v.Float = std::bit_cast<float>(GetLE<uint32_t>(b));
            return v;
        case cstExtended: {
            uint8_t e[10];
            ReadBytes(e, 10);
            return TVariant::Double(ExtendedToDouble(e));
        }
        case cstCurrency:
            ReadBytes(b, 8);
            v.Type = TVarType::varCurrency;
            v.Int = GetLE<int64_t>(b);
            return v;
        case cstDate:
            ReadBytes(b, 8);
            v.Type = TVarType::varDate;
            v.Float = std::bit_cast<double>(GetLE<uint64_t>(b));
            return v;
        case cstString:
        case cstLongString:
        case cstUtf8String:
        case cstWideString:
            return TVariant::String(ReadStringOfTag(t));
        case cstFalse:
            return TVariant::Boolean(false);
        case cstTrue:
            return TVariant::Boolean(true);
        default:
            InvalidValue();
    }
}

void TReader::SkipValue() { SkipValueOfTag(ReadValue(), 0); }

void TReader::SkipValueOfTag(TValueType Tag, int Depth) {
    // Each nested list or collection item adds one level. Past MaxNesting the data counts as
    // damaged, which also bounds the recursion.
    if (Depth > MaxNesting) InvalidStreamFormat();
    // Every skip is checked against the bytes left, so a damaged count cannot seek past the end.
    // The count is 64-bit, so a wide string's units * 2 cannot wrap.
    auto skip = [&](uint64_t n) {
        int64_t remaining = FStream.Size() - FStream.Position();
        if (static_cast<int64_t>(n) > remaining) throw EReadError("Stream read error");
        FStream.Seek(static_cast<int64_t>(n), TSeekOrigin::soCurrent);
    };
    switch (Tag) {
        case cstEnd:
        case cstFalse:
        case cstTrue:
        case cstNil:
            return;
        // A list holds values until cstEnd, and the closing cstEnd is consumed after the loop.
        case cstList:
            while (NextValue() != cstEnd) SkipValueOfTag(ReadValue(), Depth + 1);
            ReadValue();
            return;
        case cstInt8:
            skip(1);
            return;
        case cstInt16:
            skip(2);
            return;
        case cstInt32:
        case cstSingle:
            skip(4);
            return;
        case cstExtended:
            skip(10);
            return;
        case cstCurrency:
        case cstDate:
        case cstInt64:
            skip(8);
            return;
        case cstString:
        case cstIdent: {
            uint8_t n;
            ReadBytes(&n, 1);
            skip(n);
            return;
        }
        case cstBinary:
        case cstLongString:
        case cstUtf8String:
            skip(ReadU32());
            return;
        case cstWideString:
            skip(uint64_t{ReadU32()} * 2);
            return;
        case cstSet:
            // A set is a run of length-prefixed names ended by a zero length byte.
            for (;;) {
                uint8_t n;
                ReadBytes(&n, 1);
                if (n == 0) return;
                skip(n);
            }
        case cstCollection:
            // A collection is a run of items up to cstEnd. Each item may start with an integer
            // index, then holds a list of property name and value pairs ended by cstEnd. The names
            // are bare short strings without a tag.
            for (;;) {
                TValueType t = ReadValue();
                if (t == cstEnd) return;
                if (t == cstInt8 || t == cstInt16 || t == cstInt32) {
                    SkipValueOfTag(t, Depth + 1);
                    t = ReadValue();
                }
                if (t != cstList) InvalidStreamFormat();
                while (NextValue() != cstEnd) {
                    ReadStr();
                    SkipValueOfTag(ReadValue(), Depth + 1);
                }
                ReadValue();
            }
        default:
            InvalidStreamFormat();
    }
}

std::string TReader::ReadRawValue() {
    // The value is skipped first to find its extent; then the stream goes back and the same bytes,
    // tag included, are read, ready for WriteRaw.
    int64_t start = FStream.Position();
    SkipValue();
    int64_t end = FStream.Position();
    FStream.SetPosition(start);
    return ReadCounted(static_cast<uint32_t>(end - start));
}

}  // namespace kvd

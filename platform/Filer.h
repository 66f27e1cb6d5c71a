#pragma once
// The typed value encoding of component streams: TWriter writes values (tag byte + payload), TReader reads
// and skips them. Objects and properties are written and read from the property tables by
// rvf/ComponentStream.h; the value level lives here because classes use it for their defined properties.
// A TReader never reads past its stream: damaged data raises EReadError.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Properties.h"
#include "platform/Streams.h"

namespace kvd {

// Value tags.
enum TValueType : uint8_t {
    cstEnd = 0,
    cstList = 1,
    cstInt8 = 2,
    cstInt16 = 3,
    cstInt32 = 4,
    cstExtended = 5,
    cstString = 6,
    cstIdent = 7,
    cstFalse = 8,
    cstTrue = 9,
    cstBinary = 10,
    cstSet = 11,
    cstLongString = 12,
    cstNil = 13,
    cstCollection = 14,
    cstSingle = 15,
    cstCurrency = 16,
    cstDate = 17,
    cstWideString = 18,
    cstInt64 = 19,
    cstUtf8String = 20,
};
constexpr uint8_t cstLastTag = cstUtf8String;

// The signature of a component stream.
inline constexpr char FilerSignature[] = "TPF0";

// 80-bit x87 extended <-> double (10 bytes, little-endian).
void DoubleToExtended(double Value, uint8_t Out[10]);
double ExtendedToDouble(const uint8_t In[10]);

class TReader;
class TWriter;

// What DefineProperties sees: the writer asks for data to write, the reader offers a property by name.
class TFiler {
public:
    virtual ~TFiler() = default;
    // A property written with the value encoding. HasData: whether the writer writes it.
    virtual void DefineProperty(const std::string& Name, const std::function<void(TReader&)>& ReadData,
                                const std::function<void(TWriter&)>& WriteData, bool HasData) = 0;
    // A property written as cstBinary; ReadData gets a stream over exactly the bytes.
    virtual void DefineBinaryProperty(const std::string& Name, const std::function<void(TStream&)>& ReadData,
                                      const std::function<void(TStream&)>& WriteData, bool HasData) = 0;
};

class TWriter {
public:
    explicit TWriter(TStream& Stream) : FStream(Stream) {}
    TStream& Stream() { return FStream; }

    void WriteSignature() { FStream.WriteBuffer(FilerSignature, 4); }
    void WriteValue(TValueType Tag);
    // A short string: one length byte, at most 255 bytes (longer values are cut).
    void WriteStr(std::string_view s);
    // The smallest of int8/int16/int32, or int64 outside the 32-bit range.
    void WriteInteger(int64_t Value);
    void WriteBoolean(bool Value) { WriteValue(Value ? cstTrue : cstFalse); }
    void WriteIdent(std::string_view Ident);
    // A string property's value, by the form rule: UTF-8 shorter than twice the code units -> cstString /
    // cstLongString for plain ASCII, else cstUtf8String; otherwise cstWideString.
    void WriteString(std::u16string_view Value);
    // An ANSI string (system code page) by the same rule.
    void WriteAnsiString(std::string_view Value);
    // A string list entry (ANSI): cstString / cstLongString when its UTF-8 form equals it, else
    // cstUtf8String.
    void WriteListString(std::string_view Value);
    void WriteFloat(double Value);
    void WriteSingle(float Value);
    void WriteCurrency(int64_t Value);  // amount x 10000
    void WriteDate(double Value);
    void WriteBinary(std::string_view Bytes);
    void WriteSet(const std::vector<std::string>& Members);
    void WriteSetMask(uint32_t Mask, const TEnumNames& Names);
    void WriteVariant(const TVariant& Value);
    void WriteListBegin() { WriteValue(cstList); }
    void WriteListEnd() { WriteValue(cstEnd); }
    // Bytes of a value as read (tag and payload).
    void WriteRaw(std::string_view Bytes) {
        FStream.WriteBuffer(Bytes.data(), static_cast<int32_t>(Bytes.size()));
    }

private:
    void WriteBytes(const void* p, size_t n) { FStream.WriteBuffer(p, static_cast<int32_t>(n)); }
    TStream& FStream;
};

class TReader {
public:
    explicit TReader(TStream& Stream) : FStream(Stream) {}
    TStream& Stream() { return FStream; }

    // Raises EReadError "Invalid stream format" unless the next 4 bytes are the signature.
    void ReadSignature();
    TValueType ReadValue();
    TValueType NextValue();  // without consuming it
    bool EndOfList() { return NextValue() == cstEnd; }
    void ReadListBegin() { CheckValue(cstList); }
    void ReadListEnd() { CheckValue(cstEnd); }
    void CheckValue(TValueType Tag);
    std::string ReadStr();

    // Typed reads: a value in a form that does not fit raises EReadError "Invalid property value".
    int64_t ReadInteger();  // int8 / int16 / int32
    int64_t ReadInt64();    // also cstInt64
    bool ReadBoolean();
    std::string ReadIdent();       // cstIdent; also False / True / nil / Null for their tags
    std::u16string ReadString();   // any string form
    std::string ReadAnsiString();  // any string form, converted to the system code page
    double ReadFloat();            // extended, single, currency, date or an integer form
    std::string ReadBinary();
    std::vector<std::string> ReadSet();
    uint32_t ReadSetMask(const TEnumNames& Names);
    TVariant ReadVariant();

    // Skips one value whatever its form.
    void SkipValue();
    // One value's bytes (tag and payload) for writing back unchanged.
    std::string ReadRawValue();

    // Error handler for property errors: true = the error is handled, the value is skipped and reading goes
    // on. Empty: the first error aborts the read.
    std::function<bool(const Exception&)> OnError;

    [[noreturn]] static void InvalidValue();

private:
    void ReadBytes(void* p, size_t n);
    std::string ReadCounted(uint32_t n);  // checks that n bytes remain first
    uint32_t ReadU32();
    int64_t ReadIntegerOfTag(TValueType Tag);
    std::u16string ReadStringOfTag(TValueType Tag);
    void SkipValueOfTag(TValueType Tag, int Depth);

    TStream& FStream;
};

}  // namespace kvd

// Value encoding: tags, string forms, integer forms, skipping, and damaged input.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Filer.h"
#include "platform/Streams.h"

using namespace kvd;

namespace {
// Tests the byte-level value encoding of TWriter and TReader, where each value starts with a
// one-byte tag. The tests pin the tag and payload chosen for strings, integers, floats, variants
// and sets, then read the same bytes back with a TReader. Written runs a lambda against a TWriter
// on a fresh memory stream and returns the bytes. Bytes builds expected byte strings from
// integers. The skipping tests require SkipValue and ReadRawValue to stop exactly at a value's
// end, and truncated, oversized, unknown or deeply nested input to raise EReadError.
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s.push_back(static_cast<char>(c));
    return s;
}

// The lambda receives the writer; the stream's bytes are returned once it finishes.
template <class F>
std::string Written(F&& f) {
    TMemoryStream ms;
    TWriter w(ms);
    f(w);
    return ms.ToString();
}

// A text paired with the tag WriteString is expected to choose for it.
struct StringCase {
    std::u16string Text;
    int Tag;
};

class StringForm : public ::testing::TestWithParam<StringCase> {};

// Checks the first byte for the tag, then requires ReadString to return the same text and consume
// every byte.
TEST_P(StringForm, ChoosesTagByLength) {
    const StringCase& c = GetParam();
    std::string out = Written([&](TWriter& w) { w.WriteString(c.Text); });
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(static_cast<uint8_t>(out[0]), c.Tag);
    TMemoryStream ms(out);
    TReader r(ms);
    EXPECT_EQ(r.ReadString(), c.Text);
    EXPECT_EQ(ms.Position(), ms.Size());
}

// 255 ASCII characters still fit the short form, and 256 need the long form. In the non-ASCII
// cases the tag is the shorter payload: 5 UTF-8 bytes vs 8 wide for the first, 6 vs 4 for the
// two-character case, 5 vs 6 for the last. A lone character at 2 vs 2 gets the wide form.
INSTANTIATE_TEST_SUITE_P(Forms, StringForm,
                         ::testing::Values(StringCase{u"abc", cstString},
                                           StringCase{std::u16string(255, u'x'), cstString},
                                           StringCase{std::u16string(256, u'x'), cstLongString},
                                           StringCase{u"caf\u00e9", cstUtf8String},
                                           StringCase{u"\u00e9", cstWideString},
                                           StringCase{u"\u4e2d\u6587", cstWideString},
                                           StringCase{u"\u0416\u0416x", cstUtf8String}));

TEST(ValueEncoding, ExactBytesOfStringForms) {
    // The short form is tag 6, one length byte, then the bytes. UTF-8 is tag 20, a four-byte
    // little-endian byte count (5), then the bytes. Wide is tag 18, a four-byte count of UTF-16
    // units, then two little-endian bytes per unit.
    EXPECT_EQ(Written([](TWriter& w) { w.WriteString(u"abc"); }), Bytes({6, 3, 'a', 'b', 'c'}));
    EXPECT_EQ(Written([](TWriter& w) { w.WriteString(u"caf\u00e9"); }),
              Bytes({20, 5, 0, 0, 0, 'c', 'a', 'f', 0xC3, 0xA9}));
    EXPECT_EQ(Written([](TWriter& w) { w.WriteString(u"\u00e9"); }), Bytes({18, 1, 0, 0, 0, 0xE9, 0}));
    std::string longText = Written([](TWriter& w) { w.WriteString(std::u16string(300, u'a')); });
    // The long form is tag 12 with a four-byte little-endian length: 300 = 0x12C gives 0x2C, 1, 0,
    // 0. The total is 1 + 4 + 300 = 305.
    EXPECT_EQ(longText.substr(0, 5), Bytes({12, 0x2C, 1, 0, 0}));
    EXPECT_EQ(longText.size(), 305u);
}

TEST(ValueEncoding, ListStringsNeverUseWideForm) {
    // "é" in the system code page is one byte; its UTF-8 form differs, so cstUtf8String.
    EXPECT_EQ(Written([](TWriter& w) { w.WriteListString("\xE9"); }), Bytes({20, 2, 0, 0, 0, 0xC3, 0xA9}));
    // Plain ASCII needs no conversion and stays in the short form.
    EXPECT_EQ(Written([](TWriter& w) { w.WriteListString("ab"); }), Bytes({6, 2, 'a', 'b'}));
}

TEST(ValueEncoding, ShortStringsAreCutAt255) {
    // WriteStr writes no tag, only one length byte, so it cuts at 255: 1 + 255 = 256 bytes.
    std::string out = Written([](TWriter& w) { w.WriteStr(std::string(300, 'n')); });
    EXPECT_EQ(out.size(), 256u);
    EXPECT_EQ(static_cast<uint8_t>(out[0]), 255);
}

struct IntCase {
    int64_t Value;
    std::string Expected;
};

class IntegerForm : public ::testing::TestWithParam<IntCase> {};

// The writer must pick the expected smallest form, and ReadInt64 must accept any of them.
TEST_P(IntegerForm, UsesSmallestForm) {
    EXPECT_EQ(Written([&](TWriter& w) { w.WriteInteger(GetParam().Value); }), GetParam().Expected);
    TMemoryStream ms(GetParam().Expected);
    TReader r(ms);
    EXPECT_EQ(r.ReadInt64(), GetParam().Value);
}

// Tags 2, 3, 4 and 19 carry 1, 2, 4 and 8 little-endian bytes. 200 exceeds int8 so uses int16,
// 32768 exceeds int16 so uses int32, and 2^32 exceeds int32 so uses int64.
INSTANTIATE_TEST_SUITE_P(
    Forms, IntegerForm,
    ::testing::Values(IntCase{-5, Bytes({2, 0xFB})}, IntCase{127, Bytes({2, 127})},
                      IntCase{-128, Bytes({2, 0x80})}, IntCase{200, Bytes({3, 200, 0})},
                      IntCase{-32768, Bytes({3, 0, 0x80})}, IntCase{32768, Bytes({4, 0, 0x80, 0, 0})},
                      IntCase{INT64_C(0x100000000), Bytes({19, 0, 0, 0, 0, 1, 0, 0, 0})}));

TEST(ValueEncoding, ExtendedFloatRoundTripsAndMatchesKnownBytes) {
    // 1.0 as x87 extended: mantissa 0x8000000000000000, exponent 0x3FFF.
    EXPECT_EQ(Written([](TWriter& w) { w.WriteFloat(1.0); }),
              Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}));
    // The list includes zero, a very large value and subnormals down to the smallest positive
    // double. All must survive the 80-bit form exactly.
    for (double v : {0.0, -2.5, 3.141592653589793, 1e300, -1e-310, 5e-324}) {
        TMemoryStream ms(Written([&](TWriter& w) { w.WriteFloat(v); }));
        TReader r(ms);
        EXPECT_EQ(r.ReadFloat(), v);
    }
    // Infinity has to come back as infinity, not a finite value.
    TMemoryStream inf(Written([](TWriter& w) { w.WriteFloat(INFINITY); }));
    EXPECT_TRUE(std::isinf(TReader(inf).ReadFloat()));
}

TEST(ValueEncoding, VariantsRoundTrip) {
    // Currency and date variants are built by hand, with their payload in Int or Float
    // respectively.
    TVariant cur;
    cur.Type = TVarType::varCurrency;
    cur.Int = 12345;
    TVariant date;
    date.Type = TVarType::varDate;
    date.Float = 45000.5;
    for (const TVariant& v :
         {TVariant{}, TVariant::Null(), TVariant::Integer(-7), TVariant::Integer(INT64_C(1) << 40),
          TVariant::Boolean(true), TVariant::Double(0.25), TVariant::String(u"x\u00e9"), cur, date}) {
        TMemoryStream ms(Written([&](TWriter& w) { w.WriteVariant(v); }));
        TReader r(ms);
        // Each variant must compare equal after the read, with no bytes left unread.
        EXPECT_EQ(r.ReadVariant(), v);
        EXPECT_EQ(ms.Position(), ms.Size());
    }
}

TEST(ValueEncoding, SetsAndMasks) {
    TEnumNames names{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
    // Mask 5 has bits 0 and 2 set, giving fsBold and fsUnderline. The form is tag 11, each name
    // length-prefixed, and a zero-length name ending the set.
    std::string out = Written([&](TWriter& w) { w.WriteSetMask(5, names); });
    EXPECT_EQ(out, Bytes({11,  6,   'f', 's', 'B', 'o', 'l', 'd', 11,  'f', 's',
                          'U', 'n', 'd', 'e', 'r', 'l', 'i', 'n', 'e', 0}));
    TMemoryStream ms(out);
    EXPECT_EQ(TReader(ms).ReadSetMask(names), 5u);
    // A name not in the list cannot map to a bit, so ReadSetMask throws.
    TMemoryStream bad(Written([](TWriter& w) { w.WriteSet({"fsHuge"}); }));
    EXPECT_THROW(TReader(bad).ReadSetMask(names), EReadError);
}

// Every tag once, nested in a list, is skipped exactly to its end.
TEST(ValueSkipping, SkipsEveryFormToItsEnd) {
    // Holds one value of each form, including a collection with order index 3 and an item list,
    // all inside one outer list.
    std::string all = Written([](TWriter& w) {
        w.WriteListBegin();
        w.WriteInteger(1);
        w.WriteInteger(300);
        w.WriteInteger(70000);
        w.WriteInteger(INT64_C(1) << 40);
        w.WriteFloat(2.5);
        w.WriteString(u"abc");
        w.WriteString(std::u16string(300, u'a'));
        w.WriteString(u"caf\u00e9");
        w.WriteString(u"\u00e9");
        w.WriteIdent("clRed");
        w.WriteBoolean(false);
        w.WriteBoolean(true);
        w.WriteBinary("\x01\x02\x03");
        w.WriteSet({"a", "b"});
        w.WriteValue(cstNil);
        w.WriteValue(cstCollection);
        w.WriteInteger(3);  // an order index
        w.WriteListBegin();
        w.WriteStr("Name");
        w.WriteString(u"x");
        w.WriteListEnd();
        w.WriteListEnd();
        w.WriteSingle(1.5f);
        w.WriteCurrency(10000);
        w.WriteDate(2.0);
        w.WriteListEnd();
    });
    // The trailing Z marks where the value must end. SkipValue has to stop right before it, and
    // ReadRawValue must return exactly the bytes without it.
    all += "Z";
    TMemoryStream ms(all);
    TReader r(ms);
    r.SkipValue();
    EXPECT_EQ(ms.Position(), static_cast<int64_t>(all.size()) - 1);
    TMemoryStream again(all);
    TReader r2(again);
    EXPECT_EQ(r2.ReadRawValue(), all.substr(0, all.size() - 1));
}

// Truncating a valid value anywhere must give EReadError, never a read past the end.
TEST(ValueSkipping, TruncatedValuesRaiseReadError) {
    std::string v = Written([](TWriter& w) {
        w.WriteListBegin();
        w.WriteString(u"caf\u00e9");
        w.WriteBinary("abcdef");
        w.WriteSet({"x"});
        w.WriteFloat(1.0);
        w.WriteListEnd();
    });
    // Every prefix shorter than the whole value, the empty one included, must raise.
    for (size_t n = 0; n < v.size(); ++n) {
        TMemoryStream ms(v.substr(0, n));
        TReader r(ms);
        EXPECT_THROW(r.SkipValue(), EReadError) << n;
    }
}

TEST(ValueSkipping, HugeLengthsAndUnknownTagsAreRejected) {
    // Binary tag 10 claims 0x7FFFFFFF bytes but only two follow. The wide-string case claims
    // 0xFFFFFFFF units with no payload. 21 is not a known tag. The last input is a thousand list
    // openings with no ends.
    TMemoryStream huge(Bytes({10, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2}));
    EXPECT_THROW(TReader(huge).SkipValue(), EReadError);
    TMemoryStream hugeRead(Bytes({18, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_THROW(TReader(hugeRead).ReadString(), EReadError);
    TMemoryStream unknown(Bytes({21}));
    try {
        TReader(unknown).SkipValue();
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "Invalid stream format");
    }
    std::string deep(1000, '\x01');
    TMemoryStream nested(deep);
    EXPECT_THROW(TReader(nested).SkipValue(), EReadError);
}

TEST(ValueReading, WrongFormIsInvalidPropertyValue) {
    // A string where an integer is expected is a property-value error, not a stream-format error.
    TMemoryStream ms(Bytes({6, 1, 'a'}));
    try {
        TReader(ms).ReadInteger();
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "Invalid property value");
    }
}

TEST(ValueReading, SignatureIsChecked) {
    // Only the exact four bytes TPF0 pass. A wrong, short or empty signature gives the same
    // message.
    TMemoryStream ok("TPF0");
    EXPECT_NO_THROW(TReader(ok).ReadSignature());
    for (const char* bad : {"TPF1", "TP", ""}) {
        TMemoryStream ms(bad);
        try {
            TReader(ms).ReadSignature();
            FAIL() << bad;
        } catch (const EReadError& e) {
            EXPECT_STREQ(e.what(), "Invalid stream format");
        }
    }
}

}  // namespace

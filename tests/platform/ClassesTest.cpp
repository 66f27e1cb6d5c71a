/*
 * Tests three platform helpers. The class registry creates registered TPersistent classes by name
 * regardless of ASCII case. TStringList offers name=value access and line splitting. The colour
 * helpers resolve system colours to RGB and convert colours to and from identifiers.
 */
#include <gtest/gtest.h>

#include "platform/Classes.h"
#include "platform/Colors.h"
#include "platform/StringList.h"

using namespace kvd;

namespace {
// Only ClassName is overridden, which is enough to tell which class the registry created.
class TSample : public TPersistent {
public:
    std::string ClassName() const override { return "TSample"; }
};
}  // namespace

TEST(ClassRegistry, FindsClassesIgnoringAsciiCase) {
    RegisterClass<TSample>("TSample");
    auto& reg = TClassRegistry::Instance();
    for (const char* name : {"TSample", "tsample", "TSAMPLE"}) {
        auto obj = reg.Create(name);
        ASSERT_NE(obj, nullptr) << name;
        EXPECT_EQ(obj->ClassName(), "TSample");
    }
    // RegisteredName gives back the spelling used at registration.
    EXPECT_EQ(reg.RegisteredName("tSAMPLE"), "TSample");
    EXPECT_EQ(reg.Create("TUnknownThing"), nullptr);
    try {
        reg.CreateOrFail("TUnknownThing");
        FAIL();
    } catch (const EClassNotFound& e) {
        EXPECT_STREQ(e.what(), "Class TUnknownThing not found");
    }
    // Unregistering ignores case too.
    reg.UnregisterClass("TSAMPLE");
    EXPECT_FALSE(reg.IsRegistered("TSample"));
}

TEST(StringList, NameValueAccess) {
    TStringList s;
    s.Add("PageWidthMM=210");
    s.Add("plain line");
    s.Add("LeftMarginMM=20");
    EXPECT_EQ(s.Values("pagewidthmm"), "210");
    EXPECT_EQ(s.IndexOfName("LEFTMARGINMM"), 2);
    EXPECT_EQ(s.Values("missing"), "");
    // SetValue replaces an existing entry in place. An unknown name is appended, and an empty
    // value removes the line.
    s.SetValue("PageWidthMM", "297");
    EXPECT_EQ(s[0], "PageWidthMM=297");
    s.SetValue("TopMarginMM", "30");
    EXPECT_EQ(s.Count(), 4);
    s.SetValue("TopMarginMM", "");
    EXPECT_EQ(s.Count(), 3);
    // Text ends every line with \r\n, including the last.
    EXPECT_EQ(s.Text(), "PageWidthMM=297\r\nplain line\r\nLeftMarginMM=20\r\n");
    // SetText splits on \r\n, \n and \r alike, giving four lines.
    s.SetText("a\r\nb\nc\rd");
    ASSERT_EQ(s.Count(), 4);
    EXPECT_EQ(s[3], "d");
}

TEST(Colors, SystemColoursResolveAndIdentifiersRoundTrip) {
    EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFF);
    EXPECT_EQ(ColorToRGB(clWindowText), 0x000000);
    EXPECT_EQ(ColorToRGB(clBtnShadow), 0x808080);
    EXPECT_EQ(ColorToRGB(0x123456), 0x123456);
    // clNone passes through unchanged.
    EXPECT_EQ(ColorToRGB(clNone), clNone);
    EXPECT_EQ(ColorToIdent(clRed).value(), "clRed");
    EXPECT_EQ(ColorToIdent(clWindow).value(), "clWindow");
    EXPECT_FALSE(ColorToIdent(0x123456).has_value());
    EXPECT_EQ(IdentToColor("clwindowtext").value(), clWindowText);
    // clWindow is held as this value, not as an RGB value, which is why ColorToRGB has to resolve
    // it.
    EXPECT_EQ(static_cast<uint32_t>(clWindow), 0xFF000005u);
}

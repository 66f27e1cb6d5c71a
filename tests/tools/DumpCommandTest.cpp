// kvdtool dump / text: the JSON contract and the plain text, run on small documents.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/tools/ToolRun.h"
#include "tools/kvdtool/Json.h"

namespace {

using namespace std::string_literals;

using kvd::test::RunTool;
using kvd::test::TRun;

std::string WriteTemp(const std::string& Name, const std::string& Bytes) {
    // Name is appended to a per-process prefix so files from parallel runs do not clash.
    const auto path =
        std::filesystem::temp_directory_path() / ("kvd_dump_test_" + std::to_string(getpid()) + Name);
    std::ofstream(path, std::ios::binary) << Bytes;
    return path.string();
}

TEST(JsonWriterTest, CommasKeysAndEscapes) {
    // The commas between members and between elements come from the writer, not from the calls.
    kvdtool::TJsonWriter j;
    j.BeginObject();
    j.Key("a");
    j.Int(-1);
    j.Key("b");
    j.BeginArray();
    j.String("x\"\\\n\x01");
    j.Bool(true);
    j.Null();
    j.EndArray();
    j.Key("c");
    j.String("\xC3\xA9\xFF");
    j.EndObject();
    EXPECT_EQ(j.Text(),
              "{\"a\":-1,\"b\":[\"x\\\"\\\\\\n\\u0001\",true,null],\"c\":\"\xC3\xA9\xEF\xBF\xBD\"}");
}

TEST(DumpCommandTest, ContractKeysAndValues) {
    const std::string doc =
        "-8 1 3\r\n"
        "-7 0 0 0 0 0 0 -16777211\r\n"
        "0 2 1 0 0 \"t\" \"tip\"\r\nHello\r\nWorld\r\n"
        "-2 1 0 0 0 0 1 0\r\nMark\r\n"
        "0 1 -1 0 0 0\r\n\xE9t\xE9\r\n"
        "-1 0 0 0 0 0\r\n"
        "-12 0 -1 0 0 0\r\n"
        "-9 1 0 0 0 0 5\r\na=\x01\x02\r\n"
        "-2 1 0 0 0 0\r\nEnd\r\n";
    const std::string path = WriteTemp("a.kvd", doc);
    // RunTool returns the exit status and the standard output.
    const TRun r = RunTool("dump " + path);
    ASSERT_EQ(r.Status, 0);
    const std::string& o = r.Out;
    EXPECT_NE(o.find("\"complete\":true"), std::string::npos) << o;
    EXPECT_NE(o.find("\"warnings\":[]"), std::string::npos);
    // clWindow as an unsigned 32-bit value.
    EXPECT_NE(o.find("\"color\":4278190085"), std::string::npos);
    EXPECT_NE(o.find("\"layout\":null"), std::string::npos);
    EXPECT_NE(o.find("\"docProperties\":[\"a=\\r\\n\"]"), std::string::npos);
    EXPECT_NE(o.find("\"textStyles\":[\"Normal\"]"), std::string::npos);
    EXPECT_NE(
        o.find("{\"kind\":\"text\",\"style\":0,\"para\":1,\"options\":0,\"text\":\"Hello\",\"tag\":\"t\","
               "\"hint\":\"tip\",\"checkpoint\":null}"),
        std::string::npos);
    EXPECT_NE(
        o.find("\"text\":\"\xC3\xA9t\xC3\xA9\",\"tag\":null,\"hint\":\"\",\"checkpoint\":{\"name\":\"Mark\","
               "\"raiseEvent\":true,\"persistent\":false,\"tag\":null}"),
        std::string::npos);
    EXPECT_NE(o.find("\"break\":{\"color\":536870911,\"style\":0,\"width\":1}"), std::string::npos);
    EXPECT_NE(o.find("\"tabTextStyle\":2147483647"), std::string::npos);
    EXPECT_NE(o.find("\"pendingCheckpoint\":{\"name\":\"End\""), std::string::npos);
    // The input byte E9 comes out as the UTF-8 pair C3 A9, both here and in the text command
    // below.
    EXPECT_NE(o.find("\"plainText\":\"Hello\\nWorld\xC3\xA9t\xC3\xA9\\n\\n\\t\"}"), std::string::npos) << o;

    const TRun t = RunTool("text " + path);
    EXPECT_EQ(t.Status, 0);
    // The text command prints the same plain text as the dump's plainText field.
    EXPECT_EQ(t.Out, "Hello\nWorld\xC3\xA9t\xC3\xA9\n\n\t");
    std::filesystem::remove(path);
}

TEST(DumpCommandTest, IncompleteDocumentAndOptions) {
    const std::string path = WriteTemp("b.kvd", "-8 1 3\r\n0 1 5 0 0 0\r\nx\r\n");
    TRun r = RunTool("dump " + path);
    ASSERT_EQ(r.Status, 0);
    // The unknown style 5 stops reading: the document is incomplete and the item list stays empty.
    EXPECT_NE(r.Out.find("\"complete\":false,\"warnings\":[\"rvrwUnknownStyle\"]"), std::string::npos)
        << r.Out;
    EXPECT_NE(r.Out.find("\"items\":[]"), std::string::npos);
    // With rvfoConvUnknownStylesToZero, the same file reads completely.
    r = RunTool("dump " + path + " --rvf-options rvfoConvUnknownStylesToZero");
    EXPECT_NE(r.Out.find("\"complete\":true"), std::string::npos) << r.Out;
    // The text command fails with status 1 on the incomplete document, while dump still exits with
    // 0.
    EXPECT_EQ(RunTool("text " + path).Status, 1);
    // An unknown option name or a missing file gives a failing status.
    EXPECT_NE(RunTool("dump " + path + " --rvf-options rvfoNoSuchOption").Status, 0);
    EXPECT_NE(RunTool("dump " + path + ".missing").Status, 0);
    std::filesystem::remove(path);
}

// A 24-bit BMP of W x H pixels, all of one colour (blue, green, red bytes).
std::string SolidBmp(int W, int H, uint8_t B, uint8_t G, uint8_t R) {
    // Rows are padded to a multiple of four bytes: W = 3 needs 9 bytes and takes 12.
    const int stride = (W * 3 + 3) / 4 * 4;
    // The 54 bytes are the headers: the 14-byte file header and the 40-byte info header.
    const uint32_t size = 54 + stride * H;
    std::string s(size, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        // Little-endian: the lowest byte comes first.
        for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (8 * i));
    };
    s[0] = 'B', s[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, W);
    put32(22, H);
    // Sets one plane and 24 bits per pixel; every other header field stays zero.
    s[26] = 1, s[28] = 24;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The bytes of each pixel go blue, green, red.
            s[54 + y * stride + x * 3] = char(B);
            s[54 + y * stride + x * 3 + 1] = char(G);
            s[54 + y * stride + x * 3 + 2] = char(R);
        }
    return s;
}

std::string Hex(const std::string& Bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // Writes two uppercase digits per byte, high nibble first, so a byte 0x1F becomes "1F".
    for (unsigned char c : Bytes) out += {digits[c >> 4], digits[c & 15]};
    return out;
}

// Bullets and hotspots find the main window's image list (a document with one used to fail to open), and a
// picture reports the size it shows: its width/height properties when set, else its own.
TEST(DumpCommandTest, BulletsHotspotsAndPictureSizes) {
    // A 4 x 2 pixel bitmap, so the natural picture reports width 4 and height 2.
    const std::string bmp = Hex(SolidBmp(4, 2, 0, 0, 255));
    const std::string doc =
        "-8 1 3\r\n"
        "-6 1 0 0 0 0 0 15\r\nb\r\n"
        "-4 1 0 1 0 0 0 3 19\r\nh\r\n"
        "-3 5 0 1 0 0 0\r\nsized\r\nTBitmap\r\nwidth=40\r\nheight=30\r\n" +
        bmp +
        "\r\n"
        "-3 3 0 1 0 0 0\r\nnatural\r\nTBitmap\r\n" +
        bmp + "\r\n";
    const std::string path = WriteTemp("pics.kvd", doc);
    const TRun r = RunTool("dump " + path);
    ASSERT_EQ(r.Status, 0);
    const std::string& o = r.Out;
    EXPECT_NE(o.find("\"complete\":true"), std::string::npos) << o;
    EXPECT_NE(o.find("\"warnings\":[]"), std::string::npos) << o;
    EXPECT_NE(o.find("\"kind\":\"bullet\""), std::string::npos) << o;
    EXPECT_NE(o.find("\"imageIndex\":15"), std::string::npos) << o;
    EXPECT_NE(o.find("\"imageIndex\":3,\"hotImageIndex\":19"), std::string::npos) << o;
    EXPECT_NE(o.find("\"text\":\"sized\""), std::string::npos) << o;
    // The sized picture reports its width=40 and height=30 properties rather than its bitmap's 4 x
    // 2.
    EXPECT_NE(o.find("\"class\":\"TBitmap\",\"width\":40,\"height\":30"), std::string::npos) << o;
    EXPECT_NE(o.find("\"class\":\"TBitmap\",\"width\":4,\"height\":2"), std::string::npos) << o;
    std::remove(path.c_str());
}

// The welcome example's lists: the dump's marker fields and the text with its markers.
TEST(DumpCommandTest, WelcomeListMarkers) {
    const std::string file = std::string(KVD_SOURCE_DIR) + "/examples/welcome.kvd";
    const TRun dump = RunTool("dump " + file);
    ASSERT_EQ(dump.Status, 0);
    for (const char* marker : {"\"kind\":\"marker\"",
                               "\"listNo\":0,\"level\":1,\"startFrom\":1,\"reset\":false,"
                               "\"counter\":2,\"markerText\":\"b)\""})
        EXPECT_NE(dump.Out.find(marker), std::string::npos) << marker;
    const TRun plain = RunTool("text " + file);
    // Without --markers, the paragraph starts its line with no marker text.
    EXPECT_NE(plain.Out.find("\nA numbered paragraph starts"), std::string::npos);
    const TRun text = RunTool("text --markers " + file);
    ASSERT_EQ(text.Status, 0);
    // With --markers, each list paragraph begins with its marker and a tab.
    for (const char* line : {"\n1.\tA numbered paragraph", "\nb)\tand start again", "\n2.\tNumbers run",
                             "\n\u2022\tA bulleted paragraph", "\n\u2013\tits second level"})
        EXPECT_NE(text.Out.find(line), std::string::npos) << line;
}

}  // namespace

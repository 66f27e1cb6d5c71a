// kvdtool's container commands, run as a program the way users run them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Path of the built command-line tool, from the KVD_BINARY_DIR compile definition; SetUp skips
// every test when it is not executable.
const std::string kTool = std::string(KVD_BINARY_DIR) + "/tools/kvdtool";

struct TResult {
    int Status;
    std::string Output;
};

// Runs the tool through the shell with stderr merged into stdout, so Output holds both streams.
// Status is the exit code, or -1 when popen fails or the process did not exit normally. Arguments
// go through the shell as given, so callers quote values with spaces themselves.
TResult RunTool(const std::string& args) {
    TResult r{-1, {}};
    FILE* p = popen((kTool + " " + args + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.Output.append(buf, n);
    int st = pclose(p);
    r.Status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// Whole file as bytes; a missing or unreadable file gives an empty string.
std::string Get(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

class KvdtoolContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (access(kTool.c_str(), X_OK) != 0) GTEST_SKIP() << "kvdtool is not built";
        // The process id in the directory name keeps concurrent runs of this binary apart.
        FDir = ::testing::TempDir() + "kvdtool_container_" + std::to_string(getpid()) + "/";
        ASSERT_EQ(std::system(("mkdir -p " + FDir).c_str()), 0);
        std::string content;
        // 30,000 CRLF-terminated lines, enough to exceed one 512 KiB block; the cut-chain test
        // asserts this before relying on it.
        for (int i = 0; i < 30000; ++i) content += "line " + std::to_string(i * 7919 % 1000) + " of text\r\n";
        std::ofstream(FDir + "in.kvd", std::ios::binary) << content;
        FContent = content;
    }
    void TearDown() override {
        // FDir stays empty when SetUp skipped, so nothing is removed then.
        if (!FDir.empty()) std::system(("rm -rf " + FDir).c_str());
    }
    std::string FDir, FContent;
};

class KvdtoolRoundTripTest : public KvdtoolContainerTest, public ::testing::WithParamInterface<int> {};

TEST_P(KvdtoolRoundTripTest, PackThenUnpackGivesTheInputBack) {
    const std::string mode = std::to_string(GetParam());
    // Packs once without a password and once with one containing a space, which the single quotes
    // below keep as one shell argument.
    for (std::string pw : {"", "two words"}) {
        const std::string pwArg = pw.empty() ? "" : " --password '" + pw + "'";
        auto packed = RunTool("pack " + FDir + "in.kvd " + FDir + "out.ckv --mode " + mode + pwArg);
        ASSERT_EQ(packed.Status, 0) << packed.Output;
        auto probe = RunTool("probe " + FDir + "out.ckv");
        if (GetParam() == 0) {
            // Mode 0 writes the content itself, without a container header.
            EXPECT_EQ(probe.Output, "not a container\n");
            EXPECT_EQ(Get(FDir + "out.ckv"), FContent);
            continue;
        }
        // probe reports only whether a container is protected, and must agree with whether a
        // password was given.
        EXPECT_EQ(probe.Output, pw.empty() ? "not protected\n" : "protected\n");
        auto unpacked = RunTool("unpack " + FDir + "out.ckv " + FDir + "back.kvd" + pwArg);
        ASSERT_EQ(unpacked.Status, 0) << unpacked.Output;
        EXPECT_EQ(Get(FDir + "back.kvd"), FContent);
        // Containers of modes 1, 3 and 8 begin with the bytes "AACS".
        if (GetParam() != 0) EXPECT_EQ(Get(FDir + "out.ckv").substr(0, 4), "AACS");
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, KvdtoolRoundTripTest, ::testing::Values(0, 1, 3, 8));

TEST_F(KvdtoolContainerTest, FailuresExitNonZeroAndWriteNothing) {
    // Only a file packed with a password can exercise both the wrong and the missing password.
    ASSERT_EQ(RunTool("pack " + FDir + "in.kvd " + FDir + "p.ckv --mode 1 --password right").Status, 0);
    auto wrong = RunTool("unpack " + FDir + "p.ckv " + FDir + "x --password wrong");
    EXPECT_NE(wrong.Status, 0);
    // The message names the file.
    EXPECT_NE(wrong.Output.find(FDir + "p.ckv: TECLStream.LoadHeaders - invalid password."),
              std::string::npos)
        << wrong.Output;
    auto none = RunTool("unpack " + FDir + "p.ckv " + FDir + "x");
    EXPECT_NE(none.Output.find("TECLStream.LoadHeaders - no password specified."), std::string::npos);
    EXPECT_EQ(access((FDir + "x").c_str(), F_OK), -1);
    // Mode 10 and a missing output path both end with status 2, distinct from the status 1 of the
    // failures below.
    EXPECT_EQ(RunTool("pack " + FDir + "in.kvd " + FDir + "y --mode 10").Status, 2);
    EXPECT_EQ(RunTool("pack " + FDir + "in.kvd").Status, 2);
    EXPECT_NE(RunTool("probe " + FDir + "missing").Status, 0);
    // A password the container would store as "?"s is refused.
    auto cyrillic = RunTool("pack " + FDir + "in.kvd " + FDir + "c.ckv --password \xd0\xbf\xd0\xb0");
    // Status 1 rather than 2: the command line is well formed, but the password has no single-byte
    // form, and no container file is created.
    EXPECT_EQ(cyrillic.Status, 1);
    EXPECT_NE(cyrillic.Output.find("cannot store"), std::string::npos);
    EXPECT_EQ(access((FDir + "c.ckv").c_str(), F_OK), -1);
}

// Data without a container header is not "unpacked" into a copy of itself: probe and unpack say what it is.
TEST_F(KvdtoolContainerTest, DataThatIsNotAContainerIsNamedSo) {
    for (const std::string name : {"in.kvd", "short.bin"}) {
        SCOPED_TRACE(name);
        // short.bin begins with the container magic but is shorter than a header, so the magic
        // alone must not make it a container; in.kvd is the raw text from SetUp.
        if (name == "short.bin")
            std::ofstream(FDir + name, std::ios::binary) << "AACS and less than a header";
        auto probe = RunTool("probe " + FDir + name);
        EXPECT_EQ(probe.Status, 0);
        EXPECT_EQ(probe.Output, "not a container\n");
        auto unpacked = RunTool("unpack " + FDir + name + " " + FDir + "out");
        // unpack fails with status 1 instead of copying the input, and creates no output file.
        EXPECT_EQ(unpacked.Status, 1);
        EXPECT_NE(unpacked.Output.find("is not a container"), std::string::npos) << unpacked.Output;
        EXPECT_EQ(access((FDir + "out").c_str(), F_OK), -1);
    }
}

// convert reads containers the way dump does: with --password, and --secure for secure text messages.
TEST_F(KvdtoolContainerTest, ConvertReadsProtectedContainersAndSecureMessages) {
    // KVD_SOURCE_DIR comes from the build like KVD_BINARY_DIR; the example document is packed
    // without --mode.
    const std::string welcome = std::string(KVD_SOURCE_DIR) + "/examples/welcome.kvd";
    ASSERT_EQ(RunTool("pack " + welcome + " " + FDir + "w.ckv --password pw").Status, 0);
    auto converted = RunTool("convert " + FDir + "w.ckv " + FDir + "w.kvd --password pw");
    ASSERT_EQ(converted.Status, 0) << converted.Output;
    EXPECT_EQ(RunTool("text " + FDir + "w.kvd").Output, RunTool("text " + welcome).Output);
    auto wrong = RunTool("convert " + FDir + "w.ckv " + FDir + "x.kvd --password nope");
    EXPECT_EQ(wrong.Status, 1);
    // As with unpack, a failure names the input file before the message.
    EXPECT_NE(wrong.Output.find(FDir + "w.ckv: "), std::string::npos) << wrong.Output;
    EXPECT_EQ(access((FDir + "x.kvd").c_str(), F_OK), -1);
    // A secure text message is packed with the password written twice.
    ASSERT_EQ(RunTool("pack " + welcome + " " + FDir + "m.stm --password abcabc").Status, 0);
    // Packing with "abcabc" and converting with "abc" plus --secure must succeed, the same
    // doubling SecureMessagePassword is tested for.
    EXPECT_EQ(RunTool("convert " + FDir + "m.stm " + FDir + "m.kvd --password abc --secure").Status, 0);
    EXPECT_EQ(RunTool("text " + FDir + "m.kvd").Output, RunTool("text " + welcome).Output);
}

// Normal use prints nothing but the results: no warnings of the window system layer on a plain shell.
TEST_F(KvdtoolContainerTest, RenderPrintsNoWarningsWithoutARuntimeDirectory) {
    ::unsetenv("XDG_RUNTIME_DIR");
    const std::string welcome = std::string(KVD_SOURCE_DIR) + "/examples/welcome.kvd";
    // The child inherits this process's environment, which no longer has XDG_RUNTIME_DIR; the
    // variable stays unset for any later test in this process.
    auto r = RunTool("render " + welcome + " " + FDir + "w.png");
    ASSERT_EQ(r.Status, 0) << r.Output;
    // Output holds stderr too, so any warning printed fails this check.
    EXPECT_EQ(r.Output, "");
    r = RunTool("render " + welcome + " " + FDir + "w.pdf");
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Output, "");
}

TEST_F(KvdtoolContainerTest, UnpackRepairsACutChainInMemoryOnly) {
    // The input must span two blocks, or there would be no second block to cut.
    ASSERT_GT(FContent.size(), 524288u);
    ASSERT_EQ(RunTool("pack " + FDir + "in.kvd " + FDir + "c.ckv --mode 7").Status, 0);
    std::string image = Get(FDir + "c.ckv");
    // The byte at offset 12 holds the number of blocks in the packed file.
    ASSERT_EQ(image[12], 2);  // two blocks of 512 KiB at most
    const auto* next = reinterpret_cast<const unsigned char*>(image.data() + 128 + 12);
    // Little-endian 32-bit value read from offset 140 and used as the file offset where block 1
    // starts. The last byte is widened to size_t first, so a byte of 0x80 or more is not shifted
    // into the sign bit of int.
    const size_t block1 = next[0] | next[1] << 8 | next[2] << 16 | size_t(next[3]) << 24;
    image.resize(block1 + 9);  // the file ends inside block 1's header
    std::ofstream(FDir + "c.ckv", std::ios::binary | std::ios::trunc) << image;
    auto r = RunTool("unpack " + FDir + "c.ckv " + FDir + "c.out");
    EXPECT_EQ(r.Status, 0) << r.Output;
    // Only the intact first block, 524288 bytes, comes out, and unpack still reports success.
    EXPECT_TRUE(Get(FDir + "c.out") == FContent.substr(0, 524288));
    // The container on disk is still the cut image, so the repair was not written back.
    EXPECT_TRUE(Get(FDir + "c.ckv") == image);
}

}  // namespace

// kvdtool's container commands, run as a program the way users run them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

const std::string kTool = std::string(KVD_BINARY_DIR) + "/tools/kvdtool";

struct TResult {
    int Status;
    std::string Output;
};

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

std::string Get(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

class KvdtoolContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (access(kTool.c_str(), X_OK) != 0) GTEST_SKIP() << "kvdtool is not built";
        FDir = ::testing::TempDir() + "kvdtool_container_" + std::to_string(getpid()) + "/";
        ASSERT_EQ(std::system(("mkdir -p " + FDir).c_str()), 0);
        std::string content;
        for (int i = 0; i < 30000; ++i) content += "line " + std::to_string(i * 7919 % 1000) + " of text\r\n";
        std::ofstream(FDir + "in.kvd", std::ios::binary) << content;
        FContent = content;
    }
    void TearDown() override {
        if (!FDir.empty()) std::system(("rm -rf " + FDir).c_str());
    }
    std::string FDir, FContent;
};

class KvdtoolRoundTripTest : public KvdtoolContainerTest, public ::testing::WithParamInterface<int> {};

TEST_P(KvdtoolRoundTripTest, PackThenUnpackGivesTheInputBack) {
    const std::string mode = std::to_string(GetParam());
    for (std::string pw : {"", "two words"}) {
        const std::string pwArg = pw.empty() ? "" : " --password '" + pw + "'";
        auto packed = RunTool("pack " + FDir + "in.kvd " + FDir + "out.ckv --mode " + mode + pwArg);
        ASSERT_EQ(packed.Status, 0) << packed.Output;
        auto probe = RunTool("probe " + FDir + "out.ckv");
        EXPECT_EQ(probe.Output, (!pw.empty() && GetParam() != 0) ? "protected\n" : "not protected\n");
        auto unpacked = RunTool("unpack " + FDir + "out.ckv " + FDir + "back.kvd" + pwArg);
        ASSERT_EQ(unpacked.Status, 0) << unpacked.Output;
        EXPECT_EQ(Get(FDir + "back.kvd"), FContent);
        if (GetParam() != 0) EXPECT_EQ(Get(FDir + "out.ckv").substr(0, 4), "AACS");
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, KvdtoolRoundTripTest, ::testing::Values(0, 1, 3, 8));

TEST_F(KvdtoolContainerTest, FailuresExitNonZeroAndWriteNothing) {
    ASSERT_EQ(RunTool("pack " + FDir + "in.kvd " + FDir + "p.ckv --mode 1 --password right").Status, 0);
    auto wrong = RunTool("unpack " + FDir + "p.ckv " + FDir + "x --password wrong");
    EXPECT_NE(wrong.Status, 0);
    EXPECT_NE(wrong.Output.find("TECLStream.LoadHeaders - invalid password."), std::string::npos);
    auto none = RunTool("unpack " + FDir + "p.ckv " + FDir + "x");
    EXPECT_NE(none.Output.find("TECLStream.LoadHeaders - no password specified."), std::string::npos);
    EXPECT_EQ(access((FDir + "x").c_str(), F_OK), -1);
    EXPECT_EQ(RunTool("pack " + FDir + "in.kvd " + FDir + "y --mode 10").Status, 2);
    EXPECT_EQ(RunTool("pack " + FDir + "in.kvd").Status, 2);
    EXPECT_NE(RunTool("probe " + FDir + "missing").Status, 0);
    // A password the container would store as "?"s is refused.
    auto cyrillic = RunTool("pack " + FDir + "in.kvd " + FDir + "c.ckv --password \xd0\xbf\xd0\xb0");
    EXPECT_EQ(cyrillic.Status, 1);
    EXPECT_NE(cyrillic.Output.find("cannot store"), std::string::npos);
    EXPECT_EQ(access((FDir + "c.ckv").c_str(), F_OK), -1);
}

TEST_F(KvdtoolContainerTest, UnpackRepairsACutChainInMemoryOnly) {
    ASSERT_GT(FContent.size(), 524288u);
    ASSERT_EQ(RunTool("pack " + FDir + "in.kvd " + FDir + "c.ckv --mode 7").Status, 0);
    std::string image = Get(FDir + "c.ckv");
    ASSERT_EQ(image[12], 2);  // two blocks of 512 KiB at most
    const auto* next = reinterpret_cast<const unsigned char*>(image.data() + 128 + 12);
    const size_t block1 = next[0] | next[1] << 8 | next[2] << 16 | size_t(next[3]) << 24;
    image.resize(block1 + 9);  // the file ends inside block 1's header
    std::ofstream(FDir + "c.ckv", std::ios::binary | std::ios::trunc) << image;
    auto r = RunTool("unpack " + FDir + "c.ckv " + FDir + "c.out");
    EXPECT_EQ(r.Status, 0) << r.Output;
    EXPECT_TRUE(Get(FDir + "c.out") == FContent.substr(0, 524288));
    EXPECT_TRUE(Get(FDir + "c.ckv") == image);
}

}  // namespace

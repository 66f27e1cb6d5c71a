// kvdtool convert: read with the main window's settings, written again in the form asked for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

int RunKvdtool(const std::string& Args) {
    // Standard error is discarded; the exit status is what the tests check.
    const std::string cmd = std::string(KVDTOOL_PATH) + " " + Args + " 2>/dev/null";
    const int status = std::system(cmd.c_str());
    // Returns -1 when the tool did not exit normally, e.g. when a signal killed it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ConvertCommand : public testing::Test {
protected:
    std::filesystem::path Dir;
    void SetUp() override {
        // The process id keeps apart the directories of test processes that run at the same time.
        Dir = std::filesystem::temp_directory_path() / ("kvd_convert_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(Dir);
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }
    std::string Path(const char* Name) const { return (Dir / Name).string(); }
    static std::string Read(const std::string& File) {
        std::ifstream in(File, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string Write(const char* Name, const std::string& Bytes) const {
        // The temporary stream is flushed and closed at the end of this statement, before the path
        // is returned and read.
        std::ofstream(Path(Name), std::ios::binary) << Bytes;
        return Path(Name);
    }
};

TEST_F(ConvertCommand, TextAndBinaryFormsConvertIntoEachOther) {
    const std::string in = Write("in.kvd", "-8 1 3\r\n0 2 0 0 0 0\r\nhello\r\nworld\r\n");
    ASSERT_EQ(RunKvdtool("convert " + in + " " + Path("t1.kvd") + " --text"), 0);
    const std::string text = Read(Path("t1.kvd"));
    // The main window saves its background and its style collections before the items.
    EXPECT_EQ(text.rfind("-8 1 3\r\n-7 0 -1 0 0 0 0 536870911\r\n-9 2 0 0 0 0 1\r\nRVStyle1\r\n0E", 0), 0u);
    EXPECT_NE(text.find("\r\n-9 2 0 0 0 0 2\r\nRVStyle1\r\n0E"), std::string::npos);
    // The last 27 bytes are the single item: 13 for its header line, and 7 each for "hello" and
    // "world" with their CR LF.
    EXPECT_EQ(text.substr(text.size() - 27), "0 2 0 0 0 0\r\nhello\r\nworld\r\n");

    // No form flag is given here: the output matches the --binary output below and differs from
    // the text form.
    ASSERT_EQ(RunKvdtool("convert " + Path("t1.kvd") + " " + Path("b.kvd")), 0);
    const std::string binary = Read(Path("b.kvd"));
    EXPECT_NE(binary.find("-9 2 0 0 2 0 1\r\nRVStyle1\r\n"), std::string::npos);
    EXPECT_NE(binary, text);
    ASSERT_EQ(RunKvdtool("convert " + Path("b.kvd") + " " + Path("b2.kvd") + " --binary"), 0);
    EXPECT_EQ(Read(Path("b2.kvd")), binary);
    ASSERT_EQ(RunKvdtool("convert " + Path("b.kvd") + " " + Path("t2.kvd") + " --text"), 0);
    // Converting back yields the text written first, byte for byte.
    EXPECT_EQ(Read(Path("t2.kvd")), text);
}

TEST_F(ConvertCommand, TheWelcomeSampleConvertsToItself) {
    const std::string sample = std::string(KVD_SOURCE_DIR) + "/examples/welcome.kvd";
    ASSERT_EQ(RunKvdtool("convert " + sample + " " + Path("w.kvd")), 0);
    // The sample is already in the form the tool writes without a flag, so the output is
    // identical.
    EXPECT_EQ(Read(Path("w.kvd")), Read(sample));
}

TEST_F(ConvertCommand, ADocumentThatDoesNotReadCompletelyIsNotWritten) {
    const std::string in = Write("bad.kvd", "-8 1 3\r\n0 1 0 0 0 0\r\nhello\r\n\r\n");
    const std::string out = Write("out.kvd", "previous content");
    // Exit 1 is a read failure, and the output file keeps its earlier content. Exit 2 is an
    // unusable command line: no output path, or both forms asked for.
    EXPECT_EQ(RunKvdtool("convert " + in + " " + out), 1);
    EXPECT_EQ(Read(out), "previous content");
    EXPECT_EQ(RunKvdtool("convert " + in), 2);
    EXPECT_EQ(RunKvdtool("convert " + in + " " + out + " --text --binary"), 2);
    // A missing input fails with the same status as one that does not read completely.
    EXPECT_EQ(RunKvdtool("convert " + Path("missing.kvd") + " " + out), 1);
}

}  // namespace

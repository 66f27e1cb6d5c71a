// kvdtool insert: a document inserted into another and written out, styles merged or mapped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/tools/ToolRun.h"

namespace {

using kvd::test::RunTool;
using kvd::test::TRun;

size_t Count(const std::string& Text, const std::string& What) {
    size_t n = 0;
    // The search resumes one character after each match, so overlapping matches count: "aa" occurs
    // twice in "aaa".
    for (size_t at = Text.find(What); at != std::string::npos; at = Text.find(What, at + 1)) ++n;
    return n;
}

// The part of a dump between a key and the next "]" (the names of a style collection).
std::string KeyArray(const std::string& Dump, const std::string& Key) {
    const size_t at = Dump.find("\"" + Key + "\":[");
    // A missing key gives "", so two dumps both lacking it compare equal.
    if (at == std::string::npos) return std::string();
    return Dump.substr(at, Dump.find(']', at) - at);
}

// Each test gets a fresh scratch directory named by process id and removed afterwards; Welcome and
// Form are sample documents that are only read.
class InsertCommand : public testing::Test {
protected:
    std::filesystem::path Dir;
    const std::string Welcome = std::string(KVD_SOURCE_DIR) + "/examples/welcome.kvd";
    const std::string Form = std::string(KVD_SOURCE_DIR) + "/examples/form.kvd";
    void SetUp() override {
        Dir = std::filesystem::temp_directory_path() / ("kvd_insert_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(Dir);
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }
    std::string Path(const char* Name) const { return (Dir / Name).string(); }
};

TEST_F(InsertCommand, ADocumentIntoItselfKeepsItsStylesAndNumbersOn) {
    const TRun before = RunTool("dump " + Welcome);
    ASSERT_EQ(RunTool("insert " + Welcome + " " + Welcome + " " + Path("twice.kvd")).Status, 0);
    const TRun after = RunTool("dump " + Path("twice.kvd"));
    ASSERT_EQ(after.Status, 0);
    EXPECT_NE(after.Out.find("\"complete\":true"), std::string::npos);
    EXPECT_EQ(KeyArray(after.Out, "textStyles"), KeyArray(before.Out, "textStyles"));
    EXPECT_EQ(KeyArray(after.Out, "paraStyles"), KeyArray(before.Out, "paraStyles"));
    // Each item in a dump has one "kind" key, so doubling the count means every item was inserted
    // once more.
    EXPECT_EQ(Count(after.Out, "\"kind\":"), 2 * Count(before.Out, "\"kind\":"));
    // The second copy's numbered list goes on counting: 3. and 4. follow 1. and 2.
    const TRun text = RunTool("text --markers " + Path("twice.kvd"));
    // The second list's entries continue from the first, so "4." must appear.
    EXPECT_NE(text.Out.find("\n4.\tNumbers run"), std::string::npos);
    EXPECT_EQ(Count(text.Out, "Welcome to the Kvd Document Viewer"), 2u);
}

TEST_F(InsertCommand, AtAParagraphAndInMapMode) {
    ASSERT_EQ(RunTool("insert " + Welcome + " " + Form + " " + Path("merged.kvd") + " --at 0").Status, 0);
    ASSERT_EQ(RunTool("insert " + Welcome + " " + Form + " " + Path("mapped.kvd") + " --at 0 --map").Status,
              0);
    const TRun merged = RunTool("text " + Path("merged.kvd"));
    // rfind at position 0 checks that the text starts with the form's title, since --at 0 places
    // the form before everything else.
    EXPECT_EQ(merged.Out.rfind("An order form", 0), 0u) << "the form comes first";
    const TRun welcome = RunTool("dump " + Welcome);
    const TRun mapped = RunTool("dump " + Path("mapped.kvd"));
    // In map mode the inserted styles are mapped onto existing ones, so the style list equals
    // Welcome's, while the plain text matches the merged result.
    EXPECT_EQ(KeyArray(mapped.Out, "textStyles"), KeyArray(welcome.Out, "textStyles"))
        << "map mode adds nothing";
    EXPECT_EQ(RunTool("text " + Path("mapped.kvd")).Out, merged.Out);
}

TEST_F(InsertCommand, RefusesWithoutWritingAnything) {
    const std::string out = Path("out.kvd");
    const std::vector<std::string> bad = {
        Welcome + " " + Welcome,                               // no output
        Welcome + " " + Path("missing.kvd") + " " + out,       // no source
        Welcome + " " + Welcome + " " + out + " --at -1",      // not an item number
        Welcome + " " + Welcome + " " + out + " --at 100000",  // beyond the end
        Welcome + " " + Welcome + " " + out + " --at 2",       // inside a paragraph
        Welcome + " " + Welcome + " " + out + " --frobnicate",
    };
    // Every set of arguments must fail and leave no output file behind.
    for (const std::string& args : bad) {
        EXPECT_NE(RunTool("insert " + args).Status, 0) << args;
        EXPECT_FALSE(std::filesystem::exists(out)) << args;
    }
}

}  // namespace

/*
 * Tests ReplaceFileSafely, which takes a target path and a callback that writes the new content
 * into a TStream. The fixture gives each test its own fresh directory and removes it afterwards.
 * Entries lets a test prove that nothing but the target is left in that directory. The tests cover
 * three cases: a plain replacement that keeps the old permissions, a writer that throws, and a
 * target reached through a symlink or in a folder that does not exist.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/SafeFile.h"

using namespace kvd;

namespace {

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

class SafeFile : public ::testing::Test {
protected:
    std::filesystem::path Dir;
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so the template has to be a writable array and not
        // a string literal.
        char tmpl[] = "/tmp/kvdsafefileXXXXXX";
        Dir = mkdtemp(tmpl);
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }
    // This counts every entry in Dir. A count of 1 means the target is alone and no temporary file
    // was left beside it.
    size_t Entries() const {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(Dir), {}));
    }
};

}  // namespace

TEST_F(SafeFile, ReplacesTheContentAndKeepsThePermissions) {
    const auto target = Dir / "doc.kvd";
    std::ofstream(target) << "old";
    ::chmod(target.c_str(), 0640);
    ReplaceFileSafely(target.string(), [](TStream& s) { s.WriteString("new content"); });
    EXPECT_EQ(ReadAll(target), "new content");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The 07777 mask keeps the permission, setuid, setgid and sticky bits, and drops the file-type
    // bits of st_mode.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(SafeFile, AFailingWriteLeavesTheOldFileAndNoTemporary) {
    const auto target = Dir / "doc.kvd";
    std::ofstream(target) << "old";
    // The callback writes part of the content and then throws. The same EWriteError must reach the
    // caller, and the old content must survive.
    EXPECT_THROW(ReplaceFileSafely(target.string(),
                                   [](TStream& s) {
                                       s.WriteString("half");
                                       throw EWriteError("disk full");
                                   }),
                 EWriteError);
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(SafeFile, WritesThroughALinkAndNamesTheFileWhenTheFolderIsMissing) {
    const auto real = Dir / "real.kvd";
    const auto link = Dir / "link.kvd";
    std::ofstream(real) << "old";
    std::filesystem::create_symlink(real, link);
    ReplaceFileSafely(link.string(), [](TStream& s) { s.WriteString("via link"); });
    // The link is still a symlink, so the new content went into the file it points to and did not
    // replace the link itself.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadAll(real), "via link");
    const std::string missing = (Dir / "no" / "such.kvd").string();
    try {
        // The folder "no" does not exist, so creating the file fails even with an empty writer.
        // The error text must contain the whole path.
        ReplaceFileSafely(missing, [](TStream&) {});
        FAIL() << "no exception";
    } catch (const EFCreateError& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos);
    }
}

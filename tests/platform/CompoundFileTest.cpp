/*
 * Tests writing and reading compound files. MakePackagedFileObject builds one whose streams carry
 * a packaged file. ReadCompoundFile lists its class id, user type and streams, and
 * ReadPackagedFile recovers the label, source path and data. DescribeCompoundObject names an
 * object by its packaged label, its class id or a fallback word. Damaged or cut input must give an
 * invalid result or some description, never the full packaged file.
 */
#include <gtest/gtest.h>

#include "platform/CompoundFile.h"

using namespace kvd;

namespace {

// The packaged file used by most cases: label, source path and contents.
const TPackagedFile kTerms{"terms.txt", "C:\\Forms\\terms.txt", "line one\r\nline two\r\n"};

}  // namespace

TEST(CompoundFile, PackagedFileObjectListsItsStreamsAndGivesTheFileBack) {
    const std::string bytes = MakePackagedFileObject(kTerms);
    // The signature of a compound file.
    ASSERT_GE(bytes.size(), 512u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));

    const TCompoundFileInfo info = ReadCompoundFile(bytes);
    ASSERT_TRUE(info.Valid);
    EXPECT_EQ(info.ClassId, "{0003000C-0000-0000-C000-000000000046}");
    EXPECT_EQ(info.UserType, "Package");
    ASSERT_EQ(info.Entries.size(), 2u);
    // Stream names begin with the \001 control byte.
    EXPECT_EQ(info.Entries[0].Path, "\001CompObj");
    EXPECT_EQ(info.Entries[1].Path, "\001Ole10Native");
    EXPECT_FALSE(info.Entries[1].IsStorage);

    const std::optional<TPackagedFile> f = ReadPackagedFile(bytes);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Label, kTerms.Label);
    EXPECT_EQ(f->SourcePath, kTerms.SourcePath);
    EXPECT_EQ(f->Data, kTerms.Data);
    EXPECT_EQ(DescribeCompoundObject(bytes), "terms.txt");
}

TEST(CompoundFile, ObjectsThatAreNoPackageAreDescribedByTypeOrClass) {
    const TClassId someClass = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const std::string plain = WriteCompoundFile(someClass, {{"Contents", "abc"}});
    EXPECT_FALSE(ReadPackagedFile(plain));
    // The first three fields of the id read little-endian, so bytes 1 2 3 4 become 04030201. The
    // last eight bytes show as written.
    EXPECT_EQ(DescribeCompoundObject(plain), "{04030201-0605-0807-090A-0B0C0D0E0F10}");
    EXPECT_EQ(ReadCompoundStream(plain, "Contents"), std::optional<std::string>("abc"));
    EXPECT_FALSE(ReadCompoundStream(plain, "Missing"));
    // A slash path looks inside a storage, but Contents is a stream, so nothing is found.
    EXPECT_FALSE(ReadCompoundStream(plain, "Contents/Deeper"));
    EXPECT_EQ(DescribeCompoundObject(WriteCompoundFile(TClassId{}, {})), "Object");
}

TEST(CompoundFile, DamagedBytesAreNoCompoundFile) {
    const std::string good = MakePackagedFileObject(kTerms);
    const std::string cases[] = {
        "",
        "not a compound file at all",
        good.substr(0, 300),               // cut inside the header
        good.substr(0, good.size() / 2),   // cut inside the sectors
        std::string(good.size(), '\xFF'),  // no signature
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        const TCompoundFileInfo info = ReadCompoundFile(bytes);
        // A cut file may still parse; in that case it must not yield the full packaged data.
        if (info.Valid) EXPECT_FALSE(ReadPackagedFile(bytes) && ReadPackagedFile(bytes)->Data == kTerms.Data);
        // Even damaged bytes get a non-empty description.
        EXPECT_FALSE(DescribeCompoundObject(bytes).empty());
    }
    EXPECT_FALSE(ReadCompoundFile("").Valid);
    EXPECT_FALSE(ReadCompoundFile(std::string(good.size(), '\xFF')).Valid);
}

TEST(CompoundFile, PackageStreamWhoseSizesRunPastItsEndIsRefused) {
    // A native stream that claims more file bytes than it holds.
    std::string native = std::string("\0\0\0\0\2\0a.txt\0a.txt\0\0\0\3\0\2\0\0\0x\0", 28);
    native += std::string("\xFF\xFF\x00\x00", 4) + "short";
    const std::string bytes = WriteCompoundFile(CLSID_Package, {{"\001Ole10Native", native}});
    // The compound file around the stream is sound. Only the package is refused, so the
    // description falls back to the class id.
    ASSERT_TRUE(ReadCompoundFile(bytes).Valid);
    EXPECT_FALSE(ReadPackagedFile(bytes));
    EXPECT_EQ(DescribeCompoundObject(bytes), "{0003000C-0000-0000-C000-000000000046}");
}

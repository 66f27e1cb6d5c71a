/*
 * Tests TMemoryStream and TFileStream through their shared interface: reads, writes, seeking,
 * resizing, open modes and the exceptions each failure raises. TempDir gives each file test a
 * unique directory that it deletes together with its contents. ReadAll reads a file back
 * independently of the streams, so the tests check what actually reached the disk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/Streams.h"

using namespace kvd;

namespace {

// The directory is removed in the destructor, so it also goes away when an ASSERT ends the test
// early.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        char tmpl[] = "/tmp/kvdstreamXXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string File(const char* name) const { return (path / name).string(); }
};

std::string ReadAll(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

TEST(MemoryStream, WriteSeekReadAndSetSize) {
    TMemoryStream m;
    m.WriteString("hello world");
    EXPECT_EQ(m.Size(), 11);
    m.SetPosition(6);
    char buf[8] = {};
    // Read returns the count it actually got: 11 bytes from position 6 leave 5, which is less than
    // the 8 asked for, and it does not throw.
    EXPECT_EQ(m.Read(buf, 8), 5);
    EXPECT_EQ(std::string(buf, 5), "world");
    // Seeking past the end then writing zero-fills the gap.
    m.Seek(13, TSeekOrigin::soBeginning);
    m.WriteString("!");
    // The explicit length of 14 is needed because the literal contains NULs. The 11 bytes, the
    // zero-filled gap at offsets 11 and 12, and the '!' at offset 13 make 14.
    EXPECT_EQ(m.ToString(), std::string("hello world\0\0!", 14));
    m.SetSize(5);
    // Shrinking to 5 pulls the position back from 14 to the new end.
    EXPECT_EQ(m.Position(), 5);
    EXPECT_EQ(m.ToString(), "hello");
    m.SetSize(7);
    EXPECT_EQ(m.ToString(), std::string("hello\0\0", 7));
}

TEST(MemoryStream, ReadBufferPastEndRaises) {
    TMemoryStream m("abc");
    char buf[4];
    // Unlike Read, ReadBuffer throws when fewer bytes are available than requested, here 3 of 4.
    EXPECT_THROW(m.ReadBuffer(buf, 4), EReadError);
    try {
        m.SetPosition(0);
        m.ReadBuffer(buf, 4);
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "Stream read error");
    }
}

TEST(FileStream, CreateTruncatesAnExistingFile) {
    TempDir dir;
    std::string name = dir.File("a.bin");
    {
        TFileStream f(name, fmCreate);
        f.WriteString("a long first content");
    }
    {
        TFileStream f(name, fmCreate);
        // fmCreate truncates an existing file, so its size is 0 before anything is written.
        EXPECT_EQ(f.Size(), 0);
        f.WriteString("new");
    }
    EXPECT_EQ(ReadAll(name), "new");
}

TEST(FileStream, ReadOnlyModeRefusesWrites) {
    TempDir dir;
    std::string name = dir.File("b.bin");
    { TFileStream(name, fmCreate).WriteString("data"); }
    TFileStream f(name, fmOpenRead | fmShareDenyNone);
    // On a read-only stream, Write reports 0 bytes written, while WriteBuffer turns the same
    // refusal into EWriteError.
    EXPECT_EQ(f.Write("x", 1), 0);
    EXPECT_THROW(f.WriteBuffer("x", 1), EWriteError);
    char buf[4];
    f.ReadBuffer(buf, 4);
    EXPECT_EQ(std::string(buf, 4), "data");
    EXPECT_EQ(ReadAll(name), "data");
}

TEST(FileStream, ReadWriteModeKeepsContentAndWritesInPlace) {
    TempDir dir;
    std::string name = dir.File("c.bin");
    { TFileStream(name, fmCreate).WriteString("abcdef"); }
    {
        TFileStream f(name, fmOpenReadWrite | fmShareExclusive);
        f.Seek(2, TSeekOrigin::soBeginning);
        f.WriteString("XY");
        f.SetSize(5);
    }
    // Writing "XY" at offset 2 turns "abcdef" into "abXYef", and SetSize(5) then cuts it to
    // "abXYe".
    EXPECT_EQ(ReadAll(name), "abXYe");
}

TEST(FileStream, MissingFileRaisesOpenErrorNamingTheFile) {
    TempDir dir;
    std::string name = dir.File("missing.kvd");
    try {
        TFileStream f(name, fmOpenRead);
        FAIL() << "no exception";
    } catch (const EFOpenError& e) {
        EXPECT_NE(std::string(e.what()).find("missing.kvd"), std::string::npos);
    }
    // A file that cannot be created raises EFCreateError, which is distinct from the EFOpenError
    // raised for opening a missing file.
    EXPECT_THROW(TFileStream(dir.File("no/such/dir.kvd"), fmCreate), EFCreateError);
}

TEST(FileStream, ExclusiveSharingRefusesASecondExclusiveOpen) {
    TempDir dir;
    std::string name = dir.File("d.bin");
    { TFileStream(name, fmCreate).WriteString("x"); }
    TFileStream first(name, fmOpenReadWrite | fmShareExclusive);
    // The first exclusive stream is still open, so a second exclusive open of the same file is
    // refused.
    EXPECT_THROW(TFileStream(name, fmOpenReadWrite | fmShareExclusive), EFOpenError);
    // A reader that lets others do anything takes no lock.
    EXPECT_NO_THROW(TFileStream(name, fmOpenRead | fmShareDenyNone));
}

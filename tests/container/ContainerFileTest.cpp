/*
 * Tests TECLFileStream, the file-backed container stream, and the IsProtectedContainerFile probe
 * on real files in a per-process temporary directory. Files are written the way the application
 * saves them, through Save, then reopened with various open modes and passwords. The checks pin
 * four rules. The mode and protection stored in the header override the constructor arguments.
 * Read-only opens refuse every writing call and leave the file untouched. Failed opens close their
 * descriptor. Changing the mode or the protection persists, so a later open reads the same
 * content.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "container/CompressedStream.h"

namespace kvd {
namespace {

class ContainerFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps separate test processes from sharing the directory. TearDown
        // deletes it with rm -rf.
        FDir = ::testing::TempDir() + "kvd_container_file_" + std::to_string(::getpid()) + "/";
        std::string cmd = "mkdir -p " + FDir;
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    void TearDown() override {
        std::string cmd = "rm -rf " + FDir;
        std::system(cmd.c_str());
    }
    std::string Path(const std::string& name) const { return FDir + name; }

    static void Put(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    static std::string Get(const std::string& name) {
        std::ifstream f(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    static std::string ReadAll(TStream& s) {
        s.SetPosition(0);
        // Reads Size() bytes from the start and shrinks the string to what Read actually returned.
        std::string out(size_t(s.Size()), '\0');
        if (!out.empty()) out.resize(size_t(s.Read(out.data(), int32_t(out.size()))));
        return out;
    }
    static std::string Message(const std::function<void()>& f) {
        try {
            f();
        } catch (const Exception& e) {
            // Only exceptions derived from Exception are turned into text. Anything else
            // propagates and fails the test.
            return e.what();
        }
        return "<no exception>";
    }
    static int OpenDescriptors() {
        // Counts the entries of /proc/self/fd, which include "." and ".." and the descriptor of
        // the listing itself. Only before-and-after counts are compared, and without /proc both
        // are 0.
        int n = 0;
        if (DIR* d = opendir("/proc/self/fd")) {
            while (readdir(d)) ++n;
            closedir(d);
        }
        return n;
    }
    // Saves like the application: create mode, mode 1 here (mode 3 needs the PPM coder), content loaded at
    // once.
    void Save(const std::string& name, const std::string& content, const std::string& password,
              TECLCompressionMode mode = ecmZlibFast) {
        TMemoryStream m(content);
        TECLFileStream f(name, fmCreate, password, mode, 0);
        f.LoadFromStream(m);
    }

    std::string FDir;
};

TEST_F(ContainerFileTest, CreateTruncatesAnExistingFileAndWritesAFreshHeader) {
    const std::string name = Path("doc.ckv");
    Put(name, std::string(5000, 'z'));
    { TECLFileStream f(name, fmCreate, "pw", ecmPpmNormal, 0); }
    // Creating truncates the 5000 bytes even though nothing is written, leaving only the 128-byte
    // header.
    const std::string bytes = Get(name);
    ASSERT_EQ(bytes.size(), 128u);
    EXPECT_EQ(bytes.substr(0, 4), "AACS");
    // Byte 22 is the protection flag. It is set because a password was given.
    EXPECT_EQ(bytes[22], 1);
    EXPECT_TRUE(IsProtectedContainerFile(name));
}

TEST_F(ContainerFileTest, RoundTripThroughAFile) {
    const std::string name = Path("doc.ckv");
    const std::string content(700000, 'q');
    Save(name, content + "end", "secret");
    TECLFileStream f(name, fmOpenReadWrite, "secret", ecmNone, 0);
    // The stored header's mode wins over the ecmNone passed when opening.
    EXPECT_EQ(f.CompressionMode(), ecmZlibFast);
    EXPECT_TRUE(f.IsProtected());
    EXPECT_EQ(ReadAll(f), content + "end");
    // The compressed size counts the whole file, header included.
    EXPECT_EQ(f.GetCompressedSize(), int32_t(Get(name).size()));
}

TEST_F(ContainerFileTest, ReadOnlyContainerRefusesWritingOperations) {
    const std::string name = Path("doc.ckv");
    Save(name, "document text", "");
    const std::string before = Get(name);
    TECLFileStream f(name, fmOpenRead, "", ecmNone, 0);
    EXPECT_TRUE(f.ReadOnly());
    EXPECT_EQ(ReadAll(f), "document text");
    EXPECT_EQ(Message([&] { f.Write("x", 1); }),
              "TECLAdvCompressedStream.Write - file is in read only mode.");
    EXPECT_EQ(Message([&] { f.SetSize(3); }), "TECLAdvCompressedStream.SetSize - file is in read only mode.");
    TMemoryStream m("new");
    EXPECT_EQ(Message([&] { f.LoadFromStream(m); }),
              "TECLAdvCompressedStream.LoadFromStream - file is in read only mode.");
    // Identical bytes show the refused calls left the file untouched.
    EXPECT_EQ(Get(name), before);
}

TEST_F(ContainerFileTest, ReadWriteModesAreNotReadOnly) {
    const std::string name = Path("plain.kvd");
    Put(name, "plain");
    // A file without a container header opens as raw data, so writes append plain bytes.
    TECLFileStream f(name, fmOpenReadWrite | fmShareDenyWrite, "", ecmNone, 0);
    EXPECT_FALSE(f.ReadOnly());
    EXPECT_EQ(f.CompressionMode(), ecmNone);
    f.Seek(0, TSeekOrigin::soEnd);
    f.WriteBuffer(" more", 5);
    EXPECT_EQ(ReadAll(f), "plain more");
}

TEST_F(ContainerFileTest, FailedOpensLeaveNoHandleOpen) {
    const std::string name = Path("doc.ckv");
    Save(name, "text", "right");
    const int before = OpenDescriptors();
    // Each throwing open must close its file, or the descriptor count below would grow with every
    // failure.
    EXPECT_THROW(TECLFileStream(Path("missing.ckv"), fmOpenReadWrite, "", ecmNone, 0), EFOpenError);
    EXPECT_EQ(Message([&] { TECLFileStream f(name, fmOpenReadWrite, "wrong", ecmNone, 0); }),
              "TECLStream.LoadHeaders - invalid password.");
    EXPECT_EQ(Message([&] { TECLFileStream f(name, fmOpenReadWrite, "", ecmNone, 0); }),
              "TECLStream.LoadHeaders - no password specified.");
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(ContainerFileTest, SecureMessagePasswordIsTheDoubledText) {
    const std::string name = Path("msg.stm");
    Save(name, "secure", "abcabc");
    // The password is compared as a whole. Half of the stored text is simply a wrong password.
    EXPECT_EQ(Message([&] { TECLFileStream f(name, fmOpenReadWrite, "abc", ecmNone, 0); }),
              "TECLStream.LoadHeaders - invalid password.");
    TECLFileStream f(name, fmOpenReadWrite, "abcabc", ecmNone, 0);
    EXPECT_EQ(ReadAll(f), "secure");
}

TEST_F(ContainerFileTest, ProbeAnswers) {
    EXPECT_FALSE(IsProtectedContainerFile(Path("missing")));
    Put(Path("three"), "AAC");
    EXPECT_FALSE(IsProtectedContainerFile(Path("three")));
    // 100 bytes, shorter than the 128-byte header, so the probe refuses the file although byte 22
    // is set.
    Put(Path("short"), "AACS" + std::string(96, '\1'));
    EXPECT_FALSE(IsProtectedContainerFile(Path("short")));
    Save(Path("open.ckv"), "x", "");
    EXPECT_FALSE(IsProtectedContainerFile(Path("open.ckv")));
    Save(Path("locked.ckv"), "x", "pw");
    EXPECT_TRUE(IsProtectedContainerFile(Path("locked.ckv")));
    Put(Path("doc.kvd"), "-8 1 3\r\n" + std::string(300, 'a'));
    EXPECT_FALSE(IsProtectedContainerFile(Path("doc.kvd")));
    std::string ehfs = "EHFS" + std::string(124, '\0');
    Put(Path("ehfs0"), ehfs);
    EXPECT_FALSE(IsProtectedContainerFile(Path("ehfs0")));
    // In the EHFS layout the probe reads byte 8. A 100-byte EHFS file is refused as well.
    ehfs[8] = 1;
    Put(Path("ehfs1"), ehfs);
    EXPECT_TRUE(IsProtectedContainerFile(Path("ehfs1")));
    Put(Path("ehfs_short"), ehfs.substr(0, 100));
    EXPECT_FALSE(IsProtectedContainerFile(Path("ehfs_short")));
    // The second layout is not read as a container: it opens as raw data.
    TECLFileStream f(Path("ehfs1"), fmOpenRead, "", ecmNone, 0);
    EXPECT_EQ(ReadAll(f), ehfs);
}

TEST_F(ContainerFileTest, ConvertingTheModeKeepsContentAndPassword) {
    const std::string name = Path("doc.ckv");
    const std::string content(900000, 'w');
    Save(name, content, "pw");
    {
        TECLFileStream f(name, fmOpenReadWrite, "pw", ecmNone, 0);
        // Switching to bzip2 keeps the content readable through the same stream, and the reopen
        // below shows the change was stored.
        f.SetCompressionMode(ecmBzip2Normal);
        EXPECT_EQ(f.CompressionMode(), ecmBzip2Normal);
        EXPECT_EQ(ReadAll(f), content);
    }
    // Converting leaves no backup copy next to the file.
    EXPECT_FALSE(FileExists(name + ".bak"));
    TECLFileStream f(name, fmOpenRead, "pw", ecmNone, 0);
    EXPECT_EQ(f.CompressionMode(), ecmBzip2Normal);
    EXPECT_TRUE(f.IsProtected());
    EXPECT_EQ(ReadAll(f), content);
}

TEST_F(ContainerFileTest, ProtectionCanBeAddedAndRemoved) {
    const std::string name = Path("doc.ckv");
    Save(name, "text to protect", "");
    {
        // The password given when opening an unprotected container is accepted unchecked, and
        // SetProtected(true) then uses it as the key.
        TECLFileStream f(name, fmOpenReadWrite, "pw", ecmNone, 0);
        EXPECT_FALSE(f.IsProtected());
        f.SetProtected(true);
        EXPECT_TRUE(f.IsProtected());
    }
    EXPECT_TRUE(IsProtectedContainerFile(name));
    {
        TECLFileStream f(name, fmOpenReadWrite, "pw", ecmNone, 0);
        EXPECT_EQ(ReadAll(f), "text to protect");
        // Clearing protection lets the later open succeed without any password.
        f.SetProtected(false);
    }
    EXPECT_FALSE(IsProtectedContainerFile(name));
    TECLFileStream f(name, fmOpenRead, "", ecmNone, 0);
    EXPECT_EQ(ReadAll(f), "text to protect");
}

}  // namespace
}  // namespace kvd

/*
 * Tests the document data's load and save entry points by installing a fake line-based reader and
 * writer as the RVF procedures. Each test then checks what an entry point returns and what it
 * leaves in the document, stream or file. SetUp installs the fakes, clears what they recorded and
 * seeds the document with one "old" item. TearDown uninstalls them and deletes every path handed
 * out by TempFile. The file tests check that a failed save keeps the old contents and leaves no
 * stray file, and that a save keeps the file's permissions and writes through symbolic links.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "ModelTestUtil.h"
#include "model/CRVData.h"

using namespace kvd;
using namespace kvd::test;

namespace {

// A line-per-item stand-in for the RVF reader and writer: enough to exercise the entry points' contracts.
// "BAD" makes the reader raise, "HALF" makes it report an incomplete read; "FAIL" makes the writer raise.
struct FakeRVF {
    // Static, so it is shared by every test; SetUp clears it. Read records the data's State on
    // each call, which lets EmbeddedRoundTrip see the flags set during an embedded load.
    static inline std::vector<TRVDataStates> StatesSeen;
    static inline std::vector<TRVFOptions> OptionsSeen;
    static bool Read(TCustomRVData& d, TStream& s, TRVFReadParams& p) {
        StatesSeen.push_back(d.State);
        // Takes every byte from the current position to the end of the stream it is given. The
        // item counts in EmbeddedRoundTrip therefore only hold if the embedded loader passes
        // exactly the embedded bytes.
        std::string all(static_cast<size_t>(s.Size() - s.Position()), '\0');
        // Skipped when nothing remains, so ReadBuffer is never asked for zero bytes.
        if (!all.empty()) s.ReadBuffer(all.data(), static_cast<int32_t>(all.size()));
        bool complete = true;
        size_t start = 0;
        while (start < all.size()) {
            size_t nl = all.find('\n', start);
            // With no newline left, nl is npos, so substr takes the rest and start jumps to the
            // end. For "a\nb" this gives "a" then "b", and a trailing newline adds no empty line.
            std::string line = all.substr(start, nl - start);
            start = nl == std::string::npos ? all.size() : nl + 1;
            // The throw comes after earlier lines were already appended;
            // FailingReadKeepsWhatWasRead relies on this.
            if (line == "BAD") throw EReadError("bad record");
            // Reading goes on past "HALF", but the read as a whole then returns false.
            if (line == "HALF") {
                complete = false;
                continue;
            }
            if (line.rfind("COLOR ", 0) == 0) {
                // For "COLOR 255" this stores 255, but only if the caller passed somewhere to put
                // it.
                if (p.Color) *p.Color = std::stoi(line.substr(6));
                continue;
            }
            if (line.rfind("+", 0) == 0) {  // continues the line: para number fixed up by normalisation
                auto t = std::make_unique<TRVTextItemInfo>();
                t->ParaNo = 0;
                t->ItemOptions = rvifContinuePara;
                // AppendItemAsIs keeps ParaNo 0 here, so the 1 expected in
                // StreamReadReplacesTheDocument can only come from the load entry point.
                d.AppendItemAsIs(line.substr(1), std::move(t));
                continue;
            }
            d.AppendText(line, 0, 1, TRVTag());
        }
        return complete;
    }
    // Writes each item's text plus a newline. A "FAIL" item throws after the items before it are
    // already in the stream, so a file save sees a partly written file.
    static bool Write(TCustomRVData& d, TStream& s, const TRVFWriteParams&) {
        OptionsSeen.push_back(d.GetRVFOptions());
        for (int i = 0; i < d.ItemCount(); ++i) {
            if (d.GetItemTextR(i) == "FAIL") throw EWriteError("write failed");
            s.WriteString(d.GetItemTextR(i) + "\n");
        }
        return true;
    }
};

class LoadSave : public testing::Test, public TModelFixture {
protected:
    void SetUp() override {
        SetRVFReaderProc(&FakeRVF::Read);
        SetRVFWriterProc(&FakeRVF::Write);
        FakeRVF::StatesSeen.clear();
        FakeRVF::OptionsSeen.clear();
        // Every LoadSave test starts with the single item "old", which is why saved files begin
        // with "old\n".
        Data.AppendText("old", 0, 0, TRVTag());
    }
    void TearDown() override {
        SetRVFReaderProc(nullptr);
        SetRVFWriterProc(nullptr);
        for (auto& f : Files) std::remove(f.c_str());
    }
    // Registers the path for TearDown and deletes any copy left by an earlier run, so each test
    // starts without the file. The "kvd_model_" prefix is what FilesIn matches on.
    std::string TempFile(const char* name) {
        Files.push_back(
            (std::filesystem::temp_directory_path() / (std::string("kvd_model_") + name)).string());
        std::remove(Files.back().c_str());
        return Files.back();
    }
    std::vector<std::string> Files;
};

}  // namespace

// Uses a bare fixture, not LoadSave, so no reader or writer is installed here. Each entry point
// must return false and leave the single item alone.
TEST(LoadSaveWithoutFormat, FailsCleanlyAndKeepsTheDocument) {
    TModelFixture f;
    f.Data.AppendText("keep", 0, 0, TRVTag());
    TMemoryStream s("x\n");
    TColor color = clNone;
    EXPECT_FALSE(f.Data.LoadRVFFromStream(s, color, nullptr, nullptr));
    EXPECT_FALSE(f.Data.SaveRVFToStream(s, false, nullptr, nullptr, clNone));
    EXPECT_FALSE(f.Data.SaveRVFEmbedded(s));
    EXPECT_EQ(f.Data.ItemCount(), 1);
}

// The property added beforehand must be gone afterwards: the load replaces the whole document, not
// only its items.
TEST_F(LoadSave, StreamReadReplacesTheDocument) {
    Host.DocProperties()->Add("A=1");
    TMemoryStream s("a\n+b\nCOLOR 255\nc\n");
    TColor color = clNone;
    EXPECT_TRUE(Data.LoadRVFFromStream(s, color, nullptr, nullptr));
    // Four lines give three items, because the COLOR line sets the colour instead of adding an
    // item; "old" is gone.
    ASSERT_EQ(Data.ItemCount(), 3);
    EXPECT_EQ(Data.GetItemTextR(0), "a");
    EXPECT_EQ(Data.GetItemParaNo(1), 1);  // normalised to its paragraph
    EXPECT_EQ(color, 255);
    EXPECT_EQ(Host.DocProperties()->Count(), 0);
}

TEST_F(LoadSave, FailingReadKeepsWhatWasRead) {
    TMemoryStream s("a\nBAD\nc\n");
    TColor color = clNone;
    // "a" is kept, "c" is never read and "old" is gone, so the document was emptied before reading
    // began.
    EXPECT_FALSE(Data.LoadRVFFromStream(s, color, nullptr, nullptr));
    ASSERT_EQ(Data.ItemCount(), 1);
    EXPECT_EQ(Data.GetItemTextR(0), "a");
    TMemoryStream half("a\nHALF\n");
    // A reader that returns false, without throwing, also makes the load fail.
    EXPECT_FALSE(Data.LoadRVFFromStream(half, color, nullptr, nullptr));
}

TEST_F(LoadSave, MissingFileLeavesTheDocumentUnchanged) {
    TColor color = clNone;
    // TempFile deleted the file, so opening fails and the document keeps "old".
    EXPECT_FALSE(Data.LoadRVFFromFile(TempFile("missing.kvd"), color, nullptr, nullptr));
    ASSERT_EQ(Data.ItemCount(), 1);
    EXPECT_EQ(Data.GetItemTextR(0), "old");
}

TEST_F(LoadSave, FileRoundTrip) {
    std::string name = TempFile("round.kvd");
    Data.AppendText("second", 0, 0, TRVTag());
    EXPECT_TRUE(Data.SaveRVFToFile(name, false, nullptr, nullptr, clNone));
    TModelFixture other;
    TColor color = clNone;
    EXPECT_TRUE(other.Data.LoadRVFFromFile(name, color, nullptr, nullptr));
    ASSERT_EQ(other.Data.ItemCount(), 2);
    EXPECT_EQ(other.Data.GetItemTextR(1), "second");
}

// Only the files a test names, plus temporaries the save might have left beside them.
static std::vector<std::string> FilesIn(const std::string& Dir, const std::string& Prefix) {
    std::vector<std::string> r;
    for (const auto& e : std::filesystem::directory_iterator(Dir)) {
        std::string n = e.path().filename().string();
        // rfind at position 0 is a starts-with test on the file name.
        if (n.rfind(Prefix, 0) == 0) r.push_back(n);
    }
    return r;
}

TEST_F(LoadSave, FailedFileWriteKeepsTheOldFile) {
    std::string name = TempFile("failed.kvd");
    EXPECT_TRUE(Data.SaveRVFToFile(name, false, nullptr, nullptr, clNone));
    Data.AppendText("FAIL", 0, 0, TRVTag());
    // The writer throws after writing "old\n", yet the file must still hold the first save's
    // contents.
    EXPECT_FALSE(Data.SaveRVFToFile(name, false, nullptr, nullptr, clNone));
    TMemoryStream saved;
    saved.LoadFromFile(name);
    EXPECT_EQ(saved.ToString(), "old\n");
    std::string dir = std::filesystem::path(name).parent_path().string();
    EXPECT_EQ(FilesIn(dir, "kvd_model_failed.kvd"), std::vector<std::string>{"kvd_model_failed.kvd"});
    // Without an old file, a failed save leaves nothing behind.
    std::string fresh = TempFile("fresh.kvd");
    // The file never existed, so the failed save must not create it or leave any file with its
    // prefix.
    EXPECT_FALSE(Data.SaveRVFToFile(fresh, false, nullptr, nullptr, clNone));
    EXPECT_FALSE(FileExists(fresh));
    EXPECT_TRUE(FilesIn(dir, "kvd_model_fresh.kvd").empty());
    EXPECT_FALSE(Data.SaveRVFToFile("/nonexistent-dir/x.kvd", false, nullptr, nullptr, clNone));
    TMemoryStream s;
    // Stream saves fail the same way when the writer throws.
    EXPECT_FALSE(Data.SaveRVFToStream(s, false, nullptr, nullptr, clNone));
}

TEST_F(LoadSave, SaveReplacesTheFileAndKeepsItsPermissions) {
    std::string name = TempFile("perm.kvd");
    EXPECT_TRUE(Data.SaveRVFToFile(name, false, nullptr, nullptr, clNone));
    // Owner read and write only; the replacement file must end up with the same bits.
    std::filesystem::permissions(name,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    Data.AppendText("more", 0, 0, TRVTag());
    EXPECT_TRUE(Data.SaveRVFToFile(name, false, nullptr, nullptr, clNone));
    TMemoryStream saved;
    saved.LoadFromFile(name);
    EXPECT_EQ(saved.ToString(), "old\nmore\n");
    // Masking with perms::all compares only the permission bits.
    EXPECT_EQ(std::filesystem::status(name).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(LoadSave, SavingThroughASymbolicLinkReplacesTheFileItNames) {
    std::string target = TempFile("link_target.kvd");
    std::string link = TempFile("link.kvd");
    EXPECT_TRUE(Data.SaveRVFToFile(target, false, nullptr, nullptr, clNone));
    std::filesystem::create_symlink(target, link);
    Data.AppendText("more", 0, 0, TRVTag());
    // Saving by the link's name must leave the link in place and write the new contents into its
    // target.
    EXPECT_TRUE(Data.SaveRVFToFile(link, false, nullptr, nullptr, clNone));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    TMemoryStream saved;
    saved.LoadFromFile(target);
    EXPECT_EQ(saved.ToString(), "old\nmore\n");
}

TEST_F(LoadSave, EmbeddedRoundTrip) {
    // The writer must see only rvfoSaveBinary, so rvfoSaveBack is dropped during the embedded save
    // and the host's options are restored afterwards, as the next lines check.
    Host.SetRVFOptions(RVSet(rvfoSaveBack, rvfoSaveBinary));
    Data.AppendText("inner", 0, 0, TRVTag());
    TMemoryStream s;
    s.WriteString("HEAD");
    EXPECT_TRUE(Data.SaveRVFEmbedded(s));
    EXPECT_EQ(s.Position(), s.Size());
    // "HEAD", then a 4-byte little-endian length of 10, then the 10 bytes "old\ninner\n": 4 + 4 +
    // 10 = 18 bytes.
    EXPECT_EQ(s.ToString(), std::string("HEAD\x0A\0\0\0old\ninner\n", 18));
    EXPECT_EQ(FakeRVF::OptionsSeen, std::vector<TRVFOptions>{RVSet(rvfoSaveBinary)});
    EXPECT_EQ(Host.RVFOptions(), RVSet(rvfoSaveBack, rvfoSaveBinary));

    s.WriteString("TAIL");
    // Position 4 skips "HEAD" so the load starts at the length field; "TAIL" must stay unread.
    s.SetPosition(4);
    TModelFixture other;
    EXPECT_TRUE(other.Data.LoadRVFEmbedded(s));
    EXPECT_EQ(s.Position(), 18);  // exactly the embedded document was consumed
    ASSERT_EQ(other.Data.ItemCount(), 2);
    EXPECT_EQ(other.Data.GetItemTextR(1), "inner");
    ASSERT_EQ(FakeRVF::StatesSeen.size(), 1u);
    // The loading-as-part-of-item flag is set while the reader runs and cleared once the load
    // ends.
    EXPECT_TRUE(FakeRVF::StatesSeen[0] & rvstLoadingAsPartOfItem);
    EXPECT_FALSE(other.Data.State & rvstLoadingAsPartOfItem);
}

TEST_F(LoadSave, EmbeddedLengthBeyondTheStreamFails) {
    // A length of 255 is claimed but only 3 bytes follow.
    TMemoryStream s(
        std::string("\xFF\x00\x00\x00"
                    "abc",
                    7));
    EXPECT_FALSE(Data.LoadRVFEmbedded(s));
    // All four bytes set read as -1 as a signed 32-bit length.
    TMemoryStream negative(std::string("\xFF\xFF\xFF\xFF", 4));
    EXPECT_FALSE(Data.LoadRVFEmbedded(negative));
    // Only two bytes, fewer than a length field needs; after all three failures the document still
    // holds only "old".
    TMemoryStream shortHeader(std::string("\x01\x00", 2));
    EXPECT_FALSE(Data.LoadRVFEmbedded(shortHeader));
    EXPECT_EQ(Data.ItemCount(), 1);
}

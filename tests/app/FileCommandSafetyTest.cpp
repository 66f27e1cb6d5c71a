// File commands that must not lose or hide anything. Opens that fail (damaged, cut, foreign, empty and
// unreadable files through every filter) show the branch's message with the file and the reason as its
// detail, leave the file untouched and return the window to its empty state, also after a good document
// was shown before. Save as asks before replacing a file the user did not name, and a new password is typed
// twice.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fstream>

#include "app/Unit1.h"
#include "container/CompressedStream.h"
#include "platform/Streams.h"
#include "tests/app/AppTestUtil.h"
#include "tests/support/ScriptedDialogs.h"

using namespace kvd;
using namespace kvd::app;
using kvd::test::skMessage;
using kvd::test::TScriptedDialogsScope;

namespace {

const std::string kWelcome = std::string(KVD_SOURCE_DIR) + "/examples/welcome.kvd";
constexpr const char* kCkvError = "Invalid password or this is not a Compressed Kelvo Document.";
constexpr const char* kStmError = "Invalid password or this is not a Secure Text Message.";
constexpr const char* kLoadError = "Error Loading File";

std::string ReadAll(const std::string& Name) {
    std::ifstream in(Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& Name, const std::string& Bytes) {
    std::ofstream out(Name, std::ios::binary);
    out << Bytes;
}

std::string PackedWelcome(const std::string& Password) {
    const std::string welcome = ReadAll(kWelcome);
    TReadOnlyMemoryStream source(welcome.data(), int64_t(welcome.size()));
    TMemoryStream data;
    {
        TECLStream container(&data, true, Password, ecmPpmNormal, 0);
        container.LoadFromStream(source);
    }
    return data.ToString();
}

class OpenFailuresTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvd::test::EnsureApp();
        ASSERT_TRUE(dir.isValid());
        form = std::make_unique<TForm1>();
        form->show();
    }
    std::string Path(const std::string& Name) const { return dir.path().toStdString() + "/" + Name; }
    void Open(const std::string& Name, int FilterIndex) {
        dialogs->QueueOpen(Name, FilterIndex);
        form->Open1->trigger();
    }
    // A good document with its title, commands and a page count in the status bar, as a user has it before
    // opening the next file.
    void ShowGoodDocument() {
        Open(kWelcome, 1);
        ASSERT_TRUE(form->Saveas1->isEnabled());
        ASSERT_GT(form->ZovaVave1.ItemCount(), 0);
        form->SetStatusPanelText(0, "Page 2 of 4");
        form->SetStatusPanelText(1, "Printing (2)");
        dialogs->Clear();
    }
    // The failed open left the empty window and showed Message with a detail naming the file and holding
    // Reason.
    void ExpectFailed(const std::string& File, const std::string& Message, const std::string& Reason) {
        const auto shown = dialogs->Shown(skMessage);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Text, Message);
        EXPECT_EQ(shown[0].Flags, unsigned(MB_OK | MB_ICONERROR));
        EXPECT_NE(shown[0].Detail.find(File), std::string::npos) << shown[0].Detail;
        EXPECT_NE(shown[0].Detail.find(Reason), std::string::npos) << shown[0].Detail;
        EXPECT_EQ(form->ZovaVave1.ItemCount(), 0);
        EXPECT_EQ(form->windowTitle(), "Kelvo Document Viewer");
        EXPECT_EQ(form->StatusPanelText(0), "");
        EXPECT_EQ(form->StatusPanelText(1), "");
        EXPECT_FALSE(form->Print1->isEnabled());
        EXPECT_FALSE(form->Saveas1->isEnabled());
        EXPECT_FALSE(form->PreviewTabVisible());
        EXPECT_FALSE(form->PreviewReady());
    }

    TScriptedDialogsScope dialogs;
    QTemporaryDir dir;
    std::unique_ptr<TForm1> form;
};

struct TDamagedCase {
    const char* Name;
    friend void PrintTo(const TDamagedCase& C, std::ostream* Os) { *Os << C.Name; }
    // The file's bytes made from a good container of the welcome document.
    std::string (*Make)(const std::string& Good);
    const char* Reason;  // a part of the detail's reason
};

class DamagedContainerTest : public OpenFailuresTest, public ::testing::WithParamInterface<TDamagedCase> {};

// Through filters 2 and 3 the reader's false result used to pass for a loaded document that Save as could
// then write over a good file.
TEST_P(DamagedContainerTest, FailsTheOpenAndLeavesTheFileAlone) {
    const TDamagedCase& c = GetParam();
    const std::string bytes = c.Make(PackedWelcome(""));
    for (int filter : {2, 3}) {
        SCOPED_TRACE(filter);
        const std::string file = Path(std::string(c.Name) + (filter == 2 ? ".ckv" : ".stm"));
        WriteAll(file, bytes);
        ShowGoodDocument();
        Open(file, filter);
        ExpectFailed(file, filter == 2 ? kCkvError : kStmError, c.Reason);
        EXPECT_EQ(ReadAll(file), bytes) << "opening changed the file";
    }
}

// Block 0's header is at 128, its stored bytes start at 144.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedContainerTest,
    ::testing::Values(
        TDamagedCase{"BlockFailsItsCheck",
                     [](const std::string& Good) {
                         std::string b = Good;
                         b[144 + 40] ^= 0x55;
                         return b;
                     },
                     "TECLStream.LoadBlock"},
        TDamagedCase{"CutInsideTheLastBlock",
                     [](const std::string& Good) { return Good.substr(0, Good.size() - 30); },
                     "The data ends early"},
        TDamagedCase{"CutInsideABlockHeader", [](const std::string& Good) { return Good.substr(0, 128 + 9); },
                     "cut short"},
        TDamagedCase{"RandomBytes",
                     [](const std::string&) {
                         std::string b;
                         uint32_t x = 12345;
                         for (int i = 0; i < 4000; ++i) b += char((x = x * 1103515245u + 12345u) >> 24);
                         return b;
                     },
                     "damaged or is not a Kelvo document"},
        TDamagedCase{"EmptyFile", [](const std::string&) { return std::string(); }, "The file is empty."}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(OpenFailuresTest, WrongPasswordNamesTheFileAndTheReason) {
    const std::string file = Path("secret.ckv");
    WriteAll(file, PackedWelcome("secret"));
    ShowGoodDocument();
    dialogs->QueueInput("Secret");
    Open(file, 2);
    ExpectFailed(file, kCkvError, "invalid password");
}

TEST_F(OpenFailuresTest, CancelledPasswordPromptEmptiesTheWindow) {
    const std::string file = Path("secret.ckv");
    WriteAll(file, PackedWelcome("secret"));
    ShowGoodDocument();
    dialogs->QueueInputCancel();
    Open(file, 2);
    ASSERT_EQ(dialogs->Messages(), std::vector<std::string>{"You must enter a password to view this file."});
    EXPECT_EQ(form->ZovaVave1.ItemCount(), 0);
    EXPECT_EQ(form->windowTitle(), "Kelvo Document Viewer");
    EXPECT_EQ(form->StatusPanelText(0), "");
    EXPECT_FALSE(form->Saveas1->isEnabled());
}

// A file that cannot be opened at all is not a wrong password: every filter says "Error Loading File" and
// why the system refused the file.
TEST_F(OpenFailuresTest, FileThatCannotBeOpenedSaysWhy) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("folder.ckv"));
    for (int filter : {1, 2, 3}) {
        SCOPED_TRACE(filter);
        ShowGoodDocument();
        Open(Path("folder.ckv"), filter);
        ExpectFailed(Path("folder.ckv"), kLoadError, "Is a directory");
        ShowGoodDocument();
        Open(Path("missing.ckv"), filter);
        ExpectFailed(Path("missing.ckv"), kLoadError, "No such file or directory");
    }
}

TEST_F(OpenFailuresTest, UnreadableContainerSaysPermissionDenied) {
    if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
    const std::string file = Path("locked.ckv");
    WriteAll(file, PackedWelcome("pw"));
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    for (int filter : {1, 2, 3}) {
        SCOPED_TRACE(filter);
        ShowGoodDocument();
        Open(file, filter);
        ExpectFailed(file, kLoadError, "Permission denied");
    }
    ::chmod(file.c_str(), 0600);
}

TEST_F(OpenFailuresTest, DamagedPlainDocumentNamesTheFile) {
    const std::string welcome = ReadAll(kWelcome);
    const std::string file = Path("damaged.kvd");
    // Cut inside the first style record's binary block (a cut inside a text line could still read as text).
    const size_t cut = welcome.find("\r\n-9 ");
    ASSERT_NE(cut, std::string::npos);
    WriteAll(file, welcome.substr(0, cut + 40) + "\x01\x02garbage");
    ShowGoodDocument();
    Open(file, 1);
    ExpectFailed(file, kLoadError, "damaged or is not a Kelvo document");
    WriteAll(Path("empty.kvd"), "");
    ShowGoodDocument();
    Open(Path("empty.kvd"), 1);
    ExpectFailed(Path("empty.kvd"), kLoadError, "The file is empty.");
}

// A document property the page setup cannot read fails the open as a whole, instead of leaving the new
// document under the previous file's title and commands.
TEST_F(OpenFailuresTest, UnreadablePageSetupFailsTheOpen) {
    TForm1 writer;
    ASSERT_TRUE(writer.ZovaVave1.LoadDocumentFile(kWelcome));
    writer.ZovaVave1.DocProperties()->Clear();
    writer.ZovaVave1.DocProperties()->Add("LeftMarginMM=wide");
    const std::string file = Path("margins.kvd");
    ASSERT_TRUE(writer.ZovaVave1.SaveDocumentFile(file, false));
    ShowGoodDocument();
    Open(file, 1);
    const auto shown = dialogs->Shown(skMessage);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].Text.find("wide"), std::string::npos) << shown[0].Text;
    EXPECT_NE(shown[0].Detail.find(file), std::string::npos);
    EXPECT_EQ(form->windowTitle(), "Kelvo Document Viewer");
    EXPECT_FALSE(form->Saveas1->isEnabled());
    EXPECT_FALSE(form->Print1->isEnabled());
}

// The save dialog asked about "out.txt"; the file written is "out.kvd", which exists: it is replaced only
// when the user says so, and the title then names it.
TEST_F(OpenFailuresTest, SaveAsAsksBeforeReplacingTheRenamedFile) {
    ShowGoodDocument();
    for (int filter : {1, 2}) {
        SCOPED_TRACE(filter);
        const QString title = form->windowTitle();
        const std::string written = Path(filter == 1 ? "out.kvd" : "out.ckv");
        WriteAll(written, "keep me");
        dialogs->Clear();
        dialogs->QueueSave(Path("out.txt"), filter);
        dialogs->QueueMessageResult(IDNO);
        form->Saveas1->trigger();
        auto shown = dialogs->Shown(skMessage);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(
            shown[0].Text.find(filter == 1 ? "\"out.kvd\" already exists" : "\"out.ckv\" already exists"),
            std::string::npos)
            << shown[0].Text;
        EXPECT_EQ(shown[0].Flags & MB_BUTTONMASK, unsigned(MB_YESNO));
        EXPECT_EQ(ReadAll(written), "keep me");
        EXPECT_EQ(form->windowTitle(), title);
        EXPECT_EQ(dialogs->PendingAnswers(), 0u);

        dialogs->Clear();
        dialogs->QueueSave(Path("out.txt"), filter);
        dialogs->QueueMessageResult(IDYES);
        if (filter == 2) dialogs->QueueInputCancel();  // no protection
        form->Saveas1->trigger();
        EXPECT_EQ(dialogs->PendingAnswers(), 0u);
        EXPECT_NE(ReadAll(written), "keep me");
        EXPECT_EQ(form->windowTitle().toStdString(),
                  "Kelvo Document Viewer : " + written.substr(written.rfind('/') + 1));
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("out.txt"))));
}

// The name typed already has the written extension: the save dialog's own prompt was the question.
TEST_F(OpenFailuresTest, SaveAsDoesNotAskTwiceForTheTypedName) {
    ShowGoodDocument();
    WriteAll(Path("same.kvd"), "old");
    dialogs->QueueSave(Path("same.kvd"), 1);
    form->Saveas1->trigger();
    EXPECT_TRUE(dialogs->Messages().empty());
    EXPECT_NE(ReadAll(Path("same.kvd")), "old");
    EXPECT_EQ(form->windowTitle(), "Kelvo Document Viewer : same.kvd");
}

// Two different texts in the password fields are never taken: the user is told and asked again.
TEST_F(OpenFailuresTest, MismatchedPasswordConfirmationAsksAgain) {
    ShowGoodDocument();
    const std::string file = Path("protected.ckv");
    dialogs->QueueSave(file, 2);
    dialogs->QueueInput("secret");
    dialogs->QueueInput("secert");
    dialogs->QueueInput("secret");
    dialogs->QueueInput("secret");
    form->Saveas1->trigger();
    EXPECT_EQ(dialogs->Messages(), std::vector<std::string>{kPasswordsDiffer});
    EXPECT_EQ(dialogs->Shown(kvd::test::skInput).size(), 4u);
    EXPECT_EQ(dialogs->PendingAnswers(), 0u);
    ASSERT_TRUE(IsProtectedContainerFile(file));
    // Only the confirmed password opens it.
    dialogs->Clear();
    dialogs->QueueInput("secert");
    Open(file, 2);
    ASSERT_EQ(dialogs->Messages(), std::vector<std::string>{kCkvError});
    dialogs->Clear();
    dialogs->QueueInput("secret");
    Open(file, 2);
    EXPECT_TRUE(dialogs->Messages().empty());
    EXPECT_GT(form->ZovaVave1.ItemCount(), 0);
}

// Cancelling the confirmation after a mismatch saves without protection, as cancelling the prompt does.
TEST_F(OpenFailuresTest, CancelledPasswordPromptSavesUnprotected) {
    ShowGoodDocument();
    const std::string file = Path("open.ckv");
    dialogs->QueueSave(file, 2);
    dialogs->QueueInput("a");
    dialogs->QueueInput("b");
    dialogs->QueueInputCancel();
    form->Saveas1->trigger();
    EXPECT_EQ(dialogs->Messages(), std::vector<std::string>{kPasswordsDiffer});
    ASSERT_TRUE(QFile::exists(QString::fromStdString(file)));
    EXPECT_FALSE(IsProtectedContainerFile(file));
}

}  // namespace

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "app/Unit1.h"
#include "container/CompressedStream.h"
#include "container/DocumentContainers.h"
#include "layout/RVRVData.h"
#include "platform/Streams.h"
#include "platform/qt/QtScrollerWidget.h"
#include "rvf/MainWindowSettings.h"
#include "tests/app/AppTestUtil.h"
#include "tests/support/ScriptedDialogs.h"

using namespace kvd;
using namespace kvd::app;
using kvd::test::EnsureApp;
using kvd::test::skInput;
using kvd::test::TScriptedDialogsScope;

namespace {

const std::string kWelcome = std::string(KVD_SOURCE_DIR) + "/examples/welcome.kvd";
const char* kCkvError = "Invalid password or this is not a Compressed Kelvo Document.";
const char* kStmError = "Invalid password or this is not a Secure Text Message.";
const char* kNoPassword = "You must enter a password to view this file.";

std::string ReadAll(const std::string& Name) {
    std::ifstream in(Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& Name, const std::string& Bytes) {
    std::ofstream out(Name, std::ios::binary);
    out << Bytes;
}

// A container file holding Bytes, written the way the viewer's Save as writes one.
void WriteContainer(const std::string& Name, const std::string& Bytes, const std::string& Password) {
    TReadOnlyMemoryStream source(Bytes.data(), int64_t(Bytes.size()));
    TECLFileStream file(Name, fmCreate, Password, ecmPpmNormal, 0);
    file.LoadFromStream(source);
}

// The same, written by the independent Python container (tests/interop/ckvpack.py) instead of our own code.
// Secure packs the password written twice, as for a secure text message.
void WriteContainerWithPython(const std::string& Name, const std::string& Bytes, int Mode,
                              const std::string& Password, bool Secure, const std::string& Encoding = "") {
    auto quote = [](const std::string& S) {
        std::string q = "'";
        for (char c : S) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    };
    const std::string source = Name + ".source";
    WriteAll(source, Bytes);
    std::string cmd = "python3 " + quote(std::string(KVD_SOURCE_DIR) + "/tests/interop/ckvpack.py") +
                      " pack " + quote(source) + " " + quote(Name) + " --mode " + std::to_string(Mode);
    if (!Password.empty()) cmd += " --password " + quote(Password);
    if (Secure) cmd += " --secure";
    if (!Encoding.empty()) cmd += " --encoding " + quote(Encoding);
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::remove(source.c_str());
}

class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApp();
        ASSERT_TRUE(dir.isValid());
        form = std::make_unique<TForm1>();
        form->show();
        welcome = ReadAll(kWelcome);
        ASSERT_FALSE(welcome.empty());
        SetUpWelcomeCount();
    }
    std::string Path(const std::string& Name) const { return dir.path().toStdString() + "/" + Name; }
    void Open(const std::string& Name, int FilterIndex) {
        dialogs->QueueOpen(Name, FilterIndex);
        form->Open1->trigger();
    }
    int Items() const { return form->ZovaVave1.ItemCount(); }
    // The welcome document is shown, with the commands of a loaded plain document.
    void ExpectWelcomeLoaded(const std::string& ShownName) {
        EXPECT_EQ(Items(), welcomeItems);
        EXPECT_EQ(form->windowTitle().toStdString(), "Kelvo Document Viewer : " + ShownName);
        EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    }
    void ExpectDisabled() {
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy cursor stayed";
        EXPECT_FALSE(form->Saveas1->isEnabled());
        EXPECT_FALSE(form->Print1->isEnabled());
        EXPECT_FALSE(form->PreviewTabVisible());
    }

    void SetUpWelcomeCount() {
        TForm1 probe;
        ASSERT_TRUE(probe.ZovaVave1.LoadDocumentFile(kWelcome));
        welcomeItems = probe.ZovaVave1.ItemCount();
        ASSERT_GT(welcomeItems, 0);
    }

    TScriptedDialogsScope dialogs;
    QTemporaryDir dir;
    std::unique_ptr<TForm1> form;
    std::string welcome;
    int welcomeItems = 0;
};

TEST_F(FileCommandsTest, FormCreateSetsTheDialogsAndAnEmptyView) {
    EXPECT_EQ(form->OpenDialog1.Title, "Select File");
    EXPECT_EQ(form->OpenDialog1.DefaultExt, "kvd");
    EXPECT_EQ(form->OpenDialog1.Options, TOpenOptions(ofHideReadOnly | ofPathMustExist | ofFileMustExist));
    EXPECT_EQ(form->SaveDialog1.Title, "Save current document as");
    EXPECT_EQ(form->SaveDialog1.Filter,
              "Kelvo Documents (*.kvd)|*.kvd|Compressed Kelvo Document (*.ckv)|*.ckv");
    EXPECT_EQ(form->SaveDialog1.Options, TOpenOptions(ofOverwritePrompt | ofHideReadOnly | ofEnableSizing));
    // The window's view options, selection and item hints (what a reader expects of a viewer).
    EXPECT_EQ(form->ZovaVave1.Options(), MainWindowViewOptions | RVSet(rvoAllowSelection, rvoShowItemHints));
    EXPECT_EQ(Items(), 0);
    EXPECT_FALSE(form->PreviewReady());
    TCustomImageList* il = nullptr;
    form->ZovaVave1.OnRVFImageListNeeded(nullptr, 0, il);
    ASSERT_EQ(il, &form->ImageList1);
    EXPECT_EQ(il->Width(), 23);
}

TEST_F(FileCommandsTest, OpenPlainDocumentShowsItAndEnablesSaveAs) {
    Open(kWelcome, 1);
    ExpectWelcomeLoaded("welcome.kvd");
    EXPECT_TRUE(form->Saveas1->isEnabled());
    // The document is shown in the "Document" tab.
    ASSERT_NE(form->ZovaVave1Window, nullptr);
    EXPECT_TRUE(form->TabSheet1->isAncestorOf(form->ZovaVave1Window));
    EXPECT_TRUE(form->ZovaVave1Window->isVisible());
    EXPECT_GT(form->ZovaVave1Window->width(), 100);
    // The document is paginated: Print is enabled and the preview tab shown, the document tab stays active.
    EXPECT_TRUE(form->Print1->isEnabled());
    EXPECT_TRUE(form->PreviewTabVisible());
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    EXPECT_EQ(form->SaveDialog1.Filter, "Kelvo Documents (*.kvd)|*.kvd");
    EXPECT_TRUE(dialogs->Messages().empty());
    EXPECT_TRUE(dialogs->Unexpected().empty());
}

TEST_F(FileCommandsTest, CancelledOpenChangesNothing) {
    Open(kWelcome, 1);
    dialogs->QueueOpenCancel();
    form->Open1->trigger();
    ExpectWelcomeLoaded("welcome.kvd");
    EXPECT_TRUE(form->Saveas1->isEnabled());
}

// Files the plain branch cannot read: each gives "Error Loading File" and disables the commands, also
// after a good document was loaded before.
TEST_F(FileCommandsTest, UnreadablePlainDocumentsGiveErrorLoadingFile) {
    // Cut inside the first style record's binary block (a cut inside a text line could still read as text).
    const size_t cut = welcome.find("\r\n-9 ");
    ASSERT_NE(cut, std::string::npos);
    WriteAll(Path("damaged.kvd"), welcome.substr(0, cut + 40) + "\x01\x02garbage");
    static const char kRandom[] = "\xff\xfe\x00 not a document \x7f";
    WriteAll(Path("random.kvd"), std::string(kRandom, sizeof kRandom - 1));
    WriteContainer(Path("packed.ckv"), welcome, "");
    for (const char* name : {"damaged.kvd", "random.kvd", "packed.ckv", "missing.kvd"}) {
        SCOPED_TRACE(name);
        dialogs->Clear();
        Open(kWelcome, 1);
        ASSERT_TRUE(form->Saveas1->isEnabled());
        Open(Path(name), 1);
        ASSERT_EQ(dialogs->Messages(), std::vector<std::string>{"Error Loading File"});
        EXPECT_EQ(dialogs->Shown(kvd::test::skMessage)[0].Flags & MB_BUTTONMASK, unsigned(MB_OK));
        ExpectDisabled();
    }
}

TEST_F(FileCommandsTest, UnprotectedContainerOpensWithoutAPassword) {
    WriteContainer(Path("plain.ckv"), welcome, "");
    Open(Path("plain.ckv"), 2);
    ExpectWelcomeLoaded("plain.ckv");
    EXPECT_TRUE(dialogs->Shown(skInput).empty());
    EXPECT_TRUE(dialogs->Messages().empty());
    EXPECT_TRUE(form->Saveas1->isEnabled());
    EXPECT_EQ(form->SaveDialog1.Filter,
              "Kelvo Documents (*.kvd)|*.kvd|Compressed Kelvo Document (*.ckv)|*.ckv");
}

struct TPasswordCase {
    const char* Name;
    friend void PrintTo(const TPasswordCase& C, std::ostream* Os) { *Os << C.Name; }
    std::string ContainerPassword;
    int FilterIndex;
    std::optional<std::string> Typed;  // nullopt: the prompt is cancelled
    const char* Error;                 // nullptr: the document opens
};

class PasswordTest : public FileCommandsTest, public ::testing::WithParamInterface<TPasswordCase> {};

TEST_P(PasswordTest, ProtectedContainersAskForThePassword) {
    const TPasswordCase& c = GetParam();
    const std::string file = Path(c.FilterIndex == 3 ? "message.stm" : "secret.ckv");
    WriteContainer(file, welcome, c.ContainerPassword);
    // A document loaded before shows that a failure disables the commands again.
    Open(kWelcome, 1);
    dialogs->Clear();
    if (c.Typed)
        dialogs->QueueInput(*c.Typed);
    else
        dialogs->QueueInputCancel();
    Open(file, c.FilterIndex);

    auto inputs = dialogs->Shown(skInput);
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].Caption, "This file is password protected.");
    EXPECT_EQ(inputs[0].Text, "Enter Password.");
    EXPECT_EQ(inputs[0].Value, "");
    EXPECT_TRUE(inputs[0].Password);
    if (c.Error) {
        EXPECT_EQ(dialogs->Messages(), std::vector<std::string>{c.Error});
        EXPECT_EQ(dialogs->Shown(kvd::test::skMessage)[0].Flags & MB_ICONMASK, unsigned(MB_ICONERROR));
        ExpectDisabled();
    } else {
        EXPECT_TRUE(dialogs->Messages().empty());
        EXPECT_EQ(Items(), welcomeItems);
        EXPECT_EQ(form->windowTitle().toStdString(),
                  "Kelvo Document Viewer : " + file.substr(file.rfind('/') + 1));
        // A secure text message (".stm") cannot be saved again.
        EXPECT_EQ(form->Saveas1->isEnabled(), c.FilterIndex != 3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordTest,
    ::testing::Values(TPasswordCase{"RightPassword", "secret", 2, "secret", nullptr},
                      TPasswordCase{"WrongPassword", "secret", 2, "Secret", kCkvError},
                      TPasswordCase{"EmptyConfirmed", "secret", 2, "", kCkvError},
                      TPasswordCase{"Cancelled", "secret", 2, std::nullopt, kNoPassword},
                      // A secure message is locked with the typed text written twice.
                      TPasswordCase{"MessageHalfPassword", "abcabc", 3, "abc", nullptr},
                      TPasswordCase{"MessageFullPassword", "abcabc", 3, "abcabc", kStmError},
                      TPasswordCase{"MessageCancelled", "abcabc", 3, std::nullopt, kNoPassword}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The samples shipped in examples/ open through their filters with the passwords examples/README.md gives.
TEST_F(FileCommandsTest, ShippedSamplesOpenWithTheirDocumentedPasswords) {
    struct TSampleCase {
        const char* File;
        int FilterIndex;
        const char* Typed;  // nullptr: not protected
        const char* FirstText;
    };
    for (const TSampleCase& c : {TSampleCase{"welcome.ckv", 2, nullptr, "Welcome to the Kvd Document Viewer"},
                                 TSampleCase{"handbook.ckv", 2, "kvd-handbook", "The Kvd Handbook"},
                                 TSampleCase{"note.stm", 3, "open sesame", "A secure note"}}) {
        SCOPED_TRACE(c.File);
        // Opened from a copy: the viewer opens containers for writing too.
        const std::string original = ReadAll(std::string(KVD_SOURCE_DIR) + "/examples/" + c.File);
        ASSERT_FALSE(original.empty());
        WriteAll(Path(c.File), original);
        dialogs->Clear();
        if (c.Typed) dialogs->QueueInput(c.Typed);
        Open(Path(c.File), c.FilterIndex);
        EXPECT_TRUE(dialogs->Messages().empty());
        EXPECT_EQ(dialogs->Shown(skInput).size(), c.Typed ? 1u : 0u);
        ASSERT_GT(Items(), 0);
        EXPECT_EQ(form->ZovaVave1.RVData().GetItemText(0), c.FirstText);
        // Laid out for A4 with 20 mm side margins: 806 - 77 - 77 pixels at 96 dpi.
        EXPECT_EQ(form->ZovaVave1.MaxTextWidth, 652);
        EXPECT_EQ(form->windowTitle().toStdString(), std::string("Kelvo Document Viewer : ") + c.File);
        EXPECT_EQ(ReadAll(Path(c.File)), original);
    }
}

// Containers written by an independent implementation of the format open through the window like ours.
struct TPythonContainerCase {
    const char* Name;
    friend void PrintTo(const TPythonContainerCase& C, std::ostream* Os) { *Os << C.Name; }
    int Mode;
    std::string Password;  // given to the writer; with Secure it is written twice into the container
    bool Secure;
    int FilterIndex;
    const char* Typed;  // nullptr: no prompt expected
    const char* Error;  // nullptr: the document opens
};

class PythonContainerTest : public FileCommandsTest,
                            public ::testing::WithParamInterface<TPythonContainerCase> {};

TEST_P(PythonContainerTest, OpensThroughTheContainerFilters) {
    const TPythonContainerCase& c = GetParam();
    const std::string file = Path(c.FilterIndex == 3 ? "py.stm" : "py.ckv");
    WriteContainerWithPython(file, welcome, c.Mode, c.Password, c.Secure);
    const std::string before = ReadAll(file);
    ASSERT_EQ(before.substr(0, 4), "AACS");
    if (c.Typed) dialogs->QueueInput(c.Typed);
    Open(file, c.FilterIndex);
    EXPECT_EQ(dialogs->Shown(skInput).size(), c.Typed ? 1u : 0u);
    if (c.Error) {
        EXPECT_EQ(dialogs->Messages(), std::vector<std::string>{c.Error});
        ExpectDisabled();
    } else {
        EXPECT_TRUE(dialogs->Messages().empty());
        ExpectWelcomeLoaded(file.substr(file.rfind('/') + 1));
        EXPECT_EQ(form->ZovaVave1.RVData().GetItemText(0), "Welcome to the Kvd Document Viewer");
        EXPECT_EQ(form->Saveas1->isEnabled(), c.FilterIndex != 3);
    }
    EXPECT_EQ(ReadAll(file), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PythonContainerTest,
    ::testing::Values(
        TPythonContainerCase{"ZlibUnprotected", 1, "", false, 2, nullptr, nullptr},
        TPythonContainerCase{"Bzip2Protected", 8, "secret", false, 2, "secret", nullptr},
        TPythonContainerCase{"ZlibMaxWrongPassword", 5, "secret", false, 2, "Secret", kCkvError},
        TPythonContainerCase{"SecureMessage", 9, "abc", true, 3, "abc", nullptr},
        TPythonContainerCase{"SecureMessageDoubledTyped", 2, "abc", true, 3, "abcabc", kStmError}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Disabled: exposes an open disagreement, not yet decided. The key is derived from "the characters as the
// system's single-byte code page stores them" (code page 1252 here, SystemAnsiCodePage), so another
// implementation keys "p\u00e4sswort" with the byte E4 for the a-umlaut; the window passes the typed text on
// as UTF-8 (C3 A4), and such a container does not open. ASCII passwords are unaffected.
TEST_F(FileCommandsTest, NonAsciiPasswordIsKeyedInTheSystemCodePage) {
    const std::string file = Path("umlaut.ckv");
    WriteContainerWithPython(file, welcome, 2, "p\xc3\xa4sswort", false, "cp1252");
    dialogs->QueueInput("p\xc3\xa4sswort");
    Open(file, 2);
    EXPECT_TRUE(dialogs->Messages().empty());
    EXPECT_EQ(Items(), welcomeItems);
}

TEST_F(FileCommandsTest, PlainDocumentReadsThroughTheContainerFilters) {
    const std::string copy = Path("copy.kvd");
    WriteAll(copy, welcome);
    for (int filter : {2, 3}) {
        SCOPED_TRACE(filter);
        Open(copy, filter);
        ExpectWelcomeLoaded("copy.kvd");
        EXPECT_TRUE(dialogs->Messages().empty());
        // The secure-message branch disables Save as, the file's extension enables it again.
        EXPECT_TRUE(form->Saveas1->isEnabled());
    }
    // Opening must not have changed the file.
    EXPECT_EQ(ReadAll(copy), welcome);
}

TEST_F(FileCommandsTest, StmExtensionInAnyCaseDisablesSaveAs) {
    for (const char* name : {"a.stm", "b.STM", "c.StM"}) {
        for (int filter : {1, 2, 3}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(filter));
            WriteAll(Path(name), welcome);
            Open(Path(name), filter);
            EXPECT_EQ(Items(), welcomeItems);
            EXPECT_FALSE(form->Saveas1->isEnabled());
        }
    }
    Open(Path("a.stm.kvd"), 1);  // missing: fails, commands stay disabled
    WriteAll(Path("d.stm.kvd"), welcome);
    Open(Path("d.stm.kvd"), 1);
    EXPECT_TRUE(form->Saveas1->isEnabled());
}

TEST_F(FileCommandsTest, ReadOnlyProtectedContainerStillOpens) {
    if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
    const std::string file = Path("locked.ckv");
    WriteContainer(file, welcome, "pw");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const std::string before = ReadAll(file);
    dialogs->QueueInput("pw");
    Open(file, 2);
    EXPECT_TRUE(dialogs->Messages().empty());
    EXPECT_EQ(Items(), welcomeItems);
    EXPECT_EQ(ReadAll(file), before);
    // A wrong password still fails on the read-only file.
    dialogs->QueueInput("nope");
    Open(file, 2);
    EXPECT_EQ(dialogs->Messages(), std::vector<std::string>{kCkvError});
}

// Saving over a link replaces the file it points at; a replaced file keeps its permissions.
TEST_F(FileCommandsTest, SaveOverALinkReplacesItsTarget) {
    Open(kWelcome, 1);
    const std::string real = Path("real.kvd"), link = Path("link.kvd");
    WriteAll(real, "old");
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    dialogs->QueueSave(link, 1);
    form->Saveas1->trigger();
    EXPECT_TRUE(dialogs->Messages().empty());
    EXPECT_TRUE(QFileInfo(QString::fromStdString(link)).isSymLink());
    EXPECT_EQ(ReadAll(real).substr(0, 8), welcome.substr(0, 8));
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

struct TSaveCase {
    const char* Name;
    friend void PrintTo(const TSaveCase& C, std::ostream* Os) { *Os << C.Name; }
    int FilterIndex;
    const char* Chosen;
    std::optional<std::string> Password;  // the protection prompt's answer; nullopt: cancelled
    const char* Written;
    bool Protected;
};

class SaveAsTest : public FileCommandsTest, public ::testing::WithParamInterface<TSaveCase> {};

TEST_P(SaveAsTest, WritesTheDocumentAndReopensIt) {
    const TSaveCase& c = GetParam();
    WriteContainer(Path("source.ckv"), welcome, "");
    Open(Path("source.ckv"), 2);
    ASSERT_TRUE(form->Saveas1->isEnabled());
    form->SaveDialog1.FileName = "stale";
    dialogs->Clear();
    dialogs->QueueSave(Path(c.Chosen), c.FilterIndex);
    if (c.FilterIndex != 1) {
        if (c.Password) {
            // Typed twice: the password and its confirmation.
            dialogs->QueueInput(*c.Password);
            dialogs->QueueInput(*c.Password);
        } else {
            dialogs->QueueInputCancel();
        }
    }
    form->Saveas1->trigger();

    auto saves = dialogs->Shown(kvd::test::skSave);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].FileName, "");
    EXPECT_TRUE(dialogs->Messages().empty());
    EXPECT_EQ(dialogs->PendingAnswers(), 0u);
    if (c.FilterIndex != 1) {
        auto inputs = dialogs->Shown(skInput);
        ASSERT_EQ(inputs.size(), c.Password ? 2u : 1u);
        EXPECT_EQ(inputs[0].Caption, "Password protect this file?");
        EXPECT_EQ(inputs[0].Text, "Enter Password to enable protection.");
        EXPECT_TRUE(inputs[0].Password);
        if (c.Password) {
            EXPECT_EQ(inputs[1].Text, kConfirmPasswordPrompt);
            EXPECT_TRUE(inputs[1].Password);
        }
    }
    // The title names the file actually written.
    EXPECT_EQ(form->windowTitle().toStdString(), std::string("Kelvo Document Viewer : ") + c.Written);
    const std::string written = Path(c.Written);
    ASSERT_TRUE(QFile::exists(QString::fromStdString(written)));
    EXPECT_EQ(IsProtectedContainerFile(written), c.Protected);
    // Nothing but the saved file (no temporary file) is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    dialogs->Clear();
    if (c.Protected) dialogs->QueueInput(*c.Password);
    Open(written, c.FilterIndex == 1 ? 1 : 2);
    EXPECT_TRUE(dialogs->Messages().empty());
    EXPECT_EQ(Items(), welcomeItems);
    if (c.FilterIndex == 1) {
        EXPECT_FALSE(IsProtectedContainerFile(written));
        TECLFileStream probe(written, fmOpenRead, "", 0, 0);  // raw data: not a container
        EXPECT_EQ(probe.Stream()->Header().Signature, 0u);
    } else {
        TECLFileStream probe(written, fmOpenRead, c.Protected ? ContainerPasswordBytes(*c.Password) : "", 0,
                             0);
        EXPECT_EQ(probe.Stream()->Header().Signature, kECLSignature);
        EXPECT_EQ(probe.Stream()->Header().Mode, ecmPpmNormal);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveAsTest,
    ::testing::Values(TSaveCase{"PlainNoExtension", 1, "out", std::nullopt, "out.kvd", false},
                      TSaveCase{"PlainOtherExtension", 1, "out.txt", std::nullopt, "out.kvd", false},
                      TSaveCase{"CompressedNoPassword", 2, "out.kvd", std::string(), "out.ckv", false},
                      TSaveCase{"CompressedPromptCancelled", 2, "out", std::nullopt, "out.ckv", false},
                      TSaveCase{"CompressedWithPassword", 2, "out.ckv", std::string("pw"), "out.ckv", true},
                      TSaveCase{"CompressedWithLatinPassword", 2, "out.ckv", std::string("p\xc3\xa4sswort"),
                                "out.ckv", true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A password whose characters the container's code page lacks would be stored as "?"s: any text of the same
// length would open the file. Save as refuses it and writes nothing.
TEST_F(FileCommandsTest, SaveAsRefusesAPasswordTheContainerCannotStore) {
    Open(kWelcome, 1);
    WriteContainer(Path("source.ckv"), welcome, "");
    Open(Path("source.ckv"), 2);
    const QString title = form->windowTitle();
    dialogs->Clear();
    dialogs->QueueSave(Path("secret.ckv"), 2);
    for (int i = 0; i < 2; ++i)
        dialogs->QueueInput("\xd0\xbf\xd0\xb0\xd1\x80\xd0\xbe\xd0\xbb\xd1\x8c");  // Cyrillic
    form->Saveas1->trigger();
    EXPECT_EQ(dialogs->Messages(), std::vector<std::string>{kPasswordNotInCodePage});
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("secret.ckv"))));
    EXPECT_EQ(form->windowTitle(), title);
}

TEST_F(FileCommandsTest, FailedSaveShowsTheReasonAndKeepsTitleAndOldFile) {
    Open(kWelcome, 1);
    const QString title = form->windowTitle();
    struct {
        std::string Chosen;
        int FilterIndex;
    } cases[] = {{Path("missing/out.kvd"), 1}, {Path("missing/out.ckv"), 2}, {Path("folder.kvd"), 1}};
    // A directory where the file should go: the rename fails and the directory keeps its content.
    ASSERT_TRUE(QDir(dir.path()).mkpath("folder.kvd"));
    WriteAll(Path("folder.kvd/keep"), "keep");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Chosen);
        dialogs->Clear();
        dialogs->QueueSave(c.Chosen, c.FilterIndex);
        if (c.FilterIndex != 1) {
            dialogs->QueueInput("");
            dialogs->QueueInput("");
        }
        form->Saveas1->trigger();
        auto messages = dialogs->Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("Cannot save \"" + c.Chosen.substr(0, c.Chosen.rfind('.'))),
                  std::string::npos)
            << messages[0];
        EXPECT_GT(messages[0].size(), c.Chosen.size() + 16) << "the reason is missing: " << messages[0];
        EXPECT_EQ(form->windowTitle(), title);
    }
    EXPECT_EQ(ReadAll(Path("folder.kvd/keep")), "keep");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(FileCommandsTest, SaveIntoReadOnlyFolderLeavesTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind the superuser";
    Open(kWelcome, 1);
    const std::string old = Path("ro/old.kvd");
    ASSERT_TRUE(QDir(dir.path()).mkpath("ro"));
    WriteAll(old, "old content");
    ASSERT_EQ(::chmod(Path("ro").c_str(), 0555), 0);
    const QString title = form->windowTitle();
    dialogs->QueueSave(old, 1);
    form->Saveas1->trigger();
    ::chmod(Path("ro").c_str(), 0755);
    auto messages = dialogs->Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(old), std::string::npos);
    EXPECT_EQ(ReadAll(old), "old content");
    EXPECT_EQ(form->windowTitle(), title);
}

}  // namespace

// Opening without naming the kind (the detecting dialog entry, the command line, drag and drop), the recent
// files, File > Close and File > Quit.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <fstream>
#include <optional>

#include "app/DocumentDrop.h"
#include "app/DocumentKind.h"
#include "app/RecentFiles.h"
#include "app/Unit1.h"
#include "container/CompressedStream.h"
#include "platform/Streams.h"
#include "platform/qt/QtScrollerWidget.h"
#include "tests/app/AppTestUtil.h"
#include "tests/support/ScriptedDialogs.h"

using namespace kvd;
using namespace kvd::app;
using kvd::test::EnsureApp;
using kvd::test::skInput;
using kvd::test::skMessage;
using kvd::test::skOpen;
using kvd::test::TScriptedDialogsScope;

namespace {

// Every test builds its files from the bytes of this example, and the fixture derives the expected
// item count from it.
const std::string kWelcome = std::string(KVD_SOURCE_DIR) + "/examples/welcome.kvd";

// Reads the whole file in binary mode; a missing file gives an empty string, which SetUp rejects.
std::string ReadAll(const std::string& Name) {
    std::ifstream in(Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& Name, const std::string& Bytes) {
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the test goes on.
    std::ofstream(Name, std::ios::binary) << Bytes;
}

// Writes Bytes into a container file at Name, protected by Password, by loading from a read-only
// view of the string. The file object goes out of scope before any test opens the file.
void WriteContainer(const std::string& Name, const std::string& Bytes, const std::string& Password) {
    TReadOnlyMemoryStream source(Bytes.data(), int64_t(Bytes.size()));
    TECLFileStream file(Name, fmCreate, Password, ecmPpmNormal, 0);
    file.LoadFromStream(source);
}

class OpenAnywhereTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApp();
        // The recent-file list outlives the window (see the eight-file test), so it is cleared
        // both before and after each test to keep the tests independent.
        TRecentFiles::Clear();
        ASSERT_TRUE(dir.isValid());
        welcome = ReadAll(kWelcome);
        ASSERT_FALSE(welcome.empty());
        form = std::make_unique<TForm1>();
        form->show();
        // A separate window loads the example directly to learn its item count. Loaded() compares
        // against that count, so any open path that shows the whole example counts as loaded.
        TForm1 probe;
        ASSERT_TRUE(probe.ZovaVave1.LoadDocumentFile(kWelcome));
        welcomeItems = probe.ZovaVave1.ItemCount();
    }
    void TearDown() override { TRecentFiles::Clear(); }
    std::string Path(const std::string& Name) const { return dir.path().toStdString() + "/" + Name; }
    // Loaded requires both the example's item count and an enabled Print command, the state that a
    // successful open leaves behind.
    bool Loaded() const { return form->ZovaVave1.ItemCount() == welcomeItems && form->Print1->isEnabled(); }
    std::string Title() const { return form->windowTitle().toStdString(); }

    // Declared first, so the scripted dialogs exist before the window is made and are destroyed
    // after it, because members are destroyed in reverse order.
    TScriptedDialogsScope dialogs;
    QTemporaryDir dir;
    std::unique_ptr<TForm1> form;
    std::string welcome;
    int welcomeItems = 0;
};

TEST_F(OpenAnywhereTest, OpenDialogStartsOnTheDetectingEntry) {
    dialogs->QueueOpenCancel();
    // Index 2 stands for a choice left from an earlier Open. The dialog must still start on index
    // 4, the detecting entry.
    form->OpenDialog1.FilterIndex = 2;  // a choice of an earlier Open
    form->Open1->trigger();
    auto shown = dialogs->Shown(skOpen);
    ASSERT_EQ(shown.size(), 1u);
    // The filter holds four description/pattern pairs separated by '|'; the fourth lists all three
    // extensions and is the detecting entry.
    EXPECT_EQ(shown[0].Filter,
              "Kelvo Documents (*.kvd)|*.kvd|Compressed Kelvo Document (*.ckv)|*.ckv|Secure Text Message "
              "(*.stm)|*.stm|All Kelvo Documents (*.kvd;*.ckv;*.stm)|*.kvd;*.ckv;*.stm");
    EXPECT_EQ(shown[0].FilterIndex, 4);
    // After a cancelled dialog, the title carries no file name.
    EXPECT_EQ(Title(), "Kelvo Document Viewer");
}

// The detecting entry runs the branch of the matching filter, prompts and messages included.
struct TDetectCase {
    const char* Name;
    const char* File;
    // Plain writes the example bytes unchanged, Container wraps them using ContainerPassword, and
    // Garbage writes text that is neither.
    enum { Plain, Container, Garbage } Content;
    std::string ContainerPassword;
    std::optional<std::string> Typed;  // answer to the password prompt, if one is expected
    // When set, this is the only message allowed, and nothing may load.
    const char* Error;                 // nullptr: the document opens
    // This is the expected enabled state of Save as after a successful open; it is false in every
    // case that fails.
    bool SaveAs;
    // PrintTo makes gtest print the case name instead of a byte dump of the struct.
    friend void PrintTo(const TDetectCase& C, std::ostream* Os) { *Os << C.Name; }
};

class DetectTest : public OpenAnywhereTest, public ::testing::WithParamInterface<TDetectCase> {};

TEST_P(DetectTest, DetectingEntryRunsTheMatchingBranch) {
    const TDetectCase& c = GetParam();
    const std::string file = Path(c.File);
    if (c.Content == TDetectCase::Plain) WriteAll(file, welcome);
    if (c.Content == TDetectCase::Garbage) WriteAll(file, "AAC not a container, not a document");
    if (c.Content == TDetectCase::Container) WriteContainer(file, welcome, c.ContainerPassword);
    // The answer is queued before Open, so it is waiting when the open raises its prompt.
    if (c.Typed) dialogs->QueueInput(*c.Typed);
    dialogs->QueueOpen(file, ofiAllDocuments);
    form->Open1->trigger();

    // A prompt must appear exactly when an answer was scripted, and only once.
    EXPECT_EQ(dialogs->Shown(skInput).size(), c.Typed ? 1u : 0u);
    if (c.Typed) { EXPECT_EQ(dialogs->Shown(skInput)[0].Caption, "This file is password protected."); }
    if (c.Error) {
        EXPECT_EQ(dialogs->Messages(), std::vector<std::string>{c.Error});
        EXPECT_FALSE(form->Print1->isEnabled());
        EXPECT_FALSE(form->PreviewTabVisible());
    } else {
        EXPECT_TRUE(dialogs->Messages().empty());
        EXPECT_TRUE(Loaded());
        EXPECT_EQ(Title(), std::string("Kelvo Document Viewer : ") + c.File);
        EXPECT_EQ(form->Saveas1->isEnabled(), c.SaveAs);
    }
    // Unexpected collects any dialog the script had no answer for; it must stay empty in every
    // case.
    EXPECT_TRUE(dialogs->Unexpected().empty());
}

const char* const kCkvError = "Invalid password or this is not a Compressed Kelvo Document.";
const char* const kStmError = "Invalid password or this is not a Secure Text Message.";

// Each test is named after its Name field. Worked example for .stm: typing "key" opens a container
// written with "keykey", while typing "keykey" fails with the secure-message error.
INSTANTIATE_TEST_SUITE_P(
    Cases, DetectTest,
    ::testing::Values(
        TDetectCase{"PlainDocument", "a.kvd", TDetectCase::Plain, "", std::nullopt, nullptr, true},
        // The content decides, not the extension.
        TDetectCase{"PlainDocumentNamedCkv", "a.ckv", TDetectCase::Plain, "", std::nullopt, nullptr, true},
        TDetectCase{"ContainerNamedKvd", "b.kvd", TDetectCase::Container, "", std::nullopt, nullptr, true},
        TDetectCase{"UnprotectedContainer", "b.ckv", TDetectCase::Container, "", std::nullopt, nullptr, true},
        TDetectCase{"ProtectedContainer", "c.ckv", TDetectCase::Container, "pw", "pw", nullptr, true},
        TDetectCase{"ProtectedContainerWrongPassword", "c.ckv", TDetectCase::Container, "pw", "no", kCkvError,
                    false},
        // A container named .stm (any case) is a secure text message: the typed password is doubled.
        TDetectCase{"SecureMessage", "m.stm", TDetectCase::Container, "keykey", "key", nullptr, false},
        TDetectCase{"SecureMessageUpperCase", "m.STM", TDetectCase::Container, "keykey", "key", nullptr,
                    false},
        TDetectCase{"SecureMessageFullPassword", "m.stm", TDetectCase::Container, "keykey", "keykey",
                    kStmError, false},
        // A plain document named .stm is read plain, and still cannot be saved again.
        TDetectCase{"PlainDocumentNamedStm", "p.stm", TDetectCase::Plain, "", std::nullopt, nullptr, false},
        TDetectCase{"Garbage", "g.kvd", TDetectCase::Garbage, "", std::nullopt, "Error Loading File", false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(OpenAnywhereTest, CancelledPasswordPromptOfTheDetectingEntryGivesTheBranchMessage) {
    WriteContainer(Path("c.ckv"), welcome, "pw");
    dialogs->QueueInputCancel();
    dialogs->QueueOpen(Path("c.ckv"), ofiAllDocuments);
    form->Open1->trigger();
    // Cancelling the prompt gives a message of its own, distinct from the wrong-password error,
    // and nothing loads.
    EXPECT_EQ(dialogs->Messages(), std::vector<std::string>{"You must enter a password to view this file."});
    EXPECT_FALSE(form->Print1->isEnabled());
}

// The three specified entries keep their behaviour: a container chosen through the plain entry is no
// plain document.
TEST_F(OpenAnywhereTest, SpecifiedEntriesDoNotDetect) {
    WriteContainer(Path("b.ckv"), welcome, "");
    // The same kind of file opens through the detecting entry (the UnprotectedContainer case); the
    // plain entry refuses it even though the name ends in .ckv.
    dialogs->QueueOpen(Path("b.ckv"), ofiPlainDocument);
    form->Open1->trigger();
    EXPECT_EQ(dialogs->Messages(), std::vector<std::string>{"Error Loading File"});
}

// What the command line and the desktop entry hand over ("kvdviewer FILE").
TEST_F(OpenAnywhereTest, CommandLineOpensEachKind) {
    WriteAll(Path("doc.kvd"), welcome);
    WriteContainer(Path("doc.ckv"), welcome, "");
    WriteContainer(Path("locked.ckv"), welcome, "secret");
    // "abcabc" is used so that the answer "abc", once doubled, matches it.
    WriteContainer(Path("note.stm"), welcome, "abcabc");
    struct {
        const char* File;
        const char* Typed;
    } cases[] = {{"doc.kvd", nullptr}, {"doc.ckv", nullptr}, {"locked.ckv", "secret"}, {"note.stm", "abc"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        // Clearing for each file makes the dialog counts below refer to this file alone.
        dialogs->Clear();
        if (c.Typed) dialogs->QueueInput(c.Typed);
        // OpenFromOutside returns true on success. It shows no Open dialog, but it still asks for
        // a password when one is needed.
        EXPECT_TRUE(form->OpenFromOutside(QString::fromStdString(Path(c.File))));
        EXPECT_TRUE(Loaded());
        EXPECT_EQ(Title(), std::string("Kelvo Document Viewer : ") + c.File);
        EXPECT_EQ(dialogs->Shown(skInput).size(), c.Typed ? 1u : 0u);
        EXPECT_TRUE(dialogs->Shown(skOpen).empty());
        EXPECT_TRUE(dialogs->Unexpected().empty());
    }
    // A relative name and a file URL name the same file.
    dialogs->Clear();
    const QString cwd = QDir::currentPath();
    // Changing the current directory makes the bare "doc.kvd" resolve to the temporary folder. The
    // previous directory is restored at once so that later tests are unaffected.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_TRUE(form->OpenFromOutside("doc.kvd"));
    QDir::setCurrent(cwd);
    // The stored name is absolute, resolved against the directory that was current at open time.
    EXPECT_EQ(form->OpenDialog1.FileName, Path("doc.kvd"));
    EXPECT_TRUE(
        form->OpenFromOutside(QUrl::fromLocalFile(QString::fromStdString(Path("doc.ckv"))).toString()));
    EXPECT_EQ(Title(), "Kelvo Document Viewer : doc.ckv");
}

TEST_F(OpenAnywhereTest, CommandLineWithAMissingFileSaysSoAndKeepsTheDocument) {
    WriteAll(Path("doc.kvd"), welcome);
    ASSERT_TRUE(form->OpenFromOutside(QString::fromStdString(Path("doc.kvd"))));
    EXPECT_FALSE(form->OpenFromOutside(QString::fromStdString(Path("gone.kvd"))));
    EXPECT_FALSE(form->OpenFromOutside(dir.path()));  // a folder is no document
    // The second message comes from the folder attempt; only the missing file's wording is
    // checked.
    ASSERT_EQ(dialogs->Messages().size(), 2u);
    EXPECT_EQ(dialogs->Messages()[0], "The file \"" + Path("gone.kvd") + "\" cannot be found.");
    // Both failed opens leave the earlier document loaded, with its title.
    EXPECT_TRUE(Loaded());
    EXPECT_EQ(Title(), "Kelvo Document Viewer : doc.kvd");
}

TEST_F(OpenAnywhereTest, DroppedFileIsOpened) {
    WriteContainer(Path("dropped.ckv"), welcome, "");
    // The data is on the heap so that both events can share it; it is deleted only after the
    // deferred open has run.
    auto* data = new QMimeData;
    // A web URL comes first and a local file second; the title check below shows that the local
    // file is the one opened.
    data->setUrls({QUrl("https://example.org/x.kvd"),
                   QUrl::fromLocalFile(QString::fromStdString(Path("dropped.ckv")))});
    // The point is mapped from ZovaVave1Window into form coordinates because both events are sent
    // to the form itself.
    const QPoint at = form->ZovaVave1Window->mapTo(form.get(), QPoint(20, 20));
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Opened once the drop has finished.
    EXPECT_FALSE(Loaded());
    // Right after the drop, nothing is loaded yet. QTRY_VERIFY keeps processing events, for up to
    // its default five seconds, until the queued open completes.
    QTRY_VERIFY(Loaded());
    EXPECT_EQ(Title(), "Kelvo Document Viewer : dropped.ckv");
    delete data;

    QMimeData text;
    text.setText("no file");
    QDragEnterEvent refused(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // A QEvent is accepted when constructed. Ignoring it first makes isAccepted report only the
    // window's own decision.
    refused.ignore();
    QApplication::sendEvent(form.get(), &refused);
    EXPECT_FALSE(refused.isAccepted());
}

QStringList RecentCaptions(TForm1& Form) {
    // Emitting aboutToShow makes the menu build its entries as it would before popping up.
    // Separators are skipped so that only captions are compared.
    emit Form.Recent1->aboutToShow();
    QStringList captions;
    for (QAction* a : Form.Recent1->actions())
        if (!a->isSeparator()) captions << a->text();
    return captions;
}

TEST_F(OpenAnywhereTest, RecentFilesKeepTheLastEightNewestFirst) {
    EXPECT_EQ(RecentCaptions(*form), QStringList{"No Recent Files"});
    // Ten files are opened, two more than the list keeps, so d1 and d2 drop off.
    for (int i = 1; i <= 10; ++i) {
        WriteAll(Path("d" + std::to_string(i) + ".kvd"), welcome);
        dialogs->QueueOpen(Path("d" + std::to_string(i) + ".kvd"), ofiAllDocuments);
        form->Open1->trigger();
    }
    // Opening a listed file again moves it to the top.
    dialogs->QueueOpen(Path("d5.kvd"), ofiPlainDocument);
    form->Open1->trigger();
    // A failed open is not remembered.
    WriteAll(Path("bad.kvd"), "garbage");
    dialogs->QueueOpen(Path("bad.kvd"), ofiPlainDocument);
    form->Open1->trigger();

    // d5 moves to the top, followed by d10 down to d6, then d4 and d3. The captions carry &1 to &8
    // mnemonics, and &Clear List comes last.
    EXPECT_EQ(RecentCaptions(*form),
              (QStringList{"&1 d5.kvd", "&2 d10.kvd", "&3 d9.kvd", "&4 d8.kvd", "&5 d7.kvd", "&6 d6.kvd",
                           "&7 d4.kvd", "&8 d3.kvd", "&Clear List"}));
    // Kept between runs: a new window lists the same.
    TForm1 next;
    EXPECT_EQ(RecentCaptions(next).first(), "&1 d5.kvd");
    next.Recent1->findChild<QAction*>("ClearRecent1")->trigger();
    EXPECT_EQ(RecentCaptions(*form), QStringList{"No Recent Files"});
}

TEST_F(OpenAnywhereTest, RecentFileOpensThroughTheBranchItWasOpenedWith) {
    // A secure text message whose name does not say so: only its own entry reads it.
    WriteContainer(Path("message.ckv"), welcome, "keykey");
    WriteAll(Path("doc.kvd"), welcome);
    // This answer serves the first open. A second one is queued after the close, because reopening
    // from the list asks for the password again.
    dialogs->QueueInput("key");
    dialogs->QueueOpen(Path("message.ckv"), ofiSecureTextMessage);
    form->Open1->trigger();
    ASSERT_TRUE(Loaded());
    // Closing empties the window, so Loaded() can become true again only through the recent entry.
    form->CloseDocument();
    dialogs->Clear();

    dialogs->QueueInput("key");
    RecentCaptions(*form);
    // The action named Recent1 is the top entry, here message.ckv. It reopens through the
    // secure-message branch, so the answer "key" is doubled again and no error appears.
    form->Recent1->findChild<QAction*>("Recent1")->trigger();
    EXPECT_TRUE(dialogs->Messages().empty());
    EXPECT_TRUE(Loaded());
    EXPECT_EQ(Title(), "Kelvo Document Viewer : message.ckv");
}

TEST_F(OpenAnywhereTest, MissingRecentFileIsRemovedWithAMessage) {
    WriteAll(Path("keep.kvd"), welcome);
    WriteAll(Path("gone.kvd"), welcome);
    for (const char* name : {"keep.kvd", "gone.kvd"}) {
        dialogs->QueueOpen(Path(name), ofiAllDocuments);
        form->Open1->trigger();
    }
    // gone.kvd was opened last, so the action named Recent1 below reaches it.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(Path("gone.kvd"))));
    RecentCaptions(*form);
    form->Recent1->findChild<QAction*>("Recent1")->trigger();
    ASSERT_EQ(dialogs->Messages().size(), 1u);
    EXPECT_EQ(dialogs->Messages()[0], "The file \"" + Path("gone.kvd") +
                                          "\" cannot be found. It has been removed from the recent files.");
    // Only keep.kvd remains, now numbered &1.
    EXPECT_EQ(RecentCaptions(*form), (QStringList{"&1 keep.kvd", "&Clear List"}));
    // The document on screen stays.
    EXPECT_TRUE(Loaded());
}

TEST_F(OpenAnywhereTest, CloseReturnsToTheEmptyState) {
    // With no document loaded, Close starts disabled.
    EXPECT_FALSE(form->Close1->isEnabled());
    WriteAll(Path("doc.kvd"), welcome);
    ASSERT_TRUE(form->OpenFromOutside(QString::fromStdString(Path("doc.kvd"))));
    EXPECT_TRUE(form->Close1->isEnabled());
    // The preview tab is made current so the test can see Close return to the document tab.
    form->PageControl1->setCurrentIndex(1);
    form->activateWindow();
    // The key sequence reaches the window's shortcuts only while the window is active, hence the
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keySequence(form->windowHandle(), QKeySequence(Qt::CTRL | Qt::Key_W));
    EXPECT_EQ(form->ZovaVave1.ItemCount(), 0);
    EXPECT_EQ(Title(), "Kelvo Document Viewer");
    EXPECT_FALSE(form->Print1->isEnabled());
    EXPECT_FALSE(form->Saveas1->isEnabled());
    EXPECT_FALSE(form->Close1->isEnabled());
    EXPECT_FALSE(form->PreviewTabVisible());
    EXPECT_FALSE(form->PreviewReady());
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    EXPECT_EQ(form->StatusPanelText(1), "");
}

TEST_F(OpenAnywhereTest, QuitClosesTheWindowThroughItsCloseChecks) {
    bool asked = false;
    struct TCloseWatch : QObject {
        bool* Asked;
        explicit TCloseWatch(bool* A) : Asked(A) {}
        // The filter only records that a Close event arrived and returns false, so the window
        // still handles the event.
        bool eventFilter(QObject*, QEvent* E) override {
            if (E->type() == QEvent::Close) *Asked = true;
            return false;
        }
    } watch(&asked);
    form->installEventFilter(&watch);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keySequence(form->windowHandle(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Ctrl+Q must close the window through a Close event, which this filter sees, and leave it
    // hidden.
    EXPECT_TRUE(asked);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(OpenAnywhereTest, MenusHaveMnemonics) {
    QStringList titles;
    for (QAction* a : form->menuBar()->actions()) titles << a->text();
    // Here titles are compared with their ampersands kept, unlike in the caption test.
    EXPECT_TRUE(titles.contains("&File"));
    EXPECT_TRUE(titles.contains("&Help"));
    for (QAction* a : form->File1->actions())
        if (!a->isSeparator()) { EXPECT_TRUE(a->text().contains('&')) << a->text().toStdString(); }
}

}  // namespace

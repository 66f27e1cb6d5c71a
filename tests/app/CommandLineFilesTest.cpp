// Several files on the command line: the first opens in the window, each other one in a viewer of its
// own started with that file as its only argument.
#include <gtest/gtest.h>

#include <QAction>
#include <QTemporaryDir>
#include <QTest>

#include "app/CommandLineFiles.h"
#include "app/Unit1.h"
#include "layout/RVRVData.h"
#include "tests/app/AppTestUtil.h"
#include "tests/support/ScriptedDialogs.h"

using namespace kvd;
using namespace kvd::app;

namespace {

class CommandLineFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsureApp();
        ASSERT_TRUE(dir.isValid());
        form = std::make_unique<TForm1>();
        // Three small documents; one name starts with a dash.
        form->ZovaVave1.RVData().AppendText("text", 0, 0, TRVTag(), true);
        form->ZovaVave1.Format();
        for (const char* name : {"first.kvd", "second.kvd", "-third.kvd"}) {
            files << dir.filePath(name);
            ASSERT_TRUE(form->ZovaVave1.SaveDocumentFile(files.back().toStdString(), false));
        }
        form->CloseDocument();
    }
    struct TStart {
        QString Program;
        QStringList Arguments;
        bool operator==(const TStart&) const = default;
    };
    TProcessStarter Recorder(bool Succeeds) {
        return [this, Succeeds](const QString& Program, const QStringList& Arguments) {
            started.push_back({Program, Arguments});
            return Succeeds;
        };
    }

    test::TScriptedDialogsScope dialogs;
    QTemporaryDir dir;
    QStringList files;
    std::vector<TStart> started;
    std::unique_ptr<TForm1> form;
};

TEST_F(CommandLineFilesTest, TheFirstOpensHereEveryOtherInAViewerOfItsOwn) {
    OpenCommandLineFiles(*form, files, "/opt/kvd/bin/kvdviewer", Recorder(true));
    EXPECT_TRUE(form->windowTitle().endsWith("first.kvd"));
    EXPECT_TRUE(form->Print1->isEnabled());
    // One file each, after "--" so that "-third.kvd" stays a file name; the program itself, no shell.
    EXPECT_EQ(started, (std::vector<TStart>{{"/opt/kvd/bin/kvdviewer", {"--", files[1]}},
                                            {"/opt/kvd/bin/kvdviewer", {"--", files[2]}}}));
    EXPECT_TRUE(dialogs->Shown().empty());
}

TEST_F(CommandLineFilesTest, OneFileStartsNoOtherViewer) {
    OpenCommandLineFiles(*form, {files[0]}, "kvdviewer", Recorder(true));
    EXPECT_TRUE(form->windowTitle().endsWith("first.kvd"));
    EXPECT_TRUE(started.empty());
}

TEST_F(CommandLineFilesTest, AViewerThatCannotStartIsReportedAndTheFirstFileStillOpens) {
    OpenCommandLineFiles(*form, files.mid(0, 2), "kvdviewer", Recorder(false));
    ASSERT_EQ(dialogs->Messages().size(), 1u);
    EXPECT_NE(dialogs->Messages()[0].find("second.kvd"), std::string::npos);
    EXPECT_TRUE(form->windowTitle().endsWith("first.kvd"));
}

}  // namespace

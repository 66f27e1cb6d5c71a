/*
 * Checks the main window as built: its captions, size and centred placement, icon, menu commands
 * and their starting enabled states, the two tab pages, the status bar panels and the about box.
 * The fixture makes a new window and about box for each test. The box is constructed with the
 * window and registered on it before the window is shown, and it is released before the window.
 * The about test drives the modal box from a zero-delay timer, because triggering the command does
 * not return until the box closes.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "app/Reabout.h"
#include "app/Unit1.h"
#include "tests/app/AppTestUtil.h"

using namespace kvd::app;

namespace {

using kvd::test::EnsureApp;

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApp();
        form = std::make_unique<TForm1>();
        about = std::make_unique<TAboutBox>(form.get());
        // Registering the box gives the About command this instance to open; the about test checks
        // the box's visibility and result.
        form->SetAboutBox(about.get());
        form->show();
    }
    void TearDown() override {
        // The box is released before the window it was constructed with, so it never outlives that
        // window.
        about.reset();
        form.reset();
    }
    std::unique_ptr<TForm1> form;
    std::unique_ptr<TAboutBox> about;
};

TEST_F(MainWindowTest, CaptionSizeAndPlacement) {
    EXPECT_EQ(QApplication::applicationName(), "Kvd Document Viewer");
    EXPECT_EQ(form->windowTitle(), "Kelvo Document Viewer");
    EXPECT_EQ(form->objectName(), "Form1");
    EXPECT_EQ(form->size(), QSize(646, 482));
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Rounding may put the window's centre slightly off the centre of the available area. A
    // Manhattan distance of up to 2 pixels is accepted, for example an offset of (1, 1).
    EXPECT_LE((form->geometry().center() - screen.center()).manhattanLength(), 2);
}

// The icon is the program's own picture, drawn from its resources at any size the desktop asks for.
TEST_F(MainWindowTest, WindowHasTheProgramIcon) {
    const QIcon icon = form->windowIcon();
    ASSERT_FALSE(icon.isNull());
    const QImage small = icon.pixmap(QSize(32, 32)).toImage();
    // If the icon cannot render at 32 by 32, the test stops here rather than giving a misleading
    // pixel count below.
    ASSERT_EQ(small.size(), QSize(32, 32));
    // Not a blank square: the page outline is darker than its paper.
    int dark = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (qAlpha(small.pixel(x, y)) > 128 && qGray(small.pixel(x, y)) < 128) ++dark;
    // More than 20 of the 1024 pixels must be dark.
    EXPECT_GT(dark, 20);
}

// The designed menus and commands, in their order, with their captions (the "&" of a mnemonic aside);
// commands added beside them (recent files, Close, Quit, ...) do not count here.
TEST_F(MainWindowTest, MenuCaptionsAndInitialEnabledStates) {
    // Ampersands are removed, so "&Save as..." and "Save &as..." both compare as "Save as...".
    auto caption = [](const QAction* A) { return QString(A->text()).remove('&'); };
    QStringList top;
    for (QAction* a : form->menuBar()->actions()) top << caption(a);
    ASSERT_GE(top.indexOf("File"), 0);
    EXPECT_EQ(top.indexOf("File"), 0);
    // Help must be the last entry; File is already known to be present, so a missing Help gives -1
    // against a size of at least 1 and fails.
    EXPECT_EQ(top.indexOf("Help"), top.size() - 1);

    QList<QAction*> file;
    for (QAction* a : form->File1->actions())
        if (QStringList{"Open1", "Print1", "Saveas1"}.contains(a->objectName())) file << a;
    ASSERT_EQ(file.size(), 3);
    struct {
        const char* Name;
        const char* Caption;
        bool Enabled;
    } expected[] = {{"Open1", "Open", true}, {"Print1", "Print", false}, {"Saveas1", "Save as...", false}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(file[i]->objectName(), expected[i].Name);
        EXPECT_EQ(caption(file[i]), expected[i].Caption);
        EXPECT_EQ(file[i]->isEnabled(), expected[i].Enabled) << expected[i].Name;
    }
    QList<QAction*> help = form->Help1->actions();
    ASSERT_EQ(help.size(), 1);
    EXPECT_EQ(caption(help[0]), "About");
    EXPECT_TRUE(help[0]->isEnabled());
}

TEST_F(MainWindowTest, DocumentTabShownAndPreviewTabHidden) {
    QTabWidget* pages = form->PageControl1;
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->tabText(0), "Document");
    EXPECT_EQ(pages->tabText(1), "Print Preview");
    EXPECT_TRUE(pages->isTabVisible(0));
    // The preview tab exists but is hidden, so count() still reports 2; it becomes visible only
    // through SetPreviewTabVisible.
    EXPECT_FALSE(pages->isTabVisible(1));
    EXPECT_FALSE(form->PreviewTabVisible());
    EXPECT_EQ(pages->currentWidget(), form->TabSheet1);
    form->SetPreviewTabVisible(true);
    EXPECT_TRUE(pages->isTabVisible(1));
    EXPECT_EQ(form->ScrollBar1->toolTip(), "Scroll pages");
    EXPECT_EQ(form->ScrollBar1->orientation(), Qt::Vertical);
    EXPECT_EQ(form->Panel3->width(), 34);
}

TEST_F(MainWindowTest, StatusBarHasTwoPanels) {
    QList<QLabel*> panels = form->StatusBar1->findChildren<QLabel*>(QRegularExpression("^StatusPanel"));
    EXPECT_EQ(panels.size(), 2);
    form->SetStatusPanelText(1, "Page 1 of 3");
    EXPECT_EQ(form->StatusPanelText(1), "Page 1 of 3");
    EXPECT_EQ(form->StatusPanelText(0), "");
    // An index beyond the two panels is ignored: setting it has no effect, and reading it gives an
    // empty string.
    form->SetStatusPanelText(5, "ignored");
    EXPECT_EQ(form->StatusPanelText(5), "");
}

TEST_F(MainWindowTest, AboutBoxHasItsSizeAndSplash) {
    EXPECT_EQ(about->objectName(), "AboutBox");
    EXPECT_EQ(about->size(), QSize(378, 467));
    EXPECT_TRUE(about->windowFlags() & Qt::WindowStaysOnTopHint);
    ASSERT_NE(about->gifSplash, nullptr);
    QPixmap splash = about->gifSplash->pixmap();
    EXPECT_EQ(splash.size(), QSize(378, 467));
    // A picture, not a blank area: the top and the bottom differ.
    QImage img = splash.toImage();
    // Rows 5 and 460 lie near the top and bottom edges of the 467-pixel-high picture; a uniform
    // fill would make these two pixels equal.
    EXPECT_NE(img.pixel(5, 5), img.pixel(5, 460));
}

TEST_F(MainWindowTest, AboutShowsTheBoxModallyAndOnlyEscCloses) {
    bool wasVisible = false, stayedOpenAfterOtherKeys = false;
    // With zero delay, this runs inside the modal loop that trigger() enters below, while the box
    // is showing.
    QTimer::singleShot(0, [&] {
        wasVisible = about->isVisible() && about->isModal();
        QTest::keyClick(about.get(), Qt::Key_A);
        QTest::keyClick(about.get(), Qt::Key_Return);
        QTest::keyClick(about.get(), Qt::Key_Space);
        // A, Return and Space must all leave the box open.
        stayedOpenAfterOtherKeys = about->isVisible();
        QTest::keyClick(about.get(), Qt::Key_Escape);
    });
    // A safety net so a box that ignores Esc fails the test instead of hanging it.
    QTimer guard;
    guard.setSingleShot(true);
    // done(99) closes the box with a result that is neither Accepted nor Rejected, so a timeout
    // also fails the result check below.
    QObject::connect(&guard, &QTimer::timeout, [&] { about->done(99); });
    guard.start(5000);
    form->About1->trigger();  // returns when the modal box closes
    EXPECT_TRUE(wasVisible);
    EXPECT_TRUE(stayedOpenAfterOtherKeys);
    EXPECT_FALSE(about->isVisible());
    // Rejected is the result that Esc produces; a close by the guard would leave 99.
    EXPECT_EQ(about->result(), QDialog::Rejected);
}

}  // namespace

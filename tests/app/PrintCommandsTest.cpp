// The print commands of the main window driven as a user would: page setup from the document's properties,
// the preview tab and its page scroll bar, Print through the print dialog with the progress texts, and the
// conversion error of a page property that is not a number.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <fstream>

#include "app/Unit1.h"
#include "layout/RVRVData.h"
#include "platform/Streams.h"
#include "platform/qt/QtPrinter.h"
#include "platform/qt/QtScrollerWidget.h"
#include "tests/app/AppTestUtil.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestPrinter.h"

using namespace kvd;
using namespace kvd::app;
using kvd::test::EnsureApp;
using kvd::test::TPrinterScope;
using kvd::test::TScriptedDialogsScope;

namespace {

const std::string kWelcome = std::string(KVD_SOURCE_DIR) + "/examples/welcome.kvd";

class PrintCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApp();
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(ScreenPixelsPerInchX(), 96) << "the page setup numbers below are those of 96 dpi";
        // A small sheet: about 70 lines of the test printer's 13-pixel lines fit between the margins.
        auto printer = std::make_unique<test::TTestPrinter>();
        printer->Paper = {3000, 2000};
        Printer = printer.get();
        PrinterScope = std::make_unique<TPrinterScope>(std::move(printer));
        form = std::make_unique<TForm1>();
        form->show();
        QObject::connect(form.get(), &TForm1::statusPanelTextSet, [this](int Index, const QString& Text) {
            if (Index == 1) StatusTexts.push_back(Text.toStdString());
        });
    }
    std::string Path(const std::string& Name) const { return dir.path().toStdString() + "/" + Name; }

    // A plain document of Paragraphs numbered paragraphs with the given document properties.
    std::string WriteDocument(const std::string& Name, const std::vector<std::string>& Properties,
                              int Paragraphs = 3) {
        TForm1 maker;
        for (int i = 1; i <= Paragraphs; ++i)
            maker.ZovaVave1.RVData().AppendText("Paragraph " + std::to_string(i), 0, 0, TRVTag(), true);
        for (const std::string& p : Properties) maker.ZovaVave1.DocProperties()->Add(p);
        TMemoryStream stream;
        EXPECT_TRUE(maker.ZovaVave1.SaveDocumentStream(stream, false));
        stream.SaveToFile(Path(Name));
        return Path(Name);
    }
    void Open(const std::string& FileName) {
        dialogs->QueueOpen(FileName, 1);
        form->Open1->trigger();
    }
    void SwitchToPage(int Index) { form->PageControl1->setCurrentIndex(Index); }
    int PagesCount() const { return form->RVPrint1.PagesCount(); }

    TScriptedDialogsScope dialogs;
    QTemporaryDir dir;
    test::TTestPrinter* Printer = nullptr;
    std::unique_ptr<TPrinterScope> PrinterScope;
    std::unique_ptr<TForm1> form;
    std::vector<std::string> StatusTexts;
};

struct TPageSetupCase {
    const char* Name;
    friend void PrintTo(const TPageSetupCase& C, std::ostream* Os) { *Os << C.Name; }
    std::vector<std::string> Properties;
    int TextWidth;  // MinTextWidth = MaxTextWidth after the load
    int Left, Right, Top, Bottom;
};

class PageSetupTest : public PrintCommandsTest, public ::testing::WithParamInterface<TPageSetupCase> {};

TEST_P(PageSetupTest, DocumentPropertiesSetTheTextWidthAndPrintMargins) {
    const TPageSetupCase& c = GetParam();
    const int widthBefore = form->ZovaVave1.MaxTextWidth;
    Open(WriteDocument("setup.kvd", c.Properties));
    EXPECT_TRUE(dialogs->Messages().empty());
    const int expectedWidth = c.TextWidth < 0 ? widthBefore : c.TextWidth;
    EXPECT_EQ(form->ZovaVave1.MaxTextWidth, expectedWidth);
    EXPECT_EQ(form->ZovaVave1.MinTextWidth, c.TextWidth < 0 ? form->ZovaVave1.MinTextWidth : expectedWidth);
    EXPECT_EQ(form->RVPrint1.LeftMarginMM(), c.Left);
    EXPECT_EQ(form->RVPrint1.RightMarginMM(), c.Right);
    EXPECT_EQ(form->RVPrint1.TopMarginMM(), c.Top);
    EXPECT_EQ(form->RVPrint1.BottomMarginMM(), c.Bottom);
}

// At 96 dpi: px(v) = MulDiv(v, 96, 25), millimetres back = px / 3.78 truncated. The window starts with
// margins 20, 20, 25 (top), 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageSetupTest,
    ::testing::Values(
        TPageSetupCase{"A4WidthWith20mmMargins",
                       {"PageWidthMM=210", "LeftMarginMM=20", "RightMarginMM=20"},
                       806 - 77 - 77,
                       20,
                       20,
                       25,
                       20},
        TPageSetupCase{"ZeroWidthLeavesTheTextWidth",
                       {"PageWidthMM=0", "LeftMarginMM=20", "RightMarginMM=20"},
                       -1,
                       20,
                       20,
                       25,
                       20},
        TPageSetupCase{"TopMarginAlone", {"TopMarginMM=30"}, -1, 20, 20, 30, 20},
        TPageSetupCase{"OneAndZeroMillimetres",
                       {"LeftMarginMM=1", "RightMarginMM=0", "BottomMarginMM=1"},
                       -1,
                       1,
                       0,
                       25,
                       1},
        TPageSetupCase{
            "MissingMarginLeavesTheWidth", {"PageWidthMM=210", "LeftMarginMM=20"}, -1, 20, 20, 25, 20}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(PrintCommandsTest, MarginsOfADocumentWithoutPropertiesStayFromThePreviousOne) {
    Open(WriteDocument("first.kvd", {"TopMarginMM=30", "LeftMarginMM=10"}));
    Open(WriteDocument("second.kvd", {}));
    EXPECT_EQ(form->RVPrint1.TopMarginMM(), 30);
    EXPECT_EQ(form->RVPrint1.LeftMarginMM(), 10);
}

TEST_F(PrintCommandsTest, APagePropertyThatIsNotANumberShowsTheConversionError) {
    Open(WriteDocument("bad.kvd", {"PageWidthMM=wide"}));
    EXPECT_EQ(dialogs->Messages(), std::vector<std::string>{"'wide' is not a valid integer value"});
    // The steps after the page setup did not run: no pagination, no preview tab; the window goes on.
    EXPECT_FALSE(form->PreviewTabVisible());
    EXPECT_FALSE(form->Print1->isEnabled());
    dialogs->Clear();
    Open(kWelcome);
    EXPECT_TRUE(dialogs->Messages().empty());
    EXPECT_TRUE(form->PreviewTabVisible());
}

TEST_F(PrintCommandsTest, LoadingPaginatesAndShowsThePreviewTabWithPageOne) {
    Open(WriteDocument("long.kvd", {}, 150));
    EXPECT_TRUE(form->PreviewTabVisible());
    EXPECT_TRUE(form->Print1->isEnabled());
    EXPECT_GT(PagesCount(), 1);
    EXPECT_EQ(form->RVPrintPreview1.PageNo(), 1);
    EXPECT_EQ(form->ScrollBar1->minimum(), 1);
    EXPECT_EQ(form->ScrollBar1->maximum(), PagesCount());
    EXPECT_EQ(form->ScrollBar1->value(), 1);
    EXPECT_FALSE(form->PreviewReady());
    // The pagination reported its progress, and the load ended with the panel cleared.
    ASSERT_FALSE(StatusTexts.empty());
    EXPECT_EQ(StatusTexts.front(), "Formatting...");
    EXPECT_NE(std::find(StatusTexts.begin(), StatusTexts.end(), "Formatting (1)"), StatusTexts.end());
    EXPECT_EQ(form->StatusPanelText(1), "");
}

TEST_F(PrintCommandsTest, ThePreviewTabShowsThePageNumberAndTheScrollBarTurnsPages) {
    Open(WriteDocument("long.kvd", {}, 150));
    const int pages = PagesCount();
    ASSERT_GE(pages, 2);
    StatusTexts.clear();
    SwitchToPage(1);
    EXPECT_TRUE(form->PreviewReady());
    // The first switch paginates again, then names the page.
    EXPECT_EQ(StatusTexts.front(), "Formatting...");
    EXPECT_EQ(form->StatusPanelText(1).toStdString(), "Page 1 of " + std::to_string(pages));
    EXPECT_EQ(form->RVPrintPreview1.ZoomMode(), rvzmFullPage);
    EXPECT_TRUE(form->RVPrintPreview1.CanShowPage());

    form->ScrollBar1->setValue(2);
    EXPECT_EQ(form->RVPrintPreview1.PageNo(), 2);
    EXPECT_EQ(form->StatusPanelText(1).toStdString(), "Page 2 of " + std::to_string(pages));

    StatusTexts.clear();
    SwitchToPage(0);
    EXPECT_EQ(form->StatusPanelText(1), "");
    SwitchToPage(1);  // no second pagination
    EXPECT_EQ(std::count(StatusTexts.begin(), StatusTexts.end(), "Formatting..."), 0);
}

TEST_F(PrintCommandsTest, PrintingAPageRangeToTheTestPrinter) {
    test::TTestPrinter* printer = Printer;
    Open(WriteDocument("long.kvd", {}, 200));
    const int pages = PagesCount();
    ASSERT_GE(pages, 3);
    dialogs->QueuePrint(prPageNums, 2, 3, 2, true);
    StatusTexts.clear();
    form->Print1->trigger();

    const auto shown = dialogs->Shown(test::skPrint);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].MinPage, 1);
    EXPECT_EQ(shown[0].MaxPage, pages);
    EXPECT_EQ(shown[0].FromPage, 1);
    EXPECT_EQ(shown[0].ToPage, pages);
    ASSERT_EQ(printer->Jobs().size(), 1u);
    EXPECT_EQ(printer->Jobs()[0].Title, "long.kvd");
    EXPECT_EQ(printer->Jobs()[0].Sheets.size(), 4u);  // 2, 3, 2, 3
    // First preparation (preview not ready), again after the dialog, then the job.
    const std::vector<std::string> printing(std::find(StatusTexts.begin(), StatusTexts.end(), "Starting..."),
                                            StatusTexts.end());
    EXPECT_EQ(printing, (std::vector<std::string>{"Starting...", "Printing (2)", "Printing (3)",
                                                  "Printing (2)", "Printing (3)", ""}));
    EXPECT_EQ(std::count(StatusTexts.begin(), StatusTexts.end(), "Formatting..."), 2);
}

TEST_F(PrintCommandsTest, SelectionRangeAndCancelPrintNothing) {
    test::TTestPrinter* printer = Printer;
    Open(kWelcome);
    dialogs->QueuePrint(prSelection);
    form->Print1->trigger();
    dialogs->QueuePrintCancel();
    form->Print1->trigger();
    EXPECT_TRUE(printer->Jobs().empty());
    EXPECT_EQ(dialogs->Shown(test::skPrint).size(), 2u);
}

TEST_F(PrintCommandsTest, AnEmptyDocumentShowsNoPrintDialog) {
    Open(WriteDocument("empty.kvd", {}, 0));
    form->Print1->trigger();
    EXPECT_TRUE(dialogs->Shown(test::skPrint).empty());
    EXPECT_TRUE(dialogs->Unexpected().empty());
}

// The whole path to paper on a machine without a system printer: the PDF printer asks where to write, and
// the file has the chosen pages with the document's text.
TEST_F(PrintCommandsTest, PrintingToThePdfPrinterWritesTheChosenPages) {
    TPrinterScope scope(std::make_unique<qt::TQtPdfPrinter>());
    Open(WriteDocument("long.kvd", {}, 400));
    const int pages = PagesCount();
    ASSERT_GE(pages, 3);
    dialogs->QueuePrint(prPageNums, 2, 3);
    dialogs->QueueSave(Path("out.pdf"));
    form->Print1->trigger();
    ASSERT_TRUE(dialogs->Messages().empty()) << dialogs->Messages().front();
    const auto saves = dialogs->Shown(test::skSave);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].FileName, Path("long.pdf"));

    QProcess info;
    info.start("pdfinfo", {QString::fromStdString(Path("out.pdf"))});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QByteArray infoText = info.readAllStandardOutput();
    EXPECT_TRUE(QString::fromUtf8(infoText).contains(QRegularExpression("Pages:\\s+2\\n")))
        << infoText.toStdString();
    QProcess text;
    text.start("pdftotext", {QString::fromStdString(Path("out.pdf")), "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains("Paragraph")) << printed.left(200).toStdString();
    EXPECT_FALSE(printed.contains("Paragraph 1\n")) << "page 1 was not chosen";
}

TEST_F(PrintCommandsTest, APdfFileChosenInThePrintDialogIsNotAskedAgain) {
    TPrinterScope scope(std::make_unique<qt::TQtPdfPrinter>());
    Open(kWelcome);
    dialogs->QueuePrint(prAllPages, 0, 0, 1, false, Path("chosen.pdf"));
    form->Print1->trigger();
    ASSERT_EQ(dialogs->Shown(test::skPrint).size(), 1u);
    // The proposal is the document's name with the PDF extension.
    EXPECT_EQ(dialogs->Shown(test::skPrint)[0].FileName,
              std::string(KVD_SOURCE_DIR) + "/examples/welcome.pdf");
    EXPECT_TRUE(dialogs->Shown(test::skSave).empty());
    EXPECT_TRUE(dialogs->Messages().empty());
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(Path("chosen.pdf"))));
}

TEST_F(PrintCommandsTest, CancellingThePdfFileChoicePrintsNothing) {
    TPrinterScope scope(std::make_unique<qt::TQtPdfPrinter>());
    Open(kWelcome);
    dialogs->QueuePrint(prAllPages);
    dialogs->QueueSaveCancel();
    StatusTexts.clear();
    form->Print1->trigger();
    EXPECT_EQ(std::count(StatusTexts.begin(), StatusTexts.end(), "Starting..."), 0);
    EXPECT_TRUE(dialogs->Messages().empty());
}

// Esc while pagination reports its progress: it stops between pages; the preview is paginated again when
// it is next shown.
TEST_F(PrintCommandsTest, EscStopsPaginationBetweenPages) {
    const std::string file = WriteDocument("long.kvd", {}, 400);
    QObject::connect(form.get(), &TForm1::statusPanelTextSet, [&](int Index, const QString& Text) {
        // Pressed by the user while page 2 is being made (queued like real input).
        if (Index == 1 && Text == "Formatting (2)")
            QCoreApplication::postEvent(form->ZovaVave1Window,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    Open(file);
    EXPECT_EQ(PagesCount(), 0);
    EXPECT_FALSE(form->RVPrint1.Ready());
    EXPECT_FALSE(form->PreviewReady());
    EXPECT_TRUE(std::find(StatusTexts.begin(), StatusTexts.end(), "Formatting (3)") == StatusTexts.end());
    EXPECT_TRUE(std::find(StatusTexts.begin(), StatusTexts.end(), "Formatting cancelled") !=
                StatusTexts.end());
    // The document itself is shown and can be paginated again.
    EXPECT_GT(form->ZovaVave1.ItemCount(), 0);
    QObject::disconnect(form.get(), &TForm1::statusPanelTextSet, nullptr, nullptr);
    SwitchToPage(1);
    EXPECT_GE(PagesCount(), 3);
    EXPECT_EQ(form->StatusPanelText(1).toStdString(), "Page 1 of " + std::to_string(PagesCount()));
}

// Esc while printing to the PDF printer: the job stops and no PDF is written, not even a partial one.
TEST_F(PrintCommandsTest, EscStopsPrintingAndLeavesNoPdf) {
    TPrinterScope scope(std::make_unique<qt::TQtPdfPrinter>());
    Open(WriteDocument("long.kvd", {}, 400));
    ASSERT_GE(PagesCount(), 3);
    QObject::connect(form.get(), &TForm1::statusPanelTextSet, [&](int Index, const QString& Text) {
        if (Index == 1 && Text == "Printing (2)")
            QCoreApplication::postEvent(form->ZovaVave1Window,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    dialogs->QueuePrint(prAllPages);
    dialogs->QueueSave(Path("out.pdf"));
    StatusTexts.clear();
    form->Print1->trigger();
    EXPECT_TRUE(dialogs->Messages().empty());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Path("out.pdf"))));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"long.kvd"}) << "no temporary file stays";
    EXPECT_TRUE(std::find(StatusTexts.begin(), StatusTexts.end(), "Printing (3)") == StatusTexts.end());
    EXPECT_EQ(form->StatusPanelText(1), "Printing cancelled");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Other input during the job was not kept for later, and the window answers again.
    QObject::disconnect(form.get(), &TForm1::statusPanelTextSet, nullptr, nullptr);
    dialogs->QueuePrint(prPageNums, 1, 1);
    dialogs->QueueSave(Path("out.pdf"));
    form->Print1->trigger();
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(Path("out.pdf"))));
}

// Page turning in the preview: keys and the wheel go on to the next or previous page at a page's edge.
TEST_F(PrintCommandsTest, PreviewKeysAndWheelTurnPagesAtThePageEdges) {
    Open(WriteDocument("long.kvd", {}, 400));
    const int pages = PagesCount();
    ASSERT_GE(pages, 3);
    SwitchToPage(1);
    QWidget* preview = form->RVPrintPreview1Window;
    auto page = [&] { return form->RVPrintPreview1.PageNo(); };
    auto expectPage = [&](int P) {
        EXPECT_EQ(page(), P);
        EXPECT_EQ(form->ScrollBar1->value(), P);
        EXPECT_EQ(form->StatusPanelText(1).toStdString(),
                  "Page " + std::to_string(P) + " of " + std::to_string(pages));
    };
    auto wheel = [&](int Delta) {
        QWheelEvent e(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, Delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form->findChild<QAbstractScrollArea*>("RVPrintPreview1")->viewport(), &e);
    };
    // The whole page is shown: every PageDown/PageUp turns.
    QTest::keyClick(preview, Qt::Key_PageDown);
    expectPage(2);
    QTest::keyClick(preview, Qt::Key_PageUp);
    expectPage(1);
    QTest::keyClick(preview, Qt::Key_PageUp);  // no page before the first
    expectPage(1);
    QTest::keyClick(preview, Qt::Key_End);
    expectPage(pages);
    QTest::keyClick(preview, Qt::Key_PageDown);  // none after the last
    expectPage(pages);
    QTest::keyClick(preview, Qt::Key_Home);
    expectPage(1);
    wheel(-120);
    expectPage(2);
    wheel(-60);  // half a notch at the edge turns nothing yet
    expectPage(2);
    wheel(-60);
    expectPage(3);
    wheel(120);
    expectPage(2);

    // Zoomed in, the page is taller than the window: the keys scroll it first, then turn at its bottom.
    form->RVPrintPreview1.SetZoomMode(rvzmFixed);
    form->RVPrintPreview1.SetZoomPercent(300);
    ASSERT_GT(form->RVPrintPreview1.AreaHeight(), form->RVPrintPreview1.VPage());
    form->RVPrintPreview1.SetVPos(0, true);
    QTest::keyClick(preview, Qt::Key_PageDown);
    EXPECT_EQ(page(), 2);
    EXPECT_GT(form->RVPrintPreview1.VPos(), 0);
    for (int i = 0; i < 100 && page() == 2; ++i) QTest::keyClick(preview, Qt::Key_PageDown);
    expectPage(3);
    EXPECT_EQ(form->RVPrintPreview1.VPos(), 0) << "the next page shows from its top";
    QTest::keyClick(preview, Qt::Key_PageUp);
    expectPage(2);
    EXPECT_GT(form->RVPrintPreview1.VPos(), 0) << "the previous page shows from its bottom";
}

}  // namespace

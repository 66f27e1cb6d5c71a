/*
 * Tests the printing job protocol on TTestPrinter: page numbering, the sheets recorded per job,
 * errors raised outside a job, copies and the current-printer scope. It then checks
 * qt::TQtPdfPrinter end to end by running the pdfinfo and pdftotext tools on the files it writes.
 * Every PDF test works in a fresh QTemporaryDir, so each folder listing checks that nothing but
 * the intended output is left behind. The final test checks that the info canvas used for
 * pagination measures exactly like the page canvas the job draws on.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "platform/Exceptions.h"
#include "platform/Printer.h"
#include "platform/qt/QtPrinter.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TestPrinter.h"

using namespace kvd;
using kvd::test::TPrinterScope;
using kvd::test::TTestPrinter;

namespace {

// Runs a shell command and returns its standard output, read in 512-byte blocks until fread
// returns 0; if popen fails the result is empty.
std::string Run(const std::string& Command) {
    FILE* p = popen(Command.c_str(), "r");
    if (!p) return {};
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
    return out;
}

// Standard error is merged into the output, so a failure message shows in the test's failure text.
std::string PdfInfo(const QString& Path) { return Run("pdfinfo '" + Path.toStdString() + "' 2>&1"); }
std::string PdfText(const QString& Path) { return Run("pdftotext -q '" + Path.toStdString() + "' -"); }

int PdfPages(const QString& Path) {
    std::string info = PdfInfo(Path);
    size_t at = info.find("Pages:");
    // std::stoi skips the blanks after "Pages:"; -1 stands for output with no page count, for
    // example when pdfinfo could not read the file.
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// --- The job protocol, on the test printer -------------------------------------------------------

TEST(PrinterTest, JobProtocolCountsPagesAndKeepsEverySheet) {
    TTestPrinter printer;
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(printer.PageNumber(), 0);
    printer.SetTitle("report.kvd");
    printer.BeginDoc();
    EXPECT_TRUE(printer.Printing());
    // BeginDoc opens the first sheet, so numbering starts at 1 without a NewPage.
    EXPECT_EQ(printer.PageNumber(), 1);
    printer.Canvas().TextOut(0, 0, u"one");
    printer.NewPage();
    EXPECT_EQ(printer.PageNumber(), 2);
    printer.Canvas().TextOut(0, 0, u"two");
    printer.EndDoc();
    EXPECT_FALSE(printer.Printing());
    EXPECT_FALSE(printer.Aborted());

    ASSERT_EQ(printer.Jobs().size(), 1u);
    const auto& job = printer.Jobs()[0];
    EXPECT_EQ(job.Title, "report.kvd");
    EXPECT_TRUE(job.Ended);
    // Each sheet records the text drawn on it, one entry per TextOut, in order.
    ASSERT_EQ(job.Sheets.size(), 2u);
    ASSERT_EQ(job.Sheets[0].size(), 1u);
    EXPECT_EQ(job.Sheets[0][0].Text, u"one");
    ASSERT_EQ(job.Sheets[1].size(), 1u);
    EXPECT_EQ(job.Sheets[1][0].Text, u"two");
}

TEST(PrinterTest, CallsOutsideTheirStateRaisePrinterErrors) {
    TTestPrinter printer;
    EXPECT_THROW(printer.NewPage(), EPrinter);
    EXPECT_THROW(printer.EndDoc(), EPrinter);
    EXPECT_THROW(printer.Canvas(), EPrinter);
    printer.BeginDoc();
    EXPECT_THROW(printer.BeginDoc(), EPrinter);
    EXPECT_TRUE(printer.Printing());
    printer.EndDoc();
    EXPECT_THROW(printer.Canvas(), EPrinter);
    // Abort with no job running does nothing and does not mark the printer aborted.
    EXPECT_NO_THROW(printer.Abort());  // nothing to abort
    EXPECT_FALSE(printer.Aborted());
}

TEST(PrinterTest, FailedNewPageLeavesTheJobOpenUntilAborted) {
    TTestPrinter printer;
    printer.BeginDoc();
    printer.FailNewPage = true;
    EXPECT_THROW(printer.NewPage(), EPrinter);
    EXPECT_TRUE(printer.Printing());
    printer.Abort();
    EXPECT_FALSE(printer.Printing());
    EXPECT_TRUE(printer.Aborted());
    // Jobs() keeps the aborted job, marked Aborted and not Ended.
    EXPECT_TRUE(printer.Jobs()[0].Aborted);
    EXPECT_FALSE(printer.Jobs()[0].Ended);
    // A new job can start after the abort.
    printer.BeginDoc();
    // Starting a new job clears the previous Aborted state.
    EXPECT_FALSE(printer.Aborted());
    printer.EndDoc();
    EXPECT_EQ(printer.Jobs().size(), 2u);
}

TEST(PrinterTest, DeviceCopiesOnlyWhenThePrinterMakesThem) {
    struct Case {
        TPrinterCapabilities Caps;
        int DeviceCopies;
    };
    // The device is asked for 3 copies only when the printer reports pcCopies; with pcCollation
    // alone it gets 1. Copies() still reports 3 in every case.
    for (Case c : {Case{0, 1}, Case{pcCollation, 1}, Case{pcCopies, 3}, Case{pcCopies | pcCollation, 3}}) {
        TTestPrinter printer;
        printer.Caps = c.Caps;
        printer.SetCopies(3);
        printer.SetCollate(true);
        printer.BeginDoc();
        printer.EndDoc();
        EXPECT_EQ(printer.Jobs()[0].Copies, c.DeviceCopies) << c.Caps;
        EXPECT_EQ(printer.Copies(), 3);
    }
}

TEST(PrinterTest, CopiesBelowOneMeanOne) {
    TTestPrinter printer;
    // Zero and negative counts are clamped up to 1.
    printer.SetCopies(0);
    EXPECT_EQ(printer.Copies(), 1);
    printer.SetCopies(-4);
    EXPECT_EQ(printer.Copies(), 1);
}

TEST(PrinterTest, CurrentPrinterCanBeNone) {
    {
        // The scope installs its printer, here none, and restores the previous current printer
        // when it ends.
        TPrinterScope none(nullptr);
        EXPECT_EQ(Printer(), nullptr);
        {
            auto test = std::make_unique<TTestPrinter>();
            TPrinter* p = test.get();
            // The scope takes ownership of the printer; p is kept only to compare against
            // Printer().
            TPrinterScope scope(std::move(test));
            EXPECT_EQ(Printer(), p);
        }
        EXPECT_EQ(Printer(), nullptr);
    }
}

// --- The PDF printer --------------------------------------------------------------------------------

class PdfPrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvd::test::QtTestApp();
        ASSERT_TRUE(dir.isValid());
    }
    QString PathOf(const char* Name) const { return dir.filePath(Name); }
    QTemporaryDir dir;
};

TEST_F(PdfPrinterTest, IsAnA4SheetAt600DpiWithoutCopies) {
    qt::TQtPdfPrinter printer;
    // The PDF printer always reports 600 dpi on both axes.
    EXPECT_EQ(printer.PixelsPerInchX(), 600);
    EXPECT_EQ(printer.PixelsPerInchY(), 600);
    // 210 x 297 mm at 600 dpi.
    EXPECT_NEAR(printer.PageWidth(), 4961, 1);
    EXPECT_NEAR(printer.PageHeight(), 7016, 1);
    // The whole sheet is printable: no margins and a zero physical offset.
    EXPECT_EQ(printer.PhysicalSize(), printer.PageSize());
    EXPECT_EQ(printer.PhysicalOffset(), TPoint{});
    EXPECT_FALSE(printer.HasCapability(pcCopies));
    EXPECT_FALSE(printer.HasCapability(pcCollation));
    EXPECT_TRUE(printer.PrintsToFile());
}

TEST_F(PdfPrinterTest, WritesOnePdfPagePerSheetWithTheJobTitle) {
    qt::TQtPdfPrinter printer;
    QString path = PathOf("out.pdf");
    printer.SetOutputFileName(path.toStdString());
    printer.SetTitle("letter.kvd");
    printer.BeginDoc();
    for (int page = 1; page <= 3; ++page) {
        // BeginDoc already opened sheet 1, so NewPage is needed only before the second and later
        // sheets.
        if (page > 1) printer.NewPage();
        TCanvas& c = printer.Canvas();
        EXPECT_EQ(c.PixelsPerInchY(), 600);
        c.Font().SetSize(12);
        c.Brush().Style = bsClear;
        std::string text = "Sheet number " + std::to_string(page);
        // Widens each ASCII char to a char16_t, which keeps the text unchanged.
        c.TextOut(600, 600, std::u16string(text.begin(), text.end()));
    }
    printer.EndDoc();

    EXPECT_EQ(PdfPages(path), 3);
    std::string info = PdfInfo(path);
    EXPECT_NE(info.find("letter.kvd"), std::string::npos) << info;
    // pdfinfo's "Page size" line names the paper in parentheses.
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    std::string text = PdfText(path);
    size_t a = text.find("Sheet number 1"), b = text.find("Sheet number 2"), c = text.find("Sheet number 3");
    ASSERT_NE(a, std::string::npos) << text;
    ASSERT_NE(b, std::string::npos) << text;
    ASSERT_NE(c, std::string::npos) << text;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    // Nothing but the target is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.pdf"});
}

TEST_F(PdfPrinterTest, NeedsAnOutputFile) {
    qt::TQtPdfPrinter printer;
    // BeginDoc without an output file name throws and leaves no job running.
    EXPECT_THROW(printer.BeginDoc(), EPrinter);
    EXPECT_FALSE(printer.Printing());
}

TEST_F(PdfPrinterTest, UnwritableTargetFailsToBeginAndWritesNothing) {
    qt::TQtPdfPrinter printer;
    QString path = PathOf("missing-folder/out.pdf");
    printer.SetOutputFileName(path.toStdString());
    try {
        printer.BeginDoc();
        FAIL() << "BeginDoc succeeded";
    } catch (const EPrinter& e) {
        // The error message must name the path that could not be written.
        EXPECT_NE(std::string(e.what()).find("missing-folder/out.pdf"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(printer.Printing());
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(PdfPrinterTest, AnAbortedJobLeavesThePreviousFileIntact) {
    QString path = PathOf("keep.pdf");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("previous content");
    }
    {
        qt::TQtPdfPrinter printer;
        printer.SetOutputFileName(path.toStdString());
        printer.BeginDoc();
        printer.Canvas().TextOut(100, 100, u"never printed");
        printer.NewPage();
        printer.Abort();
        EXPECT_TRUE(printer.Aborted());
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // After the abort the old contents are untouched and no partial file stays in the folder.
    EXPECT_EQ(f.readAll(), QByteArray("previous content"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.pdf"});
}

TEST_F(PdfPrinterTest, DestroyedWhilePrintingDiscardsTheJob) {
    QString path = PathOf("gone.pdf");
    {
        qt::TQtPdfPrinter printer;
        printer.SetOutputFileName(path.toStdString());
        printer.BeginDoc();
        printer.Canvas().TextOut(100, 100, u"half a job");
    }
    // Destroying the printer mid-job leaves no file at all, not even a partial one.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(PdfPrinterTest, InfoCanvasMeasuresAtThePrinterResolution) {
    qt::TQtPdfPrinter printer;
    // The info canvas can be made before any job begins.
    std::unique_ptr<TCanvas> info = printer.CreateInfoCanvas();
    EXPECT_EQ(info->PixelsPerInchX(), 600);
    EXPECT_EQ(info->PixelsPerInchY(), 600);
    EXPECT_EQ(info->DeviceSize(), printer.PageSize());
    // PixelsPerInch is set before SetSize, so the 12 pt size is turned into pixels at 600 dpi: 12
    // / 72 * 600 = 100.
    info->Font().PixelsPerInch = 600;
    info->Font().Name = "Arial";
    info->Font().SetSize(12);
    // 12 pt at 600 dpi is a 100-pixel em; the cell is a little taller.
    TTextMetric m = info->TextMetrics();
    EXPECT_GE(m.tmHeight, 100);
    EXPECT_LE(m.tmHeight, 130);
    int w = info->TextWidth(u"Printed");
    EXPECT_GT(w, 250);
    EXPECT_LT(w, 450);
}

TEST_F(PdfPrinterTest, DefaultPrinterIsTheSystemsOrThePdfPrinter) {
    std::unique_ptr<TPrinter> printer = qt::CreateDefaultPrinter();
    ASSERT_NE(printer, nullptr);
    // With no system printers installed the default falls back to the PDF printer; otherwise it
    // must be a system printer.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        EXPECT_NE(dynamic_cast<qt::TQtPdfPrinter*>(printer.get()), nullptr);
    } else {
        auto* system = dynamic_cast<qt::TQtSystemPrinter*>(printer.get());
        ASSERT_NE(system, nullptr);
        EXPECT_GT(system->PixelsPerInchX(), 0);
        EXPECT_GT(system->PageWidth(), 0);
        // The printable width plus its left offset must fit within the physical sheet.
        EXPECT_LE(system->PageWidth() + system->PhysicalOffset().X, system->PhysicalSize().cx);
        // The print system collates the copies it makes.
        EXPECT_EQ(system->HasCapability(pcCopies), system->HasCapability(pcCollation));
    }
}

}  // namespace

namespace {

// Pagination measures on the info canvas and the job draws on the page canvas: both must agree, or text
// laid out to fit a line would overflow it on paper.
TEST_F(PdfPrinterTest, InfoCanvasMeasuresLikeThePageCanvas) {
    qt::TQtPdfPrinter printer;
    printer.SetOutputFileName(PathOf("measure.pdf").toStdString());
    std::unique_ptr<TCanvas> info = printer.CreateInfoCanvas();
    // The info canvas is created before BeginDoc and the page canvas after it; both get the same
    // font settings below.
    printer.BeginDoc();
    TCanvas& page = printer.Canvas();
    for (const char* face : {"Arial", "Times New Roman", "Courier New"}) {
        for (int size : {8, 10, 12, 24}) {
            for (TCanvas* c : {info.get(), &page}) {
                c->Font().Name = face;
                // PixelsPerInch comes before SetSize on each canvas, so both derive their pixel
                // height at 600 dpi.
                c->Font().PixelsPerInch = 600;
                c->Font().SetSize(size);
            }
            const std::u16string text = u"The quick brown fox jumps over the lazy dog";
            // Widths and cell heights must match exactly, not just roughly, for every face and
            // size.
            EXPECT_EQ(info->TextWidth(text), page.TextWidth(text)) << face << " " << size;
            EXPECT_EQ(info->TextMetrics().tmHeight, page.TextMetrics().tmHeight) << face << " " << size;
        }
    }
    printer.EndDoc();
}

}  // namespace

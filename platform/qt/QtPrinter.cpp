/*
 * Implements two printers behind TPrinter. TQtSystemPrinter wraps a QPrinter for an installed
 * printer. TQtPdfPrinter writes A4 pages at kResolution dpi into a QSaveFile through QPdfWriter.
 * DoBeginDoc returns a canvas painting on the device, DoNewPage starts each further page, DoEndDoc
 * finishes the job and DoAbort cancels it; failures are thrown as EPrinter. Info canvases let text
 * be measured at the printer's resolution without starting a job.
 */
#include "platform/qt/QtPrinter.h"

#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <cmath>

#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/qt/QtCanvas.h"

namespace kvd::qt {

namespace {

// Measures like a printer page without a job: a one-pixel image at the printer's resolution, reporting
// the printer's page as its surface.
struct TInfoImageHolder {
    // As the first base class, the holder is built before TQtCanvas receives a pointer to its
    // image and is destroyed after it.
    QImage FImage;
};

class TInfoCanvas : private TInfoImageHolder, public TQtCanvas {
public:
    TInfoCanvas(int PPIX, int PPIY, TSize Page) : TQtCanvas(Prepare(*this, PPIX, PPIY)), FPage(Page) {}
    // The printer's page in device pixels, not the one-pixel image's size.
    TSize DeviceSize() const override { return FPage; }

private:
    // Runs while the TQtCanvas base is being built; 0.0254 metres per inch turns 600 dpi into
    // 23622 dots per metre (23622.05 rounded).
    static QImage* Prepare(TInfoImageHolder& Holder, int PPIX, int PPIY) {
        Holder.FImage = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        Holder.FImage.setDotsPerMeterX(static_cast<int>(PPIX / 0.0254 + 0.5));
        Holder.FImage.setDotsPerMeterY(static_cast<int>(PPIY / 0.0254 + 0.5));
        return &Holder.FImage;
    }
    TSize FPage;
};

std::unique_ptr<TCanvas> StartCanvas(QPaintDevice* Device, const std::string& What) {
    auto canvas = std::make_unique<TQtCanvas>(Device);
    // A painter that is not active after construction means the device refused to start.
    if (!canvas->Painter().isActive()) throw EPrinter(Format("Cannot start printing on %s", What.c_str()));
    return canvas;
}

TSize ToSize(const QRect& R) { return {R.width(), R.height()}; }

}  // namespace

// --- System printer ---------------------------------------------------------------------------------

TQtSystemPrinter::TQtSystemPrinter(const QPrinterInfo& Info) : FPrinter(Info, QPrinter::HighResolution) {
    // Painting starts at the printable area's corner, so PageSize is that area and PhysicalOffset
    // is its distance from the paper's corner.
    FPrinter.setFullPage(false);
}

TQtSystemPrinter::~TQtSystemPrinter() {
    if (Printing()) Abort();
}

std::string TQtSystemPrinter::PrinterName() const { return FPrinter.printerName().toStdString(); }
int TQtSystemPrinter::PixelsPerInchX() const { return FPrinter.logicalDpiX(); }
int TQtSystemPrinter::PixelsPerInchY() const { return FPrinter.logicalDpiY(); }

TPoint TQtSystemPrinter::PhysicalOffset() const {
    QRect paper = FPrinter.paperRect(QPrinter::DevicePixel).toRect();
    QRect page = FPrinter.pageRect(QPrinter::DevicePixel).toRect();
    return {page.left() - paper.left(), page.top() - paper.top()};
}

TSize TQtSystemPrinter::PhysicalSize() const {
    return ToSize(FPrinter.paperRect(QPrinter::DevicePixel).toRect());
}

TSize TQtSystemPrinter::PageSize() const { return ToSize(FPrinter.pageRect(QPrinter::DevicePixel).toRect()); }

TPrinterCapabilities TQtSystemPrinter::Capabilities() const {
    // The print system collates the copies it makes itself.
    TPrinterCapabilities caps = pcOrientation;
    // Only pcOrientation unless the printer can make copies itself.
    if (FPrinter.supportsMultipleCopies()) caps |= pcCopies | pcCollation;
    return caps;
}

std::unique_ptr<TCanvas> TQtSystemPrinter::CreateInfoCanvas() const {
    return std::make_unique<TInfoCanvas>(PixelsPerInchX(), PixelsPerInchY(), PageSize());
}

std::unique_ptr<TCanvas> TQtSystemPrinter::DoBeginDoc() {
    FPrinter.setDocName(QString::fromStdString(Title()));
    // Without device copies the job asks for one copy.
    FPrinter.setCopyCount(HasCapability(pcCopies) ? Copies() : 1);
    FPrinter.setCollateCopies(Collate());
    return StartCanvas(&FPrinter, PrinterName());
}

void TQtSystemPrinter::DoNewPage() {
    if (!FPrinter.newPage()) throw EPrinter(Format("Cannot start a new page on %s", PrinterName().c_str()));
}

void TQtSystemPrinter::DoEndDoc() {
    // Only the printer's error state decides whether the job failed.
    if (FPrinter.printerState() == QPrinter::Error)
        throw EPrinter(Format("Printing on %s failed", PrinterName().c_str()));
}

void TQtSystemPrinter::DoAbort() {
    FPrinter.abort();
    ReleaseCanvas();
}

// --- PDF printer ------------------------------------------------------------------------------------

TQtPdfPrinter::TQtPdfPrinter() {
    // From millimetres: the point size Qt keeps for A4 is rounded to whole points.
    QSizeF mm = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    // 210 × 297 mm at 600 dpi gives 4960.6 × 7015.7, rounded to 4961 × 7016 pixels.
    FPaper = {static_cast<int>(std::lround(mm.width() * kResolution / 25.4)),
              static_cast<int>(std::lround(mm.height() * kResolution / 25.4))};
}

TQtPdfPrinter::~TQtPdfPrinter() {
    if (Printing()) Abort();
}

std::unique_ptr<TCanvas> TQtPdfPrinter::CreateInfoCanvas() const {
    return std::make_unique<TInfoCanvas>(kResolution, kResolution, FPaper);
}

std::unique_ptr<TCanvas> TQtPdfPrinter::DoBeginDoc() {
    // Nothing is created without a file name.
    if (OutputFileName().empty()) throw EPrinter("No file was chosen for the PDF printer");
    auto file = std::make_unique<QSaveFile>(QFile::decodeName(OutputFileName().c_str()));
    if (!file->open(QIODevice::WriteOnly))
        throw EPrinter(Format("Cannot create file \"%s\". %s", OutputFileName().c_str(),
                              file->errorString().toStdString().c_str()));
    // The writer writes into the save file, not into the target itself.
    auto writer = std::make_unique<QPdfWriter>(file.get());
    writer->setResolution(kResolution);
    writer->setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    writer->setTitle(QString::fromStdString(Title()));
    writer->setCreator(QString::fromStdString(ApplicationTitle()));
    // The members are set only once the canvas has started, so a throw leaves FFile and FWriter
    // empty and the unfinished save file is discarded with its unique_ptr.
    auto canvas = StartCanvas(writer.get(), OutputFileName());
    FFile = std::move(file);
    FWriter = std::move(writer);
    return canvas;
}

void TQtPdfPrinter::DoNewPage() {
    if (!FWriter->newPage())
        throw EPrinter(Format("Cannot start a new page in %s", OutputFileName().c_str()));
}

void TQtPdfPrinter::DoEndDoc() {
    // The writer is destroyed before the file it writes into is committed; moving FFile out leaves
    // the member empty whether commit succeeds or throws.
    FWriter.reset();
    std::unique_ptr<QSaveFile> file = std::move(FFile);
    if (!file->commit())
        throw EPrinter(Format("Cannot write file \"%s\". %s", OutputFileName().c_str(),
                              file->errorString().toStdString().c_str()));
}

void TQtPdfPrinter::DoAbort() {
    // The canvas goes first, then the writer, and cancelWriting discards the partial file so the
    // target stays as it was.
    ReleaseCanvas();
    FWriter.reset();
    if (FFile) FFile->cancelWriting();
    FFile.reset();
}

// ---------------------------------------------------------------------------------------------------

std::unique_ptr<TPrinter> CreateDefaultPrinter() {
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // Without a default printer, the first available one is used.
    if (info.isNull()) {
        const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        if (!all.isEmpty()) info = all.first();
    }
    if (!info.isNull()) return std::make_unique<TQtSystemPrinter>(info);
    return std::make_unique<TQtPdfPrinter>();
}

}  // namespace kvd::qt

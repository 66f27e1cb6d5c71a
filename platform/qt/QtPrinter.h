#pragma once
// The printers of the Qt window system layer: a system printer (Qt print support over the print system)
// and the PDF printer used when the system has none (A4, 600 dpi, written to the caller's file).
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>

#include "platform/Printer.h"

class QPdfWriter;
class QSaveFile;

namespace kvd::qt {

class TQtSystemPrinter : public TPrinter {
public:
    explicit TQtSystemPrinter(const QPrinterInfo& Info);
    ~TQtSystemPrinter() override;

    // The Qt printer (the print dialog edits its settings: device, paper, ...).
    QPrinter& QtPrinter() { return FPrinter; }

    std::string PrinterName() const override;
    int PixelsPerInchX() const override;
    int PixelsPerInchY() const override;
    TPoint PhysicalOffset() const override;
    TSize PhysicalSize() const override;
    TSize PageSize() const override;
    TPrinterCapabilities Capabilities() const override;
    std::unique_ptr<TCanvas> CreateInfoCanvas() const override;

protected:
    std::unique_ptr<TCanvas> DoBeginDoc() override;
    void DoNewPage() override;
    void DoEndDoc() override;
    void DoAbort() override;

private:
    mutable QPrinter FPrinter;
};

class TQtPdfPrinter : public TPrinter {
public:
    static constexpr int kResolution = 600;
    TQtPdfPrinter();
    ~TQtPdfPrinter() override;

    std::string PrinterName() const override { return "PDF"; }
    int PixelsPerInchX() const override { return kResolution; }
    int PixelsPerInchY() const override { return kResolution; }
    TPoint PhysicalOffset() const override { return {}; }
    TSize PhysicalSize() const override { return FPaper; }
    TSize PageSize() const override { return FPaper; }
    // A PDF file holds each sheet once: copies are made by repeating pages.
    TPrinterCapabilities Capabilities() const override { return 0; }
    bool PrintsToFile() const override { return true; }
    std::unique_ptr<TCanvas> CreateInfoCanvas() const override;

protected:
    // The file is written beside its target and renamed over it only when the job ends complete.
    std::unique_ptr<TCanvas> DoBeginDoc() override;
    void DoNewPage() override;
    void DoEndDoc() override;
    void DoAbort() override;

private:
    TSize FPaper;
    std::unique_ptr<QSaveFile> FFile;
    std::unique_ptr<QPdfWriter> FWriter;
};

// The system's default printer (or its first printer when none is the default); the PDF printer when the
// system has no printer.
std::unique_ptr<TPrinter> CreateDefaultPrinter();

}  // namespace kvd::qt

#pragma once
// Headers and footers of printed pages. A TRVPageHeaderFooter shares the items of another container (the
// attached header or footer document), styled by the printed document's style sheet, and lays them out at
// the printer's resolution across the same text width as the body of a page, in a hidden view of its own.
// The print component lays it out when it paginates (its height decides how far the top or bottom margin
// grows) and again before drawing each page, so content changed per page (by OnPagePrepaint) is drawn as
// it stands then.
#include <memory>
#include <string>

#include "layout/ZovaVave.h"
#include "print/PtRVData.h"

namespace kvd {

class TCanvas;
class TCustomRVPrint;

class TRVHeaderFooterRVData : public TCustomPrintableRVData {
public:
    using TCustomPrintableRVData::TCustomPrintableRVData;
    std::string ClassName() const override { return "TRVHeaderFooterRVData"; }
};

// The hidden view that holds a header's or footer's container.
class TRVHeaderFooterRV : public TCustomZovaVave {
public:
    explicit TRVHeaderFooterRV(TCustomRVPrint* RVPrint);
    ~TRVHeaderFooterRV() override;
    std::string ClassName() const override { return "TRVHeaderFooterRV"; }
    std::unique_ptr<VAdudUrevRVData> CreateRVData() override;
    TRVHeaderFooterRVData& Data() const { return static_cast<TRVHeaderFooterRVData&>(RVData()); }

private:
    TCustomRVPrint* FRVPrint;
};

class TRVPageHeaderFooter {
public:
    explicit TRVPageHeaderFooter(TCustomRVPrint* RVPrint);
    ~TRVPageHeaderFooter();

    // Shares Source's items (nullptr detaches). Source must outlive the pages.
    void Attach(TCustomRVData* Source);
    TCustomRVData* Source() const { return FSource; }

    // How the body of the page is laid out: the text width comes from it.
    struct TBodyLayout {
        TRVStyle* Style = nullptr;
        TRVBiDiMode BiDiMode = rvbdUnspecified;
        TRVScaleInfo Scale;
        int ClientWidth = 0;                  // printer pixels
        int LeftMargin = 0, RightMargin = 0;  // the body's view margins, screen pixels
        int MaxTextWidth = 0;
    };
    // Lays the items out on Measure (a canvas measuring like the printer); returns the height in printer
    // pixels (0 without items).
    int Layout(TCanvas& Measure, const TBodyLayout& Body);
    int Height() const { return FHeight; }
    // Draws the laid-out items with the top-left of the text width's box at (X, Y).
    void Draw(TCanvas& Canvas, int X, int Y, bool PreviewCorrection, bool Preview);

private:
    std::unique_ptr<TRVHeaderFooterRV> FRV;
    TCustomRVData* FSource = nullptr;
    int FHeight = 0;
};

}  // namespace kvd

// Headers and footers of printed pages: layout across the body's text width and drawing.
#include "print/PtHeaderFooter.h"

#include "platform/Canvas.h"
#include "print/PtblRV.h"

namespace kvd {

TRVHeaderFooterRV::TRVHeaderFooterRV(TCustomRVPrint* RVPrint) : TCustomZovaVave(nullptr), FRVPrint(RVPrint) {
    ReplaceRVData(CreateRVData());
    SetUpHiddenPrintView(*this);
}

TRVHeaderFooterRV::~TRVHeaderFooterRV() = default;

std::unique_ptr<VAdudUrevRVData> TRVHeaderFooterRV::CreateRVData() {
    auto data = std::make_unique<TRVHeaderFooterRVData>(this);
    data->RVPrint = FRVPrint;
    return data;
}

TRVPageHeaderFooter::TRVPageHeaderFooter(TCustomRVPrint* RVPrint)
    : FRV(std::make_unique<TRVHeaderFooterRV>(RVPrint)) {}

TRVPageHeaderFooter::~TRVPageHeaderFooter() = default;

void TRVPageHeaderFooter::Attach(TCustomRVData* Source) {
    FRV->Data().ShareItems(Source);
    FSource = Source;
    FHeight = 0;
}

int TRVPageHeaderFooter::Layout(TCanvas& Measure, const TBodyLayout& Body) {
    TRVHeaderFooterRVData& data = FRV->Data();
    FHeight = 0;
    // The shared items may have been replaced since the last layout (per-page content): nothing of it is
    // reused.
    data.ClearDrawItems();
    if (!FSource || !Body.Style) return 0;
    // The markers of the shared items are counted by the document that owns them.
    FSource->MarkerList();
    FRV->SetStyle(Body.Style);
    if (FRV->BiDiMode() != Body.BiDiMode) {
        // A plain setting: the layout below follows.
        const int saved = FRV->ScrollStep();
        FRV->SetScrollStep(0);
        FRV->SetBiDiMode(Body.BiDiMode);
        FRV->SetScrollStep(saved);
    }
    FRV->LeftMargin = Body.LeftMargin;
    FRV->RightMargin = Body.RightMargin;
    FRV->MaxTextWidth = Body.MaxTextWidth;
    data.PrnSaD = Body.Scale;
    FRV->SetBounds(0, 0, Body.ClientWidth, 1);
    FRV->SetFormatCanvas(&Measure);
    data.TabLeaders.clear();
    try {
        data.FormatDocument({.Force = true, .FullFlag = true}, &Measure);
    } catch (...) {
        FRV->SetFormatCanvas(nullptr);
        data.ClearDrawItems();
        throw;
    }
    FRV->SetFormatCanvas(nullptr);
    if (data.DrawItems().Count() > 0) FHeight = data.DocumentHeight;
    return FHeight;
}

void TRVPageHeaderFooter::Draw(TCanvas& Canvas, int X, int Y, bool PreviewCorrection, bool Preview) {
    TRVHeaderFooterRVData& data = FRV->Data();
    if (!FSource || data.DrawItems().Count() == 0) return;
    TCustomPrintableRVData::TDrawRange range;
    range.First = 0;
    range.Last = data.DrawItems().Count() - 1;
    range.DX = X;
    range.DY = -Y;
    data.DrawRange(Canvas, range, PreviewCorrection, Preview);
}

}  // namespace kvd

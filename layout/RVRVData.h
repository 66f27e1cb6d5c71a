#pragma once
// VAdudUrevRVData: the main document container of a view. Its settings (options, RVF options, style sheet,
// flags, document properties) and everything formatting asks of a host come from the view that owns it.
#include "layout/CRVFData.h"

namespace kvd {

class TCustomZovaVave;

class VAdudUrevRVData : public TCustomRVFormattedData {
public:
    explicit VAdudUrevRVData(TCustomZovaVave* RichView);
    ~VAdudUrevRVData() override;
    std::string ClassName() const override { return "VAdudUrevRVData"; }

    TCustomZovaVave* RichView() const { return FRichView; }

    // The anchor search: the first draw item at or below Y, then back to its line start, one further,
    // back to that line start and one further (never below 0).
    int FindAnchorDrawItem(int Y) const;

private:
    TCustomZovaVave* FRichView;
};

}  // namespace kvd

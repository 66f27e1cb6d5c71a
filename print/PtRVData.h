#pragma once
// The printable containers: TCustomPrintableRVData (a view container that shares another document's item
// list and formats it at the printer's resolution), TCustomMainPtblRVData (page geometry, the page list,
// pagination and the drawing of one page) and TPrintableRVData. Used through the print component
// (print/PtblRV.h); the container never frees the shared items and never writes layout data into them.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "layout/CRVFData.h"
#include "layout/RVRVData.h"
#include "model/RVStyleRender.h"
#include "platform/Cancellation.h"
#include "platform/Geometry.h"

namespace kvd {

class TCanvas;
class TCustomPrintableRV;
class TCustomRVPrint;
class TRVMultiDrawItemInfo;

// The screen resolution printing converts style lengths from; 0 (the default) = the screen's own.
int& RVPrintScreenPPIOverride();

// View flags of the hidden views that lay documents out for the printer: no jumps, controls stay where
// they are, items make their own draw items (pictures can be split), text is measured for printing.
inline TRVFlags PrintableViewFlags() {
    return (rvflDefaultViewFlags & ~(rvflCollectJumps | rvflCanUseCustomPPI | rvflWindowText)) |
           rvflNoControlPlacement | rvflItemDrawItems | rvflPrintMeasuring;
}

// One page: where it starts in the printable container's draw items.
struct TRVPageInfo {
    int StartY = 0;           // document y of the page's top
    int StartDrawItemNo = 0;  // first draw item of the page
    int StartPart = 0;        // 0: the page starts at its draw item's start; k >= 1: at part k - 1
    // For a page that starts inside a multi-part draw item: the device height of the parts printed on
    // the earlier pages.
    int PartOffset = 0;
    // Copying a page copies StartY and StartDrawItemNo only.
    void Assign(const TRVPageInfo& Source) {
        StartY = Source.StartY;
        StartDrawItemNo = Source.StartDrawItemNo;
    }
};

class TRVPageCollection {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TRVPageInfo& Add() { return FItems.emplace_back(); }
    TRVPageInfo& operator[](int Index) { return FItems[static_cast<size_t>(Index)]; }
    const TRVPageInfo& operator[](int Index) const { return FItems[static_cast<size_t>(Index)]; }
    void Clear() { FItems.clear(); }

private:
    std::vector<TRVPageInfo> FItems;
};

// Page geometry in printer pixels, computed from the printer before every layout.
struct TRVPageGeometry {
    int PPIX = 0, PPIY = 0;  // printer resolution
    TPoint Offset;           // unprintable offset of the printable area on the paper
    TSize PhysicalSize;      // the paper
    TSize PageSize;          // the printable area
    int LeftMargin = 0, RightMargin = 0, TopMargin = 0, BottomMargin = 0;
    int MirrorLeftMargin = 0;               // left margin of even pages with MirrorMargins
    int ClientWidth = 0, ClientHeight = 0;  // the printable view's client area (text area of a page)
    int TopOffset = 0, BottomOffset = 0;    // the source view's top and bottom margins in device pixels
    // The header's box runs from HeaderTop down HeaderHeight pixels, the footer's up FooterHeight pixels
    // to FooterBottom (both 0 high when none is attached); the top and bottom margins cover them.
    int HeaderTop = 0, HeaderHeight = 0;
    int FooterBottom = 0, FooterHeight = 0;
    // Left margin of a page (1-based): the mirrored one on even pages when Mirror is set.
    int LeftMarginOf(int PageNo, bool Mirror) const {
        return Mirror && PageNo % 2 == 0 ? MirrorLeftMargin : LeftMargin;
    }
    // The printable area (client plus margins).
    int AreaWidth() const { return ClientWidth + LeftMargin + RightMargin; }
    int AreaHeight() const { return ClientHeight + TopMargin + BottomMargin; }
};

class TCustomPrintableRVData : public VAdudUrevRVData {
public:
    explicit TCustomPrintableRVData(TCustomZovaVave* View);
    ~TCustomPrintableRVData() override;
    std::string ClassName() const override { return "TCustomPrintableRVData"; }

    // Uses Source's item list (the own items are cleared first). Nullptr stops sharing.
    void ShareItems(TCustomRVData* Source);
    bool SharesItems() const override { return FSource != nullptr; }
    TCustomRVData* Source() const { return FSource; }

    // The printer's resolutions (set by pagination) instead of the screen's.
    void GetScaleInfo(TRVScaleInfo& Info) const override;
    TRVScaleInfo PrnSaD;
    // The print component whose colour mode, preview correction and control images the drawing uses.
    TCustomRVPrint* RVPrint = nullptr;

    // The leaders of the tab stops this layout's tab draw items reached (by draw item).
    std::unordered_map<int, std::string> TabLeaders;
    void TabLeaderPlaced(int DrawItemNo, const std::string& Leader) override {
        if (!Leader.empty()) TabLeaders[DrawItemNo] = Leader;
    }

    // Draw items First..Last with their paragraphs' backgrounds and borders, each at (Left + DX, Top - DY)
    // on a canvas in printer pixels. A multi-part First (Last) is clipped above FirstPartTop (below
    // LastPartBottom) when given, so that only the parts of one page show.
    struct TDrawRange {
        int First = 0, Last = -1, DX = 0, DY = 0;
        std::optional<int> FirstPartTop, LastPartBottom;
    };
    void DrawRange(TCanvas& Canvas, const TDrawRange& Range, bool PreviewCorrection, bool Preview);

protected:
    bool IsParaStartDrawItem(int DrawItemNo) const;
    void DrawControl(TCanvas& Canvas, int DrawItemNo, int X, int Y);

private:
    TCustomRVData* FSource = nullptr;
};

class TCustomMainPtblRVData : public TCustomPrintableRVData {
public:
    explicit TCustomMainPtblRVData(TCustomZovaVave* View);
    ~TCustomMainPtblRVData() override;
    std::string ClassName() const override { return "TCustomMainPtblRVData"; }

    TRVPageCollection Pages;
    TRVPageGeometry Geometry;
    // Whether the last pagination found a printer.
    bool PrinterFound = false;
    int LastPageEnd = 0;
    // Item count of the shared list when it was paginated: drawing refuses a list that changed since.
    int FormattedItemCount = -1;

    // Lays the items out for the printer and cuts them into pages (the print component's FormatPages).
    int FormatPages(const TCancelFlag* Cancel = nullptr);
    // Draws page PageNo (1-based) onto Canvas; nothing for a number outside 1..count.
    void DrawPage(int PageNo, TCanvas& Canvas, bool PreviewCorrection, bool Preview);
    // First and last draw item of a page, and whether the last one continues on the next page.
    void GetPageRange(int PageNo, int& First, int& Last) const;

private:
    TCustomPrintableRV& PrintableRV() const;
    void ComputeGeometry();
    // False when Cancel was raised between two pages (the pages are then incomplete).
    bool MakePages(const TCancelFlag* Cancel);
    int ParaSpaceAfterDev(int DrawItemNo) const;
    int ParaSpaceBeforeDev(int DrawItemNo) const;
    int LineStartOf(int DrawItemNo) const;
    int ParaStartOf(int DrawItemNo) const;
    int LineTop(int LineStart) const;
    int ChooseBreak(int D, int PageFirst);
    void StartPage(int DrawItemNo, int StartY, int StartPart, int PartOffset);
    void DrawBackground(TCanvas& Canvas, const TRect& PrintArea);
};

class TPrintableRVData : public TCustomMainPtblRVData {
public:
    using TCustomMainPtblRVData::TCustomMainPtblRVData;
    std::string ClassName() const override { return "TPrintableRVData"; }
};

}  // namespace kvd

#pragma once
// TCustomRVFormattedData: a document container that formats its items into draw items for a width.
//
// Interface for the view and for other containers built on this one:
// - The container asks its owner for what formatting needs through TRVFormatHost (canvas, client size,
//   margins, MinTextWidth/MaxTextWidth, document-area and scroll operations). The view implements it and
//   calls SetFormatHost(&view) on its main container; containers that are not root (table cells,
//   printable copies) override the virtual Get... operations below instead.
// - Options, style sheet, ViewFlags (GetFlags()), MaxLength and BiDiMode come from TCustomRVData (the
//   settings host of the root container).
// - FormatDocument(...) formats; Format() and Reformat() are the two ways the view calls it.
// - After a pass: DrawItems() (document order), Jumps(), DocumentWidth, TextWidth, DocumentHeight.
//   Draw item coordinates are device pixels of the formatting canvas, with the margins included:
//   x starts at LeftMarginDev, y at TopMargin. DocumentHeight includes the bottom margin.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/DLines.h"
#include "layout/RVFontCache.h"
#include "model/CRVData.h"
#include "model/RVStyleRender.h"
#include "platform/Canvas.h"

namespace kvd {

class TRVControlItemInfo;

// Behaviour flags of the host (ViewFlags, read through TCustomRVData::GetFlags()).
using TRVFlags = uint32_t;
constexpr TRVFlags rvflCollectJumps = 1u << 0;
constexpr TRVFlags rvflTrimLineSpaces = 1u << 1;
constexpr TRVFlags rvflNoControlPlacement = 1u << 2;
constexpr TRVFlags rvflUseExternalLeading = 1u << 3;
constexpr TRVFlags rvflItemDrawItems = 1u << 5;
constexpr TRVFlags rvflPrintMeasuring = 1u << 6;
constexpr TRVFlags rvflRootView = 1u << 8;
constexpr TRVFlags rvflCanUseCustomPPI = 1u << 10;
// The view answers window-text requests with the document's plain text (no part in formatting).
constexpr TRVFlags rvflWindowText = 1u << 11;
constexpr TRVFlags rvflDefaultViewFlags =
    rvflCollectJumps | rvflTrimLineSpaces | rvflRootView | rvflCanUseCustomPPI | rvflWindowText;
static_assert(rvflDefaultViewFlags == 3331);

// How a formatting pass runs (FormatDocument).
struct TRVFormatOptions {
    bool KeepPosition = false;  // keep the scroll position (anchored on an item near the top)
    bool Force = false;         // run the item loop even when no width changed
    bool ReformatFlag = false;  // items keep what they measured before (reformat, not first layout)
    bool FullFlag = false;      // items re-measure their contents fully
    bool OnlyTail = false;      // lay out only the items after the last formatted one
    bool NoRestore = false;     // do not restore the scroll position afterwards
};

// Process-wide switch (off by default): lines are fitted with the canvas's fit measurement (cumulative
// extents of a prefix) instead of the interpolation search over measured widths.
bool& RVFitCountMeasurement();

// Screen and device resolutions; every style and view length is converted with ScaleX / ScaleY.
// The text a text draw item shows: characters Offs (1-based) .. Offs + Length - 1 of the item's display text;
// a soft hyphen of the stored text where the piece wraps shows as a hyphen.
std::u16string DrawItemText(const std::u16string& DisplayText, const std::u16string& StoredText, int Offs,
                            int Length);

struct TRVScaleInfo {
    int ScreenPPIX = 96, ScreenPPIY = 96;
    int DevicePPIX = 96, DevicePPIY = 96;
    int LeftMarginDev = 0;
    int ScaleX(int v) const;
    int ScaleY(int v) const;
    bool Identity() const { return ScreenPPIX == DevicePPIX && ScreenPPIY == DevicePPIY; }
    TRVResolution Resolution() const { return {ScreenPPIX, ScreenPPIY, DevicePPIX, DevicePPIY}; }
};

// What a root formatted container asks of its owner (the view).
class TRVFormatHost {
public:
    virtual ~TRVFormatHost() = default;
    virtual TCanvas* FormatCanvas() = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    virtual int LeftMargin() const { return 0; }
    virtual int RightMargin() const { return 0; }
    virtual int TopMargin() const { return 0; }
    virtual int BottomMargin() const { return 0; }
    virtual int MinTextWidth() const { return 0; }
    virtual int MaxTextWidth() const { return 0; }
    // Zoom in percent: the document is laid out as for a device of the screen's resolution times it
    // (fonts, lengths of styles and settings); the lengths above stay unzoomed.
    virtual int ZoomPercent() const { return 100; }
    // Document y shown at the top of the client area.
    virtual int VScrollPos() const { return 0; }
    // The scrollable area became Width x Height (margins included). The host may change its client size
    // (scroll bars); formatting then runs once more.
    virtual void SetDocumentAreaSize(int Width, int Height, bool Redraw) {}
    virtual void ScrollTo(int Y) {}
    // After a depth-0 pass: place embedded controls (unless rvflNoControlPlacement), selection restore.
    virtual void AfterFormat(bool KeepPosition, bool OnlyTail) {}
};

// Running state of a pass.
struct TRVFormatState {
    int X = 0, Y = 0, Descent = 0, Ascent = 0;
    bool NewPara = true;
    int LineWidth = 0, LineStart = 0;
    int DrawCount = 0;
    int VShiftOffset = 0;
    int FirstIndent = 0, RightIndentDev = 0, ListIndex = -1;
    int CurStyle = -1;
    int LineChars = 0, MaxLineChars = 0;
    bool ReformatFlag = false, FullFlag = false;
    bool NoLineYet = true;
    int TabDrawItem = -1, TabAlign = 0, TabPos = 0;
    bool SkipSpace = false;
    TRVFontInfoCache* Cache = nullptr;
    TCanvas* Canvas = nullptr;
    const TRVFontInfoCacheItem* Font = nullptr;  // entry of the current style
    TTextMetric Metrics;
    int LastLineSpacing = 0;  // SpacingBelow of the line just finished
};

class TCustomRVFormattedData : public TCustomRVData {
public:
    TCustomRVFormattedData();
    ~TCustomRVFormattedData() override;
    std::string ClassName() const override { return "TCustomRVFormattedData"; }

    void SetFormatHost(TRVFormatHost* Host) { FFormatHost = Host; }
    TRVFormatHost* FormatHost() const { return FFormatHost; }

    // What formatting needs; the defaults ask the format host (0 / nullptr without one).
    virtual TCanvas* GetFormatCanvas();
    virtual int GetClientWidth() const;
    virtual int GetClientHeight() const;
    virtual int GetLeftMargin() const;
    virtual int GetRightMargin() const;
    virtual int GetTopMargin() const;
    virtual int GetBottomMargin() const;
    virtual int GetMinTextWidth() const;
    virtual int GetMaxTextWidth() const;
    // Screen resolution for the view (the device's zoomed by the host's ZoomPercent); printing containers
    // return the printer's.
    virtual void GetScaleInfo(TRVScaleInfo& Info) const;
    // Position of this container inside the root document (jump records are given root coordinates).
    virtual TPoint GetOrigin() const { return {}; }
    // Formatting of a full-line item other than a break (a table): lays the item out for AvailWidth and
    // returns its size in device pixels and a horizontal offset. The default sizes it by its own width and
    // height; the table layout overrides it.
    virtual TSize FormatFullLineItem(int ItemNo, int AvailWidth, bool ReformatFlag, bool FullFlag,
                                     int& XOffset, bool& ChangesFont);
    // The leader of the tab stop a tab's draw item reached, for a container that shares its items (it may
    // not write the leader into the item); the default keeps nothing.
    virtual void TabLeaderPlaced(int DrawItemNo, const std::string& Leader) {}
    // Printing containers: the colour mode of the job, and drawing a control item as an image of itself
    // with its top-left at X, Y (device pixels). Documents inside the printed one (table cells) reach
    // them through their root.
    virtual TRVColorMode PrintColorMode() const { return rvcmColor; }
    virtual void PrintControlItem(TCanvas& /*Canvas*/, TRVControlItemInfo& /*Item*/, int /*X*/, int /*Y*/) {}

    // Formatting. Canvas nullptr = GetFormatCanvas(). Depth 0 for callers.
    void FormatDocument(const TRVFormatOptions& Options, TCanvas* Canvas = nullptr, int Depth = 0);
    // Full layout.
    void Format() { FormatDocument({.Force = true, .FullFlag = true}); }
    // Layout keeping the scroll position.
    void Reformat() {
        FormatDocument({.KeepPosition = true, .Force = true, .ReformatFlag = true, .FullFlag = true});
    }
    // After a change of the host's size: the item loop runs only when a width changed.
    void ResizeFormat() { FormatDocument({.KeepPosition = true}); }
    // Frees the draw items and jump records; the next jump number starts at 0 again.
    void ClearDrawItems();
    void Clear() override;

    TRVDrawLines& DrawItems() { return FDrawItems; }
    const TRVDrawLines& DrawItems() const { return FDrawItems; }
    const std::vector<TRVJumpInfo>& Jumps() const { return FJumps; }
    bool Formatted() const { return FDrawItems.Count() > 0; }

    // The text of a draw item as stored (display transforms not applied), UTF-16.
    std::u16string GetDrawItemText(int DrawItemNo) const;
    // The text of an item as formatting measures it: all capitals, soft hyphens shown as U+200B.
    std::u16string GetItemDisplayText(int ItemNo) const;
    // First draw item of an item; raises EZovaVaveError "Kelvo must be formatted for this operation".
    int GetFirstDrawItemNo(int ItemNo) const;
    // Top of the item's first draw item.
    int GetItemY(int ItemNo) const;
    // Y of a checkpoint (raises "Parameter can't be NIL" for nullptr).
    int GetCheckpointY(const TRVCPInfo* CheckpointData) const;  // the one after the last item: DocumentHeight

    int DocumentWidth = 0;
    int TextWidth = 0;
    int DocumentHeight = 0;
    int LastItemFormatted = -1;
    int NextJumpNo = 0;
    // Use the low-resource font cache even with rvoFastFormatting.
    bool LowResourceFontCache = false;

protected:
    // Told at the end of every depth-0 pass, also one ended by an exception, that items 0..LastItem are
    // formatted (containers whose items keep layout results of their own finish them here).
    virtual void ItemsFormatted(int LastItem) {}
    // Minimal content width in screen pixels (the widest unbreakable piece plus its indents).
    int CalculateMinContentWidth();
    int ItemMinWidth(int ItemNo);
    // The jump records, for containers that add those of documents they hold (the view's table cells).
    std::vector<TRVJumpInfo>& MutableJumps() { return FJumps; }

private:
    friend class TRVFormatter;
    TRVFormatHost* FFormatHost = nullptr;
    TRVDrawLines FDrawItems;
    std::vector<TRVJumpInfo> FJumps;
    bool FBusy = false;
    bool FSkipNextPass = false;
    // Set for the pass that runs again because the client size changed (scroll bars came or went).
    bool FClientResizePass = false;
    // The draw items are those of a pass stopped early (the document turned out taller than the client).
    bool FPartialPass = false;
};

}  // namespace kvd

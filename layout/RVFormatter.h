#pragma once
// The item loop of a formatting pass (used by TCustomRVFormattedData::FormatDocument; not a public unit).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/CRVFData.h"

namespace kvd {

class TRVMarkerItemInfo;

class TRVFormatter {
public:
    TRVFormatter(TCustomRVFormattedData& Data, TCanvas& Canvas, const TRVScaleInfo& Scale, bool ReformatFlag,
                 bool FullFlag);
    ~TRVFormatter();
    // Formats items FirstItem.. with the baseline starting at Y; sets DocumentHeight.
    void Run(int FirstItem, int Y);
    // Set before Run: the loop stops once a line starts below this y (Stopped() then; DocumentHeight is that
    // y and the draw items are the ones made so far).
    int StopBelow = INT32_MAX;
    bool Stopped() const { return FStopped; }

    // Display text of an item: all capitals for rvfsAllCaps, soft hyphens of Unicode styles shown as U+200B
    // (U+00AC when special characters show them).
    static std::u16string DisplayText(const TCustomRVFormattedData& Data, int ItemNo, bool ShowSoftHyphens);
    // The same from the item's stored text.
    static std::u16string DisplayText(const TCustomRVFormattedData& Data, int ItemNo, std::u16string Stored,
                                      bool ShowSoftHyphens);
    static std::u16string StoredText(const TCustomRVFormattedData& Data, int ItemNo);
    // Marker measurement: size, descent and the part left of the marker position.
    struct TMarkerSize {
        int Width = 0, Height = 0, Descent = 0, LeftPart = 0, MinWidth = 0;
    };
    static TMarkerSize MeasureMarker(const TCustomRVFormattedData& Data, const TRVMarkerItemInfo& Marker,
                                     TCanvas& Canvas, const TRVScaleInfo& Scale);

private:
    void FormatItem(int ItemNo);
    void FormatText(int ItemNo);
    void PlaceText(int ItemNo, int Start, int Count);
    void FormatRectItem(int ItemNo);
    void FormatFullLine(int ItemNo);
    void StartNewLine(int ItemNo, bool AllowTrim, bool FullLine);
    void FinishLine(bool ParaEnd);
    void ReorderLine(int First, int Last, TRVBiDiMode Dir);
    void RaiseAscent(int A);
    void ResolveTab();
    void SelectStyle(int StyleNo, int ItemNo);
    int LineFirst() const;
    int InsertDrawItem(const TRVDrawLineInfo& Item, std::unique_ptr<TRVMultiDrawItemInfo> Parts = nullptr);
    // With ItemDrawItems, the parts the item makes for its record when it may be split across printed
    // pages (pictures, controls, tables); else nullptr (a plain record).
    std::unique_ptr<TRVMultiDrawItemInfo> NewItemParts(TCustomRVItemInfo* Item);
    void LoadText(int ItemNo);
    // Display text of another item than the one being placed (lines and justification look back).
    const std::u16string& TextOf(int ItemNo);
    // Width of Count characters of the current text at Start (zero-width characters excluded).
    int MeasurePlain(int Start, int Count);
    int FitSearch(int Start, int Count, int Avail, bool NoWrap);
    int FitByExtents(int Start, int Count, int Avail);
    void TabBounds(int ParaNo, int& A, int& B) const;
    TRVBiDiMode ParaDir(int ParaNo) const;
    TRVBiDiMode ItemDir(int ItemNo, int TextStyleNo) const;
    bool IsListParagraph(int ParaFirstItem, const TRVListLevel** Level) const;
    int ParaSpaceAfter(int ItemNo) const;

    TCustomRVFormattedData& D;
    TRVStyle& St;
    TCanvas& Cv;
    TRVScaleInfo Sc;
    TRVResolution Res;
    TRVFlags Flags;
    TRVOptions Opt;
    TRVBiDiMode ViewBiDi;
    bool Trim, ShowSpecial, Shares;
    TRVFormatState S;
    std::unique_ptr<TRVFontInfoCache> Cache;
    TRVDrawLines& DL;
    int ParaStart = 0;  // first item of the current paragraph
    // The last answer of IsListParagraph (asked for every line of a paragraph; items and styles do not
    // change during a pass).
    bool FStopped = false;
    mutable int ListParaItem = -1;
    mutable const TRVListLevel* ListParaLevel = nullptr;
    // Text of the item being placed.
    int TextItem = -1;
    bool TextUnicode = false;
    std::u16string Disp, Stored;
    int OtherItem = -1;
    std::u16string OtherDisp;
    // The last fit measurement: plain width of MeasuredCount characters at MeasuredStart.
    int MeasuredStart = -1, MeasuredCount = -1, MeasuredWidth = 0;
    std::vector<int> FitExtents;
};

}  // namespace kvd

#pragma once
// The style sheet: text, paragraph and list styles that document items refer to by index, the view-wide
// colours and cursors, and the style templates of the sheet's own settings.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/RVStyleItems.h"
#include "model/RVStyleRender.h"
#include "model/RVStyleTemplates.h"
#include "platform/Classes.h"
#include "platform/Colors.h"
#include "platform/Cursors.h"
#include "platform/Exceptions.h"
#include "platform/Graphic.h"

namespace kvd {

class TStringList;
class TRVStyle;

// How the style records of a read document meet the sheet: ignored, or (when inserting into a document)
// mapped onto the most similar styles or merged into the sheet. Reading a whole document replaces the
// sheet's collections in every mode but rvf_sIgnore.
enum TRVFReaderStyleMode { rvf_sIgnore, rvf_sInsertMap, rvf_sInsertMerge };
inline constexpr const char* RVFReaderStyleModeNames[] = {"rvf_sIgnore", "rvf_sInsertMap",
                                                          "rvf_sInsertMerge"};

enum TRVSelectionMode { rvsmChar, rvsmWord, rvsmParagraph };
enum TRVSelectionStyle { rvssItems, rvssLines };
inline constexpr const char* RVSelectionModeNames[] = {"rvsmChar", "rvsmWord", "rvsmParagraph"};
inline constexpr const char* RVSelectionStyleNames[] = {"rvssItems", "rvssLines"};

// A collection of styles owned by a style sheet. Item access never fails: an out-of-range index answers the
// fallback style, made once on first need and never counted or stored.
template <class TItem>
class TRVInfos {
public:
    explicit TRVInfos(TRVStyle* Owner = nullptr) : FOwner(Owner) {}
    TRVInfos(const TRVInfos&) = delete;
    TRVInfos& operator=(const TRVInfos&) = delete;
    virtual ~TRVInfos() = default;

    int Count() const { return static_cast<int>(FItems.size()); }
    // Appends a new style with the class defaults.
    TItem& Add() {
        FItems.push_back(std::make_unique<TItem>());
        ItemAdded(*FItems.back());
        return *FItems.back();
    }
    TItem& operator[](int Index) { return Index >= 0 && Index < Count() ? *FItems[Index] : Fallback(); }
    const TItem& operator[](int Index) const { return const_cast<TRVInfos*>(this)->operator[](Index); }
    void Clear() { FItems.clear(); }
    void Delete(int Index) {
        if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
        FItems.erase(FItems.begin() + Index);
    }
    // Clear, then append a copy of every style of Source (assigning a collection to itself does nothing).
    void Assign(const TRVInfos& Source) {
        if (&Source == this) return;
        std::vector<std::unique_ptr<TItem>> items;
        items.reserve(Source.FItems.size());
        for (const auto& s : Source.FItems) {
            auto copy = std::make_unique<TItem>();
            copy->Assign(*s);
            ItemAdded(*copy);
            items.push_back(std::move(copy));
        }
        FItems = std::move(items);
    }
    // The style answered for out-of-range indexes.
    TItem& FallbackStyle() { return Fallback(); }
    TRVStyle* Owner() const { return FOwner; }

protected:
    virtual void MakeFallback(TItem& Item) = 0;
    virtual void ItemAdded(TItem&) {}

private:
    TItem& Fallback() {
        if (!FFallback) {
            auto f = std::make_unique<TItem>();
            if (!FItems.empty()) f->Assign(*FItems[0]);
            MakeFallback(*f);
            FFallback = std::move(f);
        }
        return *FFallback;
    }
    std::vector<std::unique_ptr<TItem>> FItems;
    std::unique_ptr<TItem> FFallback;
    TRVStyle* FOwner = nullptr;
};

class TFontInfos : public TRVInfos<TFontInfo> {
public:
    using TRVInfos::TRVInfos;
    // Fills a string list with the name of every style (what name pickers show).
    void AssignTo(TStringList& Strings) const;

protected:
    // White on red, so that a wrong index shows in the document.
    void MakeFallback(TFontInfo& f) override {
        f.BackColor = 0x0000FF;
        f.Color = 0xFFFFFF;
    }
};

class TParaInfos : public TRVInfos<TParaInfo> {
public:
    using TRVInfos::TRVInfos;

protected:
    // Framed by a red two-pixel border, so that a wrong index shows in the document.
    void MakeFallback(TParaInfo& p) override;
};

class TRVListInfos : public TRVInfos<TRVListInfo> {
public:
    using TRVInfos::TRVInfos;
    // While a document's list styles are read into this collection: the document view's request for the
    // image list with a tag ("ILTag" of a level). Empty: there is no view, and levels get no image list.
    std::function<TCustomImageList*(int Tag)> ImageListNeeded;

protected:
    void MakeFallback(TRVListInfo&) override {}
    void ItemAdded(TRVListInfo& Item) override { Item.FCollection = this; }
};

class TRVStyle : public TPersistent {
public:
    // Sets the defaults, registers the cursors and fills the initial paragraph and text styles.
    TRVStyle();
    ~TRVStyle() override;
    TRVStyle(const TRVStyle&) = delete;
    TRVStyle& operator=(const TRVStyle&) = delete;
    std::string ClassName() const override { return "TRVStyle"; }
    // The sheet's own settings in storage order (collections, view-wide colours, cursors, templates).
    const TPropertyTable* PropertyTable() const override;

    TFontInfos& TextStyles() { return FTextStyles; }
    TParaInfos& ParaStyles() { return FParaStyles; }
    TRVListInfos& ListStyles() { return FListStyles; }
    const TFontInfos& TextStyles() const { return FTextStyles; }
    const TParaInfos& ParaStyles() const { return FParaStyles; }
    const TRVListInfos& ListStyles() const { return FListStyles; }
    TRVStyleTemplateCollection& StyleTemplates() { return FStyleTemplates; }
    const TRVStyleTemplateCollection& StyleTemplates() const { return FStyleTemplates; }
    // Assigning a collection copies its items.
    void SetTextStyles(const TFontInfos& Value) { FTextStyles.Assign(Value); }
    void SetParaStyles(const TParaInfos& Value) { FParaStyles.Assign(Value); }
    void SetListStyles(const TRVListInfos& Value) { FListStyles.Assign(Value); }
    void SetStyleTemplates(const TRVStyleTemplateCollection& Value) { FStyleTemplates.Assign(Value); }

    // The picture drawn for pictures that cannot be read; made on first request from the built-in bitmap
    // (nullptr when no bitmap class is registered).
    TGraphic* InvalidPicture();
    // Copies the picture; nullptr frees it (the next request makes the built-in one again).
    void SetInvalidPicture(const TGraphic* Value);

    // An image list is going away: list levels that refer to it lose the reference.
    void ImageListDestroyed(const TCustomImageList* ImageList);

    // Reading the sheet's own stored settings: template parent links are resolved when loading ends.
    void BeginLoading() { FStyleTemplates.BeginLoading(); }
    void EndLoading() { FStyleTemplates.EndLoading(); }

    int SpacesInTab = 0;
    int DefTabWidth = 48;
    TCursor JumpCursor = crJump;
    TCursor LineSelectCursor = crRVFlipArrow;
    bool FullRedraw = false;
    bool UseSound = true;
    TColor Color = clWindow;
    TColor HoverColor = clNone;
    TColor CurrentItemColor = clNone;
    TColor SelColor = clHighlight;
    TColor SelTextColor = clHighlightText;
    TColor InactiveSelColor = clHighlight;
    TColor InactiveSelTextColor = clHighlightText;
    TColor CheckpointColor = 0x008000;
    TColor CheckpointEvColor = 0x00FF00;
    TColor PageBreakColor = clBtnShadow;
    TColor SoftPageBreakColor = clBtnFace;
    TColor LiveSpellingColor = 0x0000FF;
    TRVSelectionMode SelectionMode = rvsmWord;
    TRVSelectionStyle SelectionStyle = rvssItems;
    int DefUnicodeStyle = -1;
    int DefCodePage = 0;  // 0: the system ANSI code page

    // Rendering (model/RVStyleRender.cpp). Each operation offers the work to its hook first.
    void ApplyFont(TCanvas& Canvas, int StyleNo, TRVBiDiMode DefBiDiMode, bool CanUseCustomPPI = false);
    void ApplyColors(TCanvas& Canvas, int StyleNo, TRVTextDrawStates DrawState, bool Printing,
                     TRVColorMode ColorMode);
    void DrawStyledText(std::u16string_view Text, TCanvas& Canvas, int StyleNo, int SpaceBefore, int Left,
                        int Top, int Width, int Height, TRVTextDrawStates DrawState, bool Printing,
                        bool FitWidth, TRVColorMode ColorMode, TRVBiDiMode DefBiDiMode);
    // The hook receives the sheet itself; asking does not change the sheet.
    bool IsHoverSensitive(int StyleNo) const;
    // True when the hook drew the text background (there is no default drawing).
    bool DrawTextBack(TCanvas& Canvas, int StyleNo, int Left, int Top, int Width, int Height,
                      TRVTextDrawStates DrawState);
    void DrawCheckpointMark(TCanvas& Canvas, int X, int Y, int ItemNo, int XShift, bool RaiseEvent,
                            TControl* Control);
    // ClientWidth: the view's client width (W of the mark's geometry).
    void DrawPageBreakMark(TCanvas& Canvas, int Y, int XShift, TRVPageBreakType PageBreakType,
                           TControl* Control, int ClientWidth);
    void DrawParagraphBackground(TCanvas& Canvas, int ParaNo, const TRect& Rect, TRVColorMode ColorMode,
                                 const TRVResolution* Resolution = nullptr);
    void DrawParagraphBorder(int ParaNo, const TRect& Rect, TCanvas& Canvas, TRVColorMode ColorMode,
                             const TRVResolution* Resolution = nullptr);
    // X includes the document's left margin LeftMargin (device pixels).
    TRVTabStop NextTabStop(int ParaNo, int X, int LeftMargin, int BoundA, int BoundB, TRVBiDiMode BiDiMode,
                           const TRVResolution* Resolution = nullptr);

    TRVApplyStyleEvent OnApplyStyle;
    TRVApplyStyleColorEvent OnApplyStyleColor;
    TRVDrawStyleTextEvent OnDrawStyleText;
    TRVStyleHoverSensitiveEvent OnStyleHoverSensitive;
    TRVDrawTextBackEvent OnDrawTextBack;
    TRVDrawCheckpointEvent OnDrawCheckpoint;
    TRVDrawPageBreakEvent OnDrawPageBreak;
    TRVDrawParaRectEvent OnDrawParaBack;
    // What is being drawn while OnDrawStyleText runs (nullptr / -1 otherwise); set by painting.
    TCustomRVData* DrawingRVData = nullptr;
    int DrawingItemNo = -1;
    const TRVDrawLineInfo* DrawingDrawItem = nullptr;

private:
    TFontInfos FTextStyles;
    TParaInfos FParaStyles;
    TRVListInfos FListStyles;
    TRVStyleTemplateCollection FStyleTemplates;
    std::unique_ptr<TGraphic> FInvalidPicture;
};

// Registers the cursor numbers the style sheet uses (101 hand, 106 flip arrow); done by every new sheet.
void RegisterRVCursors();

// The bytes of the built-in "invalid picture" bitmap (a Windows bitmap file: a red cross in a red frame).
std::string InvalidPictureBitmapBytes();

// Sets a style sheet the way the main window's stored settings set its sheet: hand-point jump cursor, full
// redraw, red hover colour, lime checkpoint colour; one text style "Normal"; three paragraph styles "Left"
// (defaults; non-standard with right indent 76; non-standard with right indent 8); no lists, no templates.
// The application and kvdtool both read documents with a sheet set this way.
void ApplyMainWindowStyleSheet(TRVStyle& Style);

}  // namespace kvd

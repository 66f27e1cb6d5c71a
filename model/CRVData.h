#pragma once
// The document container: an ordered list of items (text + item object), the checkpoint chain, tags, and the
// entry points of the RVF reader and writer. Settings come from the root container's host (the view).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/RVClasses.h"
#include "model/RVItem.h"
#include "model/RVStyle.h"
#include "platform/Colors.h"
#include "platform/Controls.h"
#include "platform/Graphic.h"
#include "platform/ImgList.h"
#include "platform/Streams.h"
#include "platform/StringList.h"

namespace kvd {

class TRVBackground;
class TCustomRVData;
class TRVMarkerList;

// View options (bit numbers in this order).
enum TRVOption {
    rvoAllowSelection,
    rvoSingleClick,
    rvoScrollToEnd,
    rvoClientTextWidth,
    rvoShowCheckpoints,
    rvoShowPageBreaks,
    rvoShowSpecialCharacters,
    rvoTagsArePChars,
    rvoAutoCopyText,
    rvoAutoCopyUnicodeText,
    rvoAutoCopyRVF,
    rvoAutoCopyImage,
    rvoAutoCopyRTF,
    rvoFormatInvalidate,
    rvoDblClickSelectsWord,
    rvoRClickDeselects,
    rvoDisallowDrag,
    rvoShowItemHints,
    rvoFastFormatting,
};
using TRVOptions = uint32_t;

// RVF options (bit numbers in this order).
enum TRVFOption {
    rvfoSavePicturesBody,
    rvfoSaveControlsBody,
    rvfoIgnoreUnknownPicFmt,
    rvfoIgnoreUnknownCtrls,
    rvfoConvUnknownStylesToZero,
    rvfoConvLargeImageIdxToZero,
    rvfoSaveBinary,
    rvfoUseStyleNames,
    rvfoSaveBack,
    rvfoLoadBack,
    rvfoSaveTextStyles,
    rvfoSaveParaStyles,
    rvfoSaveLayout,
    rvfoLoadLayout,
    rvfoSaveDocProperties,
    rvfoLoadDocProperties,
};
using TRVFOptions = uint32_t;

template <class E>
constexpr uint32_t RVSet(E Member) {
    return 1u << static_cast<unsigned>(Member);
}
template <class E, class... R>
constexpr uint32_t RVSet(E Member, R... Rest) {
    return RVSet(Member) | RVSet(Rest...);
}
template <class E>
constexpr bool RVHas(uint32_t Set, E Member) {
    return (Set & RVSet(Member)) != 0;
}

// The view's published defaults.
constexpr TRVOptions rvoDefaultOptions = RVSet(
    rvoAllowSelection, rvoScrollToEnd, rvoShowPageBreaks, rvoAutoCopyText, rvoAutoCopyRVF, rvoAutoCopyImage,
    rvoAutoCopyRTF, rvoFormatInvalidate, rvoDblClickSelectsWord, rvoRClickDeselects, rvoFastFormatting);
constexpr TRVFOptions rvfoDefaultOptions = RVSet(rvfoSavePicturesBody, rvfoSaveControlsBody, rvfoSaveBinary,
                                                 rvfoSaveDocProperties, rvfoLoadDocProperties);

using TRVRTFOptions = uint32_t;

// Reader warnings.
using TRVFWarnings = uint32_t;
constexpr TRVFWarnings rvrwUnknownPicture = 1;
constexpr TRVFWarnings rvrwUnknownControl = 2;
constexpr TRVFWarnings rvrwUnknownStyle = 4;
constexpr TRVFWarnings rvrwImageIndex = 8;
constexpr TRVFWarnings rvrwToUnicode = 16;
constexpr TRVFWarnings rvrwFromUnicode = 32;
constexpr TRVFWarnings rvrwInvalidPicture = 64;
constexpr TRVFWarnings rvrwStyleReadError = 128;

enum TRVControlAction {
    rvcaAfterRVFLoad,
    rvcaDestroy,
    rvcaMoveToUndoList,
    rvcaMoveFromUndoList,
    rvcaDestroyInUndoList,
    rvcaBeforeRVFSave,
    rvcaAfterRVFSave,
};

enum TRVItemAction { rviaInserting, rviaInserted, rviaTextModifying, rviaDestroying, rviaMovingToUndoList };

// Transient state bits of a container.
using TRVDataStates = uint32_t;
constexpr TRVDataStates rvstClearing = 1;
constexpr TRVDataStates rvstLoadingAsPartOfItem = 2;  // an embedded (length-prefixed) document is read
constexpr TRVDataStates rvstFirstParaAborted = 4;
constexpr TRVDataStates rvstLastParaAborted = 8;

// What the root container asks of its owner (the view). The layout layer implements it for the view;
// TRVDataHostSettings is a plain implementation for code without a view.
class TRVDataHost {
public:
    virtual ~TRVDataHost() = default;
    virtual TRVOptions Options() const = 0;
    virtual void SetOptions(TRVOptions Value) = 0;
    virtual TRVFOptions RVFOptions() const = 0;
    virtual void SetRVFOptions(TRVFOptions Value) = 0;
    virtual TRVRTFOptions RTFOptions() const { return 0; }
    virtual void SetRTFOptions(TRVRTFOptions) {}
    virtual TRVFWarnings RVFWarnings() const = 0;
    virtual void SetRVFWarnings(TRVFWarnings Value) = 0;
    virtual TRVFReaderStyleMode RVFTextStylesReadMode() const = 0;
    virtual TRVFReaderStyleMode RVFParaStylesReadMode() const = 0;
    virtual uint32_t Flags() const = 0;
    virtual void SetFlags(uint32_t Value) = 0;
    virtual int MaxLength() const { return 0; }
    virtual TRVStyle* Style() const = 0;
    virtual TRVBiDiMode BiDiMode() const { return rvbdUnspecified; }
    virtual TRVPaletteAction PaletteAction() const { return rvpaDoNothing; }
    // The view's document properties; nullptr when the view has none.
    virtual TStringList* DocProperties() = 0;
    // The window that parents embedded controls.
    virtual TWinControl* ParentWindow() const { return nullptr; }
    // Requests for what a file does not carry; nullptr without a handler.
    virtual std::unique_ptr<TGraphic> RVFPictureNeeded(const std::string& /*Name*/, const TRVTag& /*Tag*/) {
        return nullptr;
    }
    virtual std::unique_ptr<TControl> RVFControlNeeded(const std::string& /*Name*/, const TRVTag& /*Tag*/) {
        return nullptr;
    }
    virtual TCustomImageList* RVFImageListNeeded(int /*ImageListTag*/) { return nullptr; }
    virtual void ControlAction(TCustomRVData* /*RVData*/, TRVControlAction /*Action*/, int /*ItemNo*/,
                               TControl*& /*Control*/) {}
    virtual void ItemAction(TRVItemAction /*Action*/, TCustomRVItemInfo* /*Item*/, std::string& /*Text*/,
                            TCustomRVData* /*RVData*/) {}
};

// Settings held in plain fields, with the requests as optional callbacks.
class TRVDataHostSettings : public TRVDataHost {
public:
    TRVOptions Options() const override { return FOptions; }
    void SetOptions(TRVOptions Value) override { FOptions = Value; }
    TRVFOptions RVFOptions() const override { return FRVFOptions; }
    void SetRVFOptions(TRVFOptions Value) override { FRVFOptions = Value; }
    TRVRTFOptions RTFOptions() const override { return FRTFOptions; }
    void SetRTFOptions(TRVRTFOptions Value) override { FRTFOptions = Value; }
    TRVFWarnings RVFWarnings() const override { return FWarnings; }
    void SetRVFWarnings(TRVFWarnings Value) override { FWarnings = Value; }
    TRVFReaderStyleMode RVFTextStylesReadMode() const override { return TextStylesReadMode; }
    TRVFReaderStyleMode RVFParaStylesReadMode() const override { return ParaStylesReadMode; }
    uint32_t Flags() const override { return FFlags; }
    void SetFlags(uint32_t Value) override { FFlags = Value; }
    int MaxLength() const override { return MaxLengthValue; }
    TRVStyle* Style() const override { return StyleSheet; }
    TRVBiDiMode BiDiMode() const override { return BiDi; }
    TRVPaletteAction PaletteAction() const override { return Palette; }
    TStringList* DocProperties() override { return &FDocProperties; }
    TWinControl* ParentWindow() const override { return ControlParent; }
    std::unique_ptr<TGraphic> RVFPictureNeeded(const std::string& Name, const TRVTag& Tag) override {
        return OnRVFPictureNeeded ? OnRVFPictureNeeded(Name, Tag) : nullptr;
    }
    std::unique_ptr<TControl> RVFControlNeeded(const std::string& Name, const TRVTag& Tag) override {
        return OnRVFControlNeeded ? OnRVFControlNeeded(Name, Tag) : nullptr;
    }
    TCustomImageList* RVFImageListNeeded(int ImageListTag) override {
        return OnRVFImageListNeeded ? OnRVFImageListNeeded(ImageListTag) : nullptr;
    }
    void ControlAction(TCustomRVData* RVData, TRVControlAction Action, int ItemNo,
                       TControl*& Control) override {
        if (OnControlAction) OnControlAction(RVData, Action, ItemNo, Control);
    }
    void ItemAction(TRVItemAction Action, TCustomRVItemInfo* Item, std::string& Text,
                    TCustomRVData* RVData) override {
        if (OnItemAction) OnItemAction(Action, Item, Text, RVData);
    }

    TRVStyle* StyleSheet = nullptr;
    TRVFReaderStyleMode TextStylesReadMode = rvf_sInsertMerge;
    TRVFReaderStyleMode ParaStylesReadMode = rvf_sInsertMerge;
    int MaxLengthValue = 0;
    TRVBiDiMode BiDi = rvbdUnspecified;
    TRVPaletteAction Palette = rvpaDoNothing;
    TWinControl* ControlParent = nullptr;
    std::function<std::unique_ptr<TGraphic>(const std::string&, const TRVTag&)> OnRVFPictureNeeded;
    std::function<std::unique_ptr<TControl>(const std::string&, const TRVTag&)> OnRVFControlNeeded;
    std::function<TCustomImageList*(int)> OnRVFImageListNeeded;
    std::function<void(TCustomRVData*, TRVControlAction, int, TControl*&)> OnControlAction;
    std::function<void(TRVItemAction, TCustomRVItemInfo*, std::string&, TCustomRVData*)> OnItemAction;

private:
    TRVOptions FOptions = rvoDefaultOptions;
    TRVFOptions FRVFOptions = rvfoDefaultOptions;
    TRVRTFOptions FRTFOptions = 0;
    TRVFWarnings FWarnings = 0;
    uint32_t FFlags = 0;
    TStringList FDocProperties;
};

// One entry of the item list: the item's text (its name for non-text items) and the item, owned by the
// container that owns the list.
struct TRVItemEntry {
    std::string Text;
    TCustomRVItemInfo* Item;
};

class TRVItemList {
public:
    int Count() const { return static_cast<int>(FEntries.size()); }
    // Raises EListError "List index out of bounds (%d)" for an index outside the list.
    TRVItemEntry& Entry(int Index);
    const TRVItemEntry& Entry(int Index) const;
    void Add(std::string Text, TCustomRVItemInfo* Item) { FEntries.push_back({std::move(Text), Item}); }
    void Insert(int Index, std::string Text, TCustomRVItemInfo* Item);
    void Delete(int First, int Count);
    void Clear() { FEntries.clear(); }
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate() { --FUpdateCount; }
    bool Updating() const { return FUpdateCount > 0; }
    void Reserve(int Count) { FEntries.reserve(static_cast<size_t>(Count)); }

private:
    std::vector<TRVItemEntry> FEntries;
    int FUpdateCount = 0;
};

// Arguments of the RVF reader (the container operation behind LoadRVFFromStream).
struct TRVFReadParams {
    int InsertIndex = 0;      // in/out
    TColor* Color = nullptr;  // in/out background colour
    TRVLayoutInfo* Layout = nullptr;
    TRVBackground* Background = nullptr;
    bool Inserting = false;
    bool Load = true;
    int FirstParaRule = 0;  // how the first inserted paragraph joins the document
};

// Arguments of the RVF writer (the container operation behind SaveRVFToStream).
struct TRVFWriteParams {
    bool SelectionOnly = false;
    // With SelectionOnly: the range (item, offset; a text offset is the 1-based character it stands before,
    // another item's offset 0 before it and 1 after it).
    int SelStartItemNo = -1, SelStartOffs = 0, SelEndItemNo = -1, SelEndOffs = 0;
    TRVLayoutInfo* Layout = nullptr;
    TRVBackground* Background = nullptr;
    TColor Color = clNone;
};

// The RVF reader and writer live above the model and register themselves here. Both may raise; the
// container's entry points catch. The reader returns whether every record was complete.
using TRVFReaderProc = std::function<bool(TCustomRVData&, TStream&, TRVFReadParams&)>;
using TRVFWriterProc = std::function<bool(TCustomRVData&, TStream&, const TRVFWriteParams&)>;
void SetRVFReaderProc(TRVFReaderProc Proc);
void SetRVFWriterProc(TRVFWriterProc Proc);
bool RVFReaderRegistered();
bool RVFWriterRegistered();

// Callback of EnumItems: set Continue to false to stop.
using TRVEnumItemsProc = std::function<void(TCustomRVData* RVData, int ItemNo, bool& Continue)>;

class TCustomRVData : public TPersistent {
public:
    TCustomRVData();
    ~TCustomRVData() override;
    TCustomRVData(const TCustomRVData&) = delete;
    TCustomRVData& operator=(const TCustomRVData&) = delete;
    std::string ClassName() const override { return "TCustomRVData"; }

    // The host that the root container forwards its settings to (not owned).
    void SetHost(TRVDataHost* Host) { FHost = Host; }
    TRVDataHost* Host() const { return FHost; }

    // Settings accessors (forwarded to the root container and its host).
    virtual TRVOptions GetOptions() const;
    virtual void SetOptions(TRVOptions Value);
    virtual TRVFOptions GetRVFOptions() const;
    virtual void SetRVFOptions(TRVFOptions Value);
    virtual TRVRTFOptions GetRTFOptions() const;
    virtual void SetRTFOptions(TRVRTFOptions Value);
    virtual TRVFWarnings GetRVFWarnings() const;
    virtual void SetRVFWarnings(TRVFWarnings Value);
    virtual TRVFReaderStyleMode GetRVFTextStylesReadMode() const;
    virtual TRVFReaderStyleMode GetRVFParaStylesReadMode() const;
    // Unlinks and frees the item's checkpoint, frees the item (with its string tag, control or picture).
    virtual void FreeItem(TCustomRVItemInfo* Item);
    virtual uint32_t GetFlags() const;
    virtual void SetFlags(uint32_t Value);
    virtual int GetMaxLength() const;
    // The container whose items are stored and saved.
    virtual TCustomRVData* GetRVData() { return this; }
    virtual void DoNothingHook() {}
    virtual TRVStyle* GetRVStyle() const;
    // The owner through which a nested container finds its style sheet.
    virtual TPersistent* GetParentOwner() const { return nullptr; }
    virtual TCustomRVData* GetRootData() { return this; }
    virtual const TCustomRVData* GetRootData() const {
        return const_cast<TCustomRVData*>(this)->GetRootData();
    }
    virtual TCustomRVData* GetParentData() const { return nullptr; }
    virtual TCustomRVData* GetAbsoluteRootData() { return this; }
    virtual TRVPaletteAction GetDoInPaletteMode() const;
    virtual TRVBiDiMode GetBiDiMode() const;
    virtual void ItemAction(TRVItemAction Action, TCustomRVItemInfo* Item, std::string& Text,
                            TCustomRVData* RVData);
    // Whether this container uses another container's item list.
    virtual bool SharesItems() const { return false; }

    // Requests to the view.
    std::unique_ptr<TGraphic> RVFPictureNeeded(const std::string& Name, const TRVTag& Tag);
    std::unique_ptr<TControl> RVFControlNeeded(const std::string& Name, const TRVTag& Tag);
    TCustomImageList* RVFImageListNeeded(int ImageListTag);
    void ControlAction(TRVControlAction Action, int ItemNo, TControl*& Control);
    TWinControl* GetParentControl();
    // The view's document properties for a top-level document, else nullptr.
    TStringList* GetDocProperties();

    bool TagsArePChars() const { return RVHas(GetOptions(), rvoTagsArePChars); }

    // Items.
    int ItemCount() const { return FItems->Count(); }
    TCustomRVItemInfo* GetItem(int ItemNo) const { return FItems->Entry(ItemNo).Item; }
    // The stored string: item text (UTF-16LE bytes for Unicode items) or the item's name.
    const std::string& GetItemTextR(int ItemNo) const { return FItems->Entry(ItemNo).Text; }
    void SetItemTextR(int ItemNo, std::string Text) { FItems->Entry(ItemNo).Text = std::move(Text); }
    // The item's text as ANSI (Unicode text converted with its style's code page).
    std::string GetItemText(int ItemNo) const;
    // The item's text as UTF-16 (ANSI text converted with its style's code page).
    std::u16string GetItemTextW(int ItemNo) const;
    int GetItemStyleNo(int ItemNo) const;
    int GetItemParaNo(int ItemNo) const { return GetItem(ItemNo)->ParaNo; }
    const TRVTag& GetItemTag(int ItemNo) const { return GetItem(ItemNo)->Tag; }
    TRVCPInfo* GetItemCheckpoint(int ItemNo) const { return GetItem(ItemNo)->Checkpoint; }
    // Raises EZovaVaveError "Parameter can't be NIL" for a nil checkpoint.
    void GetCheckpointInfo(const TRVCPInfo* CheckpointData, std::string& Name, TRVTag& Tag,
                           bool& RaiseEvent) const;
    bool IsParagraphStart(int ItemNo) const { return GetItem(ItemNo)->IsParaStart(); }
    bool IsLineStart(int ItemNo) const { return !GetItem(ItemNo)->GetSameAsPrev(); }
    bool GetPageBreakBefore(int ItemNo) const;
    void SetPageBreakBefore(int ItemNo, bool Value);
    int FindControlItem(const TControl* Control) const;
    bool GetItemExtraIntProperty(int ItemNo, TRVExtraItemProperty Prop, int& Value) const;
    bool SetItemExtraIntProperty(int ItemNo, TRVExtraItemProperty Prop, int Value);
    bool GetItemExtraStrProperty(int ItemNo, TRVExtraItemStrProperty Prop, std::string& Value) const;
    bool SetItemExtraStrProperty(int ItemNo, TRVExtraItemStrProperty Prop, const std::string& Value);
    // Raises EZovaVaveError "Can't get or set this kind of information for this item" unless the item is a T.
    template <class T>
    T* CheckItemClass(int ItemNo) const {
        auto* p = dynamic_cast<T*>(GetItem(ItemNo));
        if (!p) RaiseWrongItemClass();
        return p;
    }

    // Appending (the container takes ownership of Item).
    void AppendItem(std::string Text, std::unique_ptr<TCustomRVItemInfo> Item);
    void AppendItemAsIs(std::string Text, std::unique_ptr<TCustomRVItemInfo> Item);
    // Creates a text item and appends it. IsAnsi: Text is ANSI and is converted to UTF-16 for a Unicode
    // style; otherwise Text is stored as given (UTF-16LE bytes for a Unicode style). ReplaceTabs: tab
    // characters become SpacesInTab spaces (8 without a style sheet).
    void AppendText(std::string Text, int StyleNo, int ParaNo, TRVTag Tag, bool IsAnsi = false,
                    bool ReplaceTabs = false);
    // Cuts ANSI text at line breaks (and tabs) and appends pieces, tab items and paragraph starts; false
    // when an exception occurred.
    bool AppendTextLines(const std::string& Text, int StyleNo, TRVTag Tag, int ParaNo, int FirstParaNo);
    // Moves every item of Source to the end; raises EZovaVaveError
    // "Can't assign Kelvo to Kelvo - tags types mismatch" when the tag kinds differ.
    void AppendFrom(TCustomRVData& Source);
    // Creates the pending checkpoint unless one is pending; returns its ordinal number.
    int SetPendingCheckpoint(const std::string& Name, bool RaiseEvent, TRVTag Tag);
    TRVCPInfo* PendingCheckpoint() const { return FNotAddedCP; }
    // Takes ownership of a checkpoint as the pending one (the reader's checkpoint after the last item);
    // frees it when one is already pending.
    void SetPendingCheckpointObject(TRVCPInfo* CP);
    void DeleteItems(int FirstItemNo, int Count);
    virtual void Clear();
    // Calls Proc for every item and every item of the documents the items hold, in document order;
    // false when Proc stopped the enumeration.
    bool EnumItems(const TRVEnumItemsProc& Proc);
    void NormalizeParaNumbers(int StartNo);

    // Checkpoint chain.
    TRVCPInfo* FirstCP() const { return FFirstCP; }
    TRVCPInfo* LastCP() const { return FLastCP; }
    int CPCount() const { return FCPCount; }
    void UpdateCPItemNo();
    TRVCPInfo* FindCPBeforeItem(int ItemNo);
    // Attaches CP (owned afterwards) to the item at ItemNo, placing it in the chain by position.
    void InsertCheckpoint(int ItemNo, TRVCPInfo* CP);
    // Unlinks and frees the checkpoint of the item.
    void FreeCheckpoint(TCustomRVItemInfo* Item);

    // Code pages and conversions.
    int GetStyleCodePage(int StyleNo) const;
    int GetItemCodePage(int ItemNo) const;
    // Raises EZovaVaveError "Can't perform Unicode operation" for odd-length text.
    std::string UnicodeToAnsi(int CodePage, const std::string& UnicodeBytes) const;
    std::string AnsiToUnicode(int CodePage, const std::string& Ansi) const;

    // Load and save; these never raise.
    bool LoadRVFFromFile(const std::string& FileName, TColor& Color, TRVLayoutInfo* Layout,
                         TRVBackground* Background);
    bool LoadRVFFromStream(TStream& Stream, TColor& Color, TRVLayoutInfo* Layout, TRVBackground* Background);
    bool SaveRVFToFile(const std::string& FileName, bool SelectionOnly, TRVLayoutInfo* Layout,
                       TRVBackground* Background, TColor Color);
    bool SaveRVFToStream(TStream& Stream, bool SelectionOnly, TRVLayoutInfo* Layout,
                         TRVBackground* Background, TColor Color);
    // The selected range of a container that keeps a selection (a view's document); false when it keeps
    // none or nothing is selected (saving the selection then fails).
    virtual bool GetSelectionRange(int& /*StartItemNo*/, int& /*StartOffs*/, int& /*EndItemNo*/,
                                   int& /*EndOffs*/) const {
        return false;
    }
    // The selected range inside Container (this container or a table cell inside it) when this container
    // keeps the selection and the selection stands in Container; false otherwise.
    virtual bool GetSelectionRangeOf(const TCustomRVData& /*Container*/, int& /*StartItemNo*/,
                                     int& /*StartOffs*/, int& /*EndItemNo*/, int& /*EndOffs*/) const {
        return false;
    }
    bool LoadRVFEmbedded(TStream& Stream);
    bool SaveRVFEmbedded(TStream& Stream);

    int FirstJumpNo = 0;
    bool AllowParagraphs = true;
    TRVDataStates State = 0;
    // Whether page breaks may be set in this container (table cells say no).
    virtual bool PageBreaksAllowed() const { return true; }

    TRVItemList& Items() { return *FItems; }
    const TRVItemList& Items() const { return *FItems; }

    // List markers of a root document, its table cells included, in document order and counted; nullptr
    // while the document has none. A change the root is told of (a marker or a table added or freed) makes
    // the next call collect and count them again, in time linear in the document's size.
    TRVMarkerList* MarkerList();
    // Counts every marker again (after the style sheet's list styles changed).
    void RecalcMarkers();
    void MarkersChanged() { FMarkersStale = true; }
    void MarkerFreed(const TRVMarkerItemInfo* Marker);
    // The markers that preceded a saved part of a document, read from its numbering record (owned); the
    // marker list continues them.
    void SetPrevMarkerList(std::unique_ptr<TRVMarkerList> List);
    TRVMarkerList* PrevMarkerList() const { return FPrevMarkers.get(); }
    // Whether reading takes a document's marker numbering record (only a copy that lays out a saved part
    // of a document keeps one); other containers read over it.
    virtual bool AcceptsMarkerNumbering() const { return false; }

protected:
    // Uses Items of another container without owning them (printable copies).
    void ShareItemsFrom(TCustomRVData& Source);
    // Back to the own (empty) item list; the shared items are left to their owner.
    void StopSharingItems() { FItems = FOwnItems.get(); }
    [[noreturn]] static void RaiseWrongItemClass();
    void LinkCheckpointAtEnd(TRVCPInfo* CP, TCustomRVItemInfo* Item);
    void UnlinkCheckpoint(TRVCPInfo* CP);
    void ResetCheckpoints();

private:
    TRVItemList* FItems;
    std::unique_ptr<TRVItemList> FOwnItems;
    TRVDataHost* FHost = nullptr;
    TRVCPInfo* FFirstCP = nullptr;
    TRVCPInfo* FLastCP = nullptr;
    TRVCPInfo* FNotAddedCP = nullptr;
    int FCPCount = 0;
    std::unique_ptr<TRVMarkerList> FMarkers;
    std::unique_ptr<TRVMarkerList> FPrevMarkers;
    bool FMarkersStale = false;
};

}  // namespace kvd

#pragma once
// The document view: TCustomZovaVave (on the scroller) owns the main document container, the document
// properties and the view's settings, answers its container's questions (TRVDataHost for settings,
// TRVFormatHost for formatting), and implements loading, saving, formatting, painting, auto-scroll and
// checkpoint events. VAdudUrev is the published control.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout/CRVFData.h"
#include "layout/RVAnimatedPictures.h"
#include "layout/RVCtrlData.h"
#include "layout/RVScroll.h"
#include "layout/RVSelection.h"
#include "model/CRVData.h"
#include "model/RVBackground.h"
#include "model/RVStyle.h"
#include "platform/Raster.h"

namespace kvd {

class VAdudUrevRVData;
class TCanvas;
class TCustomRVFormattedData;
class TRVTableCellFormattedData;
class TRVFormatHost;

enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TRVTabNavigationType { rvtnNone, rvtnTab, rvtnCtrlTab };
enum TCPEventKind { cpeNone, cpeAsSectionStart, cpeWhenVisible };
enum TRVAnimationMode { rvaniDisabled, rvaniManualStart, rvaniOnFormat };

// RTF options (used only by RTF conversion, which this system does not perform).
constexpr TRVRTFOptions rvrtfDuplicateUnicode = 1;
constexpr TRVRTFOptions rvrtfSaveEMFAsWMF = 2;
constexpr TRVRTFOptions rvrtfSaveJpegAsJpeg = 4;
constexpr TRVRTFOptions rvrtfDefaultOptions = rvrtfDuplicateUnicode | rvrtfSaveEMFAsWMF | rvrtfSaveJpegAsJpeg;

// The characters that end a word, as code page 1252 bytes.
extern const char* const RVDefaultDelimiters;

// Timer numbers of the view's window.
constexpr int rvAutoScrollTimerId = 1;
constexpr int rvAnimationTimerId = 2;
constexpr int rvAutoScrollInterval = 100;
constexpr int rvAnimationTimerInterval = 50;

using TJumpEvent = std::function<void(TObject* Sender, int id)>;
using TRVMouseMoveEvent = std::function<void(TObject* Sender, int id)>;
using TRVMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int ItemNo, int X, int Y)>;
using TRVDblClickEvent = std::function<void(TObject* Sender, const std::u16string& ClickedWord, int Style)>;
using TRVRightClickEvent =
    std::function<void(TObject* Sender, const std::u16string& ClickedWord, int Style, int X, int Y)>;
using TRVControlActionEvent =
    std::function<void(TObject* Sender, TRVControlAction ControlAction, int ItemNo, TControl*& ctrl)>;
using TRVFImageListNeededEvent =
    std::function<void(TObject* Sender, int ImageListTag, TCustomImageList*& il)>;
using TRVFPictureNeededEvent = std::function<void(TObject* Sender, const std::string& Name, const TRVTag& Tag,
                                                  std::unique_ptr<TGraphic>& gr)>;
using TRVFControlNeededEvent = std::function<void(TObject* Sender, const std::string& Name, const TRVTag& Tag,
                                                  std::unique_ptr<TControl>& ctrl)>;
using TRVPaintEvent = std::function<void(TObject* Sender, TCanvas& Canvas, bool Prepaint)>;
using TRVCheckpointVisibleEvent = std::function<void(TObject* Sender, TRVCPInfo* CheckpointData)>;
using TRVItemActionEvent =
    std::function<void(TObject* Sender, TRVItemAction ItemAction, TCustomRVItemInfo* Item, std::string& Text,
                       TCustomRVData* RVData)>;

class TCustomZovaVave : public TRVScroller, public TRVDataHost {
public:
    explicit TCustomZovaVave(TComponent* Owner = nullptr);
    ~TCustomZovaVave() override;
    std::string ClassName() const override { return "TCustomZovaVave"; }

    // Virtual operations of the view, in slot order.
    virtual void ClearTemporal();
    virtual void SetStyle(TRVStyle* Value);
    virtual void SetBiDiMode(TRVBiDiMode Value);
    virtual std::unique_ptr<VAdudUrevRVData> CreateRVData();

    VAdudUrevRVData& RVData() const { return *FRVData; }

    // --- Operations of the shell.
    // Stops auto-scroll, frees the draw items and clears the document (items, checkpoints, properties).
    void Clear();
    // Full layout, then invalidation with rvoFormatInvalidate.
    void Format();
    // Layout keeping the scroll position.
    void Reformat();
    bool LoadDocumentFile(const std::string& FileName);
    bool LoadDocumentStream(TStream& Stream);
    bool SaveDocumentFile(const std::string& FileName, bool SelectionOnly);
    bool SaveDocumentStream(TStream& Stream, bool SelectionOnly);
    int ItemCount() const;
    // SetVPos(Y / ScrollStep, redraw): a y between two steps stops at the step above it.
    void ScrollTo(int Y);
    // --- Embedded controls (layout/ZovaVaveControls.cpp).
    // Selects the item holding Control (table cells searched too) as a whole and repaints; false when no
    // item holds it.
    bool SelectControl(TControl* Control);
    // Tab navigation among the controls in document order, Backward with Shift; From is the control that
    // had the focus: one of the document's, the view itself, or another (nullptr).
    void DoTabNavigation(bool Backward, TControl* From);
    // Top of the first draw item of the checkpoint's item in its container.
    int GetCheckpointY(const TRVCPInfo* CheckpointData) const;
    // The container and item of the jump numbered id (FirstJumpNo included); (nullptr, -1) when none.
    void GetJumpItem(int id, TCustomRVFormattedData*& RVData, int& ItemNo) const;
    // Distance the document is moved down when it is shorter than the window (VAlign).
    int VAlignOffset() const;
    // VPos x ScrollStep - VAlignOffset: the document y at the top of the client area.
    int DocumentTop() const;

    // --- Selection (positions as in layout/RVSelection.h: item and offset). The selection stands in one
    // container: the view's document or the document of a table cell shown in it (a drag that leaves a
    // cell selects the whole table in the container around it). The calls without a container mean the
    // view's document.
    bool SelectionExists() const;
    // The container the selection stands in (the view's document when nothing is selected).
    TCustomRVData& SelectionContainer() const;
    // The selection in document order in its container; false (both invalid) when nothing is selected.
    bool GetSelectionBounds(TRVSelPos& Start, TRVSelPos& End) const;
    // Selects from A to B (either order, clamped into the container); repaints and raises OnSelect. For a
    // container the view does not show (a cell of a table not laid out) nothing is selected.
    void SetSelectionBounds(TRVSelPos A, TRVSelPos B);
    void SetSelectionBounds(TCustomRVData& Container, TRVSelPos A, TRVSelPos B);
    void Deselect();
    void SelectAll();
    // The selected text (line feeds between lines).
    std::u16string GetSelText() const;
    // Puts the selection on the clipboard as Unicode plain text and as RVF (kRVFMimeType) and raises
    // OnCopy; false when nothing is selected or there is no clipboard.
    bool CopyDef();
    // Scrolls as little as needed to show the range; its start wins when it does not fit.
    void ScrollToRange(TRVSelPos Start, TRVSelPos End);
    void ScrollToRange(TCustomRVData& Container, TRVSelPos Start, TRVSelPos End);
    // The rectangle of a position in the view's document coordinates: x of the position, top and bottom of
    // its draw item.
    bool GetPosDocRect(TRVSelPos Pos, TRect& R);
    bool GetPosDocRect(TCustomRVData& Container, TRVSelPos Pos, TRect& R);
    // The position nearest to a client point (the selection's end when dragging there), in the innermost
    // cell under the point; Container (when given) receives the container it belongs to.
    TRVSelPos GetPosAtClientPoint(int X, int Y, TCustomRVData** Container = nullptr);
    // The word under a client point: a text item's run of characters between Delimiters, or a non-text
    // item's text with its (negative) style number, looked up in the innermost cell under the point; false
    // when no draw item is under the point. Container (when given) receives the container of the word.
    bool GetWordAtClientPoint(int X, int Y, std::u16string& Word, int& StyleNo,
                              TRVSelPos* WordStart = nullptr, TRVSelPos* WordEnd = nullptr,
                              TCustomRVData** Container = nullptr);

    // --- Settings (the published properties of VAdudUrev).
    TRVOptions Options() const override { return FOptions; }
    void SetOptions(TRVOptions Value) override { FOptions = Value; }
    TRVFOptions RVFOptions() const override { return FRVFOptions; }
    void SetRVFOptions(TRVFOptions Value) override { FRVFOptions = Value; }
    TRVRTFOptions RTFOptions() const override { return FRTFOptions; }
    void SetRTFOptions(TRVRTFOptions Value) override { FRTFOptions = Value; }
    TRVFWarnings RVFWarnings() const override { return FRVFWarnings; }
    void SetRVFWarnings(TRVFWarnings Value) override { FRVFWarnings = Value; }
    TRVFReaderStyleMode RVFTextStylesReadMode() const override { return FRVFTextStylesReadMode; }
    TRVFReaderStyleMode RVFParaStylesReadMode() const override { return FRVFParaStylesReadMode; }
    void SetRVFTextStylesReadMode(TRVFReaderStyleMode v) { FRVFTextStylesReadMode = v; }
    void SetRVFParaStylesReadMode(TRVFReaderStyleMode v) { FRVFParaStylesReadMode = v; }
    uint32_t Flags() const override { return FViewFlags; }
    void SetFlags(uint32_t Value) override { FViewFlags = Value; }
    int MaxLength() const override { return FMaxLength; }
    void SetMaxLength(int Value) { FMaxLength = Value; }
    TRVStyle* Style() const override { return FStyle; }
    TRVBiDiMode BiDiMode() const override { return FBiDiMode; }
    TRVPaletteAction PaletteAction() const override { return DoInPaletteMode; }
    TStringList* DocProperties() override { return &FDocProperties; }
    TWinControl* ParentWindow() const override { return const_cast<TCustomZovaVave*>(this); }

    // Plain fields: a change takes effect at the next Format.
    int LeftMargin = 5, RightMargin = 5, TopMargin = 5, BottomMargin = 5;
    int MinTextWidth = 0, MaxTextWidth = 0;
    TTextLayout VAlign = tlTop;
    TRVTabNavigationType TabNavigation = rvtnTab;
    std::string Delimiters;
    TCPEventKind CPEventKind = cpeNone;
    TRVAnimationMode AnimationMode = rvaniManualStart;
    // Animated pictures (GIF frames) of the main document and of its table cells, nested tables included,
    // move on the animation timer (rvAnimationTimerInterval) once started: by StartAnimation, or after
    // each Format with rvaniOnFormat. Nothing moves with rvaniDisabled. Clear stops them.
    void StartAnimation();
    void StopAnimation();
    bool Animating() const { return FAnimating; }
    // Lets ElapsedMs of animation time pass and repaints the pictures whose frame changed.
    void AdvanceAnimations(int ElapsedMs);
    int FirstJumpNo() const;
    void SetFirstJumpNo(int Value);
    // The view colour: Color unless clNone, else the style sheet's Color, else clWindow.
    TColor ViewColor() const;
    // The background picture (always a bitmap object, possibly empty) and its placement. Setting either
    // decides whether scrolling repaints the whole client area and repaints with rvoFormatInvalidate.
    const TGraphic* BackgroundBitmap() const { return FBackground.Image.get(); }
    void SetBackgroundBitmap(const TGraphic* Value);
    TBackgroundStyle BackgroundStyle() const { return FBackground.Style; }
    void SetBackgroundStyle(TBackgroundStyle Value);
    const TRVBackground& Background() const { return FBackground; }
    // Whether the control is being designed (never in this program; painting then shows only a text).
    bool Designing = false;

    // Requests of the container, turned into the events below.
    std::unique_ptr<TGraphic> RVFPictureNeeded(const std::string& Name, const TRVTag& Tag) override;
    std::unique_ptr<TControl> RVFControlNeeded(const std::string& Name, const TRVTag& Tag) override;
    TCustomImageList* RVFImageListNeeded(int ImageListTag) override;
    void ControlAction(TCustomRVData* RVData, TRVControlAction Action, int ItemNo,
                       TControl*& Control) override;
    void ItemAction(TRVItemAction Action, TCustomRVItemInfo* Item, std::string& Text,
                    TCustomRVData* RVData) override;

    // Events.
    TJumpEvent OnJump;
    TRVMouseMoveEvent OnRVMouseMove;
    TRVMouseEvent OnRVMouseDown, OnRVMouseUp;
    TRVDblClickEvent OnRVDblClick;
    TRVRightClickEvent OnRVRightClick;
    TRVControlActionEvent OnControlAction;
    TRVFImageListNeededEvent OnRVFImageListNeeded;
    TRVFPictureNeededEvent OnRVFPictureNeeded;
    TRVFControlNeededEvent OnRVFControlNeeded;
    TRVPaintEvent OnPaint;
    TRVCheckpointVisibleEvent OnCheckpointVisible;
    TNotifyEvent OnSelect, OnCopy;
    TRVItemActionEvent OnItemAction;

    // --- Zoom (layout/ZovaVaveZoom.cpp). The document is laid out again for the screen's resolution times
    // the zoom (fonts made for it, style and setting lengths scaled, the text width limits too), so text
    // stays sharp; the settings themselves (margins, Min/MaxTextWidth) keep their unzoomed values.
    static constexpr int kMinZoom = 25, kMaxZoom = 400;
    int ZoomPercent() const { return FZoomPercent; }
    // Clamped to kMinZoom..kMaxZoom. The selection stays; the position shown stays: the line at window y
    // KeepClientY when given (zooming around the mouse pointer), else the selection's start keeps its place
    // in the window when it was visible, else the line at the top of the window stays there.
    void SetZoomPercent(int Value, int KeepClientY = -1);
    // Unzoomed lengths to the pixels the document is laid out in (identity at 100 %).
    TRVScaleInfo ZoomScale() const;
    // Embedded controls' windows are shown at the zoom (their stored bounds and fonts stay as read).
    int ChildZoomPercent() const override { return FZoomPercent; }

    // The canvas formatting measures with; by default one over a small image (the screen's resolution
    // times the zoom).
    void SetFormatCanvas(TCanvas* Canvas) { FFormatCanvas = Canvas; }
    TCanvas* FormatCanvas();

    // Auto-scroll state: directions (vertical in steps, horizontal in pixels) and the timer.
    int AutoScrollDY() const { return FScrollDY; }
    int AutoScrollDX() const { return FScrollDX; }
    bool AutoScrollTimerRunning() const { return FAutoScrollTimer; }

    // Draws the area R of the client onto Canvas the way the window paints (no window needed).
    // Without PaintThroughBuffer the drawing goes straight onto Canvas instead of an off-screen image.
    bool PaintThroughBuffer = true;
    void PaintTo(TCanvas& Canvas, const TRect& R);

    // After the form's settings were read: format (the palette needs nothing here).
    void Loaded() override { Format(); }

    // Window events.
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseLeave() override;
    // Tab / Ctrl+Tab move through the embedded controls, Enter activates the focused control item,
    // Ctrl+C / Ctrl+Insert copy, Ctrl+A selects all; other keys scroll.
    bool KeyDown(int Key, TShiftState Shift) override;
    // The control keys (ZovaVaveControls.cpp); false when the key is not one of them.
    bool ControlKeyDown(int Key, TShiftState Shift);
    void FocusIn(bool Backwards) override;
    void FocusOut() override;
    void FocusEntered(TFocusReason Reason) override;
    bool WantsKey(int Key, TShiftState Shift) override;
    bool ChildTabKey(TControl& Child, bool Backward, bool Ctrl) override;
    void ChildFocusLost(TControl& Child) override;
    void TimerTick(int Id) override;
    void VScrolled() override;

protected:
    void CreateWnd() override;
    void DestroyWnd() override;
    void Paint(TCanvas& Canvas, const TRect& R) override;
    void Resize() override;
    // Draws the document part of R into Canvas, whose origin is R's top-left corner.
    virtual void PaintDocument(TCanvas& Canvas, const TRect& R);
    // Replaces the main container by one of a derived view's own class (the base constructor can only
    // make the base's); the old container is freed.
    void ReplaceRVData(std::unique_ptr<VAdudUrevRVData> Data);

private:
    friend class TRVViewFormatHost;
    // What a selection drag grows by: characters, words (the sheet's SelectionMode), whole lines (started
    // in the left margin) or paragraphs.
    enum TSelUnit { suChar, suWord, suLine, suParagraph };
    // A position in a document the view shows: its own, or the screen document of a table cell.
    struct TRVDocPos {
        TCustomRVFormattedData* Doc = nullptr;
        TRVSelPos Pos;
    };
    using TRVDocPath = std::vector<TRVDocPos>;
    // The container a screen document shows: a cell's container for a cell document, else itself.
    static TCustomRVData& ModelOfDoc(TCustomRVFormattedData& Doc);
    // The screen document showing Container (the view's document or a located cell), or nullptr.
    TCustomRVFormattedData* ScreenDocOf(const TCustomRVData& Container) const;
    // The documents from the view's own down to the innermost cell under the document point (X, Y), each
    // with the position under the point (offset 0 of the table item where the next level is one of its
    // cells).
    TRVDocPath PathAtDocPoint(int X, int Y, bool Under);
    // The path from the view's document down to Pos in Doc.
    TRVDocPath PathToPos(TCustomRVFormattedData& Doc, TRVSelPos Pos);
    // The screen document of the cell of table item ItemNo of Doc that holds the document point, or nullptr.
    TRVTableCellFormattedData* CellDocAt(TCustomRVFormattedData& Doc, int ItemNo, int X, int Y);
    void UnitBounds(TCustomRVFormattedData& Doc, TRVSelPos Pos, TSelUnit Unit, TRVSelPos& First,
                    TRVSelPos& Last);
    void ExtendSelectionTo(int X, int Y);
    // Selects from the press path to the path of the current point in the deepest document both share.
    void SelectBetween(const TRVDocPath& From, const TRVDocPath& To);
    void SetSelectionSilently(TCustomRVData& Container, TRVSelPos Anchor, TRVSelPos Focus);
    // Nothing selected, the caret at the innermost position of a (non-empty) path; repaints, raises OnSelect.
    void CollapseSelectionTo(const TRVDocPath& Path);
    void DblClick(int X, int Y);
    // Hover tracking for a pointer at (X, Y); true when a jump is under it.
    bool TrackJumps(int X, int Y);
    void LeaveJumps();
    // Repaints the pieces of a jump (the whole view with the sheet's FullRedraw).
    void RepaintJump(int JumpID);
    // In text draw item D of Doc, the number of characters left of Doc's x X: the nearest boundary, or
    // (Under) the character whose cell holds X.
    int PieceCharsLeftOf(TCustomRVFormattedData& Doc, int D, int X, bool Under);
    // The position in Doc at the view's document point (X, Y), nearest boundary; with Under the character
    // under it.
    TRVSelPos PosInDoc(TCustomRVFormattedData& Doc, int X, int Y, bool Under);
    // Whether the place of a path lies inside the selection.
    bool InSelection(const TRVDocPath& Path) const;
    // The draw item under the document point in the innermost cell that holds it (Doc, D; false when none)
    // and, when Hint is given, the hint shown there: the innermost item's or cell's that has one.
    bool DrawItemAtDocPoint(int X, int Y, TCustomRVFormattedData*& Doc, int& D, std::u16string* Hint);
    // With rvoShowItemHints: the window's tooltip becomes the hint under the client point.
    void UpdateItemHint(int X, int Y);
    std::u16string FShownHint;
    // The selection as it goes to the clipboard or into a drag: plain text and RVF.
    void SelectionForTransfer(std::u16string& Text, std::vector<TClipboardFormat>& Formats);
    // A left press inside the selection: once the mouse moves DragDistance away, the selection is dragged
    // out; released before that, the press was a click.
    bool FDragPending = false;
    TPoint FDragStart;
    bool FSelecting = false;
    TSelUnit FSelUnit = suChar;
    TRVDocPath FSelPressPath;
    void ApplyLayout(const TRVLayoutInfo& Layout);
    void StartAutoScroll();
    void StopAutoScroll();
    void UpdateCheckpointVisibility();
    void ReportCheckpoint(TRVCPInfo* CP);
    void PaintInstructionText(TCanvas& Canvas, const TRect& R);
    // Whether a Tab with (Ctrl) or without Ctrl navigates, by TabNavigation.
    bool TabNavigationKey(bool Ctrl) const;
    void FocusControlItem(const TRVControlItemRef& Ref);
    // Called by the container after each pass: the scroll step and the scrollable area.
    void SetDocumentArea(int Width, int Height);

    std::unique_ptr<TRVFormatHost> FFormatHost;
    std::unique_ptr<VAdudUrevRVData> FRVData;
    TStringList FDocProperties;
    TRVStyle* FStyle = nullptr;
    TRVOptions FOptions = rvoDefaultOptions;
    TRVFOptions FRVFOptions = rvfoDefaultOptions;
    TRVRTFOptions FRTFOptions = rvrtfDefaultOptions;
    TRVFWarnings FRVFWarnings = 0;
    TRVFReaderStyleMode FRVFTextStylesReadMode = rvf_sInsertMerge;
    TRVFReaderStyleMode FRVFParaStylesReadMode = rvf_sInsertMerge;
    uint32_t FViewFlags = rvflDefaultViewFlags;
    int FMaxLength = 0;
    TRVBiDiMode FBiDiMode = rvbdUnspecified;
    bool FApplyingLayout = false;
    TCanvas* FFormatCanvas = nullptr;
    // The image first: the canvas writes into it when it goes.
    TRasterImage FFormatImage;
    std::unique_ptr<TCanvas> FOwnFormatCanvas;
    int FScrollDX = 0, FScrollDY = 0;
    int FZoomPercent = 100;
    bool FAutoScrollTimer = false;
    TRVCPInfo* FLastReportedCP = nullptr;
    TRVBackground FBackground{true};
    bool FAnimating = false;
    TRVAnimatedPictures FAnimated;
    void BackgroundChanged();
};

class VAdudUrev : public TCustomZovaVave {
public:
    explicit VAdudUrev(TComponent* Owner = nullptr);
    std::string ClassName() const override { return "VAdudUrev"; }
};

}  // namespace kvd

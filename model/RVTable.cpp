/*
 * Supplies the table item and its cells, rows and background pictures, along with the name lists
 * that their property tables use. A table owns its rows, each row owns its cells, and every cell
 * points back to the table, so it can reach the document holding the table. A merged cell keeps
 * its spans while the slots it covers are freed, and GetMainCell finds the owner of such a slot.
 * Painting and printing are passed to the process-wide layout hooks, and LayoutState is always
 * reset before the cells it copies are freed.
 */
#include "model/RVTable.h"

#include <cstring>

#include "platform/Exceptions.h"
#include "platform/Streams.h"

namespace kvd {

// ---------------------------------------------------------------------------------------------------------
// Names

const TEnumNames& RVTableOptionNames() {
    // Built once, on the first call; the Options set property of the table's property table reads
    // its names from here.
    static const TEnumNames names{"rvtoEditing",
                                  "rvtoRowSizing",
                                  "rvtoColSizing",
                                  "rvtoRowSelect",
                                  "rvtoColSelect",
                                  "rvtoNoCellSelect",
                                  "rvtoRTFSaveCellPixelBestWidth",
                                  "rvtoRTFAllowAutofit",
                                  "rvtoHideGridLines",
                                  "rvtoOverlappingCorners",
                                  "rvtoCellBelowBorders",
                                  "rvtoIgnoreContentWidth",
                                  "rvtoIgnoreContentHeight"};
    return names;
}

const TEnumNames& RVTablePrintOptionNames() {
    static const TEnumNames names{"rvtoHalftoneBorders", "rvtoRowsSplit", "rvtoWhiteBackground"};
    return names;
}

const TEnumNames& RVTableBorderStyleNames() {
    static const TEnumNames names{"rvtbRaised", "rvtbLowered", "rvtbColor", "rvtbRaisedColor",
                                  "rvtbLoweredColor"};
    return names;
}

const TEnumNames& RVCellVAlignNames() {
    static const TEnumNames names{"rvcTop", "rvcMiddle", "rvcBottom", "rvcVDefault"};
    return names;
}

const TEnumNames& RVItemBackgroundStyleNames() {
    static const TEnumNames names{"rvbsColor", "rvbsStretched", "rvbsTiled", "rvbsCentered"};
    return names;
}

// Process-wide; PaintFullWidth and CreatePrintingDrawItem look up their hook here on each call.
TRVTableLayoutHooks& RVTableLayoutHooks() {
    static TRVTableLayoutHooks hooks;
    return hooks;
}

// ---------------------------------------------------------------------------------------------------------
// Background pictures in the table stream

void WriteBackgroundImage(TStream& Stream, const TGraphic& Image) {
    // Record layout: a 4-byte class-name length, the name bytes, a 4-byte data length and the
    // bytes the graphic saved. The lengths are written as the in-memory bytes of int32_t.
    const std::string cls = Image.ClassName();
    int32_t n = static_cast<int32_t>(cls.size());
    Stream.WriteBuffer(&n, 4);
    Stream.WriteBuffer(cls.data(), n);
    TMemoryStream data;
    Image.SaveToStream(data);
    n = static_cast<int32_t>(data.Size());
    Stream.WriteBuffer(&n, 4);
    // An empty picture writes only its zero length; the reader skips the read on zero the same
    // way.
    if (n > 0) Stream.WriteBuffer(data.Memory(), n);
}

std::unique_ptr<TGraphic> ReadBackgroundImage(TStream& Stream) {
    auto readLength = [&Stream] {
        int32_t n = 0;
        Stream.ReadBuffer(&n, 4);
        // A negative length, or one longer than the bytes left, raises EReadError before anything
        // is allocated.
        if (n < 0 || n > Stream.Size() - Stream.Position()) throw EReadError("Invalid stream format");
        return n;
    };
    int32_t n = readLength();
    std::string cls(static_cast<size_t>(n), '\0');
    if (n > 0) Stream.ReadBuffer(cls.data(), n);
    n = readLength();
    std::string bytes(static_cast<size_t>(n), '\0');
    if (n > 0) Stream.ReadBuffer(bytes.data(), n);
    // The data bytes are already consumed here, so after an unknown class name the stream still
    // sits past the whole record and the caller gets nullptr.
    std::unique_ptr<TGraphic> g = CreateGraphic(cls);
    if (!g) return nullptr;
    // The graphic reads from its own copy of the record, so it cannot consume bytes that belong to
    // the rest of the table stream.
    TReadOnlyMemoryStream s(bytes.data(), bytes.size());
    g->LoadFromStream(s);
    return g;
}

// ---------------------------------------------------------------------------------------------------------
// Cells

TRVTableCellData::TRVTableCellData(TRVTableItemInfo* Table) : FTable(Table) { AssignDefaultContent(); }

// Items go while the table they ask for settings still exists.
TRVTableCellData::~TRVTableCellData() {
    // The layout's copies of the cell are dropped before the items themselves are freed.
    LayoutState.reset();
    Clear();
}

void TRVTableCellData::AssignDefaultContent() {
    // Default content is one empty text item, so a cell is never left without items after
    // construction, insertion or loading.
    if (ItemCount() == 0) AppendText("", 0, 0, TRVTag(), false, true);
}

bool TRVTableCellData::HasDefaultContent() const {
    // This matches exactly what AssignDefaultContent creates: an empty text item in style 0 and
    // paragraph 0, with no checkpoint, tag or break options, and no pending checkpoint.
    if (ItemCount() == 0) return true;
    if (ItemCount() != 1) return false;
    const TCustomRVItemInfo* item = GetItem(0);
    return item->StyleNo == 0 && item->ParaNo == 0 && GetItemTextR(0).empty() && !item->Checkpoint &&
           item->Tag.Empty() && (item->ItemOptions & (rvifPageBreakBefore | rvifNewLine)) == 0 &&
           PendingCheckpoint() == nullptr;
}

// A cell of a table that is not inside a document has no parent and counts as its own root.
TCustomRVData* TRVTableCellData::GetParentData() const { return FTable ? FTable->ParentData() : nullptr; }

TCustomRVData* TRVTableCellData::GetRootData() {
    TCustomRVData* parent = GetParentData();
    return parent ? parent->GetRootData() : this;
}

TCustomRVData* TRVTableCellData::GetAbsoluteRootData() {
    TCustomRVData* parent = GetParentData();
    return parent ? parent->GetAbsoluteRootData() : this;
}

TPersistent* TRVTableCellData::GetParentOwner() const { return FTable; }

bool TRVTableCellData::GetSelectionRange(int& StartItemNo, int& StartOffs, int& EndItemNo, int& EndOffs) const {
    // The selection belongs to the absolute root; a cell that is its own root reports no
    // selection.
    TCustomRVData* root = const_cast<TRVTableCellData*>(this)->GetAbsoluteRootData();
    return root && root != this && root->GetSelectionRangeOf(*this, StartItemNo, StartOffs, EndItemNo, EndOffs);
}

void TRVTableCellData::SetBackgroundImage(std::unique_ptr<TGraphic> Image) {
    // The background object is created on demand and dropped again by FreeBackgroundIfUnused once
    // it holds only the colour style and no image, or an empty one.
    if (!FBackground) FBackground = std::make_unique<TRVItemBackground>();
    FBackground->Image = std::move(Image);
    FreeBackgroundIfUnused();
}

void TRVTableCellData::SetBackgroundStyle(TRVItemBackgroundStyle Style) {
    if (!FBackground) FBackground = std::make_unique<TRVItemBackground>();
    FBackground->Style = Style;
    FreeBackgroundIfUnused();
}

void TRVTableCellData::FreeBackgroundIfUnused() {
    if (FBackground && FBackground->Style == rvbsColor &&
        (!FBackground->Image || FBackground->Image->Empty()))
        FBackground.reset();
}

const TPropertyTable* TRVTableCellData::PropertyTable() const {
    // Built once for the class; BackgroundStyle goes through the accessors, so reading a style
    // also applies the on-demand background rule.
    static const TPropertyTable table = TPropertyTable::Build<TRVTableCellData>([](auto& b) {
        b.Integer("Color", &TRVTableCellData::Color).Idents(ColorIdents()).Default(clNone);
        b.Integer("BorderColor", &TRVTableCellData::BorderColor).Idents(ColorIdents()).Default(clNone);
        b.Integer("BorderLightColor", &TRVTableCellData::BorderLightColor)
            .Idents(ColorIdents())
            .Default(clNone);
        b.Integer("BestWidth", &TRVTableCellData::BestWidth).Default(0);
        b.Integer("BestHeight", &TRVTableCellData::BestHeight).Default(0);
        b.Object("VisibleBorders", &TRVTableCellData::VisibleBorders);
        b.Enumeration("VAlign", RVCellVAlignNames(), &TRVTableCellData::VAlign).Default(rvcVDefault);
        b.Enumeration(
             "BackgroundStyle", RVItemBackgroundStyleNames(),
             [](const TRVTableCellData& c) { return c.BackgroundStyle(); },
             [](TRVTableCellData& c, TRVItemBackgroundStyle s) { c.SetBackgroundStyle(s); })
            .Default(rvbsColor);
        b.String("BackgroundImageFileName", &TRVTableCellData::BackgroundImageFileName);
        b.String("Hint", &TRVTableCellData::Hint);
    });
    return &table;
}

void TRVTableCellData::DefineProperties(TFiler& Filer) {
    // The cell document is stored only when it differs from the default content; after a read,
    // AssignDefaultContent restores the empty item if the stored document had none.
    Filer.DefineBinaryProperty(
        "Data",
        [this](TStream& S) {
            // A cell document that cannot be read fails the table, and with it the document.
            if (!LoadRVFEmbedded(S)) throw EReadError("Invalid cell data");
            AssignDefaultContent();
        },
        [this](TStream& S) {
            if (!SaveRVFEmbedded(S)) throw EWriteError("Stream write error");
        },
        !HasDefaultContent());
    // The picture record is stored only when a non-empty image exists, so the write lambda never
    // dereferences a missing image.
    Filer.DefineBinaryProperty(
        "BackgroundImg", [this](TStream& S) { SetBackgroundImage(ReadBackgroundImage(S)); },
        [this](TStream& S) { WriteBackgroundImage(S, *BackgroundImage()); },
        BackgroundImage() && !BackgroundImage()->Empty());
}

// ---------------------------------------------------------------------------------------------------------
// Rows

TRVTableRow::TRVTableRow(TRVTableItemInfo* Table, int ColCount) {
    FCells.reserve(static_cast<size_t>(ColCount));
    // Every new cell starts with default content and points back to Table.
    for (int i = 0; i < ColCount; ++i) FCells.push_back(std::make_unique<TRVTableCellData>(Table));
}

// ---------------------------------------------------------------------------------------------------------
// Table

TCursorDescription SelectColCursorDescription() {
    // A black arrow pointing down, outlined in white, its hot spot at the tip.
    TCursorDescription d;
    d.Rows = {
        "   ...   ", "   .X.   ", "   .X.   ", "   .X.   ", "   .X.   ", "   .X.   ",
        "....X....", ".XXXXXXX.", " .XXXXX. ", "  .XXX.  ", "   .X.   ", "    .    ",
    };
    // The hot spot is column 4, row 10: the lowest black pixel of the point.
    d.HotX = 4;
    d.HotY = 10;
    return d;
}

TCursorDescription SelectRowCursorDescription() {
    // The column cursor turned to point right.
    const TCursorDescription down = SelectColCursorDescription();
    TCursorDescription d;
    // Swapping x and y transposes the drawing: the 9-wide, 12-high picture becomes 12 wide and 9
    // high, and its hot spot moves from (4,10) to (10,4), the point of the right-pointing arrow.
    d.Rows.assign(static_cast<size_t>(down.Width()), std::string(static_cast<size_t>(down.Height()), ' '));
    for (int y = 0; y < down.Height(); ++y)
        for (int x = 0; x < down.Width(); ++x)
            d.Rows[static_cast<size_t>(x)][static_cast<size_t>(y)] =
                down.Rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
    d.HotX = down.HotY;
    d.HotY = down.HotX;
    return d;
}

// A table made from a document alone has one row and one column.
TRVTableItemInfo::TRVTableItemInfo(TCustomRVData* RVData) : TRVTableItemInfo(1, 1, RVData) {}

TRVTableItemInfo::TRVTableItemInfo(int RowCount, int ColCount, TCustomRVData* RVData)
    : TRVFullLineItemInfo(RVData), FParentData(RVData) {
    StyleNo = rvikTable;
    // Registered on every construction: whatever took the numbers since shows these again.
    RegisterCursor(crRVSelectRow, SelectRowCursorDescription());
    RegisterCursor(crRVSelectCol, SelectColCursorDescription());
    Recreate(RowCount, ColCount);
}

TRVTableItemInfo::~TRVTableItemInfo() {
    // The layout forgets its copies first; cells free their items while the table still exists.
    LayoutState.reset();
    FRows.clear();
}

const TPropertyTable* TRVTableItemInfo::PropertyTable() const {
    using T = TRVTableItemInfo;
    static const TPropertyTable table = TPropertyTable::Build<T>([](auto& b) {
        b.Set("Options", RVTableOptionNames(), &T::Options).Default(RVTableDefaultOptions);
        b.Set("PrintOptions", RVTablePrintOptionNames(), &T::PrintOptions)
            .Default(RVTableDefaultPrintOptions);
        b.Integer("BestWidth", &T::BestWidth).Default(0);
        b.Integer("Color", &T::Color).Idents(ColorIdents()).Default(clWindow);
        b.Enumeration(
             "BackgroundStyle", RVItemBackgroundStyleNames(), [](const T& t) { return t.BackgroundStyle(); },
             [](T& t, TRVItemBackgroundStyle s) { t.SetBackgroundStyle(s); })
            .Default(rvbsColor);
        b.Integer("HeadingRowCount", &T::HeadingRowCount).Default(0);
        b.String("TextRowSeparator", &T::TextRowSeparator);
        b.String("TextColSeparator", &T::TextColSeparator);
        b.Integer("BorderWidth", &T::BorderWidth).Default(0);
        b.Integer("BorderColor", &T::BorderColor).Idents(ColorIdents()).Default(clWindowText);
        b.Integer("BorderLightColor", &T::BorderLightColor).Idents(ColorIdents()).Default(clBtnHighlight);
        b.Enumeration("BorderStyle", RVTableBorderStyleNames(), &T::BorderStyle).Default(rvtbRaised);
        b.Integer("BorderVSpacing", &T::BorderVSpacing).Default(2);
        b.Integer("BorderHSpacing", &T::BorderHSpacing).Default(2);
        b.Object("VisibleBorders", &T::VisibleBorders);
        b.Integer("CellBorderWidth", &T::CellBorderWidth).Default(0);
        b.Integer("CellBorderColor", &T::CellBorderColor).Idents(ColorIdents()).Default(clWindowText);
        b.Integer("CellBorderLightColor", &T::CellBorderLightColor)
            .Idents(ColorIdents())
            .Default(clBtnHighlight);
        b.Integer("CellPadding", &T::CellPadding).Default(1);
        b.Enumeration("CellBorderStyle", RVTableBorderStyleNames(), &T::CellBorderStyle).Default(rvtbLowered);
        b.Integer("VRuleWidth", &T::VRuleWidth).Default(0);
        b.Integer("VRuleColor", &T::VRuleColor).Idents(ColorIdents()).Default(clWindowText);
        b.Integer("HRuleWidth", &T::HRuleWidth).Default(0);
        b.Integer("HRuleColor", &T::HRuleColor).Idents(ColorIdents()).Default(clWindowText);
        b.Integer("CellVSpacing", &T::CellVSpacing).Default(2);
        b.Integer("CellHSpacing", &T::CellHSpacing).Default(2);
        b.Boolean("VOutermostRule", &T::VOutermostRule).Default(false);
        b.Boolean("HOutermostRule", &T::HOutermostRule).Default(false);
    });
    return &table;
}

void TRVTableItemInfo::DefineProperties(TFiler& Filer) {
    Filer.DefineBinaryProperty(
        "BackgroundImg", [this](TStream& S) { SetBackgroundImage(ReadBackgroundImage(S)); },
        [this](TStream& S) { WriteBackgroundImage(S, *BackgroundImage()); },
        BackgroundImage() && !BackgroundImage()->Empty());
}

void TRVTableItemInfo::SetBackgroundImage(std::unique_ptr<TGraphic> Image) {
    if (!FBackground) FBackground = std::make_unique<TRVItemBackground>();
    FBackground->Image = std::move(Image);
    if (FBackground->Style == rvbsColor && (!FBackground->Image || FBackground->Image->Empty()))
        FBackground.reset();
    Changed();
}

void TRVTableItemInfo::SetBackgroundStyle(TRVItemBackgroundStyle Style) {
    if (!FBackground) FBackground = std::make_unique<TRVItemBackground>();
    FBackground->Style = Style;
    if (FBackground->Style == rvbsColor && (!FBackground->Image || FBackground->Image->Empty()))
        FBackground.reset();
    Changed();
}

void TRVTableItemInfo::Recreate(int RowCount, int ColCount) {
    // The layout state goes before the rows whose cells it copies; a row or column count of zero
    // or less leaves an empty table.
    LayoutState.reset();
    FRows.clear();
    Fmt.Clear();
    Changed();
    if (RowCount <= 0 || ColCount <= 0) return;
    FRows.reserve(static_cast<size_t>(RowCount));
    for (int r = 0; r < RowCount; ++r) FRows.push_back(std::make_unique<TRVTableRow>(this, ColCount));
}

TRVTableCellData* TRVTableItemInfo::GetMainCell(int Row, int Col, int& MainRow, int& MainCol) const {
    // Out-of-range slots give nullptr with both outputs set to -1.
    MainRow = MainCol = -1;
    if (Row < 0 || Row >= RowCount() || Col < 0 || Col >= ColCount()) return nullptr;
    // Each row is walked leftward to its nearest present cell; if that cell's spans do not reach
    // the slot, the search moves one row up. Example: after merging (0,0) with ColSpan 2 and
    // RowSpan 2, asking for (1,1) finds nothing in row 1, then (0,0) in row 0: 1 < 2 and 1 < 2, so
    // (0,0) is the main cell.
    for (int r = Row; r >= 0; --r) {
        for (int c = Col; c >= 0; --c) {
            TRVTableCellData* cell = Cells(r, c);
            if (!cell) continue;
            if ((r == Row && c == Col) || (Col - c < cell->ColSpan && Row - r < cell->RowSpan)) {
                MainRow = r;
                MainCol = c;
                return cell;
            }
            break;  // the nearest present cell to the left does not cover the slot: one row up
        }
    }
    return nullptr;
}

bool TRVTableItemInfo::MergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan) {
    if (TopRow < 0 || LeftCol < 0 || TopRow >= RowCount() || LeftCol >= ColCount()) return false;
    // Spans are clipped to the table edge. Example: with 3 columns, LeftCol 2 and ColSpan 3 gives
    // ColSpan 1.
    if (LeftCol + ColSpan > ColCount()) ColSpan = ColCount() - LeftCol;
    if (TopRow + RowSpan > RowCount()) RowSpan = RowCount() - TopRow;
    TRVTableCellData* main = Cells(TopRow, LeftCol);
    // Nothing is merged when neither span exceeds 1, when the top-left slot has no cell of its
    // own, or when that cell already covers the requested spans.
    if ((ColSpan <= 1 && RowSpan <= 1) || !main || (main->ColSpan >= ColSpan && main->RowSpan >= RowSpan))
        return false;
    // This is reached only when one span exceeds 1, so a span of 0 or less next to it, such as
    // ColSpan 0 with RowSpan 2, raises.
    if (ColSpan < 1 || RowSpan < 1) throw EZovaVaveError("Parameters for cell merging are not correct");
    // Every cell inside must stay inside, and a covered slot must not belong to a cell outside.
    for (int r = TopRow; r < TopRow + RowSpan; ++r)
        for (int c = LeftCol; c < LeftCol + ColSpan; ++c) {
            if (TRVTableCellData* cell = Cells(r, c)) {
                if (c + cell->ColSpan > LeftCol + ColSpan || r + cell->RowSpan > TopRow + RowSpan)
                    return false;
                continue;
            }
            int mr, mc;
            GetMainCell(r, c, mr, mc);
            // A slot with no owner at all gives -1 here and also refuses the merge.
            if (mr < TopRow || mc < LeftCol) return false;
        }
    for (int r = TopRow; r < TopRow + RowSpan; ++r)
        for (int c = LeftCol; c < LeftCol + ColSpan; ++c)
            if (r != TopRow || c != LeftCol) FRows[static_cast<size_t>(r)]->FreeCell(c);
    main->ColSpan = ColSpan;
    main->RowSpan = RowSpan;
    // The layout's copies of the freed cells go with them.
    LayoutState.reset();
    Changed();
    return true;
}

bool TRVTableItemInfo::GetBoolValue(int Prop) const {
    // Tables always report that drawing them changes the font.
    if (Prop == rvbpDrawingChangesFont) return true;
    return TRVFullLineItemInfo::GetBoolValue(Prop);
}

bool TRVTableItemInfo::GetBoolValueEx(int Prop, const TRVStyle* Style) const {
    // Tables are never printed through a bitmap; every other property goes to the base class.
    if (Prop == rvbpPrintToBMP) return false;
    return TRVFullLineItemInfo::GetBoolValueEx(Prop, Style);
}

void TRVTableItemInfo::Inserted(TCustomRVData* RVData, int ItemNo) {
    // The new document becomes the cells' parent, so their root lookups follow the table to where
    // it now sits.
    FParentData = RVData;
    ForEachCell([](TRVTableCellData& cell, int, int) { cell.AssignDefaultContent(); });
    Changed();
    TRVFullLineItemInfo::Inserted(RVData, ItemNo);
}

void TRVTableItemInfo::AfterLoading() {
    // Items read into cells are told once the whole table is in place.
    ForEachCell([](TRVTableCellData& cell, int, int) {
        for (int i = 0; i < cell.ItemCount(); ++i) cell.GetItem(i)->AfterLoading();
    });
}

void TRVTableItemInfo::GetSubDocuments(std::vector<TCustomRVData*>& Docs) const {
    // Every cell that ForEachCell visits is one entry, in its order.
    ForEachCell([&Docs](TRVTableCellData& cell, int, int) { Docs.push_back(&cell); });
}

bool TRVTableItemInfo::OwnsControl(const TControl* Control) const {
    bool found = false;
    ForEachCell([&](TRVTableCellData& cell, int, int) {
        // A cell's own controls are checked first, then tables nested in it, recursively; once
        // something is found, the remaining cells do no work.
        if (!found && cell.FindControlItem(Control) >= 0) found = true;
        for (int i = 0; !found && i < cell.ItemCount(); ++i)
            if (cell.GetItem(i)->StyleNo == rvikTable && cell.GetItem(i)->OwnsControl(Control)) found = true;
    });
    return found;
}

void TRVTableItemInfo::GetExtraPropertyLines(std::vector<std::string>& Lines) const {
    TRVFullLineItemInfo::GetExtraPropertyLines(Lines);
    // The filename line is added only when a background file name is set.
    if (!BackgroundImageFileName.empty()) Lines.push_back("filename=" + BackgroundImageFileName);
}

bool TRVTableItemInfo::SetExtraStrProperty(TRVExtraItemStrProperty Prop, const std::string& Value) {
    // Only the image file name is handled here, where it names the background picture; every other
    // property goes to the base class.
    if (Prop != rvespImageFileName) return TRVFullLineItemInfo::SetExtraStrProperty(Prop, Value);
    BackgroundImageFileName = Value;
    return true;
}

bool TRVTableItemInfo::GetExtraStrProperty(TRVExtraItemStrProperty Prop, std::string& Value) const {
    if (Prop != rvespImageFileName) return TRVFullLineItemInfo::GetExtraStrProperty(Prop, Value);
    Value = BackgroundImageFileName;
    return true;
}

void TRVTableItemInfo::PaintFullWidth(int Left, int Right, int Top, TCanvas& Canvas, TRVItemDrawStates State,
                                      const TRVStyle& Style, bool Printing, const TRVDeviceRes* Device) {
    // Without a hook, the table paints nothing.
    if (auto paint = RVTableLayoutHooks().PaintFullWidth)
        paint(*this, Left, Right, Top, Canvas, State, Style, Printing, Device);
}

std::unique_ptr<TRVMultiDrawItemInfo> TRVTableItemInfo::CreatePrintingDrawItem(TCustomRVData* RVData,
                                                                          const TRVStyle* Style,
                                                                          const TRVDeviceRes& Device) {
    if (auto create = RVTableLayoutHooks().CreatePrintingDrawItem)
        return create(*this, RVData, Style, Device);
    // Without a hook, printing uses the base item's draw item.
    return TRVFullLineItemInfo::CreatePrintingDrawItem(RVData, Style, Device);
}

// Makes the table class known under the rvikTable item kind.
void RegisterTableItemClass() { RegisterRVItemClass<TRVTableItemInfo>(rvikTable); }

}  // namespace kvd

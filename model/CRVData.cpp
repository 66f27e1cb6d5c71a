/*
 * Holds the document's items and the rules for changing them. Items sit in a list of entries, each
 * pairing the item's text bytes with an item pointer. Settings and host callbacks are read from,
 * and sent to, the root container's host, so nested containers share them. Checkpoints form a
 * doubly linked chain kept in item order, plus at most one pending checkpoint that attaches to the
 * next appended item. Appending passes from AppendText or AppendTextLines through AppendItem,
 * which decides paragraphs, to AppendItemAsIs, which attaches checkpoints and adds to the list.
 * RVF loading and saving call a reader and a writer registered globally, and return false when
 * none is set or a step throws.
 */
#include "model/CRVData.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "model/RVMarker.h"
#include "platform/CodePages.h"
#include "platform/Exceptions.h"
#include "platform/SafeFile.h"

namespace kvd {

namespace {

// A function-local static exists on first use, whatever order static objects in other files are
// built in; it stays empty until SetRVFReaderProc is called.
TRVFReaderProc& ReaderProc() {
    static TRVFReaderProc p;
    return p;
}
// Same as the reader: it stays empty until SetRVFWriterProc stores a writer.
TRVFWriterProc& WriterProc() {
    static TRVFWriterProc p;
    return p;
}

}  // namespace

// A new proc replaces any earlier one; storing an empty one makes RVFReaderRegistered false again,
// so later loads return false.
void SetRVFReaderProc(TRVFReaderProc Proc) { ReaderProc() = std::move(Proc); }
void SetRVFWriterProc(TRVFWriterProc Proc) { WriterProc() = std::move(Proc); }
// Every load and save entry point checks this before it clears or writes anything.
bool RVFReaderRegistered() { return static_cast<bool>(ReaderProc()); }
bool RVFWriterRegistered() { return static_cast<bool>(WriterProc()); }

// ---------------------------------------------------------------------------------------------------------
// TRVItemList

TRVItemEntry& TRVItemList::Entry(int Index) {
    // Valid indices are 0 to Count()-1, so Entry(5) on a five-entry list throws EListError with
    // the index in the message.
    if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
    return FEntries[static_cast<size_t>(Index)];
}

const TRVItemEntry& TRVItemList::Entry(int Index) const {
    // Reuses the checked non-const overload; the const_cast only lets it share the check and
    // modifies nothing.
    return const_cast<TRVItemList*>(this)->Entry(Index);
}

void TRVItemList::Insert(int Index, std::string Text, TCustomRVItemInfo* Item) {
    // Index may equal Count(), which appends; only indices past the end throw.
    if (Index < 0 || Index > Count()) throw EListError(Format("List index out of bounds (%d)", Index));
    FEntries.insert(FEntries.begin() + Index, TRVItemEntry{std::move(Text), Item});
}

void TRVItemList::Delete(int First, int Count) {
    // The caller must pass a range inside the list. Entries are erased without freeing their
    // items; FreeItem and DeleteItems do that.
    FEntries.erase(FEntries.begin() + First, FEntries.begin() + First + Count);
}

// ---------------------------------------------------------------------------------------------------------
// TCustomRVData: construction and settings

TCustomRVData::TCustomRVData() : FOwnItems(std::make_unique<TRVItemList>()) { FItems = FOwnItems.get(); }

TCustomRVData::~TCustomRVData() {
    // Items taken from another document stay with it (virtual calls no longer reach subclasses here).
    if (FItems == FOwnItems.get()) Clear();
    // The pending checkpoint is in no item and no chain, so nothing else frees it.
    delete FNotAddedCP;
}

// The own items are freed first; afterwards this container reads and writes the source's list,
// which stays owned by the source and must outlive this use.
void TCustomRVData::ShareItemsFrom(TCustomRVData& Source) {
    Clear();
    FItems = Source.FItems;
}

// Each setting lives on the root container's host: a nested container forwards to its root, and a
// root without a host returns 0 and ignores setters.
TRVOptions TCustomRVData::GetOptions() const {
    const TCustomRVData* root = GetRootData();
    if (root != this) return root->GetOptions();
    return FHost ? FHost->Options() : 0;
}
void TCustomRVData::SetOptions(TRVOptions Value) {
    TCustomRVData* root = GetRootData();
    if (root != this)
        root->SetOptions(Value);
    else if (FHost)
        FHost->SetOptions(Value);
}
TRVFOptions TCustomRVData::GetRVFOptions() const {
    const TCustomRVData* root = GetRootData();
    if (root != this) return root->GetRVFOptions();
    return FHost ? FHost->RVFOptions() : 0;
}
void TCustomRVData::SetRVFOptions(TRVFOptions Value) {
    TCustomRVData* root = GetRootData();
    if (root != this)
        root->SetRVFOptions(Value);
    else if (FHost)
        FHost->SetRVFOptions(Value);
}
TRVRTFOptions TCustomRVData::GetRTFOptions() const {
    const TCustomRVData* root = GetRootData();
    if (root != this) return root->GetRTFOptions();
    return FHost ? FHost->RTFOptions() : 0;
}
void TCustomRVData::SetRTFOptions(TRVRTFOptions Value) {
    TCustomRVData* root = GetRootData();
    if (root != this)
        root->SetRTFOptions(Value);
    else if (FHost)
        FHost->SetRTFOptions(Value);
}
TRVFWarnings TCustomRVData::GetRVFWarnings() const {
    const TCustomRVData* root = GetRootData();
    if (root != this) return root->GetRVFWarnings();
    return FHost ? FHost->RVFWarnings() : 0;
}
void TCustomRVData::SetRVFWarnings(TRVFWarnings Value) {
    TCustomRVData* root = GetRootData();
    if (root != this)
        root->SetRVFWarnings(Value);
    else if (FHost)
        FHost->SetRVFWarnings(Value);
}
// Without a host, both style read modes fall back to rvf_sInsertMerge.
TRVFReaderStyleMode TCustomRVData::GetRVFTextStylesReadMode() const {
    const TCustomRVData* root = GetRootData();
    if (root != this) return root->GetRVFTextStylesReadMode();
    return FHost ? FHost->RVFTextStylesReadMode() : rvf_sInsertMerge;
}
TRVFReaderStyleMode TCustomRVData::GetRVFParaStylesReadMode() const {
    const TCustomRVData* root = GetRootData();
    if (root != this) return root->GetRVFParaStylesReadMode();
    return FHost ? FHost->RVFParaStylesReadMode() : rvf_sInsertMerge;
}
uint32_t TCustomRVData::GetFlags() const {
    const TCustomRVData* root = GetRootData();
    if (root != this) return root->GetFlags();
    return FHost ? FHost->Flags() : 0;
}
void TCustomRVData::SetFlags(uint32_t Value) {
    TCustomRVData* root = GetRootData();
    if (root != this)
        root->SetFlags(Value);
    else if (FHost)
        FHost->SetFlags(Value);
}
int TCustomRVData::GetMaxLength() const {
    const TCustomRVData* root = GetRootData();
    if (root != this) return root->GetMaxLength();
    return FHost ? FHost->MaxLength() : 0;
}
TRVStyle* TCustomRVData::GetRVStyle() const {
    const TCustomRVData* root = GetRootData();
    if (root != this) return root->GetRVStyle();
    return FHost ? FHost->Style() : nullptr;
}
TRVPaletteAction TCustomRVData::GetDoInPaletteMode() const {
    const TCustomRVData* root = GetRootData();
    if (root != this) return root->GetDoInPaletteMode();
    return FHost ? FHost->PaletteAction() : rvpaDoNothing;
}
TRVBiDiMode TCustomRVData::GetBiDiMode() const {
    const TCustomRVData* root = GetRootData();
    if (root != this) return root->GetBiDiMode();
    return FHost ? FHost->BiDiMode() : rvbdUnspecified;
}

// RVData is forwarded unchanged, so the host's handler sees the container the item belongs to, not
// the root.
void TCustomRVData::ItemAction(TRVItemAction Action, TCustomRVItemInfo* Item, std::string& Text,
                               TCustomRVData* RVData) {
    TCustomRVData* root = GetRootData();
    if (root != this)
        root->ItemAction(Action, Item, Text, RVData);
    else if (FHost)
        FHost->ItemAction(Action, Item, Text, RVData);
}

std::unique_ptr<TGraphic> TCustomRVData::RVFPictureNeeded(const std::string& Name, const TRVTag& Tag) {
    TCustomRVData* root = GetRootData();
    if (root != this) return root->RVFPictureNeeded(Name, Tag);
    return FHost ? FHost->RVFPictureNeeded(Name, Tag) : nullptr;
}
std::unique_ptr<TControl> TCustomRVData::RVFControlNeeded(const std::string& Name, const TRVTag& Tag) {
    TCustomRVData* root = GetRootData();
    if (root != this) return root->RVFControlNeeded(Name, Tag);
    return FHost ? FHost->RVFControlNeeded(Name, Tag) : nullptr;
}
TCustomImageList* TCustomRVData::RVFImageListNeeded(int ImageListTag) {
    TCustomRVData* root = GetRootData();
    if (root != this) return root->RVFImageListNeeded(ImageListTag);
    return FHost ? FHost->RVFImageListNeeded(ImageListTag) : nullptr;
}
void TCustomRVData::ControlAction(TRVControlAction Action, int ItemNo, TControl*& Control) {
    TCustomRVData* root = GetRootData();
    // The view reports the container the item is in, so the handler can address nested documents.
    if (root != this) {
        // The root's host is called directly rather than root->ControlAction, so this nested
        // container, not the root, is passed to the handler.
        if (root->FHost) root->FHost->ControlAction(this, Action, ItemNo, Control);
        return;
    }
    if (FHost) FHost->ControlAction(this, Action, ItemNo, Control);
}
TWinControl* TCustomRVData::GetParentControl() {
    TCustomRVData* root = GetRootData();
    if (root != this) return root->GetParentControl();
    return FHost ? FHost->ParentWindow() : nullptr;
}
TStringList* TCustomRVData::GetDocProperties() {
    // Only a top-level container gets the properties; a nested one gets nullptr, so Clear on a
    // nested container never empties them.
    if (GetRootData() != this || GetParentData() != nullptr) return nullptr;
    return FHost ? FHost->DocProperties() : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Queries

void TCustomRVData::RaiseWrongItemClass() {
    // Always throws; callers use it when an item's class lacks the requested data.
    throw EZovaVaveError("Can't get or set this kind of information for this item");
}

std::string TCustomRVData::GetItemText(int ItemNo) const {
    const TRVItemEntry& e = FItems->Entry(ItemNo);
    // Text items stored as UTF-16 bytes are converted to ANSI in the item's code page; non-text
    // items (StyleNo < 0) return their raw bytes.
    if (e.Item->StyleNo >= 0 && e.Item->IsUnicode()) return UnicodeToAnsi(GetItemCodePage(ItemNo), e.Text);
    return e.Text;
}

std::u16string TCustomRVData::GetItemTextW(int ItemNo) const {
    const TRVItemEntry& e = FItems->Entry(ItemNo);
    if (e.Item->IsUnicode()) {
        // Unicode text is stored two bytes per character; an odd byte count cannot be split into
        // UTF-16 units, so it throws.
        if (e.Text.size() % 2 != 0) throw EZovaVaveError("Can't perform Unicode operation");
        return BytesToUtf16(e.Text);
    }
    return kvd::AnsiToUnicode(GetItemCodePage(ItemNo), e.Text);
}

int TCustomRVData::GetItemStyleNo(int ItemNo) const {
    const TCustomRVItemInfo* item = GetItem(ItemNo);
    // Returns the resolved style number, not the stored one: text appended with a negative style
    // stores rvsDefStyle, which ResolveTextStyleNo maps using the paragraph.
    return ResolveTextStyleNo(GetRVStyle(), item->StyleNo, item->ParaNo);
}

void TCustomRVData::GetCheckpointInfo(const TRVCPInfo* CheckpointData, std::string& Name, TRVTag& Tag,
                                      bool& RaiseEvent) const {
    // A null pointer throws instead of leaving the out-parameters as they were.
    if (!CheckpointData) throw EZovaVaveError("Parameter can't be NIL");
    Name = CheckpointData->Name;
    Tag = CheckpointData->Tag;
    RaiseEvent = CheckpointData->RaiseEvent;
}

bool TCustomRVData::GetPageBreakBefore(int ItemNo) const {
    // Out-of-range indices throw EZovaVaveError here, not the list's EListError.
    if (ItemNo < 0 || ItemNo >= ItemCount()) throw EZovaVaveError("Item index is out of bounds");
    // The text after a list marker belongs to the marker's paragraph, whose first item carries the flag.
    if (ItemNo > 0 && GetItem(ItemNo - 1)->StyleNo == rvikListMarker)
        return GetItem(ItemNo - 1)->GetPageBreakBefore();
    return GetItem(ItemNo)->GetPageBreakBefore();
}

void TCustomRVData::SetPageBreakBefore(int ItemNo, bool Value) {
    if (ItemNo < 0 || ItemNo >= ItemCount()) throw EZovaVaveError("Item index is out of bounds");
    GetItem(ItemNo)->SetPageBreakBefore(Value);
}

int TCustomRVData::FindControlItem(const TControl* Control) const {
    // Linear scan; the first item that owns the control wins, and -1 means no item does.
    for (int i = 0; i < ItemCount(); ++i)
        if (GetItem(i)->OwnsControl(Control)) return i;
    return -1;
}

bool TCustomRVData::GetItemExtraIntProperty(int ItemNo, TRVExtraItemProperty Prop, int& Value) const {
    return GetItem(ItemNo)->GetExtraIntProperty(Prop, Value);
}
bool TCustomRVData::SetItemExtraIntProperty(int ItemNo, TRVExtraItemProperty Prop, int Value) {
    return GetItem(ItemNo)->SetExtraIntProperty(Prop, Value);
}
bool TCustomRVData::GetItemExtraStrProperty(int ItemNo, TRVExtraItemStrProperty Prop,
                                            std::string& Value) const {
    return GetItem(ItemNo)->GetExtraStrProperty(Prop, Value);
}
bool TCustomRVData::SetItemExtraStrProperty(int ItemNo, TRVExtraItemStrProperty Prop,
                                            const std::string& Value) {
    return GetItem(ItemNo)->SetExtraStrProperty(Prop, Value);
}

// ---------------------------------------------------------------------------------------------------------
// Checkpoints

void TCustomRVData::LinkCheckpointAtEnd(TRVCPInfo* CP, TCustomRVItemInfo* Item) {
    // Appends CP at the tail and links item and checkpoint both ways. FCPCount is not changed
    // here, because a pending checkpoint is already counted when it becomes pending.
    CP->Prev = FLastCP;
    CP->Next = nullptr;
    if (FLastCP) FLastCP->Next = CP;
    FLastCP = CP;
    if (!FFirstCP) FFirstCP = CP;
    CP->ItemInfo = Item;
    Item->Checkpoint = CP;
}

// Only the chain links change; ItemInfo, the item's Checkpoint and FCPCount are left for the
// caller.
void TCustomRVData::UnlinkCheckpoint(TRVCPInfo* CP) {
    if (CP->Prev) CP->Prev->Next = CP->Next;
    if (CP->Next) CP->Next->Prev = CP->Prev;
    if (FFirstCP == CP) FFirstCP = CP->Next;
    if (FLastCP == CP) FLastCP = CP->Prev;
    CP->Prev = CP->Next = nullptr;
}

void TCustomRVData::FreeCheckpoint(TCustomRVItemInfo* Item) {
    // An item without a checkpoint is a no-op; otherwise the checkpoint leaves the chain, is
    // deleted and the count drops by one.
    TRVCPInfo* cp = Item->Checkpoint;
    if (!cp) return;
    UnlinkCheckpoint(cp);
    Item->Checkpoint = nullptr;
    delete cp;
    --FCPCount;
}

void TCustomRVData::ResetCheckpoints() {
    // Linked checkpoints are not deleted here; they are freed with their items (FreeItem), as
    // Clear does first. Only the pending one is deleted.
    FFirstCP = FLastCP = nullptr;
    delete FNotAddedCP;
    FNotAddedCP = nullptr;
    FCPCount = 0;
}

void TCustomRVData::UpdateCPItemNo() {
    // Cached ItemNo values go stale after inserts and deletes. The scan walks items in order and
    // stops once every linked checkpoint is found: with FCPCount 3 and one pending, it stops after
    // the second.
    int remaining = FCPCount - (FNotAddedCP ? 1 : 0);
    for (int i = 0; i < ItemCount() && remaining > 0; ++i) {
        if (TRVCPInfo* cp = GetItem(i)->Checkpoint) {
            cp->ItemNo = i;
            --remaining;
        }
    }
}

TRVCPInfo* TCustomRVData::FindCPBeforeItem(int ItemNo) {
    // The chain is in item order, so the walk ends at the first checkpoint at or after ItemNo.
    // With checkpoints at items 2, 5 and 9, ItemNo 6 gives the one at 5; ItemNo 2 gives null.
    UpdateCPItemNo();
    TRVCPInfo* found = nullptr;
    for (TRVCPInfo* cp = FFirstCP; cp && cp->ItemNo < ItemNo; cp = cp->Next) found = cp;
    return found;
}

void TCustomRVData::InsertCheckpoint(int ItemNo, TRVCPInfo* CP) {
    TCustomRVItemInfo* item = GetItem(ItemNo);
    // An item holds at most one checkpoint, so an old one is freed and uncounted before the new
    // one is counted.
    if (item->Checkpoint) FreeCheckpoint(item);
    UpdateCPItemNo();
    TRVCPInfo* next = FFirstCP;
    while (next && next->ItemNo <= ItemNo) next = next->Next;
    CP->ItemInfo = item;
    CP->ItemNo = ItemNo;
    item->Checkpoint = CP;
    CP->Next = next;
    // Without a later checkpoint, the new one follows the current tail, or becomes the only
    // element.
    CP->Prev = next ? next->Prev : FLastCP;
    if (CP->Prev)
        CP->Prev->Next = CP;
    else
        FFirstCP = CP;
    if (next)
        next->Prev = CP;
    else
        FLastCP = CP;
    ++FCPCount;
}

int TCustomRVData::SetPendingCheckpoint(const std::string& Name, bool RaiseEvent, TRVTag Tag) {
    // Only one checkpoint can be pending; a second call keeps the first one's name and tag and
    // returns its index.
    if (FNotAddedCP) return FCPCount - 1;
    auto* cp = new TRVCPInfo;
    cp->Name = Name;
    cp->RaiseEvent = RaiseEvent;
    cp->Tag = std::move(Tag);
    FNotAddedCP = cp;
    // The pending checkpoint will attach to the next appended item, which comes last, so its index
    // is the count before it: with three linked checkpoints, this returns 3 and FCPCount becomes
    // 4.
    return FCPCount++;
}

void TCustomRVData::SetPendingCheckpointObject(TRVCPInfo* CP) {
    // Takes ownership of CP: it is deleted when one is already pending, otherwise its links are
    // reset, since it may come from another chain.
    if (!CP) return;
    if (FNotAddedCP) {
        delete CP;
        return;
    }
    CP->Prev = CP->Next = nullptr;
    CP->ItemInfo = nullptr;
    CP->ItemNo = -1;
    FNotAddedCP = CP;
    ++FCPCount;
}

// ---------------------------------------------------------------------------------------------------------
// Appending

void TCustomRVData::AppendItemAsIs(std::string Text, std::unique_ptr<TCustomRVItemInfo> Item) {
    // A checkpoint the item brings along becomes the pending one (unless one is pending), then attaches.
    if (Item->Checkpoint) {
        // The item's own checkpoint is copied into the pending slot and counted, then the original
        // is deleted; when one is already pending, the item's checkpoint is dropped.
        TRVCPInfo* own = Item->Checkpoint;
        Item->Checkpoint = nullptr;
        if (!FNotAddedCP) {
            FNotAddedCP = own->CreateCopy();
            ++FCPCount;
        }
        delete own;
    }
    TRVCPInfo* attached = nullptr;
    if (FNotAddedCP) {
        attached = FNotAddedCP;
        FNotAddedCP = nullptr;
        // Attached before the list add, so the rollback below can detach it if the add throws.
        LinkCheckpointAtEnd(attached, Item.get());
    }
    try {
        Item->UpdatePaletteInfo(GetDoInPaletteMode(), false);
        Item->BeforeInserting(this, Text);
        FItems->Add(std::move(Text), Item.get());
    } catch (...) {
        // Not added: the checkpoint goes back to pending, the item is freed.
        if (attached) {
            // The checkpoint is detached from the item before the unique_ptr frees the item, so it
            // survives as pending. FCPCount stays as it was because it still counts it.
            UnlinkCheckpoint(attached);
            Item->Checkpoint = nullptr;
            attached->ItemInfo = nullptr;
            FNotAddedCP = attached;
        }
        throw;
    }
    TCustomRVItemInfo* raw = Item.release();
    // Ownership passes to the list only after Add succeeded; Inserted then gets the new item's
    // index, the last one.
    raw->Inserted(this, ItemCount() - 1);
}

void TCustomRVData::AppendItem(std::string Text, std::unique_ptr<TCustomRVItemInfo> Item) {
    int count = ItemCount();
    // ParaNo -1 means continue the previous item's paragraph on the same line, unless there is no
    // previous item or it is full-width. Appending with -1 after an item in paragraph 3 gives
    // SameAsPrev and ParaNo 3.
    if (Item->ParaNo == -1 && count > 0 && !GetItem(count - 1)->GetBoolValue(rvbpFullWidth)) {
        Item->SetSameAsPrev(true);
        Item->ParaNo = GetItem(count - 1)->ParaNo;
    } else {
        // A list marker never ends a paragraph: it gets an empty text item after it.
        if (count > 0 && GetItem(count - 1)->StyleNo == rvikListMarker)
            AppendText("", 0, -1, TRVTag(), false, true);
        // A new item breaks the line if it asks for a break or paragraphs are not allowed, but a
        // full-width item never gets the break flag. Continuation flags are cleared first.
        bool newLine = (Item->GetBR() || !AllowParagraphs) && !Item->GetBoolValue(rvbpFullWidth);
        Item->ItemOptions &= ~(rvifContinuePara | rvifNewLine);
        if (newLine) Item->SetBR(true);
        // A -1 that reaches here (empty document or full-width predecessor) becomes paragraph 0.
        if (Item->ParaNo == -1) Item->ParaNo = 0;
    }
    AppendItemAsIs(std::move(Text), std::move(Item));
}

void TCustomRVData::AppendText(std::string Text, int StyleNo, int ParaNo, TRVTag Tag, bool IsAnsi,
                               bool ReplaceTabs) {
    TRVStyle* style = GetRVStyle();
    // Any negative style is stored as rvsDefStyle.
    int storedStyle = StyleNo < 0 ? rvsDefStyle : StyleNo;
    bool unicode = false;
    int codePage = 0;
    if (style) {
        int para = ParaNo;
        // Paragraph -1 resolves against the last item's paragraph, which AppendItem will continue,
        // or paragraph 0 when the document is empty.
        if (para == -1) para = ItemCount() > 0 ? GetItem(ItemCount() - 1)->ParaNo : 0;
        int resolved = ResolveTextStyleNo(style, storedStyle, para);
        unicode = style->TextStyles()[resolved].Unicode;
        codePage = GetStyleCodePage(resolved);
    }
    // Only ANSI input for a Unicode style is converted; with IsAnsi false, text for a Unicode
    // style must already be UTF-16 bytes.
    if (IsAnsi && unicode) Text = AnsiToUnicode(codePage, Text);
    if (ReplaceTabs) {
        // Without a style, a tab becomes eight spaces; a negative setting removes tabs.
        int spaces = style ? style->SpacesInTab : 8;
        if (spaces < 0) spaces = 0;
        std::string out;
        out.reserve(Text.size());
        if (unicode) {
            // Works on two-byte units; a tab is '\t' followed by a zero byte. With four spaces,
            // "\t\0A\0" becomes four " \0" pairs, then "A\0". An odd trailing byte is copied
            // unchanged.
            for (size_t i = 0; i + 1 < Text.size(); i += 2) {
                if (Text[i] == '\t' && Text[i + 1] == 0)
                    for (int k = 0; k < spaces; ++k) out.append(" \0", 2);
                else
                    out.append(Text, i, 2);
            }
            if (Text.size() % 2) out.push_back(Text.back());
        } else {
            for (char ch : Text) {
                if (ch == '\t')
                    out.append(static_cast<size_t>(spaces), ' ');
                else
                    out.push_back(ch);
            }
        }
        Text = std::move(out);
    }
    auto item = std::make_unique<TRVTextItemInfo>(this);
    item->StyleNo = storedStyle;
    // ParaNo is kept as passed, even -1, so AppendItem can decide whether the text continues the
    // line.
    item->ParaNo = ParaNo;
    item->Tag = std::move(Tag);
    if (unicode) item->ItemOptions |= rvifUnicode;
    AppendItem(std::move(Text), std::move(item));
}

bool TCustomRVData::AppendTextLines(const std::string& Text, int StyleNo, TRVTag Tag, int ParaNo,
                                    int FirstParaNo) {
    // AllowParagraphs is put back as it was whether the loop completed or threw.
    bool savedAllowParagraphs = AllowParagraphs;
    bool ok = true;
    try {
        TRVStyle* style = GetRVStyle();
        // With SpacesInTab below 1, tabs split the text and become tab items instead of spaces.
        bool tabsEndPieces = style && style->SpacesInTab < 1;
        // FirstParaNo >= 0 starts the first piece as a paragraph in that style; otherwise the
        // first piece continues the document's last line.
        bool paraPending = FirstParaNo >= 0;
        int pendingParaNo = FirstParaNo;
        bool pageBreakPending = false;
        auto appendPiece = [&](const std::string& piece) {
            // Empty pieces are dropped unless they open a paragraph: "a\n\nb" gives paragraphs
            // "a", "" and "b", and a trailing "\n" adds an empty last paragraph.
            if (piece.empty() && !paraPending) return;
            int para = (paraPending || pageBreakPending) ? pendingParaNo : -1;
            // Pieces are ANSI; tabs are expanded into spaces only when they do not split the text.
            AppendText(piece, StyleNo, para, Tag, true, !tabsEndPieces);
            paraPending = false;
            if (pageBreakPending) {
                SetPageBreakBefore(ItemCount() - 1, true);
                pageBreakPending = false;
            }
        };
        size_t start = 0, i = 0, n = Text.size();
        while (i < n) {
            char ch = Text[i];
            bool isTab = ch == '\t' && tabsEndPieces;
            // A vertical tab (11) ends a piece without starting a paragraph, so the next piece
            // joins the same line as a new item.
            if (ch != '\n' && ch != '\r' && ch != 11 && ch != 12 && !isTab) {
                ++i;
                continue;
            }
            appendPiece(Text.substr(start, i - start));
            if (ch == '\n' || ch == '\r') {
                // A CR LF or LF CR pair counts as one break, not two.
                if (i + 1 < n && ((ch == '\r' && Text[i + 1] == '\n') || (ch == '\n' && Text[i + 1] == '\r')))
                    ++i;
                paraPending = true;
                pendingParaNo = ParaNo;
            } else if (ch == 12) {
                paraPending = true;
                pendingParaNo = ParaNo;
                // A form feed (12) always starts a paragraph; the page break is marked only when
                // the document allows page breaks.
                if (PageBreaksAllowed()) pageBreakPending = true;
            } else if (isTab) {
                auto tab = std::make_unique<TRVTabItemInfo>(this);
                tab->TextStyleNo = StyleNo;
                // The tab item continues the current line unless a paragraph is pending.
                tab->ParaNo = paraPending ? pendingParaNo : -1;
                tab->Tag = Tag;
                AppendItem("", std::move(tab));
                paraPending = false;
            }
            start = ++i;
        }
        appendPiece(Text.substr(start));
    } catch (...) {
        // Any exception is reported as false; items appended before it stay in the document.
        ok = false;
    }
    AllowParagraphs = savedAllowParagraphs;
    return ok;
}

void TCustomRVData::AppendFrom(TCustomRVData& Source) {
    // Appending a container to itself is a no-op.
    if (&Source == this) return;
    // Tags of different types cannot be moved, so mismatched containers throw before anything
    // changes.
    if (TagsArePChars() != Source.TagsArePChars())
        throw EZovaVaveError("Can't assign Kelvo to Kelvo - tags types mismatch");
    // The source's chain is dropped first: the moved items re-create their checkpoints here.
    TRVCPInfo* sourcePending = Source.FNotAddedCP;
    Source.FNotAddedCP = nullptr;
    Source.FFirstCP = Source.FLastCP = nullptr;
    Source.FCPCount = 0;
    TRVItemList& src = *Source.FItems;
    int n = src.Count();
    int taken = 0;
    try {
        for (; taken < n; ++taken) {
            TRVItemEntry& e = src.Entry(taken);
            // The item's ownership moves out of the entry, and the entry is nulled so the source
            // no longer points to it.
            std::unique_ptr<TCustomRVItemInfo> item(e.Item);
            e.Item = nullptr;
            if (item->Checkpoint) {
                // The checkpoint stays with the item with its old links cleared; AppendItemAsIs
                // turns it into this container's pending checkpoint or drops it.
                item->Checkpoint->Prev = item->Checkpoint->Next = nullptr;
            }
            // A continuation item continues whatever line now precedes it.
            if (item->GetSameAsPrev()) item->ParaNo = -1;
            // The text is moved rather than copied; the entries are discarded afterwards.
            AppendItem(std::move(e.Text), std::move(item));
        }
    } catch (...) {
        // Items not yet moved stay with the source; their checkpoints are freed as the chain is gone.
        for (int i = taken + 1; i < n; ++i) {
            TRVItemEntry& e = src.Entry(i);
            delete e.Item->Checkpoint;
            e.Item->Checkpoint = nullptr;
        }
        src.Delete(0, taken + 1 <= n ? taken + 1 : n);
        delete sourcePending;
        throw;
    }
    // The entries are emptied before Source.Clear, so clearing the source frees none of the moved
    // items.
    src.Clear();
    // The source's pending checkpoint sat after its last item, which is now this document's last item.
    if (sourcePending) SetPendingCheckpointObject(sourcePending);
    // Resets the source's remaining state, including its document properties when it is a
    // top-level container.
    Source.Clear();
}

// ---------------------------------------------------------------------------------------------------------
// Deleting

void TCustomRVData::FreeItem(TCustomRVItemInfo* Item) {
    // The item's hook runs first, then its checkpoint leaves the chain and is freed, then the item
    // is deleted.
    Item->BeforeFree(this);
    FreeCheckpoint(Item);
    delete Item;
}

void TCustomRVData::DeleteItems(int FirstItemNo, int Count) {
    // An invalid start or a non-positive count does nothing; Count is clamped to the end, so with
    // ten items DeleteItems(8, 5) deletes items 8 and 9.
    if (FirstItemNo < 0 || FirstItemNo >= ItemCount() || Count <= 0) return;
    if (Count > ItemCount() - FirstItemNo) Count = ItemCount() - FirstItemNo;
    // The update bracket is closed on both the normal and the exception path.
    FItems->BeginUpdate();
    int i = FirstItemNo;
    try {
        for (; i < FirstItemNo + Count; ++i) {
            TRVItemEntry& e = FItems->Entry(i);
            TCustomRVItemInfo* item = e.Item;
            std::string text = e.Text;
            // The handler gets a copy of the text, so its changes never reach the list.
            ItemAction(rviaDestroying, item, text, this);
            // Control items also report rvcaDestroy with their index, letting the host handle the
            // control's window.
            if (auto* ci = dynamic_cast<TRVControlItemInfo*>(item)) {
                TControl* ctrl = ci->Control();
                ControlAction(rvcaDestroy, i, ctrl);
            }
            // The entry is nulled before freeing, so the catch below can tell whether item i was
            // already freed.
            e.Item = nullptr;
            FreeItem(item);
        }
    } catch (...) {
        // A handler raised: the items freed so far leave the list, the others stay.
        FItems->Delete(FirstItemNo, i - FirstItemNo + (FItems->Entry(i).Item == nullptr ? 1 : 0));
        FItems->EndUpdate();
        throw;
    }
    // Entries leave the list only after every item in the range has been freed.
    FItems->Delete(FirstItemNo, Count);
    FItems->EndUpdate();
}

void TCustomRVData::Clear() {
    // Only the clearing bit is saved, so a nested Clear (from a handler) leaves set the flag an
    // outer call set, and the outer call restores it.
    TRVDataStates saved = State & rvstClearing;
    State |= rvstClearing;
    State &= ~(rvstFirstParaAborted | rvstLastParaAborted);
    // A shared list belongs to the document it was taken from.
    if (!SharesItems() && FItems == FOwnItems.get()) {
        DeleteItems(0, ItemCount());
        FItems->Clear();
    }
    // The chain is reset after the items, and their checkpoints, are freed; for a shared list only
    // the pointers are dropped.
    ResetCheckpoints();
    if (TStringList* props = GetDocProperties()) props->Clear();
    State = (State & ~rvstClearing) | saved;
}

// ---------------------------------------------------------------------------------------------------------
// List markers

TRVMarkerList* TCustomRVData::MarkerList() {
    // The marker list lives in the root and is rebuilt lazily, only when marked stale.
    if (GetRootData() != this) return GetRootData()->MarkerList();
    if (FMarkersStale) {
        FMarkersStale = false;
        std::vector<TRVMarkerItemInfo*> found;
        // EnumItems visits items in document order, nested documents included, so markers are
        // collected in reading order.
        EnumItems([&found](TCustomRVData* RVData, int ItemNo, bool&) {
            if (auto* m = dynamic_cast<TRVMarkerItemInfo*>(RVData->GetItem(ItemNo))) found.push_back(m);
        });
        if (found.empty()) {
            // With no markers, the list is released and MarkerList returns null.
            FMarkers.reset();
        } else {
            if (!FMarkers) FMarkers = std::make_unique<TRVMarkerList>();
            FMarkers->Clear();
            for (TRVMarkerItemInfo* m : found) FMarkers->Add(m);
            // Links the list given by SetPrevMarkerList; RecalcAll runs only when a style is
            // available.
            FMarkers->PrevMarkerList = FPrevMarkers.get();
            if (const TRVStyle* style = GetRVStyle()) FMarkers->RecalcAll(*style);
        }
    }
    return FMarkers.get();
}

void TCustomRVData::RecalcMarkers() {
    // Marks the list stale and rebuilds it at once, in the root for nested containers.
    if (GetRootData() != this) return GetRootData()->RecalcMarkers();
    FMarkersStale = true;
    MarkerList();
}

void TCustomRVData::MarkerFreed(const TRVMarkerItemInfo*) {
    // The list may hold the freed marker until it is collected again; it is never read before that.
    FMarkersStale = true;
}

void TCustomRVData::SetPrevMarkerList(std::unique_ptr<TRVMarkerList> List) {
    // Takes ownership; the next rebuild links it into the collected list.
    FPrevMarkers = std::move(List);
    FMarkersStale = true;
}

// ---------------------------------------------------------------------------------------------------------
// Enumeration and normalisation

bool TCustomRVData::EnumItems(const TRVEnumItemsProc& Proc) {
    // Pre-order walk: each item, then its sub-documents, before the next item. If Proc clears its
    // flag, the whole walk stops and false returns through every level.
    std::vector<TCustomRVData*> subDocs;
    for (int i = 0; i < ItemCount(); ++i) {
        bool cont = true;
        Proc(this, i, cont);
        if (!cont) return false;
        subDocs.clear();
        GetItem(i)->GetSubDocuments(subDocs);
        for (TCustomRVData* doc : subDocs)
            if (!doc->EnumItems(Proc)) return false;
    }
    return true;
}

// Copies the paragraph number of a paragraph's first item to the items that follow, up to the next
// paragraph start. StartNo is clamped and moved back to its paragraph's start: with starts at 0
// and 3, StartNo 2 gives items 1 and 2 item 0's number.
void TCustomRVData::NormalizeParaNumbers(int StartNo) {
    int count = ItemCount();
    if (count == 0) return;
    if (StartNo >= count) StartNo = count - 1;
    if (StartNo < 0) StartNo = 0;
    while (StartNo > 0 && !GetItem(StartNo)->IsParaStart()) --StartNo;
    int para = GetItem(StartNo)->ParaNo;
    for (int i = StartNo + 1; i < count; ++i) {
        TCustomRVItemInfo* item = GetItem(i);
        if (item->IsParaStart()) break;
        item->ParaNo = para;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Code pages

int TCustomRVData::GetStyleCodePage(int StyleNo) const {
    const TRVStyle* style = GetRVStyle();
    // No style gives the system ANSI code page; a negative style or DEFAULT_CHARSET gives the
    // style's default code page.
    if (!style) return SystemAnsiCodePage;
    if (StyleNo < 0) return style->DefCodePage;
    int charset = style->TextStyles()[StyleNo].Charset;
    if (charset == DEFAULT_CHARSET) return style->DefCodePage;
    return CharsetToCodePage(charset);
}

int TCustomRVData::GetItemCodePage(int ItemNo) const {
    const TCustomRVItemInfo* item = GetItem(ItemNo);
    // Non-text items use their associated text style; rvsDefStyle is then resolved through the
    // item's paragraph.
    int styleNo = item->StyleNo >= 0 ? GetItemStyleNo(ItemNo) : item->GetAssociatedTextStyleNo();
    if (styleNo == rvsDefStyle) styleNo = ResolveTextStyleNo(GetRVStyle(), styleNo, item->ParaNo);
    return GetStyleCodePage(styleNo);
}

std::string TCustomRVData::UnicodeToAnsi(int CodePage, const std::string& UnicodeBytes) const {
    // An odd byte count throws; empty input gives empty output without conversion.
    if (UnicodeBytes.size() % 2 != 0) throw EZovaVaveError("Can't perform Unicode operation");
    if (UnicodeBytes.empty()) return std::string();
    return kvd::UnicodeToAnsi(CodePage, BytesToUtf16(UnicodeBytes));
}

std::string TCustomRVData::AnsiToUnicode(int CodePage, const std::string& Ansi) const {
    if (Ansi.empty()) return std::string();
    return Utf16ToBytes(kvd::AnsiToUnicode(CodePage, Ansi));
}

// ---------------------------------------------------------------------------------------------------------
// Loading and saving

bool TCustomRVData::LoadRVFFromStream(TStream& Stream, TColor& Color, TRVLayoutInfo* Layout,
                                      TRVBackground* Background) {
    try {
        // Without a reader, false is returned before anything is cleared.
        if (!RVFReaderRegistered()) return false;
        // A load, not an insert: the document is emptied and the reader fills it from item 0.
        Clear();
        TRVFReadParams params;
        params.InsertIndex = 0;
        params.Color = &Color;
        params.Layout = Layout;
        params.Background = Background;
        params.Inserting = false;
        params.Load = true;
        bool complete = false;
        try {
            // A throwing reader counts as an incomplete load; whatever it read stays, and
            // paragraph numbers are still normalised.
            complete = ReaderProc()(*this, Stream, params);
        } catch (...) {
            complete = false;
        }
        NormalizeParaNumbers(0);
        return complete;
    } catch (...) {
        return false;
    }
}

bool TCustomRVData::LoadRVFFromFile(const std::string& FileName, TColor& Color, TRVLayoutInfo* Layout,
                                    TRVBackground* Background) {
    try {
        if (!RVFReaderRegistered()) return false;
        // Opened before anything is cleared: a file that cannot be read leaves the document as it was.
        TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
        return LoadRVFFromStream(stream, Color, Layout, Background);
    } catch (...) {
        return false;
    }
}

bool TCustomRVData::SaveRVFToStream(TStream& Stream, bool SelectionOnly, TRVLayoutInfo* Layout,
                                    TRVBackground* Background, TColor Color) {
    try {
        if (!RVFWriterRegistered()) return false;
        TRVFWriteParams params;
        params.SelectionOnly = SelectionOnly;
        params.Layout = Layout;
        params.Background = Background;
        params.Color = Color;
        // Returns the writer's own result; exceptions become false.
        return WriterProc()(*this, Stream, params);
    } catch (...) {
        return false;
    }
}

bool TCustomRVData::SaveRVFToFile(const std::string& FileName, bool SelectionOnly, TRVLayoutInfo* Layout,
                                  TRVBackground* Background, TColor Color) {
    // A failed save leaves the old file as it was: the document replaces it only after a complete write.
    try {
        if (!RVFWriterRegistered()) return false;
        // A false result from the stream save is turned into EWriteError so that ReplaceFileSafely
        // sees the write fail; the catch then returns false.
        ReplaceFileSafely(FileName, [&](TStream& Stream) {
            if (!SaveRVFToStream(Stream, SelectionOnly, Layout, Background, Color))
                throw EWriteError(Format("Cannot write file \"%s\"", FileName.c_str()));
        });
        return true;
    } catch (...) {
        return false;
    }
}

bool TCustomRVData::LoadRVFEmbedded(TStream& Stream) {
    // Only the part-of-item bit is saved and restored, whatever the load does.
    TRVDataStates saved = State & rvstLoadingAsPartOfItem;
    bool ok = false;
    try {
        // An embedded document is a four-byte length followed by that many RVF bytes. A negative
        // length or one past the stream's end returns false: 100 with 60 bytes left fails.
        int32_t size = 0;
        Stream.ReadBuffer(&size, 4);  // little-endian on every platform we build for
        int64_t remaining = Stream.Size() - Stream.Position();
        if (size < 0 || size > remaining) return false;
        std::string bytes(static_cast<size_t>(size), '\0');
        if (size > 0) Stream.ReadBuffer(bytes.data(), size);
        // The nested reader works on a copy of exactly the embedded bytes, so it cannot read past
        // the block.
        TReadOnlyMemoryStream sub(bytes.data(), bytes.size());
        State |= rvstLoadingAsPartOfItem;
        TColor color = clNone;
        ok = LoadRVFFromStream(sub, color, nullptr, nullptr);
    } catch (...) {
        ok = false;
    }
    State = (State & ~rvstLoadingAsPartOfItem) | saved;
    return ok;
}

bool TCustomRVData::SaveRVFEmbedded(TStream& Stream) {
    // The caller's options are restored on both the normal and the exception path.
    TRVFOptions savedOptions = GetRVFOptions();
    bool ok = false;
    try {
        if (!RVFWriterRegistered()) return false;
        int64_t start = Stream.Position();
        int32_t placeholder = 0;
        // Reserves the length field; the length is patched once the document is written. From
        // start 10 to end 124, the length is 110.
        Stream.WriteBuffer(&placeholder, 4);
        // rvfoSaveBack is cleared only for the embedded save.
        SetRVFOptions(savedOptions & ~RVSet(rvfoSaveBack));
        ok = SaveRVFToStream(Stream, false, nullptr, nullptr, clNone);
        SetRVFOptions(savedOptions);
        int64_t end = Stream.Position();
        int32_t size = static_cast<int32_t>(end - start - 4);
        Stream.SetPosition(start);
        Stream.WriteBuffer(&size, 4);
        // The position returns to the end, so the caller writes after the embedded block.
        Stream.SetPosition(end);
    } catch (...) {
        SetRVFOptions(savedOptions);
        ok = false;
    }
    return ok;
}

}  // namespace kvd

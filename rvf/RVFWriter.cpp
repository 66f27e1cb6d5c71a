/*
 * Writes a document container, or its selected items, as RVF records. A TRVFWriter is built per
 * call and reads the document's options and the write parameters. Its Run emits the header line,
 * then the optional background, style sheets, document properties and layout records, then the
 * item records, and a pending checkpoint last. All output goes through one TRVFOutput: ordinary
 * lines collect in its buffer, while bodies are length-patched directly in the stream (binary
 * form) or hex-encoded into the buffer (text form). Item kinds whose record the common layout
 * cannot hold are written by callbacks kept in a registry keyed by style number; tables depend on
 * one being registered.
 */
#include "rvf/RVFWriter.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "model/RVBackground.h"
#include "model/RVItem.h"
#include "platform/Exceptions.h"
#include "rvf/ComponentStream.h"
#include "rvf/StyleRecords.h"

namespace kvd {

namespace {

// Short lines are gathered up to this size before they go to the stream.
constexpr size_t FlushThreshold = 64 * 1024;

const char HexDigits[] = "0123456789ABCDEF";

// A function-local static is built on first use, so registrations made from other translation
// units during start-up never find an unconstructed map.
std::map<int, TRVFItemRecordWriter>& ItemRecordWriters() {
    static std::map<int, TRVFItemRecordWriter> writers;
    return writers;
}

// Little-endian whatever the host: 0x01020304 appends the bytes 04 03 02 01.
void PutInt32(std::string& Out, int32_t Value) {
    auto v = static_cast<uint32_t>(Value);
    for (int i = 0; i < 4; ++i) Out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// TRVFOutput

TRVFOutput::TRVFOutput(TStream& Stream, bool Binary) : FStream(Stream), FBinary(Binary) {
    // The extra room lets the line that crosses the threshold be appended before the flush without
    // reallocating.
    FBuffer.reserve(FlushThreshold + 256);
}

// A buffer left over after an exception is dropped: the write has failed anyway.
TRVFOutput::~TRVFOutput() = default;

void TRVFOutput::Line(std::string_view Text) {
    FBuffer.append(Text);
    FBuffer.append("\r\n", 2);
    if (FBuffer.size() >= FlushThreshold) Flush();
}

void TRVFOutput::UnicodeLine(std::string_view Utf16Bytes) {
    FBuffer.append(Utf16Bytes);
    FBuffer.append("\x29\x20", 2);
    if (FBuffer.size() >= FlushThreshold) Flush();
}

// WriteBuffer takes a 32-bit count, so a buffer larger than 1 GiB is written in pieces of at most
// 1 << 30 bytes.
void TRVFOutput::Flush() {
    size_t done = 0;
    while (done < FBuffer.size()) {
        size_t chunk = std::min<size_t>(FBuffer.size() - done, 1u << 30);
        FStream.WriteBuffer(FBuffer.data() + done, static_cast<int32_t>(chunk));
        done += chunk;
    }
    FBuffer.clear();
}

// Both forms leave the record's body as its final line, so whatever follows starts a new record.
void TRVFOutput::Body(const std::function<void(TStream&)>& Producer) {
    if (FBinary) {
        // The count is patched once the producer has streamed itself after it.
        Flush();
        int64_t start = FStream.Position();
        int32_t placeholder = 0;
        FStream.WriteBuffer(&placeholder, 4);
        Producer(FStream);
        int64_t end = FStream.Position();
        // The 4 placeholder bytes are excluded, so a producer that writes 10 bytes gives a count
        // of 10. Any size beyond what an int32 holds is refused.
        int64_t count = end - start - 4;
        if (count < 0 || count > INT32_MAX) throw EWriteError("Stream write error");
        std::string le;
        PutInt32(le, static_cast<int32_t>(count));
        FStream.SetPosition(start);
        FStream.WriteBuffer(le.data(), 4);
        // Moving back to the end puts any further output after the body instead of over it.
        FStream.SetPosition(end);
        return;
    }
    // In text form the producer writes into memory first, because its bytes are needed as hex, two
    // digits per byte plus CR LF.
    TMemoryStream body;
    Producer(body);
    const auto* p = body.Memory();
    size_t n = static_cast<size_t>(body.Size());
    FBuffer.reserve(FBuffer.size() + 2 * n + 2);
    for (size_t i = 0; i < n; ++i) {
        FBuffer.push_back(HexDigits[p[i] >> 4]);
        FBuffer.push_back(HexDigits[p[i] & 15]);
    }
    FBuffer.append("\r\n", 2);
    if (FBuffer.size() >= FlushThreshold) Flush();
}

// ---------------------------------------------------------------------------------------------------------
// Fields

std::string RVFHex(std::string_view Bytes) {
    std::string r;
    r.reserve(Bytes.size() * 2);
    for (char c : Bytes) {
        auto b = static_cast<uint8_t>(c);
        r.push_back(HexDigits[b >> 4]);
        r.push_back(HexDigits[b & 15]);
    }
    return r;
}

// With string tags, an empty tag is written as the same "0" that means no tag.
std::string RVFTagField(const TCustomRVData& RVData, const TRVTag& Tag) {
    if (RVData.TagsArePChars()) {
        std::string_view s = Tag.AsString();
        return s.empty() ? std::string("0") : RVFQuote(s);
    }
    return std::to_string(Tag.AsInteger());
}

std::string RVFStyleField(const TCustomRVData& RVData, int StyleNo, bool Para) {
    // The "default text style" number is not an index: a name could not bring it back.
    if (StyleNo < 0 || StyleNo == rvsDefStyle || !RVHas(RVData.GetRVFOptions(), rvfoUseStyleNames))
        return std::to_string(StyleNo);
    const TRVStyle* style = RVData.GetRVStyle();
    // Without a style sheet there is no name to look up, so the index is written even when names
    // were asked for.
    if (!style) return std::to_string(StyleNo);
    return RVFQuote(Para ? style->ParaStyles()[StyleNo].StyleName : style->TextStyles()[StyleNo].StyleName);
}

void RegisterRVFItemRecordWriter(int StyleNo, TRVFItemRecordWriter Writer) {
    // Registering again for a style number replaces the earlier writer.
    if (Writer)
        ItemRecordWriters()[StyleNo] = std::move(Writer);
    else
        ItemRecordWriters().erase(StyleNo);
}

// ---------------------------------------------------------------------------------------------------------
// The writer

namespace {

class TRVFWriter {
public:
    TRVFWriter(TCustomRVData& RVData, TStream& Stream, const TRVFWriteParams& Params)
        : FData(RVData),
          FParams(Params),
          FOptions(RVData.GetRVFOptions()),
          FOut(Stream, RVHas(FOptions, rvfoSaveBinary)) {
        // Without a selection every item is written. An empty container gives FLast -1, so no item
        // loop runs.
        FLast = FData.ItemCount() - 1;
        if (Params.SelectionOnly) {
            // WriteRVF has already checked the start against the item count. The end is only
            // clamped here, to the last item.
            FFirst = std::max(0, Params.SelStartItemNo);
            FLast = std::min(FLast, Params.SelEndItemNo);
        }
    }

    void Run() {
        TRVCPInfo* pending = FData.PendingCheckpoint();
        // An empty document is an empty stream; one that holds only a pending checkpoint still writes it,
        // so that reading it back gives the checkpoint again.
        if (FData.ItemCount() == 0 && !pending) return;
        // Every non-empty stream starts with this fixed header line.
        FOut.Line("-8 1 3");
        if (RVHas(FOptions, rvfoSaveBack) && FParams.Background) WriteBackground(*FParams.Background);
        // ownRoot: the container is its own root. topLevel additionally requires that it has no
        // parent, which rules out table cells.
        bool ownRoot = FData.GetRootData() == &FData;
        bool topLevel = ownRoot && FData.GetParentData() == nullptr;
        // A selected part written alone (copied out of a table cell too) carries the text styles its
        // items refer to.
        if (topLevel || FParams.SelectionOnly) {
            if (const TRVStyle* style = FData.GetRVStyle()) {
                if (RVHas(FOptions, rvfoSaveTextStyles)) WriteStyles(*style, rvsrkTextStyles, 1);
                // Paragraph and list styles are tied to the root document, so they are written
                // only from it.
                if (RVHas(FOptions, rvfoSaveParaStyles) && ownRoot) {
                    WriteStyles(*style, rvsrkParaStyles, 2);
                    WriteStyles(*style, rvsrkListStyles, 4);
                }
            }
            if (topLevel && RVHas(FOptions, rvfoSaveDocProperties)) {
                TStringList* props = FData.GetDocProperties();
                if (props && props->Count() > 0) WriteDocProperties(*props);
            }
        }
        // The layout record is written only when the caller supplied layout values.
        if (RVHas(FOptions, rvfoSaveLayout) && ownRoot && FParams.Layout) WriteLayout(*FParams.Layout);
        WriteItems();
        // Written whatever the last item is: the reader takes a trailing checkpoint back in every case, so
        // a read and write cycle keeps it. A part of the document does not reach it.
        if (pending && !FParams.SelectionOnly) WriteCheckpoint(*pending);
        FOut.Flush();
    }

private:
    std::string Tag(const TRVTag& T) const { return RVFTagField(FData, T); }

    void WriteBackground(const TRVBackground& Back) {
        // The background style and the caller's colour end both kinds of background line.
        std::string tail = std::to_string(static_cast<int>(Back.Style)) + " " + std::to_string(FParams.Color);
        // A missing or empty image, or the no-bitmap style, gives a record with no body.
        if (!Back.Image || Back.Image->Empty() || Back.Style == bsNoBitmap) {
            FOut.Line("-7 0 -1 0 0 0 " + tail);
            return;
        }
        FOut.Line(std::string("-7 2 0 0 ") + (FOut.Binary() ? "2" : "0") + " 0 " + tail);
        FOut.Line(Back.Image->ClassName());
        const TGraphic& g = *Back.Image;
        FOut.Body([&g](TStream& s) { g.SaveToStream(s); });
    }

    void WriteStyles(const TRVStyle& Style, TRVStyleRecordKind Kind, int SubKind) {
        FOut.Line(std::string("-9 2 0 0 ") + (FOut.Binary() ? "2" : "0") + " 0 " + std::to_string(SubKind));
        // The name of the style sheet component; readers pass over it. Our sheets are the main window's.
        FOut.Line("RVStyle1");
        FOut.Body([&Style, Kind](TStream& s) { WriteStyleRecord(s, Style, Kind); });
    }

    void WriteDocProperties(const TStringList& Props) {
        // The data count in the header is the number of property lines that follow.
        FOut.Line("-9 " + std::to_string(Props.Count()) + " 0 0 0 0 5");
        for (int i = 0; i < Props.Count(); ++i) {
            std::string line = Props[i];
            // CR and LF inside a property would break it over several record lines, so they become
            // the control bytes 1 and 2.
            for (char& c : line) {
                if (c == '\r')
                    c = 1;
                else if (c == '\n')
                    c = 2;
            }
            FOut.Line(line);
        }
    }

    void WriteLayout(const TRVLayoutInfo& L) {
        // The four extra fields are written only when a paragraph at either end is marked aborted.
        bool extended = L.FirstParaAborted != 0 || L.LastParaAborted != 0;
        std::string block;
        PutInt32(block, 0);
        // The size counts the bytes after it: six margin and width ints plus the BiDi byte make
        // 25, and the four extra ints make 41.
        PutInt32(block, extended ? 41 : 25);
        PutInt32(block, L.LeftMargin);
        PutInt32(block, L.RightMargin);
        PutInt32(block, L.TopMargin);
        PutInt32(block, L.BottomMargin);
        PutInt32(block, L.MinTextWidth);
        PutInt32(block, L.MaxTextWidth);
        block.push_back(static_cast<char>(L.BiDiMode));
        if (extended) {
            PutInt32(block, L.FirstParaAborted);
            PutInt32(block, L.LastParaAborted);
            PutInt32(block, L.FirstMarkerListNo);
            PutInt32(block, L.FirstMarkerLevel);
        }
        FOut.Line(std::string("-9 2 0 0 ") + (FOut.Binary() ? "2" : "0") + " 0 3");
        // An empty name line, where background and style records carry a class or component name.
        FOut.Line("");
        FOut.Body([&block](TStream& s) { s.WriteBuffer(block.data(), static_cast<int32_t>(block.size())); });
    }

    void WriteCheckpoint(const TRVCPInfo& CP) {
        // The fields are the checkpoint's tag, its raise-event flag and its persistent flag. The
        // name goes on its own line.
        FOut.Line("-2 1 0 0 0 " + Tag(CP.Tag) + " " + (CP.RaiseEvent ? "1" : "0") + " " +
                  (CP.Persistent ? "1" : "0"));
        FOut.Line(CP.Name);
    }

    // Items: consecutive one-item paragraphs (or lines) of the same text style, paragraph style, options,
    // tag and hint share one text record.
    void WriteItems() {
        // first and last bound a run of text items still to be written. For example, items 3, 4
        // and 5 with equal styles, options, tag and hint, each on a new line, become one record
        // with count 3.
        int first = -1;  // the item that opened the text record, -1 when none is open
        int last = -1;
        for (int i = FFirst; i <= FLast; ++i) {
            const TCustomRVItemInfo* item = FData.GetItem(i);
            if (item->StyleNo >= 0) {
                if (first >= 0 && JoinsTextRecord(*FData.GetItem(first), *item)) {
                    last = i;
                    continue;
                }
                if (first >= 0) WriteTextRecord(first, last);
                first = last = i;
                continue;
            }
            // Any non-text item closes the open text run. Its checkpoint is written just before
            // its record.
            if (first >= 0) WriteTextRecord(first, last);
            first = -1;
            if (item->Checkpoint) WriteCheckpoint(*item->Checkpoint);
            WriteItemRecord(i);
        }
        if (first >= 0) WriteTextRecord(first, last);
    }

    // The first item written starts a paragraph, also when it continues one in the document (a selection
    // that starts inside a paragraph).
    bool ContinuesPara(const TCustomRVItemInfo& Item) const {
        // Comparing with the item at FFirst makes the first written item open a paragraph even
        // when it continues one in the document.
        return Item.GetSameAsPrev() && &Item != FData.GetItem(FFirst);
    }
    int StoredOptions(const TCustomRVItemInfo& Item) const {
        int o = Item.ItemOptions & rvifStoredMask;
        // Continue-paragraph and new-line flags are dropped for the first written item, so the
        // output never starts inside a paragraph or line.
        if (&Item == FData.GetItem(FFirst)) o &= ~(rvifContinuePara | rvifNewLine);
        return o;
    }

    // The stored text of an item, cut to the selected characters for the first and last item of a
    // selection.
    std::string ItemText(int ItemNo) const {
        const std::string& text = FData.GetItemTextR(ItemNo);
        // Only the two boundary items of a selection are cut; inner items keep their full stored
        // text.
        if (!FParams.SelectionOnly || (ItemNo != FFirst && ItemNo != FLast)) return text;
        const std::u16string w = FData.GetItemTextW(ItemNo);
        const int len = static_cast<int>(w.size());
        // Offsets are 1-based and the end is exclusive. For example, with 5 characters,
        // SelStartOffs 3 and SelEndOffs 5 keep characters 3 and 4. An end before the start clamps
        // to an empty text.
        const int from = ItemNo == FParams.SelStartItemNo ? std::clamp(FParams.SelStartOffs, 1, len + 1) : 1;
        const int to =
            ItemNo == FParams.SelEndItemNo ? std::clamp(FParams.SelEndOffs, from, len + 1) : len + 1;
        std::string bytes;
        for (int k = from; k < to; ++k) {
            // Each UTF-16 unit is stored low byte first.
            const char16_t c = w[static_cast<size_t>(k - 1)];
            bytes.push_back(static_cast<char>(c & 0xFF));
            bytes.push_back(static_cast<char>(c >> 8));
        }
        // Non-Unicode items get the cut text converted back to their own code page, which keeps it
        // consistent with the full texts of the other items.
        if (FData.GetItem(ItemNo)->IsUnicode()) return bytes;
        return FData.UnicodeToAnsi(FData.GetItemCodePage(ItemNo), bytes);
    }

    bool JoinsTextRecord(const TCustomRVItemInfo& First, const TCustomRVItemInfo& Item) const {
        // An item that continues a paragraph, or that has its own checkpoint, always starts a new
        // record. Only the first item's checkpoint is written.
        if (Item.GetSameAsPrev() || Item.Checkpoint) return false;
        // The item is compared with the paragraph number the shared header will carry, so that
        // header describes every line of the record.
        int templatePara = ContinuesPara(First) ? -1 : First.ParaNo;
        return Item.StyleNo == First.StyleNo && Item.ParaNo == templatePara &&
               StoredOptions(Item) == StoredOptions(First) && Item.Tag == First.Tag &&
               Item.Hint() == First.Hint();
    }

    void WriteTextRecord(int First, int Last) {
        const TCustomRVItemInfo& t = *FData.GetItem(First);
        // The checkpoint of the run's first item precedes the record, as it does for non-text
        // items.
        if (t.Checkpoint) WriteCheckpoint(*t.Checkpoint);
        bool unicode = t.IsUnicode();
        int para = ContinuesPara(t) ? -1 : t.ParaNo;
        std::string header = RVFStyleField(FData, t.StyleNo, false) + " " + std::to_string(Last - First + 1) +
                             " " + RVFStyleField(FData, para, true) + " " + std::to_string(StoredOptions(t)) +
                             " " + (unicode && !FOut.Binary() ? "3" : "0") + " " + Tag(t.Tag);
        // The hint is appended only when it is not empty.
        if (!t.Hint().empty()) header += " " + RVFQuote(t.Hint());
        FOut.Line(header);
        // Each item of the run is one line. Binary Unicode lines are raw UTF-16 and end with the
        // Unicode line terminator instead of CR LF.
        for (int i = First; i <= Last; ++i) {
            const std::string text = ItemText(i);
            if (!unicode)
                FOut.Line(text);
            else if (FOut.Binary())
                FOut.UnicodeLine(text);
            else
                FOut.Line(RVFHex(text));
        }
    }

    std::string ItemHeader(const TCustomRVItemInfo& Item, int DataCount, int ParaNo, int SaveType) {
        return std::to_string(Item.StyleNo) + " " + std::to_string(DataCount) + " " +
               RVFStyleField(FData, ParaNo, true) + " " + std::to_string(StoredOptions(Item)) + " " +
               std::to_string(SaveType) + " " + Tag(Item.Tag) + " " + Item.GetRVFHeaderTail();
    }

    void WriteItemRecord(int ItemNo) {
        TCustomRVItemInfo* item = FData.GetItem(ItemNo);
        int para = ContinuesPara(*item) ? -1 : item->ParaNo;
        auto& writers = ItemRecordWriters();
        // A registered writer takes precedence over every built-in case below, including breaks,
        // tabs and pictures.
        if (auto it = writers.find(item->StyleNo); it != writers.end()) {
            it->second(FOut, FData, ItemNo, para);
            return;
        }
        // A table written without its cells would lose them: such a document is not saved at all.
        if (item->StyleNo == rvikTable)
            throw EZovaVaveError(Format("No RVF record writer for item kind %d", item->StyleNo));
        std::vector<std::string> props;
        item->GetExtraPropertyLines(props);
        int e = static_cast<int>(props.size());
        const std::string& name = FData.GetItemTextR(ItemNo);

        // Breaks and tabs have no data lines; any extra property lines they report are not
        // written.
        if (item->StyleNo == rvikBreak || item->StyleNo == rvikTab) {
            FOut.Line(ItemHeader(*item, 0, para, 0));
            return;
        }
        // A list marker's data lines are its property lines only, with no name line.
        if (item->StyleNo == rvikListMarker) {
            FOut.Line(ItemHeader(*item, e, para, 0));
            for (const auto& p : props) FOut.Line(p);
            return;
        }
        if (auto* pic = dynamic_cast<TRVGraphicItemInfo*>(item)) {
            const TGraphic* image = pic->Image.get();
            // A body is written only when the option is set and an image exists. Otherwise the
            // record holds just the name and properties.
            bool body = RVHas(FOptions, rvfoSavePicturesBody) && image;
            WriteBodyRecord(*item, para, name, props, body, body ? image->ClassName() : std::string(),
                            [image](TStream& s) { image->SaveToStream(s); });
            return;
        }
        if (auto* ctrl = dynamic_cast<TRVControlItemInfo*>(item)) {
            TControl* control = ctrl->Control();
            bool body = RVHas(FOptions, rvfoSaveControlsBody) && control;
            if (!body) {
                WriteBodyRecord(*item, para, name, props, false, std::string(), nullptr);
                return;
            }
            // The handler may bring the control up to date (an OLE object leaves its active state) first.
            TControl* c = control;
            // The handler gets its own pointer variable. The pointer fetched before the call is
            // what gets streamed, and c is set back to it for the after-save action.
            FData.ControlAction(rvcaBeforeRVFSave, ItemNo, c);
            WriteBodyRecord(*item, para, name, props, true, control->ClassName(),
                            [control](TStream& s) { WriteComponent(s, *control); });
            c = control;
            // This is reached only when the body write did not throw, so an exception skips the
            // after-save action.
            FData.ControlAction(rvcaAfterRVFSave, ItemNo, c);
            return;
        }
        // Bullets, hotspots and other kinds: the name and the property lines.
        FOut.Line(ItemHeader(*item, e + 1, para, 0));
        FOut.Line(name);
        for (const auto& p : props) FOut.Line(p);
    }

    void WriteBodyRecord(const TCustomRVItemInfo& Item, int ParaNo, const std::string& Name,
                         const std::vector<std::string>& Props, bool WithBody, const std::string& ClassName,
                         const std::function<void(TStream&)>& Producer) {
        int e = static_cast<int>(Props.size());
        if (!WithBody) {
            // Without a body the data lines are the name and properties, e + 1 of them, with save
            // type 1.
            FOut.Line(ItemHeader(Item, e + 1, ParaNo, 1));
            FOut.Line(Name);
            for (const auto& p : Props) FOut.Line(p);
            return;
        }
        // With a body there are e + 3 data lines: name, class name, properties and body. Save type
        // 2 means binary, 0 means hex.
        FOut.Line(ItemHeader(Item, e + 3, ParaNo, FOut.Binary() ? 2 : 0));
        FOut.Line(Name);
        FOut.Line(ClassName);
        for (const auto& p : Props) FOut.Line(p);
        FOut.Body(Producer);
    }

    TCustomRVData& FData;
    const TRVFWriteParams& FParams;
    // The items written: all, or those the selection touches.
    int FFirst = 0;
    int FLast = -1;
    TRVFOptions FOptions;
    TRVFOutput FOut;
};

}  // namespace

// Returns false only for a selection range that is unusable. Write failures propagate as
// exceptions.
bool WriteRVF(TCustomRVData& RVData, TStream& Stream, const TRVFWriteParams& Params) {
    // A selection needs a range inside the document.
    if (Params.SelectionOnly && (Params.SelStartItemNo < 0 || Params.SelEndItemNo < Params.SelStartItemNo ||
                                 Params.SelStartItemNo >= RVData.ItemCount()))
        return false;
    TRVFWriter writer(RVData, Stream, Params);
    writer.Run();
    return true;
}

// Hands WriteRVF to the document model as its writer.
void RegisterRVFWriter() { SetRVFWriterProc(&WriteRVF); }

}  // namespace kvd

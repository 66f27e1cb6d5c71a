/*
 * Reads an RVF document into a container. A TRVFReader takes the stream line by line, treats a
 * header line as the start of a record, and routes the record's data lines by kind: document data,
 * background, checkpoint, text, or an item's picture, control or table handler. Finished records
 * become items inserted at P.InsertIndex, which advances with each item, while a checkpoint waits
 * in FReadCP for the next item. Style collections in the stream can be merged into the sheet, and
 * the resulting maps renumber later style references; nested reads for the same root share these
 * maps. Any failure inside the reader becomes a false result.
 */
#include "rvf/RVFReader.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/RVBackground.h"
#include "model/RVItem.h"
#include "model/RVMarker.h"
#include "model/RVStyle.h"
#include "platform/Classes.h"
#include "platform/Exceptions.h"
#include "platform/Graphics.h"
#include "rvf/ComponentStream.h"
#include "rvf/RVFLines.h"
#include "rvf/StyleRecords.h"

namespace kvd {

namespace {

// The single table stream reader, set by SetRVFTableStreamReader and shared by every read. While
// it is empty, table records with a stream line fail.
TRVFTableStreamReader& TableStreamReader() {
    static TRVFTableStreamReader reader;
    return reader;
}

// Document data sub-kinds.
constexpr int rvdkTextStyles = 1;
constexpr int rvdkParaStyles = 2;
constexpr int rvdkLayout = 3;
constexpr int rvdkListStyles = 4;
constexpr int rvdkDocProperties = 5;
constexpr int rvdkListMarkers = 6;

// SaveType values of a record header: no body, a binary body line, or Unicode text written as
// hexadecimal.
constexpr int rvstNoBody = 1;
constexpr int rvstBinary = 2;
constexpr int rvstUnicodeHex = 3;

// In ExpectHeader the next line starts a record, in ReadData lines go to the record's handlers,
// and in SkipData lines are only counted.
enum class TReadState { ExpectHeader, ReadData, SkipData };

// The style maps of a document being inserted: for each kind of style record merged into the sheet, the
// sheet index of every style of the record. Documents read inside it (table cells) use the maps of their
// root, which the read of the root registers for its duration.
struct TRVStyleMaps {
    TRVIntegerList Text, Para, List;
    bool HasText = false, HasPara = false, HasList = false;
};

// Root documents with a read in progress, each paired with the maps it uses. The maps live inside
// the TStyleMapsScope of the reader that registered them.
std::vector<std::pair<const TCustomRVData*, TRVStyleMaps*>>& ActiveStyleMaps() {
    static std::vector<std::pair<const TCustomRVData*, TRVStyleMaps*>> maps;
    return maps;
}

class TStyleMapsScope {
public:
    // The first scope for a root registers its own maps. A nested read under the same root, such
    // as a table cell, finds that entry and shares the maps, so styles merged by the outer read
    // also renumber the inner read's references.
    explicit TStyleMapsScope(TCustomRVData& D) : FRoot(D.GetRootData()) {
        for (auto& [root, maps] : ActiveStyleMaps())
            if (root == FRoot) FMaps = maps;
        if (!FMaps) {
            FMaps = &FOwn;
            ActiveStyleMaps().push_back({FRoot, FMaps});
        }
    }
    // Only the registering scope removes the entry, matched by the address of its own maps, so an
    // inner scope ending leaves the root's maps in place.
    ~TStyleMapsScope() {
        if (FMaps != &FOwn) return;
        auto& all = ActiveStyleMaps();
        for (auto it = all.begin(); it != all.end(); ++it)
            if (it->second == &FOwn) {
                all.erase(it);
                break;
            }
    }
    TStyleMapsScope(const TStyleMapsScope&) = delete;
    TStyleMapsScope& operator=(const TStyleMapsScope&) = delete;
    TRVStyleMaps& Maps() { return *FMaps; }

private:
    const TCustomRVData* FRoot;
    TRVStyleMaps FOwn;
    TRVStyleMaps* FMaps = nullptr;
};

// Raised inside the reader to end the read with false; never leaves it.
struct TReadFailure {};

// ReadLines catches TReadFailure and turns it into a false result, so the read stops at once
// without leaving the reader.
[[noreturn]] void Fail() { throw TReadFailure(); }

// The caller must make sure that Offset + 4 is within Bytes. memcpy avoids any alignment
// requirement.
int32_t ReadInt32LE(const std::string& Bytes, size_t Offset) {
    uint32_t v;
    std::memcpy(&v, Bytes.data() + Offset, 4);
    return static_cast<int32_t>(v);
}

// The record being read: the fields of its header and what its lines have built so far.
struct TRecord {
    // Text style number, or one of the rvik kinds for records that are not text; for mapped text
    // it becomes the sheet index.
    int StyleNo = 0;
    // Number of data lines after the header; FLineNo counts up to it.
    int DataCount = 0;
    int ParaNo = 0;
    int SaveType = 0;
    int SubKind = 0;
    // Set when CreateRVItemInfo returned nothing for an item kind. The record's lines are then
    // skipped.
    bool Unregistered = false;
    std::unique_ptr<TCustomRVItemInfo> Item;
    std::string ItemName;
    // Checkpoint records keep their tag and flags here.
    TRVTag CPTag;
    bool CPRaiseEvent = false;
    bool CPPersistent = false;
    // Controls read their object from lines 1 and last.
    std::unique_ptr<TControl> Control;
};

class TRVFReader {
public:
    // FMaps binds to FMapsScope's maps in the initializer list. This works because FMapsScope is
    // declared before FMaps and is therefore constructed first.
    TRVFReader(TCustomRVData& RVData, TRVFReadParams& Params, TRVFReadInfo* Info)
        : D(RVData),
          P(Params),
          FInfo(Info),
          FStyle(RVData.GetRVStyle()),
          FMapsScope(RVData),
          FMaps(FMapsScope.Maps()) {}

    bool Read(TStream& Stream);

private:
    bool ReadLines(TRVFLineReader& Lines);
    void ProcessLine(std::string_view Line, bool Binary, TRVFLineReader& Lines);
    void ParseHeader(std::string_view Line, TRVFLineReader& Lines);
    void ReadDataLine(std::string_view Line, bool Binary, TRVFLineReader& Lines);
    void FinishRecord();

    int ReadStyleRef(std::string_view& Cursor, bool Para) const;
    bool ReadTag(std::string_view& Cursor, TRVTag& Tag) const;
    void CheckTextStyle(int& StyleNo);
    void CheckParaStyle(int& ParaNo);

    void DocDataLine(std::string_view Line, bool Binary);
    void ReadStyleCollection(const std::string& Payload);
    void ReadLayout(const std::string& Payload);
    void BackgroundLine(std::string_view Line, bool Binary);
    void ItemDataLine(std::string_view Line, bool Binary);
    void PictureLine(TRVGraphicItemInfo& Item, std::string_view Line, bool Binary);
    void ControlLine(TRVControlItemInfo& Item, std::string_view Line, bool Binary);
    void TableLine(TRVTableItemInfo& Item, std::string_view Line, bool Binary);

    void InsertTextLine(std::string Text);
    void InsertItem(std::string Text, std::unique_ptr<TCustomRVItemInfo> Item, bool TextLine);
    void PlaceItem(std::string Text, std::unique_ptr<TCustomRVItemInfo> Item);
    // True while a checkpoint already waits: one that was read, or, when appending, the
    // container's own pending one. A further checkpoint record is then ignored.
    bool CheckpointWaiting() const {
        return FReadCP != nullptr || (FContainerCPWaits && D.PendingCheckpoint() != nullptr);
    }
    void Warn(TRVFWarnings W) { D.SetRVFWarnings(D.GetRVFWarnings() | W); }
    // A list number through the list map; a number outside it is unknown and becomes 0.
    int MapListNo(int ListNo) {
        if (ListNo < FMaps.List.Count()) return FMaps.List[ListNo];
        Warn(rvrwUnknownStyle);
        return 0;
    }
    bool Option(TRVFOption O) const { return RVHas(D.GetRVFOptions(), O); }
    void AfterRead(int StartIndex);

    // A binary line or a hexadecimal one, as bytes; invalid hexadecimal ends the read.
    static std::string Payload(std::string_view Line, bool Binary) {
        if (Binary) return std::string(Line);
        std::string bytes;
        if (!RVFHexToBytes(Line, bytes)) Fail();
        return bytes;
    }

    TCustomRVData& D;
    TRVFReadParams& P;
    TRVFReadInfo* FInfo;
    TRVStyle* FStyle;

    // Start as version 1.0 and are replaced by a version record. Together they decide whether
    // headers carry item options and quoted tags.
    int FVersion = 1;
    int FSubVersion = 0;
    TReadState FState = TReadState::ExpectHeader;
    // Index of the data line being handled within the current record.
    int FLineNo = 0;
    TRecord FRec;
    // A checkpoint record read and not yet taken by an item.
    std::unique_ptr<TRVCPInfo> FReadCP;
    // The container's own pending checkpoint goes to the first item read (reading at the end only).
    bool FContainerCPWaits = false;
    TStyleMapsScope FMapsScope;
    TRVStyleMaps& FMaps;
};

// Clamps the insertion point, reads the lines, always moves the stream to its end, and then tidies
// the inserted range. An exception from the line reading or from the tidy-up makes the result
// false.
bool TRVFReader::Read(TStream& Stream) {
    // Step 1: the insertion point.
    if (P.InsertIndex < 0) P.InsertIndex = 0;
    if (P.InsertIndex > D.ItemCount()) P.InsertIndex = D.ItemCount();
    const int startIndex = P.InsertIndex;
    // The container's pending checkpoint goes to the first item only when appending at the end and
    // not inserting.
    FContainerCPWaits = P.InsertIndex == D.ItemCount() && !P.Inserting;
    // Step 2: warnings gathered by a document that holds this one (table cells) are kept.
    if ((D.State & rvstLoadingAsPartOfItem) == 0) D.SetRVFWarnings(0);
    // A full load replaces the document properties, so the old ones are cleared before any
    // property lines are added.
    if (P.Load)
        if (TStringList* props = D.GetDocProperties()) props->Clear();

    bool complete = false;
    try {
        // Step 4: the rest of the stream, line by line, read a piece at a time.
        TRVFLineReader lines(Stream);
        complete = ReadLines(lines);
    } catch (...) {
        complete = false;
    }
    // The rest of the stream counts as read also when the read stopped early.
    try {
        // An error while seeking is swallowed, so only the reading and the tidy-up decide the
        // result.
        Stream.Seek(0, TSeekOrigin::soEnd);
    } catch (...) {
    }
    try {
        AfterRead(startIndex);
    } catch (...) {
        complete = false;
    }
    // Step 10: a trailing checkpoint stays pending after a complete read at the end of the document.
    if (complete && P.InsertIndex == D.ItemCount() && !D.PendingCheckpoint() && FReadCP)
        D.SetPendingCheckpointObject(FReadCP.release());
    // A checkpoint that no item took is freed here.
    FReadCP.reset();
    return complete;
}

// The read is complete only when the data ends between records; a stream cut off among a record's
// lines returns false.
bool TRVFReader::ReadLines(TRVFLineReader& Lines) {
    try {
        while (!Lines.AtEnd()) {
            const size_t before = Lines.Position();
            // The mode is sampled before ReadLine because ProcessLine may switch it for the
            // following line.
            const bool binary = Lines.Mode == TRVFLineMode::Binary;
            std::string_view line;
            if (!Lines.ReadLine(line)) return false;
            ProcessLine(line, binary, Lines);
            if (!Lines.SkipTerminator()) return false;
            // A zero byte ends a text line and is no terminator: every further line would be the same
            // empty line, so the read cannot complete.
            if (Lines.Position() == before) return false;
        }
    } catch (const TReadFailure&) {
        return false;
    }
    return FState == TReadState::ExpectHeader;
}

// Data handlers see FLineNo before it advances. After the last line the state goes back to
// ExpectHeader and the record is finished.
void TRVFReader::ProcessLine(std::string_view Line, bool Binary, TRVFLineReader& Lines) {
    switch (FState) {
        case TReadState::ExpectHeader:
            ParseHeader(Line, Lines);
            return;
        case TReadState::ReadData:
            ReadDataLine(Line, Binary, Lines);
            ++FLineNo;
            if (FLineNo >= FRec.DataCount) {
                FState = TReadState::ExpectHeader;
                // After a record's last UTF-16 line, LastUnicode lets SkipTerminator step over an
                // optional U+2029 and then return to text lines.
                if (Lines.Mode == TRVFLineMode::Unicode) Lines.Mode = TRVFLineMode::LastUnicode;
                FinishRecord();
            }
            return;
        case TReadState::SkipData:
            ++FLineNo;
            // A skipped record still announces its final binary line, or that line's count would
            // be read as text. With DataCount 3, the announcement happens while the second line is
            // handled (FLineNo becomes 2); a one-line record is set up by ParseHeader.
            if (FLineNo == FRec.DataCount - 1 && FRec.SaveType == rvstBinary)
                Lines.Mode = TRVFLineMode::BinaryFollows;
            if (FLineNo >= FRec.DataCount) {
                FState = TReadState::ExpectHeader;
                FinishRecord();
            }
            return;
    }
}

// An integer is taken as the style number as it stands. Otherwise a quoted name is looked up among
// paragraph styles when Para is set, or among text styles otherwise. An unknown name, a missing
// sheet or an unquoted token gives 0.
int TRVFReader::ReadStyleRef(std::string_view& Cursor, bool Para) const {
    int value;
    if (RVFReadInteger(Cursor, value)) return value;
    // A style given by name; a token that is no quoted string is the empty name and stays in place.
    std::string name;
    if (!RVFReadQuoted(Cursor, name)) name.clear();
    if (!FStyle) return 0;
    if (Para) {
        const TParaInfos& styles = FStyle->ParaStyles();
        for (int i = 0; i < styles.Count(); ++i)
            if (styles[i].StyleName == name) return i;
    } else {
        const TFontInfos& styles = FStyle->TextStyles();
        for (int i = 0; i < styles.Count(); ++i)
            if (styles[i].StyleName == name) return i;
    }
    return 0;
}

// Tags may be quoted when the version is above 1 or the subversion above 2. Otherwise a tag runs
// to the next space, which is consumed. With string tags an unquoted 0 means no tag. With integer
// tags the whole token must be an integer, so "12x" fails.
bool TRVFReader::ReadTag(std::string_view& Cursor, TRVTag& Tag) const {
    if (Cursor.empty() || Cursor[0] == ' ') return false;
    const bool quotedForm = FVersion > 1 || FSubVersion > 2;
    std::string text;
    bool quoted = false;
    if (quotedForm && Cursor[0] == '"') {
        if (!RVFReadQuoted(Cursor, text)) return false;
        quoted = true;
    } else {
        const size_t end = Cursor.find(' ');
        text = std::string(Cursor.substr(0, end));
        Cursor.remove_prefix(end == std::string_view::npos ? Cursor.size() : end + 1);
    }
    if (D.TagsArePChars()) {
        Tag = (!quoted && text == "0") ? TRVTag() : TRVTag::FromString(text);
        return true;
    }
    std::string_view t = text;
    int value;
    if (t.empty() || !RVFReadInteger(t, value) || !t.empty()) return false;
    Tag = TRVTag::FromInteger(value);
    return true;
}

// rvsDefStyle is accepted as it is. Any other number outside the sheet warns, then either fails
// the read or becomes 0 under rvfoConvUnknownStylesToZero.
void TRVFReader::CheckTextStyle(int& StyleNo) {
    if (!FStyle || StyleNo == rvsDefStyle) return;
    if (StyleNo < 0 || StyleNo >= FStyle->TextStyles().Count()) {
        Warn(rvrwUnknownStyle);
        if (!Option(rvfoConvUnknownStylesToZero)) Fail();
        StyleNo = 0;
    }
}

void TRVFReader::CheckParaStyle(int& ParaNo) {
    // Negative paragraph numbers, such as -1 for continuing the previous paragraph, pass
    // unchecked.
    if (!FStyle || ParaNo < 0) return;
    if (ParaNo >= FStyle->ParaStyles().Count()) {
        Warn(rvrwUnknownStyle);
        if (!Option(rvfoConvUnknownStylesToZero)) Fail();
        ParaNo = 0;
    }
}

// Field order: style, line count, paragraph, item options (only when the subversion is above 1),
// save type, tag, then kind-specific fields. Items are created here, so their options and tag go
// straight into them.
void TRVFReader::ParseHeader(std::string_view Line, TRVFLineReader& Lines) {
    FRec = TRecord();
    std::string_view c = Line;
    TRecord& r = FRec;
    r.StyleNo = ReadStyleRef(c, false);
    // A version record carries only the two numbers and no data lines, and it changes how later
    // headers are parsed.
    if (r.StyleNo == rvikVersion) {
        int version, subVersion;
        if (!RVFReadInteger(c, version) || !RVFReadInteger(c, subVersion)) Fail();
        FVersion = version;
        FSubVersion = subVersion;
        return;
    }
    if (!RVFReadInteger(c, r.DataCount) || r.DataCount < 0) Fail();
    r.ParaNo = ReadStyleRef(c, true);

    const bool itemRecord =
        r.StyleNo != rvikCheckpoint && r.StyleNo != rvikBackground && r.StyleNo != rvikDocData;
    if (itemRecord) {
        r.Item = CreateRVItemInfo(r.StyleNo, &D);
        if (r.Item)
            r.Item->BeforeLoading();
        else
            r.Unregistered = true;
    }
    if (FVersion > 0 && FSubVersion > 1) {
        int options;
        if (!RVFReadInteger(c, options)) Fail();
        // Only the bits in rvifStoredMask are taken from the stream.
        if (r.Item) r.Item->ItemOptions = static_cast<uint8_t>(options) & rvifStoredMask;
    }
    if (!RVFReadInteger(c, r.SaveType)) Fail();
    TRVTag tag;
    if (!ReadTag(c, tag)) Fail();
    if (r.StyleNo == rvikCheckpoint)
        r.CPTag = std::move(tag);
    else if (r.Item)
        r.Item->Tag = std::move(tag);
    if (r.StyleNo == rvikDocData && !RVFReadInteger(c, r.SubKind)) Fail();

    const bool textItem = r.Item && r.StyleNo >= 0;
    // Text style numbers go through the merged text map; rvsDefStyle is not mapped.
    if (textItem && FMaps.HasText && r.StyleNo != rvsDefStyle) {
        if (r.StyleNo < FMaps.Text.Count()) {
            r.StyleNo = FMaps.Text[r.StyleNo];
        } else {
            Warn(rvrwUnknownStyle);
            if (!Option(rvfoConvUnknownStylesToZero)) Fail();
            r.StyleNo = 0;
        }
    }
    // A paragraph number beyond the map fails even under rvfoConvUnknownStylesToZero. A mapped
    // value below 0 is treated like an unknown style.
    if (r.Item && r.ParaNo >= 0 && FMaps.HasPara) {
        if (r.ParaNo >= FMaps.Para.Count()) {
            Warn(rvrwUnknownStyle);
            Fail();
        }
        r.ParaNo = FMaps.Para[r.ParaNo];
        if (r.ParaNo < 0) {  // mapped onto a sheet without paragraph styles
            Warn(rvrwUnknownStyle);
            if (!Option(rvfoConvUnknownStylesToZero)) Fail();
            r.ParaNo = 0;
        }
    }
    if (textItem) {
        CheckTextStyle(r.StyleNo);
        r.Item->StyleNo = r.StyleNo;
    }
    if (r.Item) CheckParaStyle(r.ParaNo);

    if (r.StyleNo == rvikBackground) {
        int style, color;
        if (!RVFReadInteger(c, style) || !RVFReadInteger(c, color)) Fail();
        if (Option(rvfoLoadBack)) {
            if (P.Color) *P.Color = color;
            if (P.Background) {
                P.Background->Style = static_cast<TBackgroundStyle>(static_cast<uint8_t>(style));
                P.Background->Image = CreateGraphic("TBitmap");
                P.Background->ImageCopy.reset();
            }
        }
    } else if (r.StyleNo == rvikCheckpoint) {
        // The raise-event and persistent flags are optional trailing numbers, and absent ones stay
        // false.
        int v;
        if (!c.empty()) {
            if (!RVFReadInteger(c, v)) Fail();
            r.CPRaiseEvent = v != 0;
        }
        if (!c.empty()) {
            if (!RVFReadInteger(c, v)) Fail();
            r.CPPersistent = v != 0;
        }
    } else if (r.Item) {
        if (!r.Item->ReadRVFHeaderTail(c, &D)) Fail();
    }

    // A record with no data lines is finished at once, and the state stays ExpectHeader.
    if (r.DataCount == 0) {
        FinishRecord();
        return;
    }
    FLineNo = 0;
    // Items that do not use their lines have them skipped. A one-line binary record announces its
    // only line here, because no earlier line could do it.
    if (r.Item && !r.Item->GetBoolValue(rvbpRequiresRVFLines)) {
        FState = TReadState::SkipData;
        if (r.DataCount == 1 && r.SaveType == rvstBinary) Lines.Mode = TRVFLineMode::BinaryFollows;
    } else if (r.Item || !r.Unregistered) {
        FState = TReadState::ReadData;
        if (textItem && r.Item->IsUnicode() && r.SaveType != rvstUnicodeHex)
            Lines.Mode = TRVFLineMode::UnicodeFollows;
    } else {
        FState = TReadState::SkipData;
        if (r.DataCount == 1 && r.SaveType == rvstBinary) Lines.Mode = TRVFLineMode::BinaryFollows;
    }
}

void TRVFReader::ReadDataLine(std::string_view Line, bool Binary, TRVFLineReader& Lines) {
    TRecord& r = FRec;
    switch (r.StyleNo) {
        case rvikDocData:
            if (FLineNo == 0 && r.SaveType == rvstBinary) Lines.Mode = TRVFLineMode::BinaryFollows;
            DocDataLine(Line, Binary);
            return;
        case rvikBackground:
            if (FLineNo == 0 && r.SaveType == rvstBinary) Lines.Mode = TRVFLineMode::BinaryFollows;
            BackgroundLine(Line, Binary);
            return;
        case rvikCheckpoint:
            // Only the first line, the checkpoint's name, is used.
            if (FLineNo == 0 && !CheckpointWaiting()) {
                FReadCP = std::make_unique<TRVCPInfo>();
                FReadCP->Name = std::string(Line);
                FReadCP->Tag = r.CPTag;
                FReadCP->RaiseEvent = r.CPRaiseEvent;
                FReadCP->Persistent = r.CPPersistent;
            }
            return;
        default:
            break;
    }
    // Each data line of a text record becomes its own text item with the header's style and
    // paragraph.
    if (r.StyleNo >= 0) {
        std::string text;
        if (r.Item->IsUnicode() && r.SaveType == rvstUnicodeHex)
            text = RVFHexToBytesLenient(Line);
        else
            text = std::string(Line);
        InsertTextLine(std::move(text));
        return;
    }
    // Item records keep the body on their last line, which is announced while the line before it
    // is handled.
    if (FLineNo + 1 == r.DataCount - 1 && r.SaveType == rvstBinary) Lines.Mode = TRVFLineMode::BinaryFollows;
    ItemDataLine(Line, Binary);
}

void TRVFReader::FinishRecord() {
    TRecord& r = FRec;
    if (r.StyleNo == rvikVersion) return;
    // Text records were inserted line by line, so only the header item is released here.
    if (r.StyleNo >= 0 && r.Item) {
        // A text record without lines still holds one (empty) text.
        if (r.DataCount == 0) InsertTextLine(std::string());
        r.Item.reset();
        return;
    }
    if (r.Item) {
        // A control read from the body lines is handed to its item before insertion.
        if (auto* control = dynamic_cast<TRVControlItemInfo*>(r.Item.get()); control && r.Control)
            control->SetControl(std::move(r.Control));
        InsertItem(std::move(r.ItemName), std::move(r.Item), false);
        return;
    }
    // A checkpoint waiting before an unregistered item, or before a document data record with no
    // lines, is discarded instead of going to a later item.
    if (r.Unregistered || (r.StyleNo == rvikDocData && r.DataCount == 0)) FReadCP.reset();
}

// ---------------------------------------------------------------------------------------------------------
// Document data and background

void TRVFReader::DocDataLine(std::string_view Line, bool Binary) {
    const TRecord& r = FRec;
    switch (r.SubKind) {
        case rvdkTextStyles:
        case rvdkParaStyles:
        case rvdkListStyles:
            if (FLineNo == 1) ReadStyleCollection(Payload(Line, Binary));
            return;
        case rvdkLayout:
            if (FLineNo == 1 && P.Layout && P.Load && Option(rvfoLoadLayout))
                ReadLayout(Payload(Line, Binary));
            return;
        case rvdkDocProperties:
            if (P.Load && Option(rvfoLoadDocProperties))
                if (TStringList* props = D.GetDocProperties()) {
                    // Bytes 1 and 2 become CR and LF, since a property line cannot hold line
                    // breaks itself.
                    std::string s(Line);
                    for (char& ch : s) {
                        if (ch == '\x01')
                            ch = '\r';
                        else if (ch == '\x02')
                            ch = '\n';
                    }
                    props->Add(std::move(s));
                }
            return;
        case rvdkListMarkers:
            // Only a container that lays out a saved part keeps the numbering; the others read over it.
            if (FLineNo == 1 && P.Load && Option(rvfoLoadLayout) && D.AcceptsMarkerNumbering()) {
                std::unique_ptr<TRVMarkerList> markers = DecodeMarkerNumbering(Payload(Line, Binary));
                if (!markers) Fail();
                // List numbers in the saved numbering follow the merged list map.
                if (FMaps.HasList)
                    for (int i = 0; i < markers->Count(); ++i)
                        if ((*markers)[i]->ListNo >= 0)
                            (*markers)[i]->ListNo = MapListNo((*markers)[i]->ListNo);
                D.SetPrevMarkerList(std::move(markers));
            }
            return;
        default:
            // Unknown sub-kinds: consumed.
            return;
    }
}

void TRVFReader::ReadStyleCollection(const std::string& Payload) {
    // The body must start with byte 14 or the read fails. With no sheet, or when neither loading
    // nor inserting, the body is checked and then ignored.
    if (Payload.empty() || static_cast<uint8_t>(Payload[0]) != 14) Fail();
    if (!FStyle) return;
    if (!P.Load && !P.Inserting) return;
    TRVStyleRecordKind kind = rvsrkTextStyles;
    if (FRec.SubKind == rvdkParaStyles) kind = rvsrkParaStyles;
    if (FRec.SubKind == rvdkListStyles) kind = rvsrkListStyles;
    TRVStyleRecordReadParams params;
    // List styles use the paragraph read mode.
    params.Mode = kind == rvsrkTextStyles ? D.GetRVFTextStylesReadMode() : D.GetRVFParaStylesReadMode();
    params.Inserting = P.Inserting;
    params.ImageListNeeded = [this](int Tag) { return D.RVFImageListNeeded(Tag); };
    params.TextMapping = FMaps.HasText ? &FMaps.Text : nullptr;
    TReadOnlyMemoryStream stream(Payload.data(), Payload.size());
    TRVStyleRecordReadResult result = ReadStyleRecord(stream, *FStyle, kind, params);
    if (result.Warnings) Warn(result.Warnings);
    if (result.Result == rvsrInvalid) Fail();
    // Only a merge gives a mapping. From then on, every later record's style number of that kind
    // goes through it, including those in nested reads that share these maps.
    if (result.Result == rvsrMerged) {
        // The following records are renumbered through the mapping.
        TRVIntegerList& map = kind == rvsrkTextStyles   ? FMaps.Text
                              : kind == rvsrkParaStyles ? FMaps.Para
                                                        : FMaps.List;
        bool& has = kind == rvsrkTextStyles   ? FMaps.HasText
                    : kind == rvsrkParaStyles ? FMaps.HasPara
                                              : FMaps.HasList;
        map = std::move(result.Mapping);
        has = true;
    }
}

// Layout block: a 32-bit body size at offset 4, then the fields from offset 8. A body of 41 bytes
// or more also carries the aborted-paragraph and first-marker fields. Example: a size of 25 needs
// a payload of at least 33 bytes and reads up to the bidi byte at offset 32.
void TRVFReader::ReadLayout(const std::string& Payload) {
    constexpr size_t base = 8;
    if (Payload.size() < base) Fail();
    const int32_t bodySize = ReadInt32LE(Payload, 4);
    // A size under 25 raises an exception instead of calling Fail; Read catches it as well and
    // returns false.
    if (bodySize < 25) throw EZovaVaveError("Invalid KVD format");
    const bool extended = bodySize >= 41;
    // Only what is read must be present; the block never reads beyond its line.
    if (Payload.size() < base + (extended ? 41 : 25)) Fail();
    TRVLayoutInfo& l = *P.Layout;
    l.LeftMargin = ReadInt32LE(Payload, 8);
    l.RightMargin = ReadInt32LE(Payload, 12);
    l.TopMargin = ReadInt32LE(Payload, 16);
    l.BottomMargin = ReadInt32LE(Payload, 20);
    l.MinTextWidth = ReadInt32LE(Payload, 24);
    l.MaxTextWidth = ReadInt32LE(Payload, 28);
    const uint8_t bidi = static_cast<uint8_t>(Payload[32]);
    // Values above rvbdRightToLeft become rvbdUnspecified.
    l.BiDiMode = bidi <= rvbdRightToLeft ? static_cast<TRVBiDiMode>(bidi) : rvbdUnspecified;
    if (extended) {
        l.FirstParaAborted = ReadInt32LE(Payload, 33);
        l.LastParaAborted = ReadInt32LE(Payload, 37);
        l.FirstMarkerListNo = ReadInt32LE(Payload, 41);
        l.FirstMarkerLevel = ReadInt32LE(Payload, 45);
        // The first marker's list number is mapped only when the first paragraph was cut off.
        if (l.FirstParaAborted && l.FirstMarkerListNo >= 0 && FMaps.HasList)
            l.FirstMarkerListNo = MapListNo(l.FirstMarkerListNo);
    }
    l.Loaded = true;
    if (FInfo) FInfo->LayoutExtended = extended;
}

void TRVFReader::BackgroundLine(std::string_view Line, bool Binary) {
    if (FLineNo != 1 || !Option(rvfoLoadBack)) return;
    const std::string bytes = Payload(Line, Binary);
    std::unique_ptr<TGraphic> bitmap = CreateGraphic("TBitmap");
    if (!bitmap) Fail();
    TReadOnlyMemoryStream stream(bytes.data(), bytes.size());
    bitmap->LoadFromStream(stream);  // a body the bitmap rejects ends the read
    if (P.Background) P.Background->Image = std::move(bitmap);
}

// ---------------------------------------------------------------------------------------------------------
// Item data lines

void TRVFReader::ItemDataLine(std::string_view Line, bool Binary) {
    TCustomRVItemInfo* item = FRec.Item.get();
    if (auto* picture = dynamic_cast<TRVGraphicItemInfo*>(item)) return PictureLine(*picture, Line, Binary);
    if (auto* control = dynamic_cast<TRVControlItemInfo*>(item)) return ControlLine(*control, Line, Binary);
    if (auto* table = dynamic_cast<TRVTableItemInfo*>(item)) return TableLine(*table, Line, Binary);
    // Markers carry property lines only; every other item starts with its name.
    if (FLineNo == 0 && item->StyleNo != rvikListMarker) {
        FRec.ItemName = std::string(Line);
        return;
    }
    item->ReadExtraPropertyLine(std::string(Line));
}

void TRVFReader::PictureLine(TRVGraphicItemInfo& Item, std::string_view Line, bool Binary) {
    TRecord& r = FRec;
    // Line layout: 0 is the name, 1 the graphic class, the last line the body, and lines in
    // between are extra properties. With no body, the container supplies the picture by name.
    const bool noBody = r.SaveType == rvstNoBody;
    if (FLineNo == 0) {
        // Name, class name and body: a record with a body has at least three lines.
        if (!noBody && r.DataCount < 3) Fail();
        r.ItemName = std::string(Line);
        if (noBody) Item.Image = D.RVFPictureNeeded(r.ItemName, Item.Tag);
        return;
    }
    if (!noBody && FLineNo == 1) {
        // The item holds the new graphic at once: the property lines that follow (transparency) set it.
        Item.Image = CreateGraphic(Line);
        if (!Item.Image) {
            Warn(rvrwUnknownPicture);
            if (!Option(rvfoIgnoreUnknownPicFmt)) Fail();
        }
        return;
    }
    if (!noBody && FLineNo == r.DataCount - 1) {
        if (!Item.Image) return;  // unknown class passed over: the item stays without a picture
        const std::string bytes = Payload(Line, Binary);
        try {
            TReadOnlyMemoryStream stream(bytes.data(), bytes.size());
            Item.Image->LoadFromStream(stream);
            // A placeable metafile that gives 0 units per inch is shown at the format's usual 1440.
            if (auto* meta = dynamic_cast<TMetafile*>(Item.Image.get());
                meta && !meta->Enhanced() && meta->Inch() == 0)
                meta->SetInch(1440);
        } catch (...) {
            // A body that fails to load is replaced by a clone of the sheet's invalid-picture
            // image, or left empty, and only warns.
            TGraphic* substitute = FStyle ? FStyle->InvalidPicture() : nullptr;
            Item.Image = substitute ? substitute->Clone() : nullptr;
            Warn(rvrwInvalidPicture);
        }
        return;
    }
    // In the no-body form, a property line that changes the file name asks the container for the
    // picture under that name.
    const std::string oldFileName = Item.ImageFileName;
    Item.ReadExtraPropertyLine(std::string(Line));
    if (noBody && !Item.Image && Item.ImageFileName != oldFileName)
        Item.Image = D.RVFPictureNeeded(Item.ImageFileName, Item.Tag);
}

void TRVFReader::ControlLine(TRVControlItemInfo& Item, std::string_view Line, bool Binary) {
    TRecord& r = FRec;
    const bool noBody = r.SaveType == rvstNoBody;
    if (FLineNo == 0) {
        if (!noBody && r.DataCount < 3) Fail();
        r.ItemName = std::string(Line);
        if (noBody) Item.SetControl(D.RVFControlNeeded(r.ItemName, Item.Tag));
        return;
    }
    if (!noBody && FLineNo == 1) {
        // A registered control class gets an instance, hidden and parented to the view's window so that
        // windowed controls can take their properties.
        std::unique_ptr<TPersistent> obj = TClassRegistry::Instance().Create(Line);
        if (auto* control = dynamic_cast<TControl*>(obj.get())) {
            obj.release();
            r.Control.reset(control);
            r.Control->SetVisible(false);
            r.Control->SetParent(D.GetParentControl());
        }
        return;
    }
    if (!noBody && FLineNo == r.DataCount - 1) {
        const std::string bytes = Payload(Line, Binary);
        TReadOnlyMemoryStream stream(bytes.data(), bytes.size());
        try {
            if (r.Control) {
                ReadComponent(stream, *r.Control);
                r.Control->SetParent(D.GetParentControl());
            } else {
                // The stream's own class name creates the object, and a result that is not a
                // control is discarded.
                std::unique_ptr<TComponent> component = ReadComponent(stream);
                if (auto* control = dynamic_cast<TControl*>(component.get())) {
                    component.release();
                    r.Control.reset(control);
                    r.Control->SetVisible(false);
                    r.Control->SetParent(D.GetParentControl());
                }
            }
        } catch (...) {
            r.Control.reset();
            Fail();
        }
        if (!r.Control) {
            Warn(rvrwUnknownControl);
            if (!Option(rvfoIgnoreUnknownCtrls)) Fail();
        }
        return;
    }
    Item.ReadExtraPropertyLine(std::string(Line));
}

void TRVFReader::TableLine(TRVTableItemInfo& Item, std::string_view Line, bool Binary) {
    TRecord& r = FRec;
    if (FLineNo == 0) {
        // A table record needs its name line, the "1" line and the stream line.
        if (r.DataCount < 3) Fail();
        r.ItemName = std::string(Line);
        return;
    }
    if (FLineNo == r.DataCount - 2) return;  // "1": only tells that the stream line follows
    if (FLineNo == r.DataCount - 1) {
        const TRVFTableStreamReader& reader = TableStreamReader();
        if (!reader) Fail();
        const std::string bytes = Payload(Line, Binary);
        TReadOnlyMemoryStream stream(bytes.data(), bytes.size());
        Item.SetParentData(&D);
        reader(Item, stream);
        return;
    }
    Item.ReadExtraPropertyLine(std::string(Line));
}

// ---------------------------------------------------------------------------------------------------------
// Inserting

void TRVFReader::InsertTextLine(std::string Text) {
    TCustomRVItemInfo& header = *FRec.Item;
    // When inserting, text whose resolved style has rvprRVFInsertProtect is not inserted. Each
    // kept line becomes a copy of the header item.
    if (P.Inserting && FStyle) {
        const int s = ResolveTextStyleNo(FStyle, header.StyleNo, FRec.ParaNo < 0 ? 0 : FRec.ParaNo);
        if (FStyle->TextStyles()[s].Protection & rvprRVFInsertProtect) return;
    }
    InsertItem(std::move(Text), header.CreateCopy(), true);
}

void TRVFReader::InsertItem(std::string Text, std::unique_ptr<TCustomRVItemInfo> Item, bool TextLine) {
    // Non-text items have their associated text style mapped and checked first. An unknown style
    // drops the item unless converted to 0, and an item that reports itself invalid is dropped
    // without a warning.
    if (!TextLine) {
        int assoc = Item->GetAssociatedTextStyleNo();
        if (FMaps.HasText && assoc >= 0 && assoc != rvsDefStyle) {
            // Mapped like a text style; a number outside the map is checked below as unknown.
            assoc = assoc < FMaps.Text.Count() ? FMaps.Text[assoc]
                    : FStyle                   ? FStyle->TextStyles().Count()
                                               : assoc;
            Item->SetAssociatedTextStyleNo(assoc);
        }
        if (FStyle && assoc >= 0 && assoc != rvsDefStyle && assoc >= FStyle->TextStyles().Count()) {
            Warn(rvrwUnknownStyle);
            if (!Option(rvfoConvUnknownStylesToZero)) return;  // the item is dropped, reading goes on
            Item->SetAssociatedTextStyleNo(0);
        }
        if (!Item->GetBoolValue(rvbpValid)) return;
    }
    // Paragraph.
    const int index = P.InsertIndex;
    // Paragraph -1 continues the previous item's paragraph, unless there is no previous item or it
    // is full-width. Otherwise the item starts a paragraph, with -1 read as paragraph 0.
    if (FRec.ParaNo == -1 && index > 0 && !D.GetItem(index - 1)->GetBoolValue(rvbpFullWidth)) {
        Item->SetSameAsPrev(true);
        Item->ParaNo = D.GetItem(index - 1)->ParaNo;
    } else {
        Item->ItemOptions &= static_cast<uint8_t>(~rvifContinuePara);
        Item->ParaNo = FRec.ParaNo == -1 ? 0 : FRec.ParaNo;
    }
    // Text: stored as the style asks (UTF-16 for Unicode styles, ANSI otherwise).
    if (TextLine && FStyle) {
        const int s = ResolveTextStyleNo(FStyle, Item->StyleNo, Item->ParaNo);
        const bool styleUnicode = FStyle->TextStyles()[s].Unicode;
        // Text is converted through the style's code page when the item's Unicode flag differs
        // from the style's, and the flag and warning follow the conversion.
        if (Item->IsUnicode() && !styleUnicode) {
            Text = D.UnicodeToAnsi(D.GetStyleCodePage(s), Text);
            Item->ItemOptions &= static_cast<uint8_t>(~rvifUnicode);
            Warn(rvrwFromUnicode);
        } else if (!Item->IsUnicode() && styleUnicode) {
            Text = D.AnsiToUnicode(D.GetStyleCodePage(s), Text);
            Item->ItemOptions |= rvifUnicode;
            Warn(rvrwToUnicode);
        }
    }
    if (auto* marker = dynamic_cast<TRVMarkerItemInfo*>(Item.get()); marker && FStyle) {
        if (FMaps.HasList && marker->ListNo >= 0) marker->ListNo = MapListNo(marker->ListNo);
        const int lists = FStyle->ListStyles().Count();
        // A list number past the sheet's lists falls back to list 0, or to -1 when the sheet has
        // no list styles.
        if (marker->ListNo >= lists) {
            Warn(rvrwUnknownStyle);
            marker->ListNo = lists > 0 ? 0 : -1;
        }
    }
    const bool control = Item->StyleNo == rvikControl;
    TCustomRVItemInfo* raw = Item.get();
    PlaceItem(std::move(Text), std::move(Item));
    // PlaceItem has advanced the index, so the placed item is the one just before it.
    const int placed = P.InsertIndex - 1;
    if (control) {
        TControl* c = static_cast<TRVControlItemInfo*>(raw)->Control();
        D.ControlAction(rvcaAfterRVFLoad, placed, c);
    }
    // Items read inside a part being loaded (cells) are finished by whatever loads the enclosing
    // item.
    if ((D.State & rvstLoadingAsPartOfItem) == 0) raw->AfterLoading();
}

void TRVFReader::PlaceItem(std::string Text, std::unique_ptr<TCustomRVItemInfo> Item) {
    // Appending while loading takes the direct path: the container attaches the checkpoint and
    // appends the item as it is. Otherwise the item is prepared, inserted into Items and notified
    // after the index moves on.
    const int index = P.InsertIndex;
    if (!P.Inserting && index == D.ItemCount()) {
        // Appending: the container attaches its pending checkpoint, or the one read, to the item.
        if (FReadCP) Item->Checkpoint = FReadCP.release();
        D.AppendItemAsIs(std::move(Text), std::move(Item));
        ++P.InsertIndex;
        return;
    }
    Item->UpdatePaletteInfo(D.GetDoInPaletteMode(), false);
    Item->BeforeInserting(&D, Text);
    // The unique_ptr keeps ownership until Insert returns, and only then is it released to the
    // list.
    D.Items().Insert(index, std::move(Text), Item.get());
    TCustomRVItemInfo* raw = Item.release();
    ++P.InsertIndex;
    if (FReadCP) {
        if (P.Load) {
            D.InsertCheckpoint(index, FReadCP.release());
        } else {
            // Inserting: the caller links the checkpoint when it takes the inserted part.
            TRVCPInfo* cp = FReadCP.release();
            cp->ItemInfo = raw;
            raw->Checkpoint = cp;
        }
    }
    raw->Inserted(&D, index);
}

void TRVFReader::AfterRead(int StartIndex) {
    // A list marker never ends a paragraph.
    const int index = P.InsertIndex;
    // A list marker left as the last item of a paragraph gets an empty text item after it in the
    // same paragraph. That item is Unicode when text style 0 is.
    if (index > 0 && D.GetItem(index - 1)->StyleNo == rvikListMarker &&
        (index == D.ItemCount() || D.GetItem(index)->IsParaStart())) {
        if (index == D.ItemCount()) {
            D.AppendText("", 0, -1, TRVTag(), false, true);
        } else {
            std::unique_ptr<TCustomRVItemInfo> empty = CreateRVItemInfo(0, &D);
            empty->ParaNo = D.GetItem(index - 1)->ParaNo;
            empty->SetSameAsPrev(true);
            if (FStyle && FStyle->TextStyles()[0].Unicode) empty->ItemOptions |= rvifUnicode;
            std::string text;
            empty->BeforeInserting(&D, text);
            D.Items().Insert(index, text, empty.get());
            empty.release()->Inserted(&D, index);
        }
        ++P.InsertIndex;
    }
    // Paragraph numbers are normalized from the first read item for loads and appends only.
    if (!P.Inserting && D.ItemCount() > 0) D.NormalizeParaNumbers(StartIndex);
    // The list styles may have been replaced: every marker of the document is counted again. A document
    // read inside an item (a table cell) is counted with the document that takes the item.
    if ((D.State & rvstLoadingAsPartOfItem) == 0) D.RecalcMarkers();
}

}  // namespace

bool RVFReadDocument(TCustomRVData& RVData, TStream& Stream, TRVFReadParams& Params, TRVFReadInfo* Info) {
    // Info is reset first, so its fields describe only this read.
    if (Info) *Info = TRVFReadInfo();
    TRVFReader reader(RVData, Params, Info);
    return reader.Read(Stream);
}

void RegisterRVFReader() {
    // Installs RVFReadDocument as the platform's RVF reader, without read info.
    SetRVFReaderProc([](TCustomRVData& RVData, TStream& Stream, TRVFReadParams& Params) {
        return RVFReadDocument(RVData, Stream, Params);
    });
}

void SetRVFTableStreamReader(TRVFTableStreamReader Reader) { TableStreamReader() = std::move(Reader); }

}  // namespace kvd

// kvdtool dump / text: a document read the way the main window reads it, printed as JSON or plain text.
#include <cstdio>
#include <string>
#include <vector>

#include "container/DocumentContainers.h"
#include "model/CRVData.h"
#include "model/RVBackground.h"
#include "model/RVItem.h"
#include "model/RVMarker.h"
#include "model/RVStyle.h"
#include "model/RVTable.h"
#include "platform/CodePages.h"
#include "platform/ImgList.h"
#include "platform/StdCtrls.h"
#include "rvf/MainWindowSettings.h"
#include "rvf/RVFReader.h"
#include "tools/kvdtool/Commands.h"
#include "tools/kvdtool/ContainerCommands.h"
#include "tools/kvdtool/Json.h"

namespace kvdtool {

namespace {

using namespace kvd;

// Options shared by dump and text. ExtraOptions holds RVF option bits that are added to the main
// window's options, never removed from them.
struct TDumpArgs {
    std::string File;
    std::string Password;
    bool Secure = false;
    TRVFOptions ExtraOptions = 0;
};

// Accepts exactly one file among --password P, --secure and --rvf-options A,B,... in any order.
// Any other word that starts with '-' and is longer than one character is an error, so a lone "-"
// counts as a file name. Returns false with Error set; Out may then be partly filled.
bool ParseDumpArgs(const std::vector<std::string>& Args, TDumpArgs& Out, std::string& Error) {
    std::vector<std::string> positional;
    for (size_t i = 0; i < Args.size(); ++i) {
        const std::string& a = Args[i];
        if (a == "--password" || a == "--rvf-options") {
            if (i + 1 >= Args.size()) {
                Error = "missing value after " + a;
                return false;
            }
            const std::string& v = Args[++i];
            if (a == "--password") {
                Out.Password = v;
                continue;
            }
            size_t start = 0;
            // Splits the value at commas. For "a,b": start 0 gives "a", start 2 finds no comma and
            // gives "b", then start 4 ends the loop. Empty pieces, as in "a,,b", a trailing comma
            // or an empty value, are skipped.
            while (start <= v.size()) {
                size_t comma = v.find(',', start);
                if (comma == std::string::npos) comma = v.size();
                const std::string name = v.substr(start, comma - start);
                if (!name.empty()) {
                    // A negative result means the name is unknown; otherwise it is the option's
                    // bit index.
                    const int bit = RVFOptionByName(name);
                    if (bit < 0) {
                        Error = "unknown RVF option " + name;
                        return false;
                    }
                    // Naming an option twice only sets the same bit again.
                    Out.ExtraOptions |= 1u << bit;
                }
                start = comma + 1;
            }
        } else if (a == "--secure") {
            Out.Secure = true;
        } else if (a.size() > 1 && a[0] == '-') {
            Error = "unknown option " + a;
            return false;
        } else {
            positional.push_back(a);
        }
    }
    // Covers both no file and several files.
    if (positional.size() != 1) {
        Error = "expected one document file";
        return false;
    }
    Out.File = positional[0];
    return true;
}

// A document read with the main window's settings.
struct TReadDocument {
    TRVStyle Style;
    TCustomImageList ImageList1;
    TRVDataHostSettings Host;
    // Declared after Style, ImageList1 and Host, so it is constructed after them and destroyed
    // before the host and style sheet it points at.
    TCustomRVData Data;
    TColor Color = clNone;  // a fresh view's colour
    TRVLayoutInfo Layout;
    TRVBackground Background{true};
    // Filled by the read; DumpJson looks at LayoutExtended to decide whether to write the four
    // extra layout fields.
    TRVFReadInfo Info;
    // False when RVFReadDocument could not read everything. The items read so far stay in Data and
    // are still dumped or printed.
    bool Complete = false;

    explicit TReadDocument(const TDumpArgs& Args) {
        RegisterDocumentControlClasses();
        ImageList1.SetSize(23, 23);
        ApplyMainWindowDocumentSettings(Host, Style, &ImageList1);
        // The host's options must be final before the read, because the reader takes its options
        // from the host.
        Host.SetRVFOptions(Host.RVFOptions() | Args.ExtraOptions);
        Data.SetHost(&Host);
        // Secure text messages protect their content with the password given twice.
        const std::string password = Args.Secure ? kvd::SecureMessagePassword(Args.Password) : Args.Password;
        std::unique_ptr<TMemoryStream> content = ReadDocumentContent(Args.File, password);
        Data.Clear();
        TRVFReadParams params;
        params.Color = &Color;
        params.Layout = &Layout;
        params.Background = &Background;
        // The read fills Color, Layout and Background through the params pointers and Info through
        // the last argument.
        Complete = RVFReadDocument(Data, *content, params, &Info);
    }
};

// Names, hints, tags and properties are bytes of the system code page unless they already are UTF-8.
std::string ToUtf8(const std::string& s) {
    // A string that decodes as UTF-8 without a replacement character is returned unchanged.
    // Anything else is converted from the system ANSI code page. The empty string returns as it
    // is.
    if (Utf8ToUtf16(s).find(u'\uFFFD') == std::u16string::npos || s.empty()) return s;
    return Utf16ToUtf8(kvd::AnsiToUnicode(CP_ACP, s));
}

// Goes through uint32_t so the JSON number is never negative: a TColor of -1 becomes 4294967295.
int64_t ColorValue(TColor c) { return static_cast<int64_t>(static_cast<uint32_t>(c)); }

// Writes the name for a value inside the table and the plain number otherwise; with a four-name
// table, 2 gives Names[2] and 7 gives 7.
template <size_t N>
void EnumName(TJsonWriter& J, const char* const (&Names)[N], int Value) {
    if (Value >= 0 && static_cast<size_t>(Value) < N)
        J.String(Names[Value]);
    else
        J.Int(Value);
}

// One string for each set bit, in bit order; 5 (bits 0 and 2) gives [Names[0], Names[2]]. Bits
// past the table or past bit 31 are left out.
template <size_t N>
void SetNames(TJsonWriter& J, const char* const (&Names)[N], uint32_t Value) {
    J.BeginArray();
    for (size_t i = 0; i < N && i < 32; ++i)
        if (Value & (1u << i)) J.String(Names[i]);
    J.EndArray();
}

// Integer tags are written as strings, so every tag that exists has the same JSON type; an empty
// tag is null.
void Tag(TJsonWriter& J, const TRVTag& T) {
    if (T.IsString())
        J.String(ToUtf8(std::string(T.AsString())));
    else if (T.IsInteger())
        J.String(std::to_string(T.AsInteger()));
    else
        J.Null();
}

// Null when the item carries no checkpoint.
void Checkpoint(TJsonWriter& J, const TRVCPInfo* CP) {
    if (!CP) {
        J.Null();
        return;
    }
    J.BeginObject();
    J.Key("name");
    J.String(ToUtf8(CP->Name));
    J.Key("raiseEvent");
    J.Bool(CP->RaiseEvent);
    J.Key("persistent");
    J.Bool(CP->Persistent);
    J.Key("tag");
    Tag(J, CP->Tag);
    J.EndObject();
}

// A non-negative StyleNo is a text style index, so every text item is "text". Negative values are
// the item kinds, and a kind not listed here becomes "other".
const char* KindName(const TCustomRVItemInfo* Item) {
    if (Item->StyleNo >= 0) return "text";
    switch (Item->StyleNo) {
        case rvikBreak:
            return "break";
        case rvikPicture:
            return "picture";
        case rvikHotPicture:
            return "hotpicture";
        case rvikHotspot:
            return "hotspot";
        case rvikControl:
            return "control";
        case rvikBullet:
            return "bullet";
        case rvikListMarker:
            return "marker";
        case rvikTab:
            return "tab";
        case rvikTable:
            return "table";
        default:
            return "other";
    }
}

// Carries the default argument, which the definition further down cannot repeat.
std::string PlainText(TCustomRVData& D, bool Markers = false);

// One object per item with the common fields, then the fields of its class. Only the first
// dynamic_cast that matches adds fields, so the order of the checks decides which class an item is
// treated as. Table cells recurse into their own item arrays.
void Items(TJsonWriter& J, TCustomRVData& D) {
    J.BeginArray();
    for (int i = 0; i < D.ItemCount(); ++i) {
        TCustomRVItemInfo* item = D.GetItem(i);
        J.BeginObject();
        J.Key("kind");
        J.String(KindName(item));
        J.Key("style");
        J.Int(item->StyleNo);
        J.Key("para");
        J.Int(item->ParaNo);
        J.Key("options");
        J.Int(item->ItemOptions & rvifStoredMask);
        J.Key("text");
        // Text items are decoded from UTF-16; the text of other items is raw bytes and goes
        // through ToUtf8.
        J.String(item->StyleNo >= 0 ? Utf16ToUtf8(D.GetItemTextW(i)) : ToUtf8(D.GetItemTextR(i)));
        J.Key("tag");
        Tag(J, item->Tag);
        J.Key("hint");
        J.String(ToUtf8(item->Hint()));
        J.Key("checkpoint");
        Checkpoint(J, item->Checkpoint);
        if (auto* b = dynamic_cast<TRVBreakItemInfo*>(item)) {
            J.Key("break");
            J.BeginObject();
            J.Key("color");
            J.Int(ColorValue(b->Color));
            J.Key("style");
            J.Int(b->Style);
            J.Key("width");
            J.Int(b->LineWidth);
            J.EndObject();
        } else if (auto* tab = dynamic_cast<TRVTabItemInfo*>(item)) {
            J.Key("tabTextStyle");
            J.Int(tab->TextStyleNo);
        } else if (auto* pic = dynamic_cast<TRVGraphicItemInfo*>(item)) {
            J.Key("class");
            if (pic->Image)
                J.String(pic->Image->ClassName());
            else
                J.Null();
            J.Key("width");
            J.Int(pic->Image ? pic->Image->Width() : 0);
            J.Key("height");
            J.Int(pic->Image ? pic->Image->Height() : 0);
        } else if (auto* ctl = dynamic_cast<TRVControlItemInfo*>(item)) {
            J.Key("class");
            J.String(ctl->Control() ? ctl->Control()->ClassName() : std::string());
            J.Key("name");
            J.String(ToUtf8(ctl->Control() ? ctl->Control()->Name() : std::string()));
        } else if (auto* m = dynamic_cast<TRVMarkerItemInfo*>(item)) {
            J.Key("listNo");
            J.Int(m->ListNo);
            J.Key("level");
            J.Int(m->Level);
            J.Key("startFrom");
            J.Int(m->StartFrom);
            J.Key("reset");
            J.Bool(m->Reset);
            J.Key("counter");
            J.Int(m->Counter);
            J.Key("markerText");
            J.String(ToUtf8(m->MarkerText));
        } else if (auto* t = dynamic_cast<TRVTableItemInfo*>(item)) {
            J.Key("rows");
            J.Int(t->RowCount());
            J.Key("cols");
            J.Int(t->ColCount());
            J.Key("cells");
            J.BeginArray();
            for (int r = 0; r < t->RowCount(); ++r)
                for (int c = 0; c < t->ColCount(); ++c) {
                    TRVTableCellData* cell = t->Cells(r, c);
                    // Positions without a cell object are left out, so "cells" can hold fewer than
                    // rows × cols entries.
                    if (!cell) continue;
                    J.BeginObject();
                    J.Key("row");
                    J.Int(r);
                    J.Key("col");
                    J.Int(c);
                    J.Key("rowSpan");
                    J.Int(cell->RowSpan);
                    J.Key("colSpan");
                    J.Int(cell->ColSpan);
                    J.Key("items");
                    Items(J, *cell);
                    J.EndObject();
                }
            J.EndArray();
        }
        J.EndObject();
    }
    J.EndArray();
}

// What a list marker shows, as text: the number text, the bullet character (U+2022 for a bullet drawn in a
// symbol font, whose bytes are no characters of a code page, and for picture and image bullets) or the
// image counter's number; empty without a list level.
std::string MarkerPlainText(const TRVMarkerItemInfo& M, const TRVStyle* Style) {
    // Without a list level there is nothing to show, so the marker gives an empty string.
    const TRVListLevel* level = M.GetLevelInfo(Style);
    if (!level) return std::string();
    switch (level->ListType) {
        case rvlstPicture:
        case rvlstImageList:
            return "\u2022";
        case rvlstImageListCounter:
            return std::to_string(M.Counter);
        case rvlstUnicodeBullet:
            return Utf16ToUtf8(level->FormatStringW);
        default:
            break;
    }
    const TRVMarkerFont& font = level->Font();
    std::string lowerName;
    // Lower-cases only the ASCII letters A to Z; other bytes stay as they are.
    for (char c : font.Name) lowerName += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    // A symbol charset of 2, the face "symbol", or any face beginning with "wingdings" (such as
    // "Wingdings 2") counts as a symbol font.
    const bool symbolFont =
        font.Charset == 2 || lowerName == "symbol" || lowerName.rfind("wingdings", 0) == 0;
    // Only a bullet level takes the substitute. Other list types drawn in a symbol font still use
    // DisplayText.
    if (symbolFont && level->ListType == rvlstBullet) return "\u2022";
    return Utf16ToUtf8(M.DisplayText(*level));
}

// Each item that does not continue the previous one starts a new line, except the first. Text is
// copied, tabs become '\t', and markers appear only with Markers. Table cells are joined in row
// order, one line apart. Pictures, breaks, controls and other items add nothing beyond that line
// break.
std::string PlainText(TCustomRVData& D, bool Markers) {
    std::string out;
    for (int i = 0; i < D.ItemCount(); ++i) {
        TCustomRVItemInfo* item = D.GetItem(i);
        if (i > 0 && !item->GetSameAsPrev()) out += '\n';
        if (item->StyleNo >= 0) {
            out += Utf16ToUtf8(D.GetItemTextW(i));
        } else if (item->StyleNo == rvikTab) {
            out += '\t';
        } else if (auto* m = dynamic_cast<TRVMarkerItemInfo*>(item); m && Markers) {
            const std::string text = MarkerPlainText(*m, D.GetRVStyle());
            // A marker with no text also adds no tab.
            if (!text.empty()) out += text + '\t';
        } else if (auto* t = dynamic_cast<TRVTableItemInfo*>(item)) {
            bool first = true;
            for (int r = 0; r < t->RowCount(); ++r)
                for (int c = 0; c < t->ColCount(); ++c)
                    if (TRVTableCellData* cell = t->Cells(r, c)) {
                        // Separates cells only. The table's text joins the lines around it through
                        // the paragraph breaks of the neighbouring items.
                        if (!first) out += '\n';
                        first = false;
                        out += PlainText(*cell, Markers);
                    }
        }
    }
    return out;
}

// Writes the listed font properties in a fixed key order; sets such as Style and Protection become
// arrays of names.
void TextStyleProps(TJsonWriter& J, const TFontInfo& f) {
    J.BeginObject();
    J.Key("StyleName");
    J.String(ToUtf8(f.StyleName));
    J.Key("Standard");
    J.Bool(f.Standard);
    J.Key("Charset");
    J.Int(f.Charset);
    J.Key("FontName");
    J.String(ToUtf8(f.FontName));
    J.Key("Size");
    J.Int(f.Size);
    J.Key("Style");
    SetNames(J, FontStyleNames, f.Style);
    J.Key("Color");
    J.Int(ColorValue(f.Color));
    J.Key("BackColor");
    J.Int(ColorValue(f.BackColor));
    J.Key("Jump");
    J.Bool(f.Jump);
    J.Key("Unicode");
    J.Bool(f.Unicode);
    J.Key("Protection");
    SetNames(J, RVProtectOptionNames, f.Protection);
    J.EndObject();
}

// Writes the listed paragraph properties. Enumerations become names where the table has one, and
// each tab stop becomes its own object.
void ParaStyleProps(TJsonWriter& J, const TParaInfo& p) {
    J.BeginObject();
    J.Key("StyleName");
    J.String(ToUtf8(p.StyleName));
    J.Key("Standard");
    J.Bool(p.Standard);
    J.Key("FirstIndent");
    J.Int(p.FirstIndent);
    J.Key("LeftIndent");
    J.Int(p.LeftIndent);
    J.Key("RightIndent");
    J.Int(p.RightIndent);
    J.Key("SpaceBefore");
    J.Int(p.SpaceBefore);
    J.Key("SpaceAfter");
    J.Int(p.SpaceAfter);
    J.Key("Alignment");
    EnumName(J, RVAlignmentNames, p.Alignment);
    J.Key("Border.Style");
    EnumName(J, RVBorderStyleNames, p.Border.Style);
    J.Key("Border.Width");
    J.Int(p.Border.Width);
    J.Key("Border.Color");
    J.Int(ColorValue(p.Border.Color));
    J.Key("Border.VisibleBorders.Top");
    J.Bool(p.Border.VisibleBorders.Top);
    J.Key("Background.Color");
    J.Int(ColorValue(p.Background.Color));
    J.Key("LineSpacing");
    J.Int(p.LineSpacing);
    J.Key("Tabs");
    J.BeginArray();
    for (int i = 0; i < p.Tabs.Count(); ++i) {
        J.BeginObject();
        J.Key("Align");
        EnumName(J, RVTabAlignNames, p.Tabs[i].Align);
        J.Key("Position");
        J.Int(p.Tabs[i].Position());
        J.Key("Leader");
        J.String(ToUtf8(p.Tabs[i].Leader));
        J.EndObject();
    }
    J.EndArray();
    J.EndObject();
}

// SetNames writes bit i of GetRVFWarnings as WarningNames[i], so this order has to follow the
// warning bits. Set bits past the eighth are dropped.
const char* const WarningNames[] = {"rvrwUnknownPicture", "rvrwUnknownControl", "rvrwUnknownStyle",
                                    "rvrwImageIndex",     "rvrwToUnicode",      "rvrwFromUnicode",
                                    "rvrwInvalidPicture", "rvrwStyleReadError"};

// Written whether or not the read was complete; "complete" and "warnings" tell the reader how far
// to trust the rest.
std::string DumpJson(TReadDocument& Doc) {
    TJsonWriter J;
    J.BeginObject();
    J.Key("complete");
    J.Bool(Doc.Complete);
    J.Key("warnings");
    SetNames(J, WarningNames, Doc.Data.GetRVFWarnings());
    J.Key("color");
    J.Int(ColorValue(Doc.Color));
    J.Key("layout");
    // Null unless the document brought a layout.
    if (!Doc.Layout.Loaded) {
        J.Null();
    } else {
        const TRVLayoutInfo& l = Doc.Layout;
        J.BeginObject();
        const std::pair<const char*, int> fields[] = {
            {"leftMargin", l.LeftMargin},     {"rightMargin", l.RightMargin},
            {"topMargin", l.TopMargin},       {"bottomMargin", l.BottomMargin},
            {"minTextWidth", l.MinTextWidth}, {"maxTextWidth", l.MaxTextWidth}};
        for (const auto& [name, value] : fields) {
            J.Key(name);
            J.Int(value);
        }
        J.Key("bidiMode");
        EnumName(J, RVBiDiModeNames, l.BiDiMode);
        if (Doc.Info.LayoutExtended) {
            J.Key("firstParaCut");
            J.Int(l.FirstParaAborted);
            J.Key("lastParaCut");
            J.Int(l.LastParaAborted);
            J.Key("firstMarkerListNo");
            J.Int(l.FirstMarkerListNo);
            J.Key("firstMarkerLevel");
            J.Int(l.FirstMarkerLevel);
        }
        J.EndObject();
    }
    J.Key("docProperties");
    J.BeginArray();
    // The document properties are written one string per line of the host's list, after ToUtf8.
    TStringList& props = *Doc.Host.DocProperties();
    for (int i = 0; i < props.Count(); ++i) J.String(ToUtf8(props[i]));
    J.EndArray();
    J.Key("textStyles");
    J.BeginArray();
    for (int i = 0; i < Doc.Style.TextStyles().Count(); ++i)
        J.String(ToUtf8(Doc.Style.TextStyles()[i].StyleName));
    J.EndArray();
    J.Key("paraStyles");
    J.BeginArray();
    for (int i = 0; i < Doc.Style.ParaStyles().Count(); ++i)
        J.String(ToUtf8(Doc.Style.ParaStyles()[i].StyleName));
    J.EndArray();
    J.Key("textStyleProps");
    J.BeginArray();
    for (int i = 0; i < Doc.Style.TextStyles().Count(); ++i) TextStyleProps(J, Doc.Style.TextStyles()[i]);
    J.EndArray();
    J.Key("paraStyleProps");
    J.BeginArray();
    for (int i = 0; i < Doc.Style.ParaStyles().Count(); ++i) ParaStyleProps(J, Doc.Style.ParaStyles()[i]);
    J.EndArray();
    J.Key("items");
    Items(J, Doc.Data);
    J.Key("pendingCheckpoint");
    // A checkpoint still held by the data after the read, or null.
    Checkpoint(J, Doc.Data.PendingCheckpoint());
    J.Key("plainText");
    // The same text the text command prints without --markers.
    J.String(PlainText(Doc.Data));
    J.EndObject();
    return J.Text();
}

// Exit status 2 for bad arguments, otherwise 0 even for an incomplete read, which shows only in
// the JSON's "complete" field.
int DumpCommand(const std::vector<std::string>& Args) {
    TDumpArgs args;
    std::string error;
    if (!ParseDumpArgs(Args, args, error)) {
        std::fprintf(stderr, "kvdtool dump: %s\n", error.c_str());
        return 2;
    }
    TReadDocument doc(args);
    const std::string json = DumpJson(doc);
    // Writes exactly json.size() bytes, then one newline.
    std::fwrite(json.data(), 1, json.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

// --markers is taken out first, wherever it appears, because ParseDumpArgs rejects unknown
// options. Prints whatever was read, and returns 1 after the text when the read was incomplete.
int TextCommand(const std::vector<std::string>& Args) {
    TDumpArgs args;
    std::string error;
    // --markers: list paragraphs start with their marker's text and a tab.
    std::vector<std::string> rest;
    bool markers = false;
    for (const std::string& a : Args) {
        if (a == "--markers")
            markers = true;
        else
            rest.push_back(a);
    }
    if (!ParseDumpArgs(rest, args, error)) {
        std::fprintf(stderr, "kvdtool text: %s\n", error.c_str());
        return 2;
    }
    TReadDocument doc(args);
    const std::string text = PlainText(doc.Data, markers);
    // No newline is added after the text.
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (!doc.Complete) {
        std::fprintf(stderr, "kvdtool text: the document could not be read completely\n");
        return 1;
    }
    return 0;
}

// Both commands enter the table during static initialisation, before main runs.
const TCommandRegistration dumpRegistration("dump", DumpCommand);
const TCommandRegistration textRegistration("text", TextCommand);

}  // namespace

}  // namespace kvdtool

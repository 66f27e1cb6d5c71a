// kvdgen: writes the sample documents of examples/ with the project's own RVF writer, and packs the
// compressed ones and the secure message the way the viewer's Save as does.
//
//     kvdgen OUTDIR      writes welcome.kvd, welcome.ckv, handbook.ckv, note.stm and form.kvd into OUTDIR
#include <cstdio>
#include <functional>
#include <string>

#include "container/DocumentContainers.h"
#include "model/CRVData.h"
#include "model/RVBackground.h"
#include "model/RVItem.h"
#include "model/RVStyle.h"
#include "platform/CodePages.h"
#include "platform/SafeFile.h"
#include "rvf/RVFWriter.h"
#include "tools/kvdgen/Samples.h"

using namespace kvd;

namespace {

using namespace kvd::samples;

// The main window's view writes documents with these options: bodies, binary form, background, styles,
// layout and document properties.
constexpr TRVFOptions SaveOptions =
    RVSet(rvfoSavePicturesBody, rvfoSaveControlsBody, rvfoIgnoreUnknownCtrls, rvfoSaveBinary, rvfoSaveBack,
          rvfoLoadBack, rvfoSaveTextStyles, rvfoSaveParaStyles, rvfoSaveLayout, rvfoLoadLayout,
          rvfoSaveDocProperties, rvfoLoadDocProperties);

void SetUpStyles(TRVStyle& Style) {
    Style.TextStyles().Clear();
    Style.ParaStyles().Clear();
    Style.ListStyles().Clear();
    auto font = [&](const char* Name, const char* Face, int Size, TFontStyles FontStyle, TColor Color) {
        TFontInfo& f = Style.TextStyles().Add();
        f.StyleName = Name;
        f.FontName = Face;
        f.Size = Size;
        f.Style = FontStyle;
        f.Color = Color;
        return &f;
    };
    font("Normal", "Arial", 10, 0, clWindowText);
    font("Heading", "Arial", 18, fsBold, 0x800000)->Standard = false;     // navy
    font("Subheading", "Arial", 13, fsBold, 0x804000)->Standard = false;  // dark teal-blue
    font("Emphasis", "Times New Roman", 11, fsItalic, clWindowText)->Standard = false;
    TFontInfo* jump = font("Link", "Arial", 10, fsUnderline, 0xFF0000);  // blue
    jump->Jump = true;
    jump->HoverColor = 0x0000FF;
    jump->Standard = false;
    TFontInfo* uni = font("International", "DejaVu Sans", 11, 0, clWindowText);
    uni->Unicode = true;
    uni->Standard = false;
    font("Code", "Courier New", 10, 0, 0x404040)->Standard = false;
    font("Strong", "Arial", 10, fsBold, clWindowText)->Standard = false;

    auto para = [&](const char* Name) {
        TParaInfo& p = Style.ParaStyles().Add();
        p.StyleName = Name;
        p.Standard = Name == std::string("Left");
        return &p;
    };
    para("Left")->SpaceAfter = 4;
    TParaInfo* centered = para("Centered");
    centered->Alignment = rvaCenter;
    centered->SpaceBefore = 6;
    centered->SpaceAfter = 10;
    TParaInfo* indented = para("Indented");
    indented->LeftIndent = 30;
    indented->FirstIndent = 15;
    indented->SpaceAfter = 4;
    TParaInfo* right = para("Right");
    right->Alignment = rvaRight;
    right->RightIndent = 20;
    TParaInfo* quote = para("Quote");
    quote->Alignment = rvaJustify;
    quote->LeftIndent = 40;
    quote->RightIndent = 40;
    quote->SpaceBefore = 4;
    quote->SpaceAfter = 8;

    // List styles: a numbered list (1. with a. below it) and a bulleted one.
    auto level = [](TRVListInfo& List, TRVListType Type, const char* Format, int MarkerIndent,
                    int LeftIndent) {
        TRVListLevel& lv = List.Levels.Add();
        lv.ListType = Type;
        lv.FormatString = Format;
        lv.MarkerIndent = MarkerIndent;
        lv.LeftIndent = LeftIndent;
        lv.FirstIndent = 0;
        lv.Font().SetSize(10);
        return &lv;
    };
    TRVListInfo& numbered = Style.ListStyles().Add();
    numbered.StyleName = "Numbered";
    level(numbered, rvlstDecimal, "%0:s.", 8, 30);
    level(numbered, rvlstLowerAlpha, "%1:s)", 30, 50);
    TRVListInfo& bulleted = Style.ListStyles().Add();
    bulleted.StyleName = "Bulleted";
    level(bulleted, rvlstBullet, "\x95", 12, 30)->Font().Color = 0x800000;  // a navy bullet
    level(bulleted, rvlstUnicodeBullet, "", 34, 50)->FormatStringW = u"\u2013";
}

// The handbook's two more paragraph styles, psChapter and psKept (the other samples do without them).
void AddPageStyles(TRVStyle& Style) {
    auto para = [&](const char* Name) {
        TParaInfo& p = Style.ParaStyles().Add();
        p.StyleName = Name;
        p.Standard = false;
        return &p;
    };
    // A heading that stays on the page of the text it introduces.
    TParaInfo* chapter = para("Chapter");
    chapter->SpaceBefore = 12;
    chapter->SpaceAfter = 6;
    chapter->Options = rvpaoKeepWithNext;
    TParaInfo* kept = para("Kept");
    kept->SpaceAfter = 4;
    kept->Options = rvpaoKeepLinesTogether;
}

// A paragraph of text pieces: ParaNo for the first, the following ones continue it.
struct TBuilder {
    TCustomRVData& Data;
    void Para(int ParaNo, int StyleNo, const std::string& Text, const char* Tag = nullptr) {
        Data.AppendText(Text, StyleNo, ParaNo, Tag ? TRVTag::FromString(Tag) : TRVTag());
    }
    void More(int StyleNo, const std::string& Text, const char* Tag = nullptr) {
        Para(-1, StyleNo, Text, Tag);
    }
    // A list paragraph: its marker; the text follows with More.
    void Marker(int ListNo, int Level) {
        Data.AppendItem("", std::make_unique<TRVMarkerItemInfo>(&Data, ListNo, Level, 1, false));
    }
    // UTF-8 text into a Unicode style.
    void Unicode(int ParaNo, const std::string& Utf8) {
        Data.AppendText(Utf16ToBytes(Utf8ToUtf16(Utf8)), tsUnicode, ParaNo, TRVTag());
    }
};

void BuildWelcome(TCustomRVData& Data) {
    TBuilder b{Data};
    b.Para(psCentered, tsHeading, "Welcome to the Kvd Document Viewer");
    b.Para(psLeft, tsNormal, "This document was written by ");
    b.More(tsCode, "kvdgen");
    b.More(tsNormal, ", the sample generator of the project, with the project's own RVF writer. It shows ");
    b.More(tsStrong, "text styles");
    b.More(tsNormal, ", ");
    b.More(tsStrong, "paragraph styles");
    b.More(tsNormal, " and a link to a named place further down: ");
    b.More(tsJump, "jump to the details", "#details");
    b.More(tsNormal, ".");

    b.Para(psLeft, tsSubheading, "Paragraph styles");
    b.Para(psIndented, tsNormal,
           "This paragraph is indented: its left indent is 30 pixels and its first line starts 15 pixels "
           "further in.");
    b.Para(psRight, tsNormal, "This one is aligned to the right, with a right indent of 20 pixels.");
    b.Para(psQuote, tsEmphasis,
           "A quotation is justified between indents of 40 pixels on both sides, in an italic serif face, "
           "so that it stands apart from the text around it.");

    b.Para(psLeft, tsSubheading, "Three scripts");
    b.Unicode(psIndented, "Ελληνικά: Καλώς ήρθατε στο πρόγραμμα προβολής εγγράφων.");
    b.Unicode(psIndented, "Русский: Добро пожаловать в программу просмотра документов.");
    b.Unicode(psIndented, "ქართული: კეთილი იყოს თქვენი მობრძანება.");

    b.Para(psLeft, tsSubheading, "Lists");
    b.Marker(lsNumbered, 0);
    b.More(tsNormal, "A numbered paragraph starts with a list marker.");
    b.Marker(lsNumbered, 1);
    b.More(tsNormal, "Markers of a deeper level count on their own,");
    b.Marker(lsNumbered, 1);
    b.More(tsNormal, "and start again under the next paragraph of the level above.");
    b.Marker(lsNumbered, 0);
    b.More(tsNormal, "Numbers run through the whole document.");
    b.Marker(lsBulleted, 0);
    b.More(tsNormal, "A bulleted paragraph shows the same character each time;");
    b.Marker(lsBulleted, 1);
    b.More(tsNormal, "its second level uses a dash.");
    b.Marker(lsBulleted, 0);
    b.More(tsNormal,
           "The text of a long list paragraph wraps to the list's left indent, not to the marker's "
           "position, so that every line of it starts at the same place.");

    // The checkpoint sits before the first item of the details section; the link above names it.
    Data.SetPendingCheckpoint("details", false, TRVTag());
    b.Para(psLeft, tsSubheading, "Details");
    b.Para(psLeft, tsNormal,
           "The page of this document is 210 mm wide with margins of 20 mm left and right, "
           "25 mm at the top and 20 mm at the bottom: these are its document properties ");
    b.More(tsCode, "PageWidthMM");
    b.More(tsNormal, ", ");
    b.More(tsCode, "LeftMarginMM");
    b.More(tsNormal, ", ");
    b.More(tsCode, "RightMarginMM");
    b.More(tsNormal, ", ");
    b.More(tsCode, "TopMarginMM");
    b.More(tsNormal, " and ");
    b.More(tsCode, "BottomMarginMM");
    b.More(tsNormal, ", which the viewer uses for printing and preview.");
    b.Para(psCentered, tsEmphasis, "End of the welcome document.");
}

// A document of several printed pages for the preview and printing: chapters whose headings keep with
// their first paragraph, paragraphs kept together, and a chapter that starts on a new page.
void BuildHandbook(TCustomRVData& Data) {
    TBuilder b{Data};
    b.Para(psCentered, tsHeading, "The Kvd Handbook");
    b.Para(psCentered, tsEmphasis, "A protected sample: its password is given in examples/README.md.");
    static const char* const topics[] = {
        "Opening documents", "Reading on the screen", "Page setup", "Print preview", "Printing", "Saving"};
    int chapter = 0;
    for (const char* topic : topics) {
        ++chapter;
        const int headingItem = Data.ItemCount();
        b.Para(psChapter, tsSubheading, std::to_string(chapter) + ". " + topic);
        if (chapter == 4) Data.SetPageBreakBefore(headingItem, true);  // the preview chapter starts a page
        for (int section = 1; section <= 6; ++section) {
            const int style = section % 3 == 0 ? psKept : (section % 3 == 1 ? psLeft : psQuote);
            b.Para(
                style, section % 3 == 2 ? tsEmphasis : tsNormal,
                "Section " + std::to_string(chapter) + "." + std::to_string(section) + " of \"" + topic +
                    "\". The viewer lays the text out for the page width of the document's properties, "
                    "cuts it into pages at the printer's resolution and keeps a heading on the page of the "
                    "paragraph it introduces. A paragraph kept together moves to the next page whole "
                    "rather than leaving its first lines alone at the bottom of a page. ");
            b.More(tsStrong, "Tip: ");
            b.More(tsNormal, "the preview toggles between the whole page and 100 % with a click.");
        }
    }
    b.Para(psCentered, tsEmphasis, "End of the handbook.");
}

// A short letter, sent as a secure text message.
void BuildNote(TCustomRVData& Data) {
    TBuilder b{Data};
    b.Para(psLeft, tsSubheading, "A secure note");
    b.Para(psLeft, tsNormal, "Dear reader,");
    b.Para(psIndented, tsNormal,
           "this message was opened with its password, which the viewer writes twice in a row to unlock the "
           "container. A secure text message can be read and printed; the viewer does not offer to save it "
           "in another form.");
    b.Para(psRight, tsEmphasis, "The Kvd team");
}

struct TSample {
    const char* FileName;
    std::function<void(TCustomRVData&)> Build;
    bool Packed;           // written into a container
    const char* Password;  // the password the reader types; empty: not protected
    bool SecureMessage;    // the container password is the typed one written twice
    bool PageStyles;       // uses AddPageStyles
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: kvdgen OUTDIR\n", stderr);
        return 2;
    }
    RegisterRVFWriter();
    TRVStyle style;
    SetUpStyles(style);
    TRVDataHostSettings host;
    host.StyleSheet = &style;
    host.SetOptions(RVSet(rvoScrollToEnd, rvoShowPageBreaks, rvoTagsArePChars, rvoFormatInvalidate,
                          rvoDblClickSelectsWord, rvoRClickDeselects));
    host.SetRVFOptions(SaveOptions);
    // As the view saves: its margins (5 pixels each) and its background without a picture.
    TRVLayoutInfo layout;
    layout.LeftMargin = layout.RightMargin = layout.TopMargin = layout.BottomMargin = 5;
    TRVBackground background;
    const TSample samples[] = {
        {"welcome.kvd", BuildWelcome, false, "", false, false},
        {"welcome.ckv", BuildWelcome, true, "", false, false},
        {"handbook.ckv", BuildHandbook, true, "kvd-handbook", false, true},
        {"note.stm", BuildNote, true, "open sesame", true, false},
        {"form.kvd", BuildFormSample, false, "", false, false},
    };
    for (const TSample& sample : samples) {
        SetUpStyles(style);
        if (sample.PageStyles) AddPageStyles(style);
        TCustomRVData data;
        data.SetHost(&host);
        // Every sample is laid out for A4 paper (a container clears these when it is cleared or freed).
        TStringList& props = *host.DocProperties();
        props.Clear();
        props.Add("PageWidthMM=210");
        props.Add("LeftMarginMM=20");
        props.Add("RightMarginMM=20");
        props.Add("TopMarginMM=25");
        props.Add("BottomMarginMM=20");
        sample.Build(data);
        const std::string name = std::string(argv[1]) + "/" + sample.FileName;
        TMemoryStream document;
        if (!data.SaveRVFToStream(document, false, &layout, &background, clNone)) {
            std::fprintf(stderr, "kvdgen: cannot write the document of %s\n", name.c_str());
            return 1;
        }
        try {
            if (sample.Packed) {
                const std::string password =
                    sample.SecureMessage ? SecureMessagePassword(sample.Password) : sample.Password;
                TMemoryStream container;
                PackIntoContainer(document, container, password);
                ReplaceFileSafely(name, [&](TStream& Out) { Out.CopyFrom(container, 0); });
            } else {
                ReplaceFileSafely(name, [&](TStream& Out) { Out.CopyFrom(document, 0); });
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kvdgen: cannot write %s: %s\n", name.c_str(), e.what());
            return 1;
        }
        std::printf("%s\n", name.c_str());
    }
    return 0;
}

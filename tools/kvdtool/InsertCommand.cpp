// kvdtool insert: one document inserted into another, their styles merged (or the inserted document's
// styles mapped onto the most alike of the target's), and the result written as RVF in the main window's
// form. The target's background, layout and document properties are kept.
#include <cstdio>
#include <string>
#include <vector>

#include "model/CRVData.h"
#include "model/RVBackground.h"
#include "model/RVStyle.h"
#include "platform/Exceptions.h"
#include "platform/ImgList.h"
#include "platform/SysUtils.h"
#include "rvf/MainWindowSettings.h"
#include "rvf/RVFReader.h"
#include "tools/kvdtool/Commands.h"
#include "tools/kvdtool/ContainerCommands.h"

namespace kvdtool {

namespace {

using namespace kvd;

int Usage(const std::string& Error) {
    if (!Error.empty()) std::fprintf(stderr, "kvdtool insert: %s\n", Error.c_str());
    std::fputs("usage: kvdtool insert TARGET SOURCE OUT [--at ITEM] [--map]\n", stderr);
    return 2;
}

// Checkpoints of inserted items come attached only; they join the document's chain here, in order.
void LinkInsertedCheckpoints(TCustomRVData& Data, int First, int End) {
    for (int i = First; i < End; ++i) {
        TCustomRVItemInfo* item = Data.GetItem(i);
        if (TRVCPInfo* cp = item->Checkpoint) {
            item->Checkpoint = nullptr;
            cp->ItemInfo = nullptr;
            Data.InsertCheckpoint(i, cp);
        }
    }
}

int InsertCommand(const std::vector<std::string>& Args) {
    std::vector<std::string> files;
    int at = -1;  // -1: at the end
    bool map = false;
    for (size_t i = 0; i < Args.size(); ++i) {
        const std::string& a = Args[i];
        if (a == "--map") {
            map = true;
        } else if (a == "--at") {
            if (i + 1 >= Args.size()) return Usage("missing item number after --at");
            int value = -1;
            try {
                value = StrToInt(Args[++i]);
            } catch (const Exception&) {
                value = -1;
            }
            if (value < 0) return Usage("--at needs an item number of 0 or more");
            at = value;
        } else if (a.size() > 1 && a[0] == '-') {
            return Usage("unknown option " + a);
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 3) return Usage("expected a target, a source and an output file");

    TRVStyle style;
    TCustomImageList imageList1;
    imageList1.SetSize(23, 23);
    TRVDataHostSettings host;
    ApplyMainWindowDocumentSettings(host, style, &imageList1);
    TCustomRVData data;
    data.SetHost(&host);

    // The target, read as the main window reads a document.
    std::unique_ptr<TMemoryStream> target = ReadDocumentContent(files[0], std::string());
    TColor color = clNone;
    TRVLayoutInfo layout;
    TRVBackground background{true};
    TRVFReadParams load;
    load.Color = &color;
    load.Layout = &layout;
    load.Background = &background;
    if (!RVFReadDocument(data, *target, load)) {
        std::fprintf(stderr, "kvdtool insert: %s could not be read completely; nothing was written\n",
                     files[0].c_str());
        return 1;
    }
    if (at > data.ItemCount()) {
        std::fprintf(stderr, "kvdtool insert: %s has %d items; --at %d is beyond its end\n", files[0].c_str(),
                     data.ItemCount(), at);
        return 1;
    }
    if (at < 0) at = data.ItemCount();
    // Inserted paragraphs go between paragraphs: a place inside a paragraph would leave the paragraph's
    // rest hanging on the inserted text.
    if (at < data.ItemCount() && !data.IsParagraphStart(at)) {
        std::fprintf(stderr, "kvdtool insert: item %d does not start a paragraph of %s\n", at,
                     files[0].c_str());
        return 1;
    }

    // The source, inserted with its styles merged or mapped; its background, layout and properties stay out.
    host.TextStylesReadMode = map ? rvf_sInsertMap : rvf_sInsertMerge;
    host.ParaStylesReadMode = host.TextStylesReadMode;
    const TRVFOptions options = host.RVFOptions();
    host.SetRVFOptions(options & ~RVSet(rvfoLoadBack, rvfoLoadLayout, rvfoLoadDocProperties));
    std::unique_ptr<TMemoryStream> source = ReadDocumentContent(files[1], std::string());
    TColor ignoredColor = clNone;
    TRVFReadParams insert;
    insert.InsertIndex = at;
    insert.Color = &ignoredColor;
    insert.Inserting = true;
    insert.Load = false;
    const int before = data.ItemCount();
    const bool complete = RVFReadDocument(data, *source, insert);
    LinkInsertedCheckpoints(data, at, at + (data.ItemCount() - before));
    if (!complete) {
        std::fprintf(stderr, "kvdtool insert: %s could not be read completely; nothing was written\n",
                     files[1].c_str());
        return 1;
    }
    const TRVFWarnings warnings = data.GetRVFWarnings();
    if (warnings)
        std::fprintf(stderr, "kvdtool insert: %s was read with warnings (%u)\n", files[1].c_str(), warnings);

    host.SetRVFOptions(options);
    if (!data.SaveRVFToFile(files[2], false, layout.Loaded ? &layout : nullptr, &background, color)) {
        std::fprintf(stderr, "kvdtool insert: cannot write %s\n", files[2].c_str());
        return 1;
    }
    return 0;
}

const TCommandRegistration insertRegistration("insert", InsertCommand);

}  // namespace

}  // namespace kvdtool

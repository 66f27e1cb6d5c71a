// kvdtool convert: a document read the way the main window reads it and written again as RVF, in the
// main window's binary form or, with --text, in text form.
#include <cstdio>
#include <string>
#include <vector>

#include "container/DocumentContainers.h"
#include "model/CRVData.h"
#include "model/RVBackground.h"
#include "model/RVStyle.h"
#include "platform/ImgList.h"
#include "rvf/MainWindowSettings.h"
#include "rvf/RVFReader.h"
#include "tools/kvdtool/Commands.h"
#include "tools/kvdtool/ContainerCommands.h"

namespace kvdtool {

namespace {

using namespace kvd;

int Usage(const std::string& Error) {
    if (!Error.empty()) std::fprintf(stderr, "kvdtool convert: %s\n", Error.c_str());
    std::fputs("usage: kvdtool convert IN OUT [--text|--binary] [--password P] [--secure]\n", stderr);
    return 2;
}

int ConvertCommand(const std::vector<std::string>& Args) {
    std::vector<std::string> files;
    int form = -1;  // -1: the main window's (binary), 0: text, 1: binary
    std::string password;
    bool secure = false;
    for (size_t i = 0; i < Args.size(); ++i) {
        const std::string& a = Args[i];
        if (a == "--password") {
            if (i + 1 >= Args.size()) return Usage("missing value after --password");
            password = Args[++i];
        } else if (a == "--secure") {
            secure = true;
        } else if (a == "--text" || a == "--binary") {
            int f = a == "--text" ? 0 : 1;
            if (form >= 0 && form != f) return Usage("--text and --binary exclude each other");
            form = f;
        } else if (a.size() > 1 && a[0] == '-') {
            return Usage("unknown option " + a);
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) return Usage("expected an input and an output file");

    TRVStyle style;
    TCustomImageList imageList1;
    SetUpMainWindowImageList(imageList1);
    TRVDataHostSettings host;
    // Registers the reader, the writer, and the picture and control classes documents may name.
    ApplyMainWindowDocumentSettings(host, style, &imageList1);
    TCustomRVData data;
    data.SetHost(&host);

    // A plain document, or the content of a container, read as dump reads it (a secure text message is
    // protected with the password given twice).
    std::unique_ptr<TMemoryStream> content =
        ReadDocumentContent(files[0], secure ? kvd::SecureMessagePassword(password) : password);
    TColor color = clNone;  // a fresh view's colour
    TRVLayoutInfo layout;
    TRVBackground background{true};
    TRVFReadParams params;
    params.Color = &color;
    params.Layout = &layout;
    params.Background = &background;
    if (!RVFReadDocument(data, *content, params)) {
        std::fprintf(stderr, "kvdtool convert: %s could not be read completely; nothing was written\n",
                     files[0].c_str());
        return 1;
    }

    TRVFOptions options = host.RVFOptions();
    if (form == 0) options &= ~RVSet(rvfoSaveBinary);
    if (form == 1) options |= RVSet(rvfoSaveBinary);
    host.SetRVFOptions(options);
    // The layout goes out again only when the document brought one.
    if (!data.SaveRVFToFile(files[1], false, layout.Loaded ? &layout : nullptr, &background, color)) {
        std::fprintf(stderr, "kvdtool convert: cannot write %s\n", files[1].c_str());
        return 1;
    }
    return 0;
}

const TCommandRegistration convertRegistration("convert", ConvertCommand);

}  // namespace

}  // namespace kvdtool

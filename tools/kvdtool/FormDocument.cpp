/*
 * Opens a document for the form commands and writes it back. The constructor sets up control
 * classes, images and document settings, then reads the content under the password, or its
 * --secure form, into FData. It keeps the colour, layout and background read with it so Save can
 * write them out again. Save serializes FData, packs it into a container when the input was one,
 * and replaces the output file.
 */
#include "tools/kvdtool/FormDocument.h"

#include "container/DocumentContainers.h"
#include "platform/Exceptions.h"
#include "platform/SafeFile.h"
#include "platform/StdCtrls.h"
#include "rvf/MainWindowSettings.h"
#include "rvf/RVFReader.h"

namespace kvdtool {

using namespace kvd;

// Options may come anywhere among the file names, and a repeated option keeps its last value. The
// word after --password is taken as its value even if it starts with '-'. A lone "-" counts as a
// file. HasOutPassword tells "--out-password ''" (drop protection) apart from no option at all.
bool ParseFormArgs(const std::vector<std::string>& Args, bool AllowOutPassword, TFormArgs& Out,
                   std::string& Error) {
    for (size_t i = 0; i < Args.size(); ++i) {
        const std::string& a = Args[i];
        if (a == "--password" || (AllowOutPassword && a == "--out-password")) {
            if (i + 1 >= Args.size()) {
                Error = "missing value after " + a;
                return false;
            }
            if (a == "--password") {
                Out.Password = Args[++i];
            } else {
                Out.HasOutPassword = true;
                Out.OutPassword = Args[++i];
            }
        } else if (a == "--secure") {
            Out.Secure = true;
        } else if (a.size() > 1 && a[0] == '-') {
            Error = "unknown option " + a;
            return false;
        } else {
            Out.Files.push_back(a);
        }
    }
    return true;
}

TFormDocument::TFormDocument(const std::string& FileName, const std::string& Password, bool Secure)
    : FSecure(Secure) {
    RegisterDocumentControlClasses();
    SetUpMainWindowImageList(FImageList1);
    // Registers the reader, the writer, and the picture and control classes documents may name.
    ApplyMainWindowDocumentSettings(FHost, FStyle, &FImageList1);
    FData.SetHost(&FHost);
    FKind = ContainerKind(FileName);
    // FSecure is kept, so Save passes the new password through SecureMessagePassword the same way.
    std::unique_ptr<TMemoryStream> content =
        ReadDocumentContent(FileName, Secure ? SecureMessagePassword(Password) : Password);
    TRVFReadParams params;
    params.Color = &FColor;
    params.Layout = &FLayout;
    params.Background = &FBackground;
    // A form read in part would list (and write back) only some of its controls.
    if (!RVFReadDocument(FData, *content, params))
        throw Exception(FileName + " could not be read completely");
}

void TFormDocument::Save(const std::string& FileName, const std::string& Password) {
    TMemoryStream document;
    // The layout goes out again only when the document brought one.
    if (!FData.SaveRVFToStream(document, false, FLayout.Loaded ? &FLayout : nullptr, &FBackground, FColor))
        throw EWriteError("The document could not be written.");
    TMemoryStream* out = &document;
    TMemoryStream container;
    if (IsContainer()) {
        bool lossless = true;
        // When ContainerPasswordBytes clears lossless, Save throws kPasswordNotInCodePage before
        // any file is touched.
        const std::string key =
            ContainerPasswordBytes(FSecure ? SecureMessagePassword(Password) : Password, &lossless);
        if (!lossless) throw Exception(kPasswordNotInCodePage);
        // Built whole in memory first: a failure leaves no half-written output.
        PackIntoContainer(document, container, key);
        out = &container;
    }
    // Rewinds first so the copy starts at the beginning of whichever stream was built, whatever
    // position writing left it at.
    ReplaceFileSafely(FileName, [out](TStream& Target) {
        out->Seek(0, TSeekOrigin::soBeginning);
        Target.CopyFrom(*out, 0);
    });
}

}  // namespace kvdtool

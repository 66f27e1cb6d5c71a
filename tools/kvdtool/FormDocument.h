#pragma once
// A document read for its form and written back in the kind it came in.
#include <string>
#include <vector>

#include "model/CRVData.h"
#include "model/RVBackground.h"
#include "model/RVStyle.h"
#include "platform/ImgList.h"
#include "tools/kvdtool/ContainerCommands.h"

namespace kvdtool {

// The arguments form-data and fill share: file names, --password P, --secure and (fill) --out-password Q.
struct TFormArgs {
    std::vector<std::string> Files;
    std::string Password;
    bool Secure = false;
    bool HasOutPassword = false;
    std::string OutPassword;
};
// False with Error set on an option it does not know or a missing value.
bool ParseFormArgs(const std::vector<std::string>& Args, bool AllowOutPassword, TFormArgs& Out,
                   std::string& Error);

class TFormDocument {
public:
    // Reads FileName as the main window does: a plain document, or a container's content unlocked with
    // Password (written twice in a row for a secure text message, Secure). Raises kvd::Exception naming the
    // file when it cannot be read completely.
    TFormDocument(const std::string& FileName, const std::string& Password, bool Secure);
    TFormDocument(const TFormDocument&) = delete;
    TFormDocument& operator=(const TFormDocument&) = delete;

    kvd::TCustomRVData& Data() { return FData; }
    bool IsContainer() const { return FKind != ckNotAContainer; }
    bool IsProtected() const { return FKind == ckProtected; }

    // Writes the document to FileName completely or not at all, as Save as writes it: RVF in the main
    // window's form, with the background, layout and colour the document brought; for a container input a
    // new container (the window's compression) protected with Password, or unprotected when it is empty, and
    // for a secure text message locked with Password written twice. Raises on failure; a
    // password the container cannot store raises with kPasswordNotInCodePage.
    void Save(const std::string& FileName, const std::string& Password);

private:
    TContainerKind FKind = ckNotAContainer;
    bool FSecure = false;
    kvd::TRVStyle FStyle;
    kvd::TCustomImageList FImageList1;
    kvd::TRVDataHostSettings FHost;
    kvd::TCustomRVData FData;
    kvd::TColor FColor = kvd::clNone;  // a fresh view's colour
    kvd::TRVLayoutInfo FLayout;
    kvd::TRVBackground FBackground{true};
};

}  // namespace kvdtool

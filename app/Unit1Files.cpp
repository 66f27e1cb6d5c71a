// The file commands of the main window: Open with its three branches and Save as.
#include <sys/stat.h>

#include <QApplication>
#include <QTabWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/BusyCursor.h"
#include "app/DocumentKind.h"
#include "app/FindBar.h"
#include "app/ReadFailureWatch.h"
#include "app/RecentFiles.h"
#include "app/Unit1.h"
#include "container/CompressedStream.h"
#include "container/ContainerHash.h"
#include "container/DocumentContainers.h"
#include "platform/Exceptions.h"
#include "platform/SafeFile.h"
#include "platform/qt/QtScrollerWidget.h"

namespace kvd::app {

namespace {

constexpr const char* kPlainSaveFilter = "Kelvo Documents (*.kvd)|*.kvd";
constexpr const char* kFullSaveFilter =
    "Kelvo Documents (*.kvd)|*.kvd|Compressed Kelvo Document (*.ckv)|*.ckv";
constexpr const char* kPasswordCaption = "This file is password protected.";
constexpr const char* kPasswordPrompt = "Enter Password.";

// Wipes a password copy when it goes out of scope.
struct TWipeOnExit {
    std::string& S;
    ~TWipeOnExit() { SecureWipe(S.data(), S.size()); }
};

constexpr const char* kErrorLoadingFile = "Error Loading File";
constexpr const char* kEmptyFileReason = "The file is empty.";
constexpr const char* kNotADocumentReason = "The file is damaged or is not a Kelvo document.";

// True for an existing file of no bytes: no writer produces one, and reading it gives an empty document
// that would pass for a loaded one.
bool IsEmptyFile(const std::string& FileName) {
    struct stat st {};
    return ::stat(FileName.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

// The detail line of a failed open: the file and, when known, why.
std::string FailureDetail(const std::string& FileName, const std::string& Reason) {
    return Reason.empty() ? FileName : FileName + "\n" + Reason;
}

}  // namespace

std::string ExtractFileName(const std::string& FileName) {
    const size_t slash = FileName.rfind('/');
    return slash == std::string::npos ? FileName : FileName.substr(slash + 1);
}

std::string ChangeFileExt(const std::string& FileName, const std::string& Ext) {
    const size_t slash = FileName.rfind('/');
    const size_t dot = FileName.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return FileName + Ext;
    return FileName.substr(0, dot) + Ext;
}

void WriteFileReplacing(const std::string& FileName, TStream& Data) {
    ReplaceFileSafely(FileName, [&Data](TStream& Out) {
        Data.Seek(0, TSeekOrigin::soBeginning);
        Out.CopyFrom(Data, 0);
    });
}

std::unique_ptr<TECLFileStream> OpenContainerFile(const std::string& FileName, const std::string& Password) {
    try {
        // Read-only: viewing never changes the file, and a write-protected document opens too.
        return std::make_unique<TECLFileStream>(FileName, fmOpenRead | fmShareDenyWrite, Password, 0, 0);
    } catch (const EFOpenError&) {
        throw;
    } catch (const EStreamError&) {
        // Opening writes only to repair a chain of blocks that the end of the file cuts off.
        throw EReadError("The file ends inside the container's chain of blocks: it is cut short.");
    }
}

void TForm1::ClearView() {
    ZovaVave1.Clear();
    ZovaVave1.Format();
    ZovaVave1.SetVPos(0, true);
}

void TForm1::ScrollViewHome() {
    ZovaVave1.SetVPos(0, true);
    ZovaVave1.SetHPos(0);
}

void TForm1::FocusView() {
    if (ZovaVave1Window && ZovaVave1Window->isVisible()) ZovaVave1Window->SetFocus();
}

void TForm1::DisableDocumentCommands() {
    SetPreviewTabVisible(false);
    Print1->setEnabled(false);
    Saveas1->setEnabled(false);
    if (Close1) Close1->setEnabled(false);
    FocusView();
}

void TForm1::UpdateDocumentCommands() {
    const std::string& name = OpenDialog1.FileName;
    Print1->setEnabled(true);
    if (Close1) Close1->setEnabled(true);
    const std::string ext = ExtractFileName(name);
    const size_t dot = ext.rfind('.');
    Saveas1->setEnabled(!(dot != std::string::npos && SameText(ext.substr(dot), ".STM")));
    setWindowTitle(QString::fromUtf8(std::string(kMainCaption) + " : " + ExtractFileName(name)));
}

void TForm1::Button1Click() {
    // The dialog starts on the entry that detects the kind.
    OpenDialog1.FilterIndex = ofiAllDocuments;
    if (!OpenDialog1.Execute()) return;
    OpenDocument(OpenDialog1.FileName, OpenDialog1.FilterIndex);
}

void TForm1::OpenDocument(const std::string& fileName, int FilterIndex) {
    OpenDialog1.FileName = fileName;
    FLastHit = {};
    // The find bar's notice spoke of the document that goes.
    if (FindBar1) FindBar1->SetNotice(QString(), false);
    ClearView();
    if (FilterIndex == ofiAllDocuments) FilterIndex = DetectDocumentKind(fileName);
    FOpenedFilterIndex = FilterIndex;
    switch (FilterIndex) {
        case 2:
            SaveDialog1.Filter = kFullSaveFilter;
            if (!LoadContainerDocument(fileName, false)) return;
            break;
        case 3:
            if (!LoadContainerDocument(fileName, true)) return;
            break;
        default:
            // A plain document can only be saved plain.
            SaveDialog1.Filter = kPlainSaveFilter;
            if (!LoadPlainDocument(fileName)) return;
            break;
    }
    DocumentLoaded(fileName);
}

bool TForm1::LoadPlainDocument(const std::string& FileName) {
    if (IsEmptyFile(FileName)) {
        OpenFailed(kErrorLoadingFile, FailureDetail(FileName, kEmptyFileReason));
        return false;
    }
    bool loaded;
    {
        TBusyCursor busy;
        loaded = ZovaVave1.LoadDocumentFile(FileName);
    }
    if (loaded) return true;
    // The view only reports failure: a file that cannot be opened names its reason, anything else was read
    // and found wanting.
    std::string detail = FailureDetail(FileName, kNotADocumentReason);
    try {
        TFileStream probe(FileName, fmOpenRead | fmShareDenyNone);
    } catch (const EFOpenError& e) {
        detail = e.what();
    }
    OpenFailed(kErrorLoadingFile, detail);
    return false;
}

bool TForm1::LoadContainerDocument(const std::string& FileName, bool Secure) {
    const char* const error = Secure ? "Invalid password or this is not a Secure Text Message."
                                     : "Invalid password or this is not a Compressed Kelvo Document.";
    std::unique_ptr<TECLFileStream> file;
    try {
        if (IsEmptyFile(FileName)) throw EReadError(kEmptyFileReason);
        std::string password;
        TWipeOnExit wipe{password};
        if (IsProtectedContainerFile(FileName)) {
            std::string typed;
            TWipeOnExit wipeTyped{typed};
            if (!InputQuery(kPasswordCaption, kPasswordPrompt, typed, true)) {
                OpenFailed("You must enter a password to view this file.", "");
                return false;
            }
            // A secure text message is locked with the typed text written twice in a row.
            password = ContainerPasswordBytes(Secure ? SecureMessagePassword(typed) : typed);
        }
        TBusyCursor busy;
        file = OpenContainerFile(FileName, password);
        // The reader's false result fails the open like an exception: a damaged block, a cut file or content
        // that is no document must not pass for a loaded document that Save as could write over a good file.
        TReadFailureWatch watch(*file);
        if (!ZovaVave1.LoadDocumentStream(watch))
            throw EReadError(watch.Reason().empty() ? kNotADocumentReason : watch.Reason());
        ScrollViewHome();
        if (Secure) Saveas1->setEnabled(false);
        file.reset();
    } catch (const EFOpenError& e) {
        // The file itself cannot be opened (permissions, a folder, gone): no password is to blame.
        file.reset();
        OpenFailed(kErrorLoadingFile, e.what());
        return false;
    } catch (const std::exception& e) {
        file.reset();
        OpenFailed(error, FailureDetail(FileName, e.what()));
        return false;
    } catch (...) {
        file.reset();
        OpenFailed(error, FailureDetail(FileName, ""));
        return false;
    }
    return true;
}

void TForm1::OpenFailed(const std::string& Message, const std::string& Detail) {
    // The window returns to its empty state: no partial document, no previous file's title or page count.
    ClearView();
    FPreviewReady = false;
    setWindowTitle(kMainCaption);
    SetStatusPanelText(0, "");
    SetStatusPanelText(1, "");
    // Disabled before the box shows, so that the window behind it no longer offers the previous document.
    DisableDocumentCommands();
    MessageBox(Message, "", MB_OK | MB_ICONERROR, Detail);
    ScrollViewHome();
    FocusView();
}

void TForm1::DocumentLoaded(const std::string& FileName) {
    try {
        ApplyPageSetup();
    } catch (const std::exception& e) {
        // A page property that is not a number: the document cannot be laid out as it asks.
        OpenFailed(e.what(), FailureDetail(FileName, ""));
        return;
    }
    ZovaVave1.Format();
    // The view starts animations only on request; a viewer shows animated pictures moving.
    ZovaVave1.StartAnimation();
    FPreviewReady = false;
    PreparePreview();
    SetCurrentPage(TabSheet1);
    ScrollViewHome();
    FocusView();
    SetStatusPanelText(1, "");
    TRecentFiles::Add(QString::fromStdString(OpenDialog1.FileName), FOpenedFilterIndex);
}

void TForm1::Saveas1Click() {
    SaveDialog1.FileName.clear();
    if (!SaveDialog1.Execute()) return;
    const std::string chosen = SaveDialog1.FileName;
    const bool plain = SaveDialog1.FilterIndex == 1;
    const std::string target = ChangeFileExt(chosen, plain ? ".kvd" : ".ckv");
    // The dialog asked about the typed name only; the file written may be another one.
    if (target != chosen && FileExists(target) &&
        MessageBox(
            Format("\"%s\" already exists.\nDo you want to replace it?", ExtractFileName(target).c_str()), "",
            MB_YESNO | MB_ICONWARNING, target) != IDYES)
        return;
    try {
        TMemoryStream document;
        if (!ZovaVave1.SaveDocumentStream(document, false))
            throw EWriteError("The document could not be written.");
        if (plain) {
            WriteFileReplacing(target, document);
        } else {
            std::string password;
            TWipeOnExit wipe{password};
            // Cancelled: no protection. Typed twice, so that a typing error cannot lock the user out.
            InputNewPassword("Password protect this file?", "Enter Password to enable protection.", password);
            bool lossless = true;
            std::string key = ContainerPasswordBytes(password, &lossless);
            TWipeOnExit wipeKey{key};
            if (!lossless) {
                MessageBox(kPasswordNotInCodePage, "", MB_OK | MB_ICONERROR);
                return;
            }
            // The whole container is built in memory, then replaces the target in one rename.
            TMemoryStream container;
            PackIntoContainer(document, container, key);
            WriteFileReplacing(target, container);
        }
    } catch (const std::exception& e) {
        MessageBox(Format("Cannot save \"%s\". %s", target.c_str(), e.what()), "", MB_OK | MB_ICONERROR);
        return;
    }
    // The title names the file actually written.
    setWindowTitle(QString::fromUtf8(std::string(kMainCaption) + " : " + ExtractFileName(target)));
}

}  // namespace kvd::app

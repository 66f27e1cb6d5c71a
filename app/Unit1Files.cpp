// The file commands of the main window: Open with its three branches and Save as.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QTabWidget>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/BusyCursor.h"
#include "app/DocumentKind.h"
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

// True when FileName exists and may be read but opening it for writing is refused by its permissions or
// a read-only file system.
bool WriteDenied(const std::string& FileName) {
    const int fd = ::open(FileName.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    const int err = errno;
    return (err == EACCES || err == EPERM || err == EROFS) && ::access(FileName.c_str(), R_OK) == 0;
}

// Wipes a password copy when it goes out of scope.
struct TWipeOnExit {
    std::string& S;
    ~TWipeOnExit() { SecureWipe(S.data(), S.size()); }
};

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
        return std::make_unique<TECLFileStream>(FileName, fmOpenReadWrite, Password, 0, 0);
    } catch (const EFOpenError&) {
        // A write-protected document can still be viewed: nothing is written while reading.
        if (!WriteDenied(FileName)) throw;
    }
    return std::make_unique<TECLFileStream>(FileName, fmOpenRead | fmShareDenyWrite, Password, 0, 0);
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
            bool loaded;
            {
                TBusyCursor busy;
                loaded = ZovaVave1.LoadDocumentFile(fileName);
            }
            if (!loaded) {
                MessageBox("Error Loading File", "", MB_OK | MB_ICONERROR);
                DisableDocumentCommands();
                ScrollViewHome();
                FocusView();
                return;
            }
            break;
    }
    DocumentLoaded();
}

bool TForm1::LoadContainerDocument(const std::string& FileName, bool Secure) {
    std::unique_ptr<TECLFileStream> file;
    try {
        std::string password;
        TWipeOnExit wipe{password};
        if (IsProtectedContainerFile(FileName)) {
            std::string typed;
            TWipeOnExit wipeTyped{typed};
            if (!InputQuery(kPasswordCaption, kPasswordPrompt, typed, true)) {
                MessageBox("You must enter a password to view this file.", "", MB_OK | MB_ICONERROR);
                DisableDocumentCommands();
                return false;
            }
            // A secure text message is locked with the typed text written twice in a row.
            password = ContainerPasswordBytes(Secure ? SecureMessagePassword(typed) : typed);
        }
        TBusyCursor busy;
        file = OpenContainerFile(FileName, password);
        // Only an exception counts as failure here; the reader's result is not examined.
        ZovaVave1.LoadDocumentStream(*file);
        ScrollViewHome();
        if (Secure) Saveas1->setEnabled(false);
        file.reset();
    } catch (...) {
        file.reset();
        MessageBox(Secure ? "Invalid password or this is not a Secure Text Message."
                          : "Invalid password or this is not a Compressed Kelvo Document.",
                   "", MB_OK | MB_ICONERROR);
        DisableDocumentCommands();
        return false;
    }
    return true;
}

void TForm1::DocumentLoaded() {
    // A page property that is not a number ends the command here, with the conversion error shown.
    ApplyPageSetup();
    ZovaVave1.Format();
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
    std::string target;
    try {
        TMemoryStream document;
        if (!ZovaVave1.SaveDocumentStream(document, false))
            throw EWriteError("The document could not be written.");
        if (SaveDialog1.FilterIndex == 1) {
            target = ChangeFileExt(chosen, ".kvd");
            WriteFileReplacing(target, document);
        } else {
            std::string password;
            TWipeOnExit wipe{password};
            if (!InputQuery("Password protect this file?", "Enter Password to enable protection.", password,
                            true))
                password.clear();
            bool lossless = true;
            std::string key = ContainerPasswordBytes(password, &lossless);
            TWipeOnExit wipeKey{key};
            if (!lossless) {
                MessageBox(kPasswordNotInCodePage, "", MB_OK | MB_ICONERROR);
                return;
            }
            target = ChangeFileExt(chosen, ".ckv");
            // The whole container is built in memory, then replaces the target in one rename.
            TMemoryStream container;
            PackIntoContainer(document, container, key);
            WriteFileReplacing(target, container);
        }
    } catch (const std::exception& e) {
        MessageBox(Format("Cannot save \"%s\". %s", (target.empty() ? chosen : target).c_str(), e.what()), "",
                   MB_OK | MB_ICONERROR);
        return;
    }
    setWindowTitle(QString::fromUtf8(std::string(kMainCaption) + " : " + ExtractFileName(chosen)));
}

}  // namespace kvd::app

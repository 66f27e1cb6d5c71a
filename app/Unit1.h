#pragma once
// The main window: menu, the "Document" tab with the document view, the "Print Preview" tab, the status bar,
// the open and save dialogs and the file commands (Open, Save as). Print and the preview join with the
// print component.
#include <QMainWindow>
#include <memory>
#include <string>

#include "layout/ZovaVave.h"
#include "model/RVStyle.h"
#include "platform/Dialogs.h"
#include "platform/ImgList.h"

class QAction;
class QLabel;
class QMenu;
class QScrollBar;
class QStatusBar;
class QTabWidget;
class QFrame;

namespace kvd {
class TECLFileStream;
}
namespace kvd::qt {
class TQtScrollerWidget;
}

namespace kvd::app {

class TAboutBox;

// Application title and the main window's design caption.
inline constexpr const char* kApplicationTitle = "Kvd Document Viewer";
inline constexpr const char* kMainCaption = "Kelvo Document Viewer";

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* Parent = nullptr);
    ~TForm1() override;

    // The about box shown by Help, About (owned elsewhere; nullptr: About does nothing).
    void SetAboutBox(TAboutBox* Box) { FAboutBox = Box; }

    // Text of status bar panel Index (0 or 1); other indexes are ignored / read as "".
    QString StatusPanelText(int Index) const;
    void SetStatusPanelText(int Index, const QString& Text);

    // Shows or hides the "Print Preview" tab.
    void SetPreviewTabVisible(bool Visible);
    bool PreviewTabVisible() const;

    // Components, named as the window's design names them.
    QMenu* File1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* Print1 = nullptr;
    QAction* Saveas1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* About1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QFrame* Panel3 = nullptr;
    QScrollBar* ScrollBar1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    // The style sheet comes before the view that points at it.
    TRVStyle RVStyle1;
    TCustomImageList ImageList1;
    VAdudUrev ZovaVave1;
    kvd::qt::TQtScrollerWidget* ZovaVave1Window = nullptr;
    TOpenDialog OpenDialog1;
    TSaveDialog SaveDialog1;
    TPrintDialog PrintDialog1;

    bool PreviewReady() const { return FPreviewReady; }

public slots:
    void About1Click();
    // File, Open.
    void Button1Click();
    // File, Save as...
    void Saveas1Click();

public:
    // Hides the preview tab, disables Print and Save as, gives the view the focus.
    void DisableDocumentCommands();

private:
    void CreateMenu();
    void CreatePages();
    void CreateStatusBar();
    void CreateDocumentView();
    void FormCreate();
    void ClearView();
    void ScrollViewHome();
    void FocusView();
    // The container branches of Open (filter index 2, or 3 with Secure); false when the command ends.
    bool LoadContainerDocument(const std::string& FileName, bool Secure);
    // The steps after any successful load.
    void DocumentLoaded();
    // Title from the opened file and the Save as rule (".stm" in any case cannot be saved again).
    void UpdateDocumentCommands();

    QLabel* FStatusPanels[2] = {nullptr, nullptr};
    TAboutBox* FAboutBox = nullptr;
    bool FPreviewReady = false;
};

// The file name without its folder.
std::string ExtractFileName(const std::string& FileName);
// FileName with its extension (from the last dot of the name part) replaced by Ext, or Ext appended.
std::string ChangeFileExt(const std::string& FileName, const std::string& Ext);
// Writes Data into a temporary file in FileName's folder and renames it over FileName only after a complete,
// flushed write; on failure the temporary file is removed, the old file is untouched and the exception
// (naming the reason) is raised.
void WriteFileReplacing(const std::string& FileName, TStream& Data);
// Opens a container file for reading and writing, or read-only when the file may be read but not written.
std::unique_ptr<TECLFileStream> OpenContainerFile(const std::string& FileName, const std::string& Password);

// The two forms the application creates at start, in this order.
extern TForm1* Form1;
extern TAboutBox* AboutBox;

// Program start: registrations, the application object, the main window and the about box, the event loop.
int RunApplication(int argc, char** argv);

}  // namespace kvd::app

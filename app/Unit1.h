#pragma once
// The main window: menu, the "Document" tab with the document view, the "Print Preview" tab with the page
// preview and its page scroll bar, the status bar, the dialogs, the file commands (Open, Save as) and the
// print commands (page setup from the document's properties, pagination, preview, Print).
#include <QElapsedTimer>
#include <QMainWindow>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/DocumentSearch.h"
#include "layout/ZovaVave.h"
#include "model/RVStyle.h"
#include "platform/Dialogs.h"
#include "platform/ImgList.h"
#include "print/PtblRV.h"
#include "print/RVPrintPreview.h"

class QAction;
class QLabel;
class QMenu;
class QScrollBar;
class QStatusBar;
class QTabWidget;
class QFrame;
class QCloseEvent;

namespace kvd {
class TECLFileStream;
class TOleContainer;
}  // namespace kvd
namespace kvd::qt {
class TQtScrollerWidget;
}

namespace kvd::app {

class TAboutBox;
class TLongJob;
class TFindBar;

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

signals:
    // Every text written into a status panel, also when it is the same again (progress is followed by it).
    void statusPanelTextSet(int Index, const QString& Text);

public:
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
    // The print component shares the view's items; the preview shows its pages.
    TRVPrint RVPrint1;
    TRVPrintPreview RVPrintPreview1;
    kvd::qt::TQtScrollerWidget* RVPrintPreview1Window = nullptr;
    TOpenDialog OpenDialog1;
    TSaveDialog SaveDialog1;
    TPrintDialog PrintDialog1;

    bool PreviewReady() const { return FPreviewReady; }

    // --- Commands users expect beyond the window's design (app/Unit1Extras.cpp).
    QMenu* Recent1 = nullptr;
    QAction* Close1 = nullptr;
    QAction* Quit1 = nullptr;
    // Opens FileName as if chosen in the open dialog with FilterIndex (ofiAllDocuments: kind detected).
    void OpenDocument(const std::string& FileName, int FilterIndex);
    // Opens a file named from outside the open dialog (command line, drop, recent files): the kind is
    // detected; a name that is no file gives a message. False when nothing was opened.
    bool OpenFromOutside(const QString& FileName);
    // File, Close: back to the empty state of a fresh window.
    void CloseDocument();
    // Opens entry Index of the recent files; a file that is gone is removed from the list with a message.
    void OpenRecentFile(int Index);

    // --- Find (app/Unit1Find.cpp).
    QMenu* Edit1 = nullptr;
    QAction* Find1 = nullptr;
    QAction* FindNext1 = nullptr;
    QAction* FindPrevious1 = nullptr;
    TFindBar* FindBar1 = nullptr;
    // Finds the next (Backwards: previous) match of the find bar's text after the current one, the
    // selection or the top of the window, wrapping around the document with a notice; selects the match
    // and scrolls it into view.
    void FindText(bool Backwards);
    // The match shown last (Data nullptr: none).
    const TSearchHit& LastSearchHit() const { return FLastHit; }

    // --- Zoom of the document view (app/Unit1Zoom.cpp).
    QMenu* View1 = nullptr;
    QAction* ZoomIn1 = nullptr;
    QAction* ZoomOut1 = nullptr;
    QAction* ZoomReset1 = nullptr;
    QLabel* ZoomLabel = nullptr;  // "100 %" in the status bar
    // Zooms the view (clamped to its limits; the line at window y KeepClientY stays there when given), shows
    // the zoom and enables the commands that can go further.
    void SetViewZoom(int Percent, int KeepClientY = -1);
    // The zoom step after (Larger) or before Percent; the limits stay.
    static int NextZoomStep(int Percent, bool Larger);
    // The zoom is remembered between runs (the viewer's settings, "view/zoom"): the program restores it at
    // start and saves it when it ends. A stored value that is no zoom level leaves 100 %.
    void RestoreViewZoom();
    void SaveViewZoom() const;

public slots:
    void About1Click();
    // File, Open.
    void Button1Click();
    // File, Save as...
    void Saveas1Click();
    // File, Print.
    void Button2Click();
    // The user switched tabs.
    void PageControl1Change();
    // The page scroll bar moved.
    void ScrollBar1Change();

public:
    // Hides the preview tab, disables Print and Save as, gives the view the focus.
    void DisableDocumentCommands();
    // Text width and print margins from the document's properties (raises EConvertError for a value that
    // is not a decimal integer).
    void ApplyPageSetup();
    // Paginates for the printer, shows page 1 of the preview and the preview tab, enables the commands and
    // sets the title.
    void PreparePreview();
    // Embedded controls (Unit1Controls.cpp): wiring what a document brings in, clicks, OLE activation.
    void ZovaVave1ControlAction(TObject* Sender, TRVControlAction ControlAction, int ItemNo, TControl*& ctrl);
    void ControlClick(TObject* Sender);
    void ControlMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void OleActivate(TObject* Sender);
    void OleDeactivate(TObject* Sender);
    void DeactivateOleObjects();
    // Whether the window may close: the active OLE object is closed first, and the window stays while it
    // keeps running ("OLE Object is active. Close that first").
    bool FormCloseQuery();
    // The image a control prints as.
    void RVPrint1PrintComponent(TCustomRVPrint* Sender, TControl* PrintMe,
                                std::unique_ptr<TBitmap>& ComponentImage, TCustomRVData* RV);
    TOleContainer* ActiveOle() const { return FActiveOle; }
    // Hyperlinks (app/Unit1Links.cpp). The link under the mouse: its target in status panel 1 (cleared for
    // -1). A clicked link: "#name" scrolls to the checkpoint, anything else opens through OpenLinkTarget.
    void ZovaVave1RVMouseMove(TObject* Sender, int id);
    void ZovaVave1Jump(TObject* Sender, int id);
    // Scrolls to the first checkpoint of that name, searched depth first through table cells; nothing
    // happens when none has it (names compare exactly).
    void JumpToCheckpoint(TCustomZovaVave& View, const std::string& Name);
    bool FindCheckpointInData(TCustomRVData* RVData, TCustomZovaVave& View, const std::string& Name);
    // Hands a target to the desktop as one URL; anything but web and mail URLs only after the user agreed
    // to a question naming it (app/LinkOpener.h).
    void OpenLinkTarget(const std::string& Target);
    // A tag as text: its string with rvoTagsArePChars, else its integer.
    std::string TagToText(const TRVTag& Tag) const;
    // The target of the link with jump number id ("" when there is none).
    std::string JumpTarget(int id) const;

    // Progress of pagination and printing in status panel 1.
    void RVPrint1Formatting(TCustomZovaVave* Sender, int PageCompleted, TRVPrintingStep Step);
    void RVPrint1SendingToPrinter(TCustomZovaVave* Sender, int PageCompleted, TRVPrintingStep Step);

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    struct TDesignLook;
    void WireControl(TControl& C);
    void CreateExtraCommands();
    void CreateFindCommands();
    void CreateZoomCommands();
    // Selects a match and scrolls it into view.
    void ShowSearchHit(const TSearchHit& Hit);
    TSearchHit FLastHit;
    void RebuildRecentMenu();
    // The branch the current document was read through (1 to 3), remembered with the recent files.
    int FOpenedFilterIndex = 0;
    void CreateMenu();
    void CreatePages();
    void CreateStatusBar();
    void CreateDocumentView();
    void CreatePrintComponents();
    // Runs a command handler; an exception it raises goes to the default error handler (a message box)
    // and the window goes on.
    template <class Handler>
    void RunCommand(Handler&& H);
    // Page changes made by the program itself, which the user's tab-switch handler does not see.
    void SetCurrentPage(QWidget* Page);
    void FormCreate();
    void ClearView();
    void ScrollViewHome();
    void FocusView();
    // The plain branch of Open (filter index 1); false when the command ends.
    bool LoadPlainDocument(const std::string& FileName);
    // The container branches of Open (filter index 2, or 3 with Secure); false when the command ends.
    bool LoadContainerDocument(const std::string& FileName, bool Secure);
    // A failed or refused open: the error box (Message, with Detail naming the file and the reason) and the
    // empty window: no document, the design title, cleared status panels, document commands disabled.
    void OpenFailed(const std::string& Message, const std::string& Detail);
    // The steps after any successful load.
    void DocumentLoaded(const std::string& FileName);
    // Enables Print, applies the Save as rule (".stm" in any case cannot be saved again), sets the title.
    void UpdateDocumentCommands();
    // Where the PDF printer writes: the print dialog's choice, else asked with a save dialog; false when the
    // user cancels.
    bool ChoosePrintFile();
    // Shows the progress text now: pagination and printing keep the event loop waiting.
    // Repaints the progress panel now, at most every kProgressRepaintMs while pages keep coming (painting
    // the window for each of thousands of pages costs more than making them); Final: always.
    void ShowProgress(bool Final);
    // A progress text of a step between pages: announced at once (statusPanelTextSet), shown in panel 1 by
    // the next repaint that ShowProgress lets through. Setting the label for every page would lay out and
    // paint the status bar thousands of times during a long pagination.
    void SetProgressText(const QString& Text);

    // The pagination or print job running now (Esc stops it), or nullptr.
    TLongJob* FRunningJob = nullptr;
    QLabel* FStatusPanels[2] = {nullptr, nullptr};
    TAboutBox* FAboutBox = nullptr;
    bool FPreviewReady = false;
    TOleContainer* FActiveOle = nullptr;
    TOleContainer* FRightClickedOle = nullptr;
    // What wiring changed in each control, kept for saving (Unit1Controls.cpp).
    std::map<TControl*, std::shared_ptr<TDesignLook>> FDesignLooks;
    QElapsedTimer FProgressShown;
    std::optional<QString> FPendingProgress;
};

// The file name without its folder.
std::string ExtractFileName(const std::string& FileName);
// FileName with its extension (from the last dot of the name part) replaced by Ext, or Ext appended.
std::string ChangeFileExt(const std::string& FileName, const std::string& Ext);
// Writes Data into a temporary file in FileName's folder and renames it over FileName only after a complete,
// flushed write; on failure the temporary file is removed, the old file is untouched and the exception
// (naming the reason) is raised.
void WriteFileReplacing(const std::string& FileName, TStream& Data);
// Opens a container file for reading only (a cut chain of blocks, which opening would repair in the file,
// raises EReadError instead).
std::unique_ptr<TECLFileStream> OpenContainerFile(const std::string& FileName, const std::string& Password);

// The two forms the application creates at start, in this order.
extern TForm1* Form1;
extern TAboutBox* AboutBox;

// Program start: registrations, the application object, the main window and the about box, the event loop.
int RunApplication(int argc, char** argv);

}  // namespace kvd::app

#include "app/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>

#include "app/CommandLineFiles.h"
#include "app/DocumentKind.h"
#include "app/LongJob.h"
#include "app/Reabout.h"
#include "app/ViewerSettings.h"
#include "platform/Dialogs.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtScrollerWidget.h"
#include "rvf/MainWindowSettings.h"

// The resources live in a static library, whose registration the linker may drop unless it is called.
static void InitApplicationResources() { Q_INIT_RESOURCE(app); }

namespace kvd::app {

TForm1* Form1 = nullptr;
TAboutBox* AboutBox = nullptr;

TForm1::TForm1(QWidget* Parent) : QMainWindow(Parent) {
    setObjectName("Form1");
    setWindowTitle(kMainCaption);
    InitApplicationResources();
    setWindowIcon(QIcon(":/icons/kvdviewer.svg"));
    CreateMenu();
    CreatePages();
    CreateStatusBar();
    CreateDocumentView();
    CreatePrintComponents();
    CreateExtraCommands();
    resize(646, 482);
    // Centred on the desktop.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
    FormCreate();
}

// The windows go before the controls they serve.
TForm1::~TForm1() {
    // The document's controls go with the view, after this window's state.
    ZovaVave1.OnControlAction = nullptr;
    FActiveOle = FRightClickedOle = nullptr;
    delete RVPrintPreview1Window;
    delete ZovaVave1Window;
}

template <class Handler>
void TForm1::RunCommand(Handler&& H) {
    try {
        H();
    } catch (...) {
        HandleCurrentException();
    }
}

void TForm1::CreatePrintComponents() {
    RVPrint1.SetName("RVPrint1");
    RVPrint1.PreviewCorrection = true;
    RVPrint1.OnFormatting = [this](TCustomZovaVave* Sender, int Page, TRVPrintingStep Step) {
        RVPrint1Formatting(Sender, Page, Step);
    };
    RVPrint1.OnSendingToPrinter = [this](TCustomZovaVave* Sender, int Page, TRVPrintingStep Step) {
        RVPrint1SendingToPrinter(Sender, Page, Step);
    };
    RVPrintPreview1.SetName("RVPrintPreview1");
    RVPrintPreview1.Cursor = crRVZoomOut;
    RVPrint1.OnPrintComponent = [this](TCustomRVPrint* Sender, TControl* PrintMe,
                                       std::unique_ptr<TBitmap>& Image, TCustomRVData* RV) {
        RVPrint1PrintComponent(Sender, PrintMe, Image, RV);
    };
    RVPrintPreview1.SetRVPrint(&RVPrint1);
}

void TForm1::CreateDocumentView() {
    RegisterDocumentClasses();
    ApplyMainWindowStyleSheet(RVStyle1);
    SetUpMainWindowImageList(ImageList1);
    ZovaVave1.SetName("ZovaVave1");
    // Text can be selected and copied, and the hints a document stores are shown, as a reader expects of
    // a viewer.
    ZovaVave1.SetOptions(MainWindowViewOptions | RVSet(rvoAllowSelection) | RVSet(rvoShowItemHints));
    ZovaVave1.SetRVFOptions(MainWindowRVFOptions);
    ZovaVave1.DoInPaletteMode = rvpaDoNothing;
    ZovaVave1.SetStyle(&RVStyle1);
    ZovaVave1.OnRVFImageListNeeded = [this](TObject*, int, TCustomImageList*& il) { il = &ImageList1; };
    ZovaVave1.OnControlAction = [this](TObject* Sender, TRVControlAction Action, int ItemNo,
                                       TControl*& ctrl) {
        ZovaVave1ControlAction(Sender, Action, ItemNo, ctrl);
    };
    ZovaVave1.OnRVMouseMove = [this](TObject* Sender, int id) { ZovaVave1RVMouseMove(Sender, id); };
    ZovaVave1.OnJump = [this](TObject* Sender, int id) { RunCommand([&] { ZovaVave1Jump(Sender, id); }); };
    ZovaVave1Window = new kvd::qt::TQtScrollerWidget(&ZovaVave1, TabSheet1);
    ZovaVave1Window->setObjectName("ZovaVave1");
    TabSheet1->layout()->addWidget(ZovaVave1Window);

    OpenDialog1.Title = "Select File";
    OpenDialog1.DefaultExt = "kvd";
    // The three kinds, then an entry that detects the kind from the file (the one the dialog starts on).
    OpenDialog1.Filter = kOpenDialogFilter;
    OpenDialog1.FilterIndex = ofiAllDocuments;
    OpenDialog1.Options = ofHideReadOnly | ofPathMustExist | ofFileMustExist;
    SaveDialog1.Title = "Save current document as";
    SaveDialog1.DefaultExt = "kvd";
    SaveDialog1.Filter = "Kelvo Documents (*.kvd)|*.kvd|Compressed Kelvo Document (*.ckv)|*.ckv";
    SaveDialog1.Options = ofOverwritePrompt | ofHideReadOnly | ofEnableSizing;
    PrintDialog1.Options = poPageNums;
}

void TForm1::FormCreate() {
    RVPrint1.SetLeftMarginMM(20);
    RVPrint1.SetRightMarginMM(20);
    RVPrint1.SetBottomMarginMM(20);
    RVPrint1.SetTopMarginMM(25);
    ClearView();
    RVPrintPreview1.MarginsPen.Style = psDot;
    FPreviewReady = false;
}

void TForm1::CreateMenu() {
    File1 = menuBar()->addMenu("&File");
    File1->setObjectName("File1");
    Open1 = File1->addAction("&Open");
    Open1->setObjectName("Open1");
    Print1 = File1->addAction("&Print");
    Print1->setObjectName("Print1");
    Print1->setEnabled(false);
    Saveas1 = File1->addAction("Save &as...");
    Saveas1->setObjectName("Saveas1");
    Saveas1->setEnabled(false);
    // The shortcuts users expect for the file commands and help.
    Open1->setShortcut(QKeySequence::Open);
    Print1->setShortcut(QKeySequence::Print);
    Saveas1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(Open1, &QAction::triggered, this, [this] { RunCommand([this] { Button1Click(); }); });
    connect(Print1, &QAction::triggered, this, [this] { RunCommand([this] { Button2Click(); }); });
    connect(Saveas1, &QAction::triggered, this, [this] { RunCommand([this] { Saveas1Click(); }); });

    Help1 = menuBar()->addMenu("&Help");
    Help1->setObjectName("Help1");
    About1 = Help1->addAction("&About");
    About1->setObjectName("About1");
    About1->setShortcut(QKeySequence(Qt::Key_F1));
    connect(About1, &QAction::triggered, this, [this] { RunCommand([this] { About1Click(); }); });
}

void TForm1::CreatePages() {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    setCentralWidget(PageControl1);

    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    auto* docLayout = new QHBoxLayout(TabSheet1);
    docLayout->setContentsMargins(0, 0, 0, 0);
    PageControl1->addTab(TabSheet1, "Document");

    // The preview fills the tab left of Panel3, a 34-pixel strip with the page scroll bar at its right edge.
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName("TabSheet2");
    auto* previewLayout = new QHBoxLayout(TabSheet2);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->setSpacing(0);
    RVPrintPreview1Window = new kvd::qt::TQtScrollerWidget(&RVPrintPreview1, TabSheet2);
    RVPrintPreview1Window->setObjectName("RVPrintPreview1");
    previewLayout->addWidget(RVPrintPreview1Window, 1);
    Panel3 = new QFrame(TabSheet2);
    Panel3->setObjectName("Panel3");
    Panel3->setFrameShape(QFrame::NoFrame);
    Panel3->setFixedWidth(34);
    auto* panelLayout = new QHBoxLayout(Panel3);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addStretch(1);
    ScrollBar1 = new QScrollBar(Qt::Vertical, Panel3);
    ScrollBar1->setObjectName("ScrollBar1");
    ScrollBar1->setToolTip("Scroll pages");
    ScrollBar1->setPageStep(0);
    panelLayout->addWidget(ScrollBar1);
    previewLayout->addWidget(Panel3);
    PageControl1->addTab(TabSheet2, "Print Preview");
    PageControl1->setTabVisible(1, false);
    PageControl1->setCurrentWidget(TabSheet1);
    connect(ScrollBar1, &QScrollBar::valueChanged, this,
            [this] { RunCommand([this] { ScrollBar1Change(); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this] { RunCommand([this] { PageControl1Change(); }); });
}

void TForm1::CreateStatusBar() {
    StatusBar1 = statusBar();
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(true);
    for (int i = 0; i < 2; ++i) {
        FStatusPanels[i] = new QLabel(StatusBar1);
        FStatusPanels[i]->setObjectName(QString("StatusPanel%1").arg(i));
        FStatusPanels[i]->setFrameShape(QFrame::Panel);
        FStatusPanels[i]->setFrameShadow(QFrame::Sunken);
    }
    FStatusPanels[0]->setFixedWidth(100);
    StatusBar1->addWidget(FStatusPanels[0]);
    StatusBar1->addWidget(FStatusPanels[1], 1);
}

QString TForm1::StatusPanelText(int Index) const {
    return Index >= 0 && Index < 2 ? FStatusPanels[Index]->text() : QString();
}

void TForm1::SetStatusPanelText(int Index, const QString& Text) {
    if (Index < 0 || Index >= 2) return;
    // A progress text still waiting for its repaint must not come back over this one.
    if (Index == 1) FPendingProgress.reset();
    FStatusPanels[Index]->setText(Text);
    emit statusPanelTextSet(Index, Text);
}

void TForm1::SetProgressText(const QString& Text) {
    FPendingProgress = Text;
    emit statusPanelTextSet(1, Text);
}

void TForm1::ShowProgress(bool Final) {
    constexpr qint64 kProgressRepaintMs = 40;
    // Esc is looked for at every step, whether or not the text is repainted.
    if (FRunningJob) FRunningJob->Poll();
    if (!Final && FProgressShown.isValid() && FProgressShown.elapsed() < kProgressRepaintMs) return;
    FProgressShown.start();
    if (FPendingProgress) {
        FStatusPanels[1]->setText(*FPendingProgress);
        FPendingProgress.reset();
    }
    if (FStatusPanels[1]->isVisible()) FStatusPanels[1]->repaint();
}

void TForm1::SetPreviewTabVisible(bool Visible) {
    // Hiding the current tab makes another one current: that is not the user's switch.
    const QSignalBlocker quiet(PageControl1);
    PageControl1->setTabVisible(1, Visible);
}

void TForm1::SetCurrentPage(QWidget* Page) {
    const QSignalBlocker quiet(PageControl1);
    PageControl1->setCurrentWidget(Page);
}

bool TForm1::PreviewTabVisible() const { return PageControl1->isTabVisible(1); }

void TForm1::About1Click() {
    if (FAboutBox) FAboutBox->exec();
}

int RunApplication(int argc, char** argv) {
    // The platform's application object: an exception reaching the event loop is shown, not fatal.
    kvd::qt::TQtApplication app(argc, argv);
    // The application's title; window captions are the forms' own.
    QApplication::setApplicationName(kApplicationTitle);
    // Lets the desktop match the windows to the installed kvdviewer.desktop entry and its icon.
    QGuiApplication::setDesktopFileName("kvdviewer");
    kvd::SetApplicationTitle(kApplicationTitle);
    kvd::qt::InstallQtPlatform();
    RegisterDocumentClasses();
    TForm1 form1;
    Form1 = &form1;
    TAboutBox aboutBox(&form1);
    AboutBox = &aboutBox;
    form1.SetAboutBox(&aboutBox);
    QCommandLineParser options;
    options.setApplicationDescription("Views, fills in, prints and saves Kelvo documents.");
    options.addHelpOption();
    options.addPositionalArgument("file",
                                  "The document to open (.kvd, .ckv or .stm); each further file opens in a "
                                  "viewer of its own.",
                                  "[file...]");
    options.process(app);
    // The window remembers its size and place between runs.
    if (const QByteArray geometry = OpenViewerSettings()->value("window/geometry").toByteArray();
        !geometry.isEmpty())
        form1.restoreGeometry(geometry);
    form1.RestoreViewZoom();
    form1.show();
    // Opened once the window is up, so that a password prompt or a message has a window to sit on.
    if (!options.positionalArguments().isEmpty())
        QTimer::singleShot(0, &form1, [&form1, files = options.positionalArguments()] {
            OpenCommandLineFiles(form1, files, QCoreApplication::applicationFilePath());
        });
    int result = app.exec();
    OpenViewerSettings()->setValue("window/geometry", form1.saveGeometry());
    form1.SaveViewZoom();
    Form1 = nullptr;
    AboutBox = nullptr;
    return result;
}

}  // namespace kvd::app

#pragma once
// The main window: menu, the "Document" and "Print Preview" tabs, the status bar. The document view, the
// print component, the preview and the dialogs join as their subsystems arrive; the commands that need
// them (Open, Print, Save as) are connected then.
#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;
class QScrollBar;
class QStatusBar;
class QTabWidget;
class QFrame;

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

public slots:
    void About1Click();

private:
    void CreateMenu();
    void CreatePages();
    void CreateStatusBar();

    QLabel* FStatusPanels[2] = {nullptr, nullptr};
    TAboutBox* FAboutBox = nullptr;
};

// The two forms the application creates at start, in this order.
extern TForm1* Form1;
extern TAboutBox* AboutBox;

// Program start: registrations, the application object, the main window and the about box, the event loop.
int RunApplication(int argc, char** argv);

}  // namespace kvd::app

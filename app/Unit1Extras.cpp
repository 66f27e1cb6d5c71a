// Commands of the main window that users of a desktop viewer expect beyond its design: opening from the
// command line, by drag and drop and from the recent files, File > Close and File > Quit, page turning in
// the print preview. They sit beside
// the designed commands and leave those unchanged.
#include <QAction>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QUrl>

#include "app/DocumentDrop.h"
#include "app/DocumentKind.h"
#include "app/FindBar.h"
#include "app/PreviewPaging.h"
#include "app/RecentFiles.h"
#include "app/Unit1.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/qt/QtScrollerWidget.h"

namespace kvd::app {

namespace {

// Runs a command; an exception it raises is shown by the default error handler and the window goes on.
template <class Command>
void Guarded(Command&& C) {
    try {
        C();
    } catch (...) {
        HandleCurrentException();
    }
}

// A menu entry for a recent file: its number as mnemonic (1 to 8), then its name without the folder;
// ampersands of the name are doubled so they show.
QString RecentCaption(int Index, const QString& FileName) {
    QString name = QFileInfo(FileName).fileName();
    name.replace('&', "&&");
    return QString("&%1 %2").arg(Index + 1).arg(name);
}

}  // namespace

void TForm1::CreateExtraCommands() {
    Recent1 = new QMenu("Open &Recent", File1);
    Recent1->setObjectName("Recent1");
    File1->insertMenu(Print1, Recent1);
    connect(Recent1, &QMenu::aboutToShow, this, [this] { RebuildRecentMenu(); });
    RebuildRecentMenu();

    File1->addSeparator();
    Close1 = File1->addAction("&Close");
    Close1->setObjectName("Close1");
    Close1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    Close1->setEnabled(false);
    connect(Close1, &QAction::triggered, this, [this] { Guarded([this] { CloseDocument(); }); });
    Quit1 = File1->addAction("&Quit");
    Quit1->setObjectName("Quit1");
    Quit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    Quit1->setMenuRole(QAction::QuitRole);
    // Through the window's own close checks, as closing the window by its frame.
    connect(Quit1, &QAction::triggered, this, [this] { close(); });

    new TDocumentDropTarget(this, [this](const QString& FileName) { OpenFromOutside(FileName); });
    // Pages are turned through the page scroll bar, whose handler shows the page and its number.
    CreateFindCommands();
    CreateZoomCommands();
    new TPreviewPaging(RVPrintPreview1Window, RVPrintPreview1,
                       [this](int PageNo) { ScrollBar1->setValue(PageNo); });
}

void TForm1::RebuildRecentMenu() {
    Recent1->clear();
    const QList<TRecentFile> entries = TRecentFiles::Load();
    for (int i = 0; i < entries.size(); ++i) {
        QAction* a = Recent1->addAction(RecentCaption(i, entries[i].FileName));
        a->setObjectName(QString("Recent%1").arg(i + 1));
        a->setToolTip(entries[i].FileName);
        a->setStatusTip(entries[i].FileName);
        connect(a, &QAction::triggered, this, [this, i] { Guarded([this, i] { OpenRecentFile(i); }); });
    }
    if (entries.isEmpty()) {
        Recent1->addAction("No Recent Files")->setEnabled(false);
        return;
    }
    Recent1->addSeparator();
    QAction* clear = Recent1->addAction("&Clear List");
    clear->setObjectName("ClearRecent1");
    connect(clear, &QAction::triggered, this, [] { TRecentFiles::Clear(); });
}

void TForm1::OpenRecentFile(int Index) {
    const QList<TRecentFile> entries = TRecentFiles::Load();
    if (Index < 0 || Index >= entries.size()) return;
    const TRecentFile entry = entries[Index];
    const QFileInfo info(entry.FileName);
    if (!info.isFile()) {
        TRecentFiles::Remove(entry.FileName);
        MessageBox(Format("The file \"%s\" cannot be found. It has been removed from the recent files.",
                          entry.FileName.toStdString().c_str()),
                   "", MB_OK | MB_ICONWARNING);
        return;
    }
    const int filter = entry.FilterIndex >= ofiPlainDocument && entry.FilterIndex <= ofiAllDocuments
                           ? entry.FilterIndex
                           : ofiAllDocuments;
    OpenDocument(entry.FileName.toStdString(), filter);
}

bool TForm1::OpenFromOutside(const QString& FileName) {
    bool opened = false;
    Guarded([&] {
        // A desktop may hand over a file URL instead of a path.
        const QString path = FileName.startsWith("file:") ? QUrl(FileName).toLocalFile() : FileName;
        const QFileInfo info(path);
        if (!info.isFile()) {
            MessageBox(Format("The file \"%s\" cannot be found.", path.toStdString().c_str()), "",
                       MB_OK | MB_ICONERROR);
            return;
        }
        OpenDocument(info.absoluteFilePath().toStdString(), ofiAllDocuments);
        opened = Print1->isEnabled();
    });
    return opened;
}

void TForm1::CloseDocument() {
    FLastHit = {};
    // The find bar's notice spoke of the document that goes.
    if (FindBar1) FindBar1->SetNotice(QString(), false);
    ClearView();
    DisableDocumentCommands();
    SetCurrentPage(TabSheet1);
    OpenDialog1.FileName.clear();
    FOpenedFilterIndex = 0;
    FPreviewReady = false;
    setWindowTitle(kMainCaption);
    SetStatusPanelText(1, "");
}

}  // namespace kvd::app

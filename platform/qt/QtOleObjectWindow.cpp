/*
 * Provides the window that an activated OLE container opens: a dialog kept above the container's
 * top-level window. It lists what the object's compound file holds and, when the object is a
 * packaged file, offers a button that writes the file's bytes wherever the user chooses.
 * TObjectDialog reports its closing through OnClosed, which is wired to the container's
 * ObjectWindowClosed. The destructor clears that callback first, so tearing the window down does
 * not call back into the container. InstallQtOleObjectWindow registers a factory that builds one
 * such window for each activation.
 */
#include "platform/qt/QtOleObjectWindow.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/CompoundFile.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/OleContainer.h"
#include "platform/SafeFile.h"
#include "platform/qt/QtControlPeers.h"

namespace kvd::qt {

namespace {

// Each byte becomes the character of the same number (Latin-1), so any byte sequence converts
// without failing.
QString FromAnsi(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }

// Control characters in stream names ("\1CompObj") shown as their numbers.
QString ShowName(const std::string& Name) {
    QString out;
    // A byte below 32 is shown as its decimal number in brackets, e.g. byte 5 as "[5]"; other
    // bytes become Latin-1 characters.
    for (unsigned char c : Name) out += c < 32 ? QString("[%1]").arg(int(c)) : QString(QChar(c));
    return out;
}

class TObjectDialog : public QDialog {
public:
    using QDialog::QDialog;
    std::function<void()> OnClosed;

protected:
    // A close event can be refused; the callback runs only when the close went ahead.
    void closeEvent(QCloseEvent* Event) override {
        QDialog::closeEvent(Event);
        if (Event->isAccepted()) Closed();
    }
    // Accept, reject and the Close button all end here, so both this path and closeEvent call
    // Closed.
    void done(int Result) override {
        QDialog::done(Result);
        Closed();
    }

private:
    // The callback is moved out before it runs, so the dialog no longer holds it while it may
    // destroy the window that owns this dialog.
    void Closed() {
        if (auto f = std::move(OnClosed)) f();
    }
};

class TQtOleObjectWindow : public TOleObjectWindow {
public:
    // The dialog's parent is the top-level window of the container's control widget, so it stays
    // above that window; without a widget it stands on its own.
    explicit TQtOleObjectWindow(TOleContainer& Container) : O(Container) {
        QWidget* owner = ControlWidget(Container.ControlPeer());
        FDialog = new TObjectDialog(owner ? owner->window() : nullptr);
        FDialog->setObjectName("OleObjectWindow");
        // Closing only hides the dialog; its deletion belongs to the destructor, and FDialog, a
        // QPointer, reads null if Qt deletes it first.
        FDialog->setAttribute(Qt::WA_DeleteOnClose, false);
        Build();
        // Closing the dialog tells the container, which may destroy this window from inside the
        // callback.
        FDialog->OnClosed = [this] { O.ObjectWindowClosed(); };
        FDialog->show();
    }
    ~TQtOleObjectWindow() override {
        if (FDialog) {
            // Cleared first, so hiding the dialog reports no close to a container that is already
            // destroying this window.
            FDialog->OnClosed = nullptr;
            FDialog->hide();
            // deleteLater, since this destructor may run from inside the dialog's own close
            // handling.
            FDialog->deleteLater();
        }
    }
    void Close() override {
        if (QPointer<TObjectDialog> d = FDialog) d->close();  // this window may be gone afterwards
    }
    void BringToFront() override {
        if (!FDialog) return;
        FDialog->raise();
        FDialog->activateWindow();
    }

private:
    // The title, summary and contents list come from one read of the object data; damaged data
    // gets only the summary and the Close button.
    void Build() {
        const std::string& data = O.ObjectData();
        const TCompoundFileInfo info = ReadCompoundFile(data);
        const std::optional<TPackagedFile> file = ReadPackagedFile(data);
        const QString kind = info.Valid ? FromAnsi(DescribeCompoundObject(data)) : QString("damaged object");
        FDialog->setWindowTitle(kind + " - Object");
        auto* layout = new QVBoxLayout(FDialog);
        QString about;
        if (!info.Valid) {
            about = "The object's data is damaged: it cannot be shown. The document keeps it as it is.";
        } else {
            about = "Kind: " + kind;
            if (!info.UserType.empty()) about += "\nType: " + FromAnsi(info.UserType);
            if (!info.ClassId.empty()) about += "\nClass: " + FromAnsi(info.ClassId);
            if (file)
                about += QString("\nPackaged file: %1 (%2 bytes), from %3")
                             .arg(FromAnsi(file->Label))
                             .arg(file->Data.size())
                             .arg(FromAnsi(file->SourcePath));
        }
        auto* label = new QLabel(about, FDialog);
        label->setObjectName("ObjectSummary");
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(label);
        if (info.Valid) {
            auto* tree = new QTreeWidget(FDialog);
            tree->setObjectName("ObjectContents");
            tree->setHeaderLabels({"Stream", "Bytes"});
            tree->setRootIsDecorated(false);
            // Storages end in "/" and show no size; streams show their byte count.
            for (const TCompoundEntry& e : info.Entries)
                new QTreeWidgetItem(tree, {ShowName(e.Path) + (e.IsStorage ? "/" : ""),
                                           e.IsStorage ? QString() : QString::number(e.Size)});
            tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
            layout->addWidget(tree);
        }
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, FDialog);
        // The save button exists only for objects that hold a packaged file.
        if (file) {
            QPushButton* save = buttons->addButton("Save File As...", QDialogButtonBox::ActionRole);
            save->setObjectName("SaveFileButton");
            QObject::connect(save, &QPushButton::clicked, FDialog, [this] { SavePackagedFile(); });
        }
        // The Close button has the reject role, so it ends the dialog through done and reports the
        // close.
        QObject::connect(buttons, &QDialogButtonBox::rejected, FDialog, &QDialog::reject);
        layout->addWidget(buttons);
        FDialog->resize(420, 300);
    }

    // Parses the object data again instead of keeping the result from Build; it returns silently
    // when no packaged file is found.
    void SavePackagedFile() {
        const std::optional<TPackagedFile> file = ReadPackagedFile(O.ObjectData());
        if (!file) return;
        TSaveDialog dialog;
        dialog.Title = "Save Packaged File";
        // Only the name: the path it was packaged from belongs to another machine.
        std::string name = file->Label;
        // Both separators are stripped, so a label holding a path in either style leaves only the
        // last part.
        if (const size_t slash = name.find_last_of("/\\"); slash != std::string::npos)
            name.erase(0, slash + 1);
        dialog.FileName = name;
        dialog.Filter = "All Files (*.*)|*.*";
        dialog.Options |= ofOverwritePrompt;
        if (!dialog.Execute()) return;
        // Failures while writing are shown in a message box and do not leave this slot.
        try {
            ReplaceFileSafely(dialog.FileName, [&](TStream& Out) {
                Out.WriteBuffer(file->Data.data(), static_cast<int32_t>(file->Data.size()));
            });
        } catch (const std::exception& e) {
            MessageBox("Cannot save " + dialog.FileName + ": " + e.what(), "Save Packaged File",
                       MB_OK | MB_ICONERROR);
        }
    }

    TOleContainer& O;
    QPointer<TObjectDialog> FDialog;
};

}  // namespace

void InstallQtOleObjectWindow() {
    SetOleObjectWindowFactory([](TOleContainer& Container) -> std::unique_ptr<TOleObjectWindow> {
        return std::make_unique<TQtOleObjectWindow>(Container);
    });
}

}  // namespace kvd::qt

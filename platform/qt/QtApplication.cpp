/*
 * Sets up and tears down the Qt implementations of the platform services. InstallQtPlatform
 * registers the canvas support, scroll-bar metrics, dialogs, clipboard and printer once the
 * application object exists; the destructor clears the printer, dialog and clipboard services
 * while QApplication is still alive.
 */
#include "platform/qt/QtApplication.h"

#include <QStyle>

#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/Printer.h"
#include "platform/SystemMetrics.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtPrinter.h"

namespace kvd::qt {

TQtApplication::TQtApplication(int& argc, char** argv) : QApplication(argc, argv) {}

TQtApplication::~TQtApplication() {
    // Services are cleared in the reverse order of their installation.
    SetPrinter(nullptr);
    SetDialogService(nullptr);
    SetClipboardService(nullptr);
}

bool TQtApplication::notify(QObject* Receiver, QEvent* Event) {
    // Catching here keeps exceptions from unwinding through Qt's event dispatch; false reports the
    // event as not handled.
    try {
        return QApplication::notify(Receiver, Event);
    } catch (...) {
        HandleCurrentException();
        return false;
    }
}

void InstallQtPlatform() {
    InstallQtCanvasSupport();
    // Controls that leave room for scroll bars leave what the style draws them with.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        if (const int extent = app->style()->pixelMetric(QStyle::PM_ScrollBarExtent); extent > 0)
            SetScrollBarMetrics(extent);
    SetDialogService(std::make_unique<TQtDialogs>());
    SetClipboardService(std::make_unique<TQtClipboard>());
    SetPrinter(CreateDefaultPrinter());
}

}  // namespace kvd::qt

/*
 * An event filter on the window accepts drags that carry a local file URL. On a drop, it queues
 * the open callback with that file on a zero-delay timer, so the callback runs from the event loop
 * after the drop event has returned.
 */
#include "app/DocumentDrop.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace kvd::app {

TDocumentDropTarget::TDocumentDropTarget(QWidget* Window, TOpenHandler Open)
    : QObject(Window), FOpen(std::move(Open)) {
    Window->setAcceptDrops(true);
    Window->installEventFilter(this);
}

QString TDocumentDropTarget::DroppedFile(const QMimeData* Data) {
    // A null pointer or a drag without URLs gives an empty string, which the filter reads as a
    // drag it does not take.
    if (!Data || !Data->hasUrls()) return {};
    for (const QUrl& url : Data->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

bool TDocumentDropTarget::eventFilter(QObject* Watched, QEvent* Event) {
    switch (Event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(Event);
            // A drag with no local file is not accepted here and goes on to the window's own
            // handling.
            if (DroppedFile(drag->mimeData()).isEmpty()) return false;
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(Event);
            const QString file = DroppedFile(drop->mimeData());
            if (file.isEmpty()) return false;
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // The file name is captured by value, and the timer is bound to this filter, so the
            // call is dropped if the filter is destroyed first.
            QTimer::singleShot(0, this, [this, file] { FOpen(file); });
            return true;
        }
        default:
            return QObject::eventFilter(Watched, Event);
    }
}

}  // namespace kvd::app

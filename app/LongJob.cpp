/*
 * Installs an application-wide event filter for the job's lifetime and publishes the job through
 * the optional Current pointer; the destructor undoes both. While the job exists, keys, mouse
 * input, drops and close requests are swallowed, and Esc raises the cancel flag.
 */
#include "app/LongJob.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

namespace kvd::app {

TLongJob::TLongJob(TLongJob** Current) : FCurrent(Current) {
    QCoreApplication::instance()->installEventFilter(this);
    if (FCurrent) *FCurrent = this;
}

TLongJob::~TLongJob() {
    if (FCurrent) *FCurrent = nullptr;
    QCoreApplication::instance()->removeEventFilter(this);
}

void TLongJob::Poll() {
    // Once cancelled, Poll delivers no more events.
    if (!FFlag.Cancelled()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool TLongJob::eventFilter(QObject* Watched, QEvent* Event) {
    switch (Event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) FFlag.Cancel();
            // Every key press is swallowed, Esc included, so Esc only cancels the job.
            return true;
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::Close:
            return true;
        default:
            return QObject::eventFilter(Watched, Event);
    }
}

}  // namespace kvd::app

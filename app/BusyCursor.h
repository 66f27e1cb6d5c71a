#pragma once
// The busy cursor while the window loads or paginates a document (never while a dialog waits for the user).
#include <QApplication>

namespace kvd::app {

struct TBusyCursor {
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

}  // namespace kvd::app

#pragma once
// The application object of the Qt window system layer. An exception that reaches the event loop is shown
// in an error message box (kvd::ShowException) and the loop goes on: no command can end the program by
// failing.
#include <QApplication>

namespace kvd::qt {

class TQtApplication : public QApplication {
public:
    TQtApplication(int& argc, char** argv);
    // Removes the printer and the dialog service while the window system still exists.
    ~TQtApplication() override;
    bool notify(QObject* Receiver, QEvent* Event) override;
};

// Installs the platform's Qt services once the application object exists: the canvas support, the Qt
// dialogs, the default printer (or the PDF printer), the scroll bar metrics of the style and the widgets of
// embedded controls.
void InstallQtPlatform();

}  // namespace kvd::qt

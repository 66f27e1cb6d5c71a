#pragma once
// The one application object of the app tests (offscreen unless a platform is chosen), with the canvas
// support the document view formats and paints with.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "app/Unit1.h"
#include "platform/qt/QtCanvas.h"

namespace kvd::test {

inline void EnsureApp() {
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char arg0[] = "test_app";
        static char* argv[] = {arg0, nullptr};
        auto* a = new QApplication(argc, argv);
        QApplication::setApplicationName(kvd::app::kApplicationTitle);
        kvd::qt::InstallQtCanvasSupport();
        // The viewer's settings (recent files) go to a directory of the test run, never the user's.
        static QTemporaryDir settingsDir;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        return a;
    }();
    (void)app;
}

}  // namespace kvd::test

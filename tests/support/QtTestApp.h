#pragma once
// The one Qt application object of a test program, whichever suite asks first: the platform's own
// application (so the default error handler is the one in use), offscreen unless the environment chose a
// platform, titled like the viewer, with the canvas support installed. Every test that needs Qt asks here,
// so no suite meets a plainer application object made by another one and skips.
// Header-only: the support library links no Qt; the test programs that include this link kvd_platform_qt.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "platform/Dialogs.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtControlPeers.h"

namespace kvd::test {

inline constexpr const char* kTestApplicationTitle = "Kvd Document Viewer";

inline QApplication& QtTestApp() {
    static QApplication* app = [] {
        if (QCoreApplication::instance()) {
            // Somebody made an application object without this helper: tests would depend on their order.
            std::fprintf(stderr, "a test made its own Qt application object; use kvd::test::QtTestApp()\n");
            std::abort();
        }
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char arg0[] = "kvd_test";
        static char* argv[] = {arg0, nullptr};
        auto* a = new kvd::qt::TQtApplication(argc, argv);
        QApplication::setApplicationName(kTestApplicationTitle);
        kvd::SetApplicationTitle(kTestApplicationTitle);
        kvd::qt::InstallQtCanvasSupport();
        kvd::qt::InstallQtControlPeers();
        // The viewer's settings (recent files, window geometry) go to a folder of this test run, never the
        // user's.
        static QTemporaryDir settingsDir;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        return a;
    }();
    return *app;
}

}  // namespace kvd::test

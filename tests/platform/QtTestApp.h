#pragma once
// The one application object of the platform test program: the platform's own, so the default error
// handler is the one under test. Offscreen unless the environment chose a platform.
#include <QApplication>

#include "platform/Dialogs.h"
#include "platform/qt/QtApplication.h"

namespace kvd::test {

inline QApplication* EnsureQtApp() {
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char arg0[] = "test_platform";
        static char* argv[] = {arg0, nullptr};
        auto* a = new kvd::qt::TQtApplication(argc, argv);
        kvd::SetApplicationTitle("Platform Test");
        return a;
    }();
    return app;
}

}  // namespace kvd::test

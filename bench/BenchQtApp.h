#pragma once
// The one Qt application object of a benchmark program (offscreen unless a platform is chosen), made on
// first use.
#include <QGuiApplication>

namespace kvd::bench {

inline QGuiApplication& App() {
    static int argc = 1;
    static char arg0[] = "kvd_bench";
    static char* argv[] = {arg0, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

}  // namespace kvd::bench

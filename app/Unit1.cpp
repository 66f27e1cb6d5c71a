#include "app/Unit1.h"

#include <QApplication>
#include <QMainWindow>

namespace kvd::app {

int RunApplication(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kvd Document Viewer");
    QMainWindow w;
    w.setWindowTitle("Kelvo Document Viewer");
    w.resize(646, 482);
    w.show();
    return app.exec();
}

}  // namespace kvd::app

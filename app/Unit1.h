#pragma once

namespace kvd::app {
// Program start: registrations, the application object, the main window and the about box, the event loop.
int RunApplication(int argc, char** argv);
}

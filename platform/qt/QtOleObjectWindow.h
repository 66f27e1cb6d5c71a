#pragma once
// The window an activated OLE object opens in. No object server exists on this platform: the window lists
// what the object's compound file holds and offers to save a packaged file through the save dialog (the
// file is never run). Closing the window returns the object to loaded.
namespace kvd::qt {

// Installs the window as the one activated OLE containers open (SetOleObjectWindowFactory).
void InstallQtOleObjectWindow();

}  // namespace kvd::qt

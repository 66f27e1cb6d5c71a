#pragma once
// Qt widgets as the windows of the controls documents embed: a push button, a line edit, a plain-text
// editor, a combo box, a check box and an object box for OLE containers. A peer shows every property its
// widget can show and writes what the user types or chooses back into the control's properties at once.
// Tab and Shift+Tab in a peer go to the parent control (the view decides where the focus goes); the
// widgets take the focus by click only, so the window system's own tab chain passes them by.
class QWidget;
namespace kvd {
class TControlPeer;
}

namespace kvd::qt {

// Makes controls parented to a control with a window get their widgets (SetControlPeerFactory), and
// installs the window of activated OLE objects (QtOleObjectWindow.h).
void InstallQtControlPeers();

// The widget of a control's peer (tests look at it); nullptr without one.
QWidget* ControlWidget(const kvd::TControlPeer* Peer);

}  // namespace kvd::qt

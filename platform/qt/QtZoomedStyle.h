#pragma once
// Widgets of embedded controls shown at a zoom: the parts whose size the style gives (a check box's
// indicator, a memo's scroll bars) grow and shrink with the zoom, as the widgets' text and frames do.
class QStyle;
class QWidget;

namespace kvd::qt {

// The style drawing at Percent: the application's style with those sizes scaled; nullptr at 100 % (the
// widget keeps the application's style as it is). One style per zoom level, kept for the application's
// lifetime.
QStyle* ZoomedStyle(int Percent);

// Gives Widget and its scroll bars the style of Percent.
void ApplyZoomedStyle(QWidget& Widget, int Percent);

}  // namespace kvd::qt

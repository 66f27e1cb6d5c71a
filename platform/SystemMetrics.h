#pragma once
// Sizes of the window system's elements that controls compute their layout with, numbered as the system
// metrics are. The values are those of the usual desktop until the window system layer reports its own
// (kvd::qt::InstallQtPlatform); tests pin them with SetSystemMetrics.
namespace kvd {

constexpr int SM_CXVSCROLL = 2;   // width of a vertical scroll bar
constexpr int SM_CYHSCROLL = 3;   // height of a horizontal scroll bar
constexpr int SM_CYVSCROLL = 20;  // height of the arrow of a vertical scroll bar
constexpr int SM_CXHSCROLL = 21;  // width of the arrow of a horizontal scroll bar

// The metric's value; 0 for an index that is not kept here.
int GetSystemMetrics(int Index);
// Replaces a kept metric (other indexes are ignored).
void SetSystemMetrics(int Index, int Value);
// The scroll bar's thickness: all four scroll bar metrics at once.
void SetScrollBarMetrics(int Size);

}  // namespace kvd

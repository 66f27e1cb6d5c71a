#pragma once
// Types of the style sheet's rendering operations: draw states, colour modes, page-break kinds, the hooks
// (each offered the work first, with a do-default flag) and the colour conversions for printing. The
// operations themselves are members of TRVStyle (model/RVStyle.h), defined in RVStyleRender.cpp.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Colors.h"
#include "platform/Geometry.h"

namespace kvd {

class TCanvas;
class TControl;
class TRVStyle;
class TCustomRVData;
class TRVDrawLineInfo;

// Colour modes for printing.
enum TRVColorMode { rvcmColor, rvcmPrinterColor, rvcmGrayScale, rvcmBlackAndWhite, rvcmBlackOnWhite };

// Text draw state (a set; members are bits).
using TRVTextDrawStates = uint8_t;
constexpr TRVTextDrawStates rvtsSelected = 1 << 0;
constexpr TRVTextDrawStates rvtsHover = 1 << 1;
constexpr TRVTextDrawStates rvtsItemStart = 1 << 2;
constexpr TRVTextDrawStates rvtsItemEnd = 1 << 3;
constexpr TRVTextDrawStates rvtsDrawItemStart = 1 << 4;
constexpr TRVTextDrawStates rvtsDrawItemEnd = 1 << 5;
constexpr TRVTextDrawStates rvtsControlFocused = 1 << 6;
constexpr TRVTextDrawStates rvtsSpecialCharacters = 1 << 7;

enum TRVPageBreakType { rvpbSoftPageBreak, rvpbPageBreak };

// Kinds of characters that may be shown visibly when the view shows special characters.
using TRVSpecialCharacters = uint8_t;
constexpr TRVSpecialCharacters rvscSpace = 1;
constexpr TRVSpecialCharacters rvscNBSP = 2;
constexpr TRVSpecialCharacters rvscParagraph = 4;
constexpr TRVSpecialCharacters rvscSoftHyphen = 8;
constexpr TRVSpecialCharacters rvscTab = 16;
// The process-wide set of visible special characters (every kind by default).
TRVSpecialCharacters& RVVisibleSpecialCharacters();

// Resolution ratio used when printing: lengths in screen pixels are multiplied by Device / Screen.
struct TRVResolution {
    int ScreenPPIX = 96, ScreenPPIY = 96;
    int DevicePPIX = 96, DevicePPIY = 96;
    int ScaleX(int v) const;
    int ScaleY(int v) const;
    bool Identity() const { return ScreenPPIX == DevicePPIX && ScreenPPIY == DevicePPIY; }
};

// Hooks. Each receives DoDefault = true; leaving it set runs the default behaviour afterwards.
using TRVApplyStyleEvent = std::function<void(TRVStyle& Sender, TCanvas& Canvas, int StyleNo, bool& DoDefault)>;
using TRVApplyStyleColorEvent = std::function<void(TRVStyle& Sender, TCanvas& Canvas, int StyleNo,
                                                   TRVTextDrawStates DrawState, bool& DoDefault)>;
using TRVDrawStyleTextEvent =
    std::function<void(TRVStyle& Sender, std::u16string_view Text, TCanvas& Canvas, int StyleNo, int SpaceBefore,
                       int Left, int Top, int Width, int Height, TRVTextDrawStates DrawState, bool& DoDefault)>;
using TRVStyleHoverSensitiveEvent = std::function<void(TRVStyle& Sender, int StyleNo, bool& Sensitive)>;
using TRVDrawTextBackEvent = std::function<void(TRVStyle& Sender, TCanvas& Canvas, int StyleNo, int Left, int Top,
                                                int Width, int Height, TRVTextDrawStates DrawState, bool& DoDefault)>;
using TRVDrawCheckpointEvent = std::function<void(TRVStyle& Sender, TCanvas& Canvas, int X, int Y, int ItemNo,
                                                  int XShift, bool RaiseEvent, TControl* Control, bool& DoDefault)>;
using TRVDrawPageBreakEvent = std::function<void(TRVStyle& Sender, TCanvas& Canvas, int Y, int XShift,
                                                 TRVPageBreakType PageBreakType, TControl* Control, bool& DoDefault)>;
using TRVDrawParaRectEvent = std::function<void(TRVStyle& Sender, TCanvas& Canvas, int ParaNo, const TRect& Rect,
                                                bool& DoDefault)>;

// The result of NextTabStop.
struct TRVTabStop {
    int Position = 0;
    int Align = 0;  // TRVTabAlign
    std::string Leader;
};

// Colour conversions for printing.
TColor PrinterColor(TColor Color);
int Luminance(TColor Color);
TColor GrayOf(TColor Color);
// For borders and marker fonts: black-and-white modes keep white, everything else becomes black.
TColor RVConvertColorForBorder(TColor Color, TRVColorMode Mode);
// For backgrounds: black-and-white modes give white.
TColor RVConvertColorForBack(TColor Color, TRVColorMode Mode);

}  // namespace kvd

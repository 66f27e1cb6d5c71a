#pragma once
// Cursors by number. Components name cursors by integer (negative numbers are the system's shapes, positive
// numbers are registered by the program); the registry says what each registered number looks like, as
// data, so a display layer can build its own cursor object from it and headless code needs no display.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvd {

using TCursor = int;

// The system cursor shapes, numbered as stored files carry them.
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// What a registered cursor number shows: either one of the system shapes above, or a picture of its own.
// A picture is given as rows of equal length: 'X' black, '.' white, any other character transparent.
struct TCursorDescription {
    TCursor SystemShape = crDefault;  // used when Rows is empty
    std::vector<std::string> Rows;
    int HotX = 0;
    int HotY = 0;

    bool IsSystem() const { return Rows.empty(); }
    int Width() const { return Rows.empty() ? 0 : static_cast<int>(Rows[0].size()); }
    int Height() const { return static_cast<int>(Rows.size()); }
};

// Registers (or replaces) the description of a cursor number.
void RegisterCursor(TCursor Cursor, TCursorDescription Description);
// The description registered for a number; nothing for unregistered numbers (system shapes included).
std::optional<TCursorDescription> FindCursor(TCursor Cursor);
// The cursor actually shown for a number: a registered number resolves to its description, a system shape
// to itself, and an unknown positive number to the default arrow.
TCursorDescription ResolveCursor(TCursor Cursor);

// A right-pointing arrow (the left-pointing system arrow mirrored), hot spot at its tip: the cursor shown
// where a click selects whole lines.
TCursorDescription FlipArrowCursor();

}  // namespace kvd

#include "platform/Cursors.h"

#include <map>
#include <mutex>
#include <utility>

#include "platform/Classes.h"

namespace kvd {

namespace {

struct TCursorRegistry {
    std::mutex Lock;
    std::map<TCursor, TCursorDescription> Cursors;
};

TCursorRegistry& Registry() {
    static TCursorRegistry r;
    return r;
}

const std::pair<TCursor, const char*> kCursorIdents[] = {
    {crDefault, "crDefault"},     {crNone, "crNone"},           {crArrow, "crArrow"},
    {crCross, "crCross"},         {crIBeam, "crIBeam"},         {crSizeNESW, "crSizeNESW"},
    {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"},   {crSizeWE, "crSizeWE"},
    {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},       {crVSplit, "crVSplit"},
    {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},     {crNo, "crNo"},
    {crAppStart, "crAppStart"},   {crHelp, "crHelp"},           {crHandPoint, "crHandPoint"},
    {crSizeAll, "crSizeAll"},
};

}  // namespace

std::optional<std::string> CursorToIdent(TCursor Cursor) {
    for (const auto& [value, name] : kCursorIdents)
        if (value == Cursor) return std::string(name);
    return std::nullopt;
}

std::optional<TCursor> IdentToCursor(std::string_view Ident) {
    for (const auto& [value, name] : kCursorIdents)
        if (SameText(Ident, name)) return value;
    // The old name of crSizeAll.
    if (SameText(Ident, "crSize")) return crSizeAll;
    return std::nullopt;
}

void RegisterCursor(TCursor Cursor, TCursorDescription Description) {
    auto& r = Registry();
    std::lock_guard<std::mutex> g(r.Lock);
    r.Cursors[Cursor] = std::move(Description);
}

std::optional<TCursorDescription> FindCursor(TCursor Cursor) {
    auto& r = Registry();
    std::lock_guard<std::mutex> g(r.Lock);
    auto it = r.Cursors.find(Cursor);
    if (it == r.Cursors.end()) return std::nullopt;
    return it->second;
}

TCursorDescription ResolveCursor(TCursor Cursor) {
    if (auto d = FindCursor(Cursor)) return *d;
    TCursorDescription d;
    d.SystemShape = Cursor <= 0 && Cursor >= crSizeAll ? Cursor : crDefault;
    return d;
}

TCursorDescription FlipArrowCursor() {
    TCursorDescription d;
    // 11 x 19, the usual arrow outline mirrored so that it points up and to the right.
    d.Rows = {
        "          X",  //
        "         XX",  //
        "        X.X",  //
        "       X..X",  //
        "      X...X",  //
        "     X....X",  //
        "    X.....X",  //
        "   X......X",  //
        "  X.......X",  //
        " X........X",  //
        "XXXXX.....X",  //
        "    X..X..X",  //
        "   X..X X.X",  //
        "   X..X  XX",  //
        "  X..X    X",  //
        "  X..X     ",  //
        " X..X      ",  //
        " X..X      ",  //
        "  XX       ",  //
    };
    d.HotX = 10;
    d.HotY = 0;
    return d;
}

}  // namespace kvd

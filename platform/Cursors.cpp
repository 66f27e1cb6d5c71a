/*
 * Keeps one table, shared by the whole process and guarded by a mutex, from cursor numbers to
 * their descriptions, so any thread may register or look up. FindCursor returns a copy taken under
 * the lock. ResolveCursor falls back to a system shape when a number has no entry. FlipArrowCursor
 * only builds a picture description, which callers may register under a number of their own.
 */
#include "platform/Cursors.h"

#include <map>
#include <mutex>

namespace kvd {

namespace {

struct TCursorRegistry {
    std::mutex Lock;
    std::map<TCursor, TCursorDescription> Cursors;
};

// A function-local static is built on first use, so registering works even during static
// initialisation in other files.
TCursorRegistry& Registry() {
    static TCursorRegistry r;
    return r;
}

}  // namespace

void RegisterCursor(TCursor Cursor, TCursorDescription Description) {
    auto& r = Registry();
    std::lock_guard<std::mutex> g(r.Lock);
    // Registering the same number again replaces the earlier description.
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
    // An unregistered number from 0 down to crSizeAll keeps its own value as the shape, and any
    // other becomes crDefault. For example, an unregistered 7 resolves to crDefault and -4 to
    // crIBeam.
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
    // The hot spot is the arrow's tip, in the top-right corner: column 10 of row 0.
    d.HotX = 10;
    d.HotY = 0;
    return d;
}

}  // namespace kvd

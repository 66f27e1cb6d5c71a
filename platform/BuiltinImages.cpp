/*
 * Draws the built-in list images from code rather than from stored pictures. Each entry of the
 * table in Builtins pairs a name, a normal colour, a hot colour and a shape function over the unit
 * square. RenderBuiltinImage samples that shape into a raster, averaging with premultiplied alpha.
 * AddBuiltinImages fills an image list with every shape twice: indices 0 to kBuiltinImageCount-1
 * use the normal colours, and the next kBuiltinImageCount indices use the hot colours of the same
 * shapes.
 */
#include "platform/BuiltinImages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace kvd {

namespace {

struct TPt {
    double X, Y;
};

// Every shape is a function of a point of the unit square (0..1 both ways, y downwards) giving the colour
// there as 0xAARRGGBB, or 0 outside the shape. Rendering averages 4 x 4 samples per pixel.
using TShape = std::function<uint32_t(double X, double Y, uint32_t Color)>;

double Dist(TPt a, TPt b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

// Projects p onto the line through a and b, clamping t to 0..1 so the distance is to the nearest
// point of the segment; a zero-length segment measures to a. Example: a=(0,0), b=(1,0), p=(2,1)
// gives t=2, clamped to 1, so the distance is 1.
double SegmentDist(TPt p, TPt a, TPt b) {
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2, 0.0, 1.0) : 0.0;
    return Dist(p, {a.X + t * dx, a.Y + t * dy});
}

// Even-odd ray casting: each edge crossing a horizontal ray to the right of p flips the result.
// Edges with both ends on the same side of p.Y are skipped, which also keeps the division clear of
// a zero denominator.
bool InPolygon(TPt p, const std::vector<TPt>& Poly) {
    bool in = false;
    for (size_t i = 0, j = Poly.size() - 1; i < Poly.size(); j = i++) {
        const TPt a = Poly[i], b = Poly[j];
        if ((a.Y > p.Y) != (b.Y > p.Y) && p.X < (b.X - a.X) * (p.Y - a.Y) / (b.Y - a.Y) + a.X) in = !in;
    }
    return in;
}

// Points within HalfWidth of any segment count as on the line, which gives strokes with round ends
// and joints. A line of fewer than two points never matches.
bool OnPolyline(TPt p, const std::vector<TPt>& Line, double HalfWidth) {
    for (size_t i = 0; i + 1 < Line.size(); ++i)
        if (SegmentDist(p, Line[i], Line[i + 1]) <= HalfWidth) return true;
    return false;
}

// Multiplies each RGB channel by f and clamps it to 0..255; alpha is kept as is.
uint32_t Scale(uint32_t Color, double f) {
    auto ch = [&](int shift) {
        const double v = ((Color >> shift) & 0xFF) * f;
        return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0)) << shift;
    };
    return (Color & 0xFF000000u) | ch(16) | ch(8) | ch(0);
}

uint32_t Lighten(uint32_t Color, double f) {
    auto ch = [&](int shift) {
        const double v = (Color >> shift) & 0xFF;
        return static_cast<uint32_t>(v + (255 - v) * f) << shift;
    };
    return (Color & 0xFF000000u) | ch(16) | ch(8) | ch(0);
}

TShape Filled(std::function<bool(TPt)> Inside) {
    return [Inside](double x, double y, uint32_t c) { return Inside({x, y}) ? c : 0u; };
}

// A ball lit from the top left: lighter towards the highlight, darker at the rim.
TShape Ball() {
    // The disc has radius 0.36. h is the distance to the highlight at (0.38,0.36), divided by 0.5.
    // Below h=0.5 the colour is lightened by 0.65 at the highlight, falling to 0.05; beyond that
    // it is darkened, by a factor of 0.75 at h=1.
    return [](double x, double y, uint32_t c) -> uint32_t {
        const double r = Dist({x, y}, {0.5, 0.5});
        if (r > 0.36) return 0;
        const double h = Dist({x, y}, {0.38, 0.36}) / 0.5;
        return h < 0.5 ? Lighten(c, 0.6 * (0.5 - h) / 0.5 + 0.05) : Scale(c, 1.0 - 0.5 * (h - 0.5));
    };
}

// Ten vertices alternate between the outer radius 0.42 and the inner radius 0.17, starting
// straight up and stepping 36 degrees. The centre at y=0.53 sits a little low.
std::vector<TPt> Star() {
    std::vector<TPt> p;
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 == 0 ? 0.42 : 0.17;
        p.push_back({0.5 + r * std::cos(a), 0.53 + r * std::sin(a)});
    }
    return p;
}

struct TBuiltin {
    std::string_view Name;
    uint32_t Color;
    uint32_t HotColor;
    TShape Shape;
};

// Built once, on the first call; the position of an entry in this table is its image index.
const std::array<TBuiltin, kBuiltinImageCount>& Builtins() {
    static const std::array<TBuiltin, kBuiltinImageCount> list = {{
        {"disc", 0xFF000000u, 0xFFD04010u, Filled([](TPt p) {
             return Dist(p, {0.5, 0.5}) <= 0.22;
         })},
        {"circle", 0xFF000000u, 0xFFD04010u, Filled([](TPt p) {
             const double d = Dist(p, {0.5, 0.5});
             return d <= 0.25 && d >= 0.15;
         })},
        {"square", 0xFF000000u, 0xFFD04010u,
         Filled([](TPt p) { return std::abs(p.X - 0.5) <= 0.19 && std::abs(p.Y - 0.5) <= 0.19; })},
        {"hollow square", 0xFF000000u, 0xFFD04010u, Filled([](TPt p) {
             const double m = std::max(std::abs(p.X - 0.5), std::abs(p.Y - 0.5));
             return m <= 0.22 && m >= 0.13;
         })},
        {"diamond", 0xFF1F3F9Fu, 0xFFD04010u,
         Filled([](TPt p) { return std::abs(p.X - 0.5) + std::abs(p.Y - 0.5) <= 0.3; })},
        {"triangle", 0xFF1F3F9Fu, 0xFFD04010u, Filled([](TPt p) {
             return InPolygon(p, {{0.3, 0.22}, {0.75, 0.5}, {0.3, 0.78}});
         })},
        {"arrow", 0xFF1F3F9Fu, 0xFFD04010u, Filled([](TPt p) {
             return InPolygon(p, {{0.15, 0.42},
                                  {0.5, 0.42},
                                  {0.5, 0.24},
                                  {0.86, 0.5},
                                  {0.5, 0.76},
                                  {0.5, 0.58},
                                  {0.15, 0.58}});
         })},
        {"check mark", 0xFF1E8C2Au, 0xFF2ECC40u, Filled([](TPt p) {
             return OnPolyline(p, {{0.18, 0.5}, {0.42, 0.74}, {0.84, 0.24}}, 0.075);
         })},
        {"cross", 0xFFC0201Cu, 0xFFFF4A3Du, Filled([](TPt p) {
             return SegmentDist(p, {0.24, 0.24}, {0.76, 0.76}) <= 0.075 ||
                    SegmentDist(p, {0.76, 0.24}, {0.24, 0.76}) <= 0.075;
         })},
        {"star", 0xFFE0A000u, 0xFFFFD23Fu, Filled([](TPt p) {
             // The star polygon is built once, not for every sample.
             static const std::vector<TPt> star = Star();
             return InPolygon(p, star);
         })},
        {"plus", 0xFF000000u, 0xFFD04010u, Filled([](TPt p) {
             return (std::abs(p.X - 0.5) <= 0.07 && std::abs(p.Y - 0.5) <= 0.3) ||
                    (std::abs(p.Y - 0.5) <= 0.07 && std::abs(p.X - 0.5) <= 0.3);
         })},
        {"dash", 0xFF000000u, 0xFFD04010u,
         Filled([](TPt p) { return std::abs(p.Y - 0.5) <= 0.07 && std::abs(p.X - 0.5) <= 0.3; })},
        {"red ball", 0xFFC81E1Eu, 0xFFFF6464u, Ball()},
        {"green ball", 0xFF1E9632u, 0xFF5AD26Eu, Ball()},
        {"blue ball", 0xFF2346B4u, 0xFF6E8CFFu, Ball()},
        {"chevrons", 0xFF1F3F9Fu, 0xFFD04010u, Filled([](TPt p) {
             return OnPolyline(p, {{0.2, 0.25}, {0.45, 0.5}, {0.2, 0.75}}, 0.07) ||
                    OnPolyline(p, {{0.5, 0.25}, {0.75, 0.5}, {0.5, 0.75}}, 0.07);
         })},
    }};
    return list;
}

}  // namespace

// Index and Index+kBuiltinImageCount share one name; any index outside 0..2*kBuiltinImageCount-1
// gives an empty view.
std::string_view BuiltinImageName(int Index) {
    if (Index < 0 || Index >= 2 * kBuiltinImageCount) return {};
    return Builtins()[static_cast<size_t>(Index % kBuiltinImageCount)].Name;
}

void RenderBuiltinImage(int Index, TRasterImage& Target) {
    // Clearing first means an out-of-range index, an empty target or an uncovered pixel all end up
    // as 0.
    Target.Fill(0);
    if (Index < 0 || Index >= 2 * kBuiltinImageCount || Target.Empty()) return;
    const TBuiltin& b = Builtins()[static_cast<size_t>(Index % kBuiltinImageCount)];
    const uint32_t color = Index < kBuiltinImageCount ? b.Color : b.HotColor;
    const int w = Target.Width(), h = Target.Height();
    constexpr int kSamples = 4;
    for (int y = 0; y < h; ++y) {
        uint32_t* row = Target.Scanline(y);
        for (int x = 0; x < w; ++x) {
            // Premultiplied sums of the samples.
            double a = 0, r = 0, g = 0, bl = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples fall at the centres of a 4x4 grid inside the pixel; for x=0, sx=0,
                    // w=16 this gives u=0.125/16.
                    const double u = (x + (sx + 0.5) / kSamples) / w, v = (y + (sy + 0.5) / kSamples) / h;
                    const uint32_t c = b.Shape(u, v, color);
                    // Weighting colour by alpha keeps the samples outside the shape, which are 0,
                    // from darkening the edge pixels. Dividing by a then recovers the colour.
                    // Example: 8 of 16 opaque samples give alpha round(8*255/16)=128 with the
                    // plain shape colour.
                    const double ca = (c >> 24) / 255.0;
                    a += ca;
                    r += ca * ((c >> 16) & 0xFF);
                    g += ca * ((c >> 8) & 0xFF);
                    bl += ca * (c & 0xFF);
                }
            if (a <= 0) continue;
            const auto ch = [&](double v) { return static_cast<uint32_t>(std::lround(v / a)); };
            const uint32_t alpha = static_cast<uint32_t>(std::lround(a * 255.0 / (kSamples * kSamples)));
            row[x] = (alpha << 24) | (ch(r) << 16) | (ch(g) << 8) | ch(bl);
        }
    }
}

void AddBuiltinImages(TCustomImageList& List) {
    // Clears the list, then adds one entry per index, each with a callback that renders that index
    // into the target it is given.
    List.SetCount(0);
    for (int i = 0; i < 2 * kBuiltinImageCount; ++i)
        List.AddRendered([i](TRasterImage& Target) { RenderBuiltinImage(i, Target); });
}

}  // namespace kvd

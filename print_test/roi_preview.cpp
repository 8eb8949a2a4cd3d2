/*
 * Turns a chart region into window coordinates and draws the preview's marks there. preview_window
 * picks the block of the image to show, outline_corners maps the region into that block, and the
 * centre mark, the star cross and the tint block are derived from the outline alone, so they
 * follow the zoom without knowing about it. The geometry functions only compute; the draw
 * functions add lines to the axes they are given and return the handles.
 */
#include "print_test/roi_preview.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/numfmt.h"
#include "platform/graphics/model/graphics.h"
#include "platform/ui/control.h"

namespace cw {

namespace {

constexpr Rgb kOutlineColour{1, 0, 0};
constexpr Rgb kCentreColour{1, 0, 1};
constexpr Rgb kSquareColour{0, 1, 1};

double mean(double a, double b) { return (a + b) / 2; }

gfx::Handle thin_line(gfx::Handle ax, std::vector<double> x, std::vector<double> y, Rgb colour) {
    return gfx::line(ax, x, y, {{"Color", colour}, {"LineWidth", 1}});
}

}  // namespace

// The floor of 15 decides up to about 1000 pixels; 4000 pixels give 60.
int zoom_margin(int pixels) { return std::max(static_cast<int>(round_half_away(0.015 * pixels)), 15); }

PixelBlock preview_window(const RoiCorners& r, int width, int height, int hmarg, int wmarg, bool zoomin) {
    if (!zoomin) return {1, height, 1, width};
    const int xmin = std::min({r.ul[0], r.ur[0], r.ll[0], r.lr[0]});
    const int xmax = std::max({r.ul[0], r.ur[0], r.ll[0], r.lr[0]});
    const int ymin = std::min({r.ul[1], r.ur[1], r.ll[1], r.lr[1]});
    const int ymax = std::max({r.ul[1], r.ur[1], r.ll[1], r.lr[1]});
    // The upper limit is raised to 1 because std::clamp is undefined when its low limit exceeds
    // its high one, as an image of 0 rows would cause.
    auto inside = [](int v, int n) { return std::clamp(v, 1, std::max(n, 1)); };
    // Rows 100 to 300 with a margin of 15 in an image of 310 rows give the window rows 85 to 310.
    return {inside(ymin - hmarg, height), inside(ymax + hmarg, height), inside(xmin - wmarg, width),
            inside(xmax + wmarg, width)};
}

OutlineQuad outline_corners(const RoiCorners& r, const PixelBlock& w) {
    // Image coordinate v lies at v - first + 1 in the window, so one pixel before it is v - first
    // and one beyond it is v - first + 2. In a window starting at 85, a region from 100 to 300 is
    // outlined at 15 and 217.
    auto before = [](int v, int first) { return std::max(double(v - first), 1.0); };
    auto beyond = [](int v, int first) { return double(v - first + 2); };
    return {{before(r.ul[0], w.left), before(r.ul[1], w.top)},
            {beyond(r.ur[0], w.left), before(r.ur[1], w.top)},
            {before(r.ll[0], w.left), beyond(r.ll[1], w.top)},
            {beyond(r.lr[0], w.left), beyond(r.lr[1], w.top)}};
}

PixelBlock outline_block(const OutlineQuad& q) {
    auto whole = [](double v) { return static_cast<int>(round_half_away(v)); };
    return {whole(mean(q.ul[1], q.ur[1])), whole(mean(q.ll[1], q.lr[1])), whole(mean(q.ul[0], q.ll[0])),
            whole(mean(q.ur[0], q.lr[0]))};
}

CentreMark centre_mark(const OutlineQuad& q, int divisor) {
    const double linleft = mean(q.ul[0], q.ll[0]), linright = mean(q.ur[0], q.lr[0]);
    const double lintop = mean(q.ul[1], q.ur[1]), linbot = mean(q.ll[1], q.lr[1]);
    // Negative once edges have crossed. The floor below keeps it so: -1 / 24 becomes -1, where a
    // plain cast would give 0 and draw a point.
    const double side = std::min(linright - linleft, linbot - lintop);
    return {static_cast<int>(round_half_away(mean(linleft, linright))),
            static_cast<int>(round_half_away(mean(lintop, linbot))),
            static_cast<int>(std::floor(side / divisor))};
}

StarCross star_cross(const OutlineQuad& q) {
    StarCross c;
    c.x = (q.ul[0] + q.ur[0] + q.ll[0] + q.lr[0]) / 4;
    c.y = (q.ul[1] + q.ur[1] + q.ll[1] + q.lr[1]) / 4;
    // With the right side running from y = 0 to y = 100, lo is 65 and hi is 35: lo is the larger
    // y, lower on the picture.
    c.lo = 0.35 * q.ur[1] + 0.65 * q.lr[1];
    c.hi = 0.65 * q.ur[1] + 0.35 * q.lr[1];
    c.lf = 0.35 * q.ur[0] + 0.65 * q.ll[0];
    c.rt = 0.65 * q.ur[0] + 0.35 * q.ll[0];
    return c;
}

bool draws_star_cross(const std::string& prog) { return prog == "star"; }

std::array<std::string, 2> region_size_text(const RoiCorners& r, int width, int height) {
    // Built by appending (GCC 12 warns falsely about a literal put before a temporary).
    std::string size("(");
    // The bracket opened here is closed by the second string.
    size.append(num2str(x_sel(r))).append("x").append(num2str(y_sel(r)));
    std::string of("of ");
    of.append(num2str(width)).append("x").append(num2str(height)).append(" pixels)");
    return {size, of};
}

std::optional<int> typed_pixel(const std::string& text) {
    const std::optional<double> v = parse_number(text);
    // The bound keeps the cast within int's range; converting 3e9 would be undefined.
    if (!v || std::abs(*v) > 1e9) return std::nullopt;
    return static_cast<int>(round_half_away(*v));
}

std::vector<gfx::Handle> draw_outline(gfx::Handle ax, const OutlineQuad& q) {
    auto side = [&](const std::array<double, 2>& a, const std::array<double, 2>& b) {
        return thin_line(ax, {a[0], b[0]}, {a[1], b[1]}, kOutlineColour);
    };
    return {side(q.ll, q.lr), side(q.ul, q.ur), side(q.ll, q.ul), side(q.lr, q.ur)};
}

std::vector<gfx::Handle> draw_centre_mark(gfx::Handle ax, const CentreMark& m) {
    // Must come before the vectors are sized: for half = -1, 2 * half + 1 is -1, which turns into
    // a huge unsigned length.
    if (m.half < 0) return {};
    std::vector<double> along, fixed_x(2 * m.half + 1, m.x), fixed_y(2 * m.half + 1, m.y), across;
    for (int d = -m.half; d <= m.half; ++d) {
        along.push_back(m.x + d);
        across.push_back(m.y + d);
    }
    return {thin_line(ax, along, fixed_y, kCentreColour), thin_line(ax, fixed_x, across, kCentreColour)};
}

gfx::Handle draw_patch_squares(gfx::Handle ax, const std::vector<PatchRect>& squares, const PixelBlock& w) {
    if (squares.empty()) return {};
    constexpr double gap = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> x, y;
    x.reserve(squares.size() * 6);
    y.reserve(squares.size() * 6);
    for (const PatchRect& s : squares) {
        const double x1 = s.left - w.left + 1, x2 = s.right - w.left + 1;
        const double y1 = s.bottom - w.top + 1, y2 = s.top - w.top + 1;
        // Five points close the rectangle and the NaN sixth breaks the line, so one object can
        // hold many separate patches.
        x.insert(x.end(), {x1, x2, x2, x1, x1, gap});
        y.insert(y.end(), {y1, y1, y2, y2, y1, gap});
    }
    return gfx::line(ax, x, y, {{"Color", kSquareColour}});
}

std::vector<gfx::Handle> draw_star_cross(gfx::Handle ax, const StarCross& c) {
    return {thin_line(ax, {c.x, c.x}, {c.lo, c.hi}, kSquareColour),
            thin_line(ax, {c.lf, c.rt}, {c.y, c.y}, kSquareColour)};
}

void fit_preview_axes(gfx::Handle ax) {
    gfx::axis(ax, "image");
    gfx::set(ax, "Visible", "off");
}

}  // namespace cw
